#pragma once
// The game's texts in the three languages, kept as one tab-separated table that is built into the
// program (StringTable.tsv.inc) and parsed on first use. Each line is a key followed by its
// Simplified, Traditional and English text.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/LanguageType.h"
#include "localisation/StringDic.h"

class StringTable {
 public:
  struct Row {
    std::string key;
    std::array<std::string, 3> texts;  // Simplified, Traditional, English
    int line = 0;
  };

  std::vector<Row> rows;
  // One message per bad line, naming the source, the line and the column. A bad line is left
  // out; the lines around it still load.
  std::vector<std::string> errors;

  // Reads tab-separated lines: key, Simplified, Traditional, English. In a text, \n stands for a
  // line feed, \t for a tab and \\ for a backslash. Blank lines and lines starting with # are
  // skipped. A key is keyLetter followed by five digits; a repeated key keeps its first line.
  static StringTable Parse(std::string_view text, std::string_view source, char keyLetter = 'L');

  // The built-in table, parsed once; its errors are written to the log when it is parsed.
  static const StringTable& Builtin();
  static std::string_view BuiltinText();
  static constexpr std::string_view kBuiltinSource = "localisation/StringTable.tsv.inc";

  // The notices, prompts and formats the game's code shows (keys T and five digits), kept apart
  // from the window texts so the window table stays the one the templates were made for.
  static const StringTable& Code();
  static std::string_view CodeText();
  static constexpr std::string_view kCodeSource = "localisation/CodeTexts.tsv.inc";

  // One language's column as a dictionary, rows in table order. A value outside the three
  // languages gives an empty dictionary.
  StringDic Dic(LanguageType language) const;
};
