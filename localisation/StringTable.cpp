/*
 * Parses the two embedded tab-separated tables into rows and hands out one language's column at a
 * time. Parse splits the text into lines and fields, checks each line, and unescapes the texts,
 * gathering messages in the table's errors instead of stopping. Builtin and Code each parse their
 * text once, log those errors and keep the result for the whole run. Dic then copies a column into
 * a StringDic, so the dictionaries do not depend on the rows afterwards.
 */
#include "localisation/StringTable.h"

#include <cctype>
#include <map>

#include "base/DDD.h"
#include "engine/platform/Log.h"

namespace {

constexpr std::string_view kBuiltinText =
#include "localisation/StringTable.tsv.inc"
    ;

constexpr std::string_view kCodeText =
#include "localisation/CodeTexts.tsv.inc"
    ;

// Column 0 is the key, so the text of column n is stored at texts[n - 1]. The size of this list is
// also the field count Parse demands.
constexpr std::array<std::string_view, 4> kColumnNames = {"key", "Simplified", "Traditional",
                                                          "English"};

// "L00671" passes for the letter L, while "L0671" and "T00671" do not. The size is tested first,
// so reading key[0] is valid even for an empty field.
bool IsKey(std::string_view key, char letter) {
  if (key.size() != 6 || key[0] != letter) return false;
  for (char c : key.substr(1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string Where(std::string_view source, int line) {
  return std::string(source) + " line " + std::to_string(line);
}

// The column is counted from 0 and printed from 1: 2 gives "column 3 (Traditional)".
std::string Where(std::string_view source, int line, std::size_t column) {
  return Where(source, line) + ", column " + std::to_string(column + 1) + " (" +
         std::string(kColumnNames[column]) + ")";
}

// Turns the escapes of one text into the characters they stand for. An unknown escape is kept as
// written, so no text is lost, and reported.
std::string Unescape(std::string_view field, std::string_view source, int line, std::size_t column,
                     std::vector<std::string>& errors) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // A zero character marks a backslash at the very end of the field, where the message below can
    // quote only one character.
    char next = i + 1 < field.size() ? field[i + 1] : '\0';
    if (next == 'n') {
      out += '\n';
    } else if (next == 't') {
      out += '\t';
    } else if (next == '\\') {
      out += '\\';
    } else {
      errors.push_back(Where(source, line, column) + ": unknown escape " +
                       engine::Log::Quote(field.substr(i, next ? 2 : 1)) +
                       " kept as written; use \\n, \\t or \\\\");
      // Only the backslash is written here; the next pass copies the character after it, so \q
      // comes out as \q.
      out += c;
      continue;
    }
    // Steps over the second character of a known escape. Without it, \\n would not come out as a
    // backslash and the letter n.
    ++i;
  }
  return out;
}

}  // namespace

StringTable StringTable::Parse(std::string_view text, std::string_view source, char keyLetter) {
  StringTable table;
  std::map<std::string, int, std::less<>> firstLine;
  int lineNumber = 0;
  std::size_t pos = 0;
  // With <=, the stretch after a final line feed is visited once as an empty line and skipped.
  // Setting pos to end + 1 then passes the size and ends the loop.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // Drops the carriage return of a CRLF line ending, which would otherwise end up in the English
    // text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Skipped after lineNumber was raised, so messages give the true line of the source.
    if (line.empty() || line.front() == '#') continue;

    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
      std::size_t tab = line.find('\t', start);
      // Two tabs in a row give an empty field, so an empty text still counts as a column and loads
      // as an empty string.
      fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    if (fields.size() != kColumnNames.size()) {
      table.errors.push_back(Where(source, lineNumber) + ": expected 4 tab-separated columns " +
                             "(key, Simplified, Traditional, English), found " +
                             std::to_string(fields.size()) + "; line skipped");
      continue;
    }
    if (!IsKey(fields[0], keyLetter)) {
      table.errors.push_back(Where(source, lineNumber, 0) + ": " + engine::Log::Quote(fields[0]) +
                             " is not a key (" + std::string(1, keyLetter) +
                             " and five digits); line skipped");
      continue;
    }
    if (auto it = firstLine.find(fields[0]); it != firstLine.end()) {
      table.errors.push_back(Where(source, lineNumber, 0) + ": key " + std::string(fields[0]) +
                             " repeats line " + std::to_string(it->second) +
                             "; the first one is kept");
      continue;
    }
    // Recorded only once the line has passed its checks, so a rejected line does not claim its key
    // and a later good line can still use it.
    firstLine.emplace(std::string(fields[0]), lineNumber);

    Row row;
    row.key = std::string(fields[0]);
    row.line = lineNumber;
    for (std::size_t column = 1; column < fields.size(); ++column) {
      // An unknown escape adds an error but does not drop the row.
      row.texts[column - 1] = Unescape(fields[column], source, lineNumber, column, table.errors);
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::string_view StringTable::BuiltinText() {
  return kBuiltinText;
}

const StringTable& StringTable::Builtin() {
  static const StringTable table = [] {
    StringTable parsed = Parse(kBuiltinText, kBuiltinSource);
    for (const std::string& error : parsed.errors) DDD::DEvent("kv " + error);
    return parsed;
  }();
  return table;
}

std::string_view StringTable::CodeText() {
  return kCodeText;
}

const StringTable& StringTable::Code() {
  static const StringTable table = [] {
    // With the letter T, an L key in this text is reported and its line skipped, which keeps the
    // two key ranges apart.
    StringTable parsed = Parse(kCodeText, kCodeSource, 'T');
    for (const std::string& error : parsed.errors) DDD::DEvent("kv " + error);
    return parsed;
  }();
  return table;
}

StringDic StringTable::Dic(LanguageType language) const {
  // Simplified, value 1, becomes column 0 and English, value 3, column 2; the limit leaves out the
  // key column.
  int column = static_cast<int>(language) - 1;
  if (column < 0 || column >= static_cast<int>(kColumnNames.size()) - 1) return StringDic();
  std::vector<StringDic::Entry> entries;
  entries.reserve(rows.size());
  for (const Row& row : rows) entries.emplace_back(row.key, row.texts[column]);
  return StringDic(std::move(entries));
}
