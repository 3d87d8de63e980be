#pragma once
// Text measuring for the game: per-character advances of a font family at a pixel size, the way a
// dynamic font of a system font reports them. "Arial" resolves through fontconfig to its metric
// match (Liberation Sans); characters the family lacks (Chinese) are measured with the game's CJK
// font, the one texts are drawn with.
#include <filesystem>
#include <string_view>

namespace engine {

class Fonts {
 public:
  // The horizontal advance of one character in whole pixels; 0 when size < 1, when no font is
  // installed, or for a control character.
  static int CharacterAdvance(std::string_view fontName, char32_t codepoint, int size);
  // The sum of the advances of the characters of a UTF-8 text (no kerning), as a dynamic font's
  // per-character advances add up.
  static int MeasureText(std::string_view fontName, std::string_view utf8, int size);
  // The width in pixels of a UTF-8 text drawn on one line with the game's text font (kerning
  // included), and that font's line height: for layouts that size an object to its text.
  static int TextWidth(std::string_view utf8, int size);
  static int LineHeight(int size);

  // Gives ContentSizeFitter its measure: a Text's preferred width (its lines unwrapped) and
  // height (wrapped at its rectangle's width when it wraps), in canvas units, as the renderer
  // lays it out; and the immediate-mode GUI its label measure. The renderer installs them; a
  // headless run calls this itself.
  static void InstallTextMeasure();

  // Keeps the font files fontconfig chose in this file, so later runs need not ask it again.
  static void KeepFontChoicesIn(std::filesystem::path file);
};

}  // namespace engine
