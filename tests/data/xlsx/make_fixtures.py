#!/usr/bin/env python3
"""Writes the hand-made .xlsx fixtures of the spreadsheet reader tests.

These workbooks are built part by part with the standard zipfile module, not by a spreadsheet
library, so that the reader is tested on files it did not write itself: inline strings, sparse
cells, rows and cells without numbers, a namespace prefix on the sheet, a relationship prefix
other than "r", and a first sheet (in workbook order) whose part is not sheet1.xml.

Run it from this folder: python3 make_fixtures.py
"""
import zipfile

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG = "http://schemas.openxmlformats.org/package/2006/relationships"

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
</Types>"""

PACKAGE_RELS = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="{PKG}">
<Relationship Id="rId1" Type="{REL}/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""


def workbook(sheets):
    rows = "".join(
        f'<sheet name="{name}" sheetId="{i + 1}" rel:id="{rid}"/>' for i, (name, rid) in enumerate(sheets)
    )
    return f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="{MAIN}" xmlns:rel="{REL}"><sheets>{rows}</sheets></workbook>"""


def workbook_rels(targets):
    rows = "".join(
        f'<Relationship Id="{rid}" Type="{REL}/{kind}" Target="{target}"/>' for rid, kind, target in targets
    )
    return f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="{PKG}">{rows}</Relationships>"""


SHARED = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="{MAIN}" count="4" uniqueCount="4">
<si><t>Alpha</t></si>
<si><r><rPr><b/></rPr><t>Bra</t></r><r><t xml:space="preserve">vo </t></r></si>
<si><t>坦克</t><rPh sb="0" eb="2"><t>tanke</t></rPh></si>
<si><t>line_x000D_break</t></si>
</sst>"""

# The first sheet of the workbook, written with an "x:" prefix on every element.
DATA_SHEET = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<x:worksheet xmlns:x="{MAIN}"><x:sheetData>
<x:row r="1"><x:c r="A1" t="inlineStr"><x:is><x:t>ID</x:t></x:is></x:c><x:c r="C1" t="inlineStr"><x:is><x:t>Name</x:t></x:is></x:c></x:row>
<x:row r="2"><x:c r="A2"><x:v>12.7</x:v></x:c><x:c r="B2" t="n"><x:v>-3.5</x:v></x:c><x:c r="C2" t="s"><x:v>0</x:v></x:c></x:row>
<x:row r="5"><x:c r="A5"><x:v>1E3</x:v></x:c><x:c r="B5" t="b"><x:v>1</x:v></x:c><x:c r="C5" t="inlineStr"><x:is><x:t xml:space="preserve">  </x:t></x:is></x:c><x:c r="D5" t="s"><x:v>1</x:v></x:c><x:c t="inlineStr"><x:is><x:r><x:t>ne</x:t></x:r><x:r><x:t>xt</x:t></x:r></x:is></x:c></x:row>
<x:row><x:c r="A6" t="str"><x:f>1+1</x:f><x:v>calc</x:v></x:c><x:c r="B6" t="e"><x:v>#DIV/0!</x:v></x:c><x:c r="C6" t="s"><x:v>2</x:v></x:c><x:c r="D6" t="s"><x:v>3</x:v></x:c></x:row>
<x:row r="9"><x:c r="A9" s="1"/><x:c r="B9" t="inlineStr"><x:is><x:t></x:t></x:is></x:c></x:row>
</x:sheetData></x:worksheet>"""

NOTES_SHEET = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="{MAIN}"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>not the first sheet</t></is></c></row>
</sheetData></worksheet>"""


def write(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, text in parts:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode("utf-8"))


def main():
    write("independent.xlsx", [
        ("[Content_Types].xml", CONTENT_TYPES),
        ("_rels/.rels", PACKAGE_RELS),
        ("xl/workbook.xml", workbook([("Data", "rId7"), ("Notes", "rId3")])),
        ("xl/_rels/workbook.xml.rels", workbook_rels([
            ("rId3", "worksheet", "worksheets/sheet1.xml"),
            ("rId7", "worksheet", "/xl/worksheets/sheet2.xml"),
            ("rId9", "sharedStrings", "./sharedStrings.xml"),
        ])),
        ("xl/sharedStrings.xml", SHARED),
        ("xl/worksheets/sheet1.xml", NOTES_SHEET),
        ("xl/worksheets/sheet2.xml", DATA_SHEET),
    ])
    # The workbook names a sheet whose part is not in the archive.
    write("missing-sheet.xlsx", [
        ("[Content_Types].xml", CONTENT_TYPES),
        ("_rels/.rels", PACKAGE_RELS),
        ("xl/workbook.xml", workbook([("Lost", "rId1")])),
        ("xl/_rels/workbook.xml.rels", workbook_rels([("rId1", "worksheet", "worksheets/sheet1.xml")])),
    ])
    # A workbook without any sheet.
    write("no-sheet.xlsx", [
        ("[Content_Types].xml", CONTENT_TYPES),
        ("_rels/.rels", PACKAGE_RELS),
        ("xl/workbook.xml", workbook([])),
    ])
    # A cell that points past the end of the shared strings.
    write("bad-shared-index.xlsx", [
        ("[Content_Types].xml", CONTENT_TYPES),
        ("_rels/.rels", PACKAGE_RELS),
        ("xl/workbook.xml", workbook([("Sheet1", "rId1")])),
        ("xl/_rels/workbook.xml.rels", workbook_rels([
            ("rId1", "worksheet", "worksheets/sheet1.xml"),
            ("rId2", "sharedStrings", "sharedStrings.xml"),
        ])),
        ("xl/sharedStrings.xml", f'<sst xmlns="{MAIN}"><si><t>only</t></si></sst>'),
        ("xl/worksheets/sheet1.xml",
         f'<worksheet xmlns="{MAIN}"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c>'
         f'<c r="B1" t="s"><v>7</v></c></row></sheetData></worksheet>'),
    ])
    # Tank tables with a formula saved without its result, as programs that do not calculate
    # write them: in an int field, in a text field, and in the ID of the second row.
    produce = '<c r="C3"><f>A3*10</f></c>'
    desc = '<c r="G3" t="str"><f>"A "&amp;B3</f></c>'
    for name, row3, row4 in [
        ("formula-no-value-produce.xlsx", tank_row(3, produce=produce), ""),
        ("formula-no-value-desc.xlsx", tank_row(3, desc=desc), ""),
        ("formula-no-value-id.xlsx", tank_row(3), tank_row(4, id_cell='<c r="A4"><f>A3+1</f></c>')),
    ]:
        write(name, [
            ("[Content_Types].xml", CONTENT_TYPES),
            ("_rels/.rels", PACKAGE_RELS),
            ("xl/workbook.xml", workbook([("Sheet1", "rId1")])),
            ("xl/_rels/workbook.xml.rels", workbook_rels([("rId1", "worksheet", "worksheets/sheet1.xml")])),
            ("xl/worksheets/sheet1.xml", tank_sheet(row3 + row4)),
        ])

    # Compressed a thousandfold: empty cells past the reader's bound on XML tags, and a part that
    # expands past its bound on bytes. Both must be refused before they are parsed.
    sheet_parts = [
        ("[Content_Types].xml", CONTENT_TYPES),
        ("_rels/.rels", PACKAGE_RELS),
        ("xl/workbook.xml", workbook([("Sheet1", "rId1")])),
        ("xl/_rels/workbook.xml.rels", workbook_rels([("rId1", "worksheet", "worksheets/sheet1.xml")])),
    ]
    write("empty-cells.xlsx", sheet_parts + [
        ("xl/worksheets/sheet1.xml",
         f'<worksheet xmlns="{MAIN}"><sheetData><row r="1">' + "<c/>" * 600000 +
         "</row></sheetData></worksheet>"),
    ])
    write("huge-part.xlsx", sheet_parts + [
        ("xl/worksheets/sheet1.xml",
         f'<worksheet xmlns="{MAIN}"><sheetData>' + " " * (17 * 1024 * 1024) +
         "</sheetData></worksheet>"),
    ])


def text_cell(ref, text):
    return f'<c r="{ref}" t="inlineStr"><is><t>{text}</t></is></c>'


def tank_row(r, id_cell=None, produce=None, desc=None):
    """One row of the tank table (ID Name Produce HP Hit Price Desc), cells replaceable."""
    cells = [
        id_cell or f'<c r="A{r}"><v>{r - 2}</v></c>',
        text_cell(f"B{r}", f"Tank {r - 2}"),
        produce or f'<c r="C{r}"><v>10</v></c>',
        f'<c r="D{r}"><v>100</v></c>',
        f'<c r="E{r}"><v>5</v></c>',
        f'<c r="F{r}"><v>1000</v></c>',
        desc or text_cell(f"G{r}", "A fine tank"),
    ]
    return f'<row r="{r}">{"".join(cells)}</row>'


def tank_sheet(rows):
    headings = "".join(text_cell(f"{col}1", name) for col, name in zip(
        "ABCDEFG", ["ID", "Name", "Produce", "HP", "Hit", "Price", "Desc"]))
    names = text_cell("A2", "编号") + text_cell("B2", "名称")
    return (f'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            f'<worksheet xmlns="{MAIN}"><sheetData><row r="1">{headings}</row>'
            f'<row r="2">{names}</row>{rows}</sheetData></worksheet>')


if __name__ == "__main__":
    main()
