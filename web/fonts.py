#!/usr/bin/python3
"""Cuts the game's two fonts down to the characters it can show.

fonts.py SOURCE_ROOT CHARACTERS_OUT FONT_DIR

Reads every character of the game's templates, tables, bucket texts and its code's string
literals, writes them to CHARACTERS_OUT, and writes FONT_DIR/text.otf (Noto Sans CJK SC, the face
every text is drawn with) and FONT_DIR/latin.ttf (Liberation Sans, what "Arial" measures with)
holding only those characters.
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

CJK_FILE = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
CJK_FAMILY = "Noto Sans CJK SC"
LATIN_FILE = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"

TEXT_SUFFIXES = (".json", ".asset", ".txt", ".cpp", ".h", ".inc", ".tsv")
TEXT_FOLDERS = ("Assets/Resources", "Assets/Bucket", "base", "frame", "tables", "economy",
                "battle", "progression", "online", "localisation", "widgets", "app", "engine")


def characters(root):
    found = set(chr(c) for c in range(0x20, 0x7F))  # what a number, a code or a name can use
    found.update("…—·“”‘’、。，：；！？（）《》【】「」％＋－×÷")
    for folder in TEXT_FOLDERS:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if not name.endswith(TEXT_SUFFIXES):
                    continue
                with open(os.path.join(base, name), encoding="utf-8", errors="ignore") as f:
                    text = f.read()
                found.update(ch for ch in text if ord(ch) >= 0x80 and ch.isprintable())
                # Templates and tables may spell characters as \\uXXXX.
                i = text.find("\\u")
                while i >= 0:
                    digits = text[i + 2:i + 6]
                    if len(digits) == 4 and all(c in "0123456789abcdefABCDEF" for c in digits):
                        ch = chr(int(digits, 16))
                        if ch.isprintable():
                            found.add(ch)
                    i = text.find("\\u", i + 2)
    return "".join(sorted(found))


def cjk_face_index():
    collection = TTCollection(CJK_FILE, lazy=True)
    for index, font in enumerate(collection.fonts):
        if font["name"].getDebugName(1) == CJK_FAMILY:
            return index
    sys.exit(f"fonts.py: {CJK_FILE} has no face named {CJK_FAMILY}")


def cut(source, out, text, number=None):
    options = subset.Options()
    options.font_number = number if number is not None else 0
    options.layout_features = []  # drawn without shaping
    options.name_IDs = [1, 2, 4, 6]
    options.drop_tables += ["FFTM"]  # a build stamp the subsetter does not know
    options.notdef_outline = True  # a missing character shows as a box, as on the desktop
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    subset.save_font(font, out, options)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    root, chars_out, font_dir = sys.argv[1:]
    for needed in (CJK_FILE, LATIN_FILE):
        if not os.path.exists(needed):
            sys.exit(f"fonts.py: {needed} is missing (Debian's fonts-noto-cjk, fonts-liberation2)")
    text = characters(root)
    with open(chars_out, "w", encoding="utf-8") as f:
        f.write(text)
    os.makedirs(font_dir, exist_ok=True)
    cut(CJK_FILE, os.path.join(font_dir, "text.otf"), text, cjk_face_index())
    cut(LATIN_FILE, os.path.join(font_dir, "latin.ttf"), text)
    print(f"fonts.py: {len(text)} characters")


if __name__ == "__main__":
    main()
