/*
 * Reads the first worksheet of an .xlsx workbook into a sparse map of cells, all in the
 * constructor; later calls only look things up in that map. The file is a zip of XML parts: the
 * package relationships lead to the workbook part, and its relationships lead to the sheet and the
 * shared strings. ParsePart checks the size and tag count of a part before it builds a tree from
 * it. Shared strings must be read before the cells, because text cells may hold only an index into
 * them. Damage found on the way throws XlsxError from the constructor, so no half-read workbook
 * reaches the caller.
 */
#include "engine/assets/XlsxReader.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/text/Utf8.h"

namespace engine {

namespace {

// A workbook of the game's tables is a few hundred kilobytes of XML. A part that expands to more
// than this, or holds more elements, is refused before it is inflated or parsed: a small damaged
// or hostile file (a few hundred kilobytes of compressed empty cells) would otherwise expand into
// gigabytes of parsed XML.
constexpr zip_uint64_t MaxPartBytes = 16ull * 1024 * 1024;
constexpr size_t MaxPartElements = 500000;

// Owns the zip handle and cannot be copied, since two destructors would then discard the same
// handle.
class Archive {
 public:
  Archive(const std::filesystem::path& file, std::string where) : where(std::move(where)) {
    std::error_code ec;
    // The error_code overloads do not throw. A path that cannot be examined counts as not existing
    // and is reported as not found.
    if (!std::filesystem::exists(file, ec)) throw XlsxError(this->where + ": file not found");
    if (std::filesystem::is_directory(file, ec)) {
      throw XlsxError(this->where + ": is a folder, not a workbook");
    }
    int code = 0;
    zip = zip_open(file.string().c_str(), ZIP_RDONLY, &code);
    if (!zip) {
      if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS) {
        throw XlsxError(this->where + ": not an .xlsx workbook (not a zip archive)");
      }
      zip_error_t error;
      zip_error_init_with_code(&error, code);
      // The text is copied into a string before zip_error_fini, which releases the memory it may
      // sit in.
      std::string reason = zip_error_strerror(&error);
      zip_error_fini(&error);
      throw XlsxError(this->where + ": cannot open: " + reason);
    }
  }
  ~Archive() {
    // zip_discard closes the archive without writing anything back.
    if (zip) zip_discard(zip);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // The whole part, or nothing when the archive has no part of that name.
  std::optional<std::string> Read(const std::string& name) const {
    zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    if (index < 0) return std::nullopt;
    zip_stat_t st;
    zip_stat_init(&st);
    // The size is used only when libzip marks it as valid, because both the limit and the buffer
    // below depend on it.
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE)) {
      throw XlsxError(where + ": part " + name + " cannot be read: " + zip_strerror(zip));
    }
    if (st.size > MaxPartBytes) {
      throw XlsxError(where + ": part " + name + " expands to " + std::to_string(st.size) +
                      " bytes, more than the " + std::to_string(MaxPartBytes) +
                      " a workbook part may have");
    }
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> part(
        zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0), zip_fclose);
    if (!part) throw XlsxError(where + ": part " + name + " cannot be read: " + zip_strerror(zip));
    std::string data(static_cast<size_t>(st.size), '\0');
    zip_uint64_t done = 0;
    // zip_fread may return less than was asked for, so the loop goes on until the stated size is
    // reached. A return of 0 before that means the data ends early and counts as damage, like a
    // negative one.
    while (done < st.size) {
      zip_int64_t n = zip_fread(part.get(), data.data() + done, st.size - done);
      if (n <= 0) {
        throw XlsxError(where + ": part " + name +
                        " is damaged: " + zip_error_strerror(zip_file_get_error(part.get())));
      }
      done += static_cast<zip_uint64_t>(n);
    }
    return data;
  }

 private:
  std::string where;
  zip_t* zip = nullptr;
};

// Element and attribute names without their namespace prefix: writers differ in the prefixes
// they use ("x:row" and "row" are the same element).
std::string_view LocalName(const char* name) {
  std::string_view s(name);
  size_t colon = s.find(':');
  return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

// Gives the first direct child of that name, or an empty node. pugixml accepts an empty node
// wherever a node is read, so calls can be nested and only the last result needs a test.
pugi::xml_node Child(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node c : node.children()) {
    if (c.type() == pugi::node_element && LocalName(c.name()) == name) return c;
  }
  return {};
}

template <class F>
void ForEachChild(pugi::xml_node node, std::string_view name, F&& f) {
  for (pugi::xml_node c : node.children()) {
    if (c.type() == pugi::node_element && LocalName(c.name()) == name) f(c);
  }
}

// The relationship id of a <sheet> (r:id in whatever prefix the writer bound).
const char* RelationshipId(pugi::xml_node sheet) {
  for (pugi::xml_attribute a : sheet.attributes()) {
    std::string_view n(a.name());
    // A prefix is required: an unprefixed id is some other attribute, and sheetId has a different
    // name.
    if (n.find(':') != std::string_view::npos && LocalName(a.name()) == "id") return a.value();
  }
  return "";
}

pugi::xml_document ParsePart(const Archive& zip, const std::string& name,
                             const std::string& where) {
  std::optional<std::string> data = zip.Read(name);
  if (!data) throw XlsxError(where + ": part " + name + " is missing from the archive");
  // Every element starts with '<', so this bounds the parsed tree before it is built.
  if (size_t tags = static_cast<size_t>(std::count(data->begin(), data->end(), '<'));
      tags > MaxPartElements) {
    // End tags count as well, so 300000 elements that each have an end tag make 600000 tags and
    // are refused.
    throw XlsxError(where + ": part " + name + " holds " + std::to_string(tags) +
                    " XML tags, more than the " + std::to_string(MaxPartElements) +
                    " a workbook part may have");
  }
  // load_buffer parses a copy of the text, so the document stays valid after data is gone.
  pugi::xml_document doc;
  // A cell of blanks only is text too: keep whitespace that is the whole content of an element.
  pugi::xml_parse_result ok = doc.load_buffer(data->data(), data->size(),
                                              pugi::parse_default | pugi::parse_ws_pcdata_single);
  if (!ok) {
    throw XlsxError(where + ": part " + name + " is not valid XML at byte " +
                    std::to_string(ok.offset) + ": " + ok.description());
  }
  return doc;
}

// A relationship target resolved against the folder of the part that names it ("xl/" for the
// workbook); absolute targets start at the archive root.
std::string ResolveTarget(const std::string& baseFolder, std::string_view target) {
  std::string joined = !target.empty() && target.front() == '/' ? std::string(target.substr(1))
                                                                : baseFolder + std::string(target);
  std::vector<std::string> parts;
  size_t start = 0;
  // The test is <= so that the last piece is handled too. A trailing slash only yields an empty
  // piece, which is dropped.
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    std::string piece = joined.substr(start, slash - start);
    // Steps back one folder: "xl/" with "../a.xml" gives "a.xml". Steps above the archive root are
    // ignored.
    if (piece == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!piece.empty() && piece != ".") {
      parts.push_back(piece);
    }
    start = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

struct Relationship {
  std::string type;
  std::string target;
};

// The relationships of a part, by id; none when the part has no .rels file.
std::map<std::string, Relationship> ReadRelationships(const Archive& zip, const std::string& part,
                                                      const std::string& where) {
  size_t slash = part.rfind('/');
  std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty part name gives "_rels/.rels",
  // which holds the relationships of the package itself.
  std::string relsName = folder + "_rels/" + file + ".rels";
  std::map<std::string, Relationship> rels;
  // Asks for the part first, because ParsePart would treat a missing one as an error.
  if (!zip.Read(relsName)) return rels;
  pugi::xml_document doc = ParsePart(zip, relsName, where);
  ForEachChild(Child(doc, "Relationships"), "Relationship", [&](pugi::xml_node r) {
    // External targets are links out of the archive and name no part in it.
    if (std::string_view(r.attribute("TargetMode").value()) == "External") return;
    rels[r.attribute("Id").value()] = {r.attribute("Type").value(),
                                       ResolveTarget(folder, r.attribute("Target").value())};
  });
  return rels;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Spreadsheet text escapes characters XML cannot carry as "_xHHHH_" ("_x000D_" is a carriage
// return, "_x005F_" a literal underscore).
// The code unit of an escape "_xHHHH_" at s[i], or -1 when there is none.
int EscapeAt(std::string_view s, size_t i) {
  // The length test comes first and also covers an i past the end, as when Unescape looks for a
  // second half after the last escape.
  if (i + 6 >= s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return -1;
  int value = 0;
  for (size_t k = i + 2; k < i + 6; ++k) {
    int d = HexDigit(s[k]);
    if (d < 0) return -1;
    value = value << 4 | d;
  }
  return value;
}

// Decoded characters are not scanned again: "_x005F_x000D_" gives an underscore followed by the
// plain text "x000D_", so an escape can itself be written as text.
std::string Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    int unit = EscapeAt(s, i);
    if (unit < 0) {
      out += s[i];
      continue;
    }
    // Six here and one from the loop skip the seven characters of the escape.
    i += 6;
    unsigned cp = static_cast<unsigned>(unit);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      int low = EscapeAt(s, i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Characters above 0xFFFF come as two escapes. D83D and DE00 give 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600, and the second escape is skipped as well.
        cp = 0x10000 + ((cp - 0xD800) << 10) + static_cast<unsigned>(low - 0xDC00);
        i += 7;
      } else {
        cp = 0xFFFD;  // half a pair stands for nothing
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      cp = 0xFFFD;
    }
    Utf8::Append(out, static_cast<char32_t>(cp));
  }
  return out;
}

// The text of a shared string <si> or an inline string <is>: its own <t>, or the <t> of every
// rich-text run; phonetic hints (<rPh>) are not part of the text.
std::string StringItemText(pugi::xml_node item) {
  std::string text;
  for (pugi::xml_node c : item.children()) {
    if (c.type() != pugi::node_element) continue;
    std::string_view n = LocalName(c.name());
    if (n == "t") {
      text += c.text().get();
    } else if (n == "r") {
      text += Child(c, "t").text().get();
    }
  }
  return Unescape(text);
}

std::vector<std::string> ReadSharedStrings(const Archive& zip, const std::string& part,
                                           const std::string& where) {
  std::vector<std::string> strings;
  pugi::xml_document doc = ParsePart(zip, part, where);
  // Cells refer to a string by its position, so empty items are stored too; leaving one out would
  // shift all the later ones.
  ForEachChild(Child(doc, "sst"), "si",
               [&](pugi::xml_node si) { strings.push_back(StringItemText(si)); });
  return strings;
}

// "B7" -> row 7, column 2. False for anything that is not a cell reference inside the sheet.
bool ParseCellRef(std::string_view ref, int& row, int& column) {
  size_t i = 0;
  long col = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') {
    // Letters count in base 26 without a zero, A being 1: "AB" is 1 * 26 + 2 = 28. The limit is
    // tested at each letter, so a long name stops before the number can overflow.
    col = col * 26 + (ref[i] - 'A' + 1);
    if (col > XlsxReader::MaxColumns) return false;
    ++i;
  }
  // Both letters and digits are needed, so "B" and "7" alone fail, as do small letters and "$B$7".
  // The outputs are written only on success.
  if (i == 0 || i == ref.size()) return false;
  long r = 0;
  for (; i < ref.size(); ++i) {
    if (ref[i] < '0' || ref[i] > '9') return false;
    r = r * 10 + (ref[i] - '0');
    if (r > XlsxReader::MaxRows) return false;
  }
  if (r < 1) return false;
  row = static_cast<int>(r);
  column = static_cast<int>(col);
  return true;
}

bool ParseNumber(std::string_view s, double& value) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  if (s.empty()) return false;
  // from_chars does not accept a leading plus sign.
  if (s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole text must be a number, so "12abc" fails. from_chars also reads "inf" and "nan",
  // which isfinite turns away.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

}  // namespace

XlsxReader::XlsxReader(const std::filesystem::path& file) : file(file) {
  const std::string where = file.string();
  // The archive is open only during construction and is closed on every way out, exceptions
  // included.
  Archive zip(file, where);

  // The workbook part comes from the package relationships; writers all put it at the usual
  // place, which is also where we look when the package has none.
  std::string workbookPart = "xl/workbook.xml";
  for (const auto& [id, rel] : ReadRelationships(zip, "", where)) {
    // Only the tail of the type is compared, because the two standard variants of the format use
    // different addresses in front of it.
    if (EndsWith(rel.type, "/officeDocument")) {
      workbookPart = rel.target;
      break;
    }
  }
  pugi::xml_document workbook = ParsePart(zip, workbookPart, where);
  // Takes the sheet listed first, whichever one was active when the workbook was saved.
  pugi::xml_node firstSheet = Child(Child(Child(workbook, "workbook"), "sheets"), "sheet");
  if (!firstSheet) throw XlsxError(where + ": the workbook has no worksheet");
  sheetName = firstSheet.attribute("name").value();

  std::map<std::string, Relationship> rels = ReadRelationships(zip, workbookPart, where);
  auto sheetRel = rels.find(RelationshipId(firstSheet));
  if (sheetRel == rels.end()) {
    throw XlsxError(where + ": worksheet \"" + sheetName + "\" has no part in the workbook");
  }
  // The part is optional. Without it the list stays empty, and a cell that refers to a shared
  // string fails the range check below.
  std::vector<std::string> shared;
  for (const auto& [id, rel] : rels) {
    if (EndsWith(rel.type, "/sharedStrings")) {
      shared = ReadSharedStrings(zip, rel.target, where);
      break;
    }
  }

  const std::string& sheetPart = sheetRel->second.target;
  // Checked here so that the error names the worksheet as well as the part.
  if (!zip.Read(sheetPart)) {
    throw XlsxError(where + ": worksheet \"" + sheetName + "\" (" + sheetPart +
                    ") is missing from the archive");
  }
  pugi::xml_document sheet = ParsePart(zip, sheetPart, where);
  // A sheet without this element gives an empty node, so the loop below finds no rows and the
  // sheet is simply empty.
  pugi::xml_node sheetData = Child(Child(sheet, "worksheet"), "sheetData");

  int rowNumber = 0;
  ForEachChild(sheetData, "row", [&](pugi::xml_node rowNode) {
    if (pugi::xml_attribute r = rowNode.attribute("r")) {
      int parsed = r.as_int(0);
      if (parsed < 1 || parsed > MaxRows) {
        throw XlsxError(where + ": worksheet \"" + sheetName + "\" has a row numbered \"" +
                        r.value() + "\"");
      }
      rowNumber = parsed;
    } else {
      // A row without a number follows the one before it: after row 3 comes row 4.
      ++rowNumber;
    }
    int columnNumber = 0;
    ForEachChild(rowNode, "c", [&](pugi::xml_node c) {
      int row = rowNumber;
      int column = columnNumber + 1;
      if (pugi::xml_attribute ref = c.attribute("r")) {
        // The cell's own reference sets both row and column and wins over the number of the row
        // element around it.
        if (!ParseCellRef(ref.value(), row, column)) {
          throw XlsxError(where + ": worksheet \"" + sheetName + "\" row " +
                          std::to_string(rowNumber) + " has a cell named \"" + ref.value() + "\"");
        }
      } else if (column > MaxColumns) {
        throw XlsxError(where + ": worksheet \"" + sheetName + "\" row " +
                        std::to_string(rowNumber) + " has too many cells");
      }
      // Cells without a reference count on from here, so the one after C5 becomes D5.
      columnNumber = column;
      const std::string at = where + ": cell " + CellName(row, column);

      std::string_view type = c.attribute("t").value();
      pugi::xml_node v = Child(c, "v");
      Cell cell;
      // Only the presence of a formula is noted. The value comes from the result stored with it,
      // and nothing is calculated.
      cell.formula = static_cast<bool>(Child(c, "f"));
      // Inline text sits in its own element and not in v, so this case must come before the test
      // for a missing v.
      if (type == "inlineStr") {
        if (pugi::xml_node is = Child(c, "is")) {
          cell.type = CellType::Text;
          cell.text = StringItemText(is);
        }
      } else if (!v) {
        // A styled cell without a value.
      } else if (type == "s") {
        double index = 0;
        // The index is parsed as a double, so signs and fractions are ruled out here and the upper
        // end below, before the cast to size_t.
        if (!ParseNumber(v.text().get(), index) || index < 0 || index != std::floor(index)) {
          throw XlsxError(at + ": shared string index \"" + v.text().get() + "\" is not valid");
        }
        if (index >= static_cast<double>(shared.size())) {
          throw XlsxError(at + ": shared string " + v.text().get() + " does not exist (the " +
                          "workbook has " + std::to_string(shared.size()) + ")");
        }
        cell.type = CellType::Text;
        cell.text = shared[static_cast<size_t>(index)];
      } else if (type == "str" || type == "d") {
        // Text results of formulas and ISO dates are stored in the cell itself; a date stays text.
        cell.type = CellType::Text;
        cell.text = Unescape(v.text().get());
      } else if (type == "b") {
        std::string_view b = v.text().get();
        if (b != "0" && b != "1") {
          throw XlsxError(at + ": \"" + std::string(b) + "\" is not a boolean");
        }
        cell.type = CellType::Boolean;
        cell.number = b == "1" ? 1.0 : 0.0;
      } else if (type == "e") {
        // An error value such as "#N/A" is kept as the content of the cell and does not stop the
        // reading.
        cell.type = CellType::Error;
        cell.text = v.text().get();
      } else if (type.empty() || type == "n") {
        if (!ParseNumber(v.text().get(), cell.number)) {
          throw XlsxError(at + ": \"" + std::string(v.text().get()) + "\" is not a number");
        }
        cell.type = CellType::Number;
      } else {
        throw XlsxError(at + ": unknown cell type \"" + std::string(type) + "\"");
      }
      if (cell.IsEmpty() && !cell.formula) {
        // When a reference occurs twice the last one counts, so an empty cell also removes an
        // earlier value. A formula without a result is still stored.
        cells.erase({row, column});
        return;
      }
      cells[{row, column}] = std::move(cell);
    });
  });
  // The extent comes from stored cells only, so cells that have just a style do not widen the
  // sheet.
  for (const auto& [key, cell] : cells) {
    lastRow = std::max(lastRow, key.first);
    lastColumn = std::max(lastColumn, key.second);
  }
}

// Positions without a cell, including 0 and negative ones, share one static empty cell. Other
// references point into the map and last as long as the reader.
const XlsxReader::Cell& XlsxReader::At(int row, int column) const {
  static const Cell empty;
  auto it = cells.find({row, column});
  return it == cells.end() ? empty : it->second;
}

int XlsxReader::NextUsedRow(int row) const {
  // Columns start at 1, so column 0 sorts before the cells of the row, and the row itself is found
  // when it has any. With cells in rows 2 and 5, asking for 3 gives 5 and asking for 6 gives 0,
  // which is no row number.
  auto it = cells.lower_bound({row, 0});
  return it == cells.end() ? 0 : it->first.first;
}

std::string XlsxReader::ColumnName(int column) {
  std::string name;
  while (column > 0) {
    // One is taken off first because the letters have no zero. For 28, 27 % 26 = 1 gives B and 27
    // / 26 = 1 then gives A, so the name is "AB". A column below 1 gives an empty name.
    int rem = (column - 1) % 26;
    name.insert(name.begin(), static_cast<char>('A' + rem));
    column = (column - 1) / 26;
  }
  return name;
}

std::string XlsxReader::CellName(int row, int column) {
  return ColumnName(column) + std::to_string(row);
}

}  // namespace engine
