/*
 * Joins the string table with the notes of KEYS.md. Make first fills keys_ and index_ from the
 * table, then attaches notes to the keys it finds there; Find and WithText return pointers into
 * keys_, valid while this object lives unchanged.
 */
#include "tools/localize/LabelKeys.h"

#include <sstream>

namespace {

// "| L00001 | where | text |" -> key and where; false for any other line.
bool KeyRow(const std::string& line, std::string& key, std::string& where) {
  if (line.rfind("| L", 0) != 0) return false;
  std::size_t keyEnd = line.find(" | ", 2);
  // The first separator ends the key and the last starts the text, so a " | " inside the note
  // stays part of it.
  std::size_t textStart = line.rfind(" | ");
  if (keyEnd == std::string::npos || textStart == std::string::npos || textStart <= keyEnd) {
    return false;
  }
  key = line.substr(2, keyEnd - 2);
  where = line.substr(keyEnd + 3, textStart - (keyEnd + 3));
  return true;
}

}  // namespace

LabelKeys LabelKeys::Make(const StringTable& table, std::string_view keysDoc) {
  LabelKeys keys;
  for (const StringTable::Row& row : table.rows) {
    if (keys.index_.contains(row.key)) continue;
    // The size before the push is the new entry's position.
    keys.index_.emplace(row.key, keys.keys_.size());
    keys.keys_.push_back({row.key, row.texts[0], ""});
  }
  std::istringstream doc{std::string(keysDoc)};
  std::string line, key, where;
  while (std::getline(doc, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!KeyRow(line, key, where)) continue;
    auto it = keys.index_.find(key);
    // The first non-empty note wins; rows for unknown keys are skipped.
    if (it != keys.index_.end() && keys.keys_[it->second].where.empty()) {
      keys.keys_[it->second].where = where;
    }
  }
  return keys;
}

const LabelKeys::Key* LabelKeys::Find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &keys_[it->second];
}

std::vector<const LabelKeys::Key*> LabelKeys::WithText(std::string_view text) const {
  std::vector<const Key*> found;
  if (text.empty()) return found;
  for (const Key& k : keys_) {
    if (k.simplified == text) found.push_back(&k);
  }
  return found;
}
