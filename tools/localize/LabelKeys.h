#pragma once
// What the localising tool knows about each key: its Simplified text from the string table, and
// the note in KEYS.md that says which template and widget shows it. The note decides between
// keys that share one Simplified text ("关闭" is both the sound switch's face and the close
// buttons).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/StringTable.h"

class LabelKeys {
 public:
  struct Key {
    std::string key;
    std::string simplified;
    std::string where;  // KEYS.md's "Where" column; empty when the key is not listed there
  };

  // Keys in table order; notes from the rows "| Lxxxxx | where | text |" of KEYS.md.
  static LabelKeys Make(const StringTable& table, std::string_view keysDoc);

  // The key's entry, or nullptr when the table has no such key.
  const Key* Find(std::string_view key) const;
  // The keys whose Simplified text is exactly text, in table order; none for the empty text.
  std::vector<const Key*> WithText(std::string_view text) const;
  // True when KEYS.md still offers the key to new templates.
  static bool IsFree(const Key& key) { return key.where.rfind("free", 0) == 0; }

 private:
  std::vector<Key> keys_;
  std::map<std::string, std::size_t, std::less<>> index_;
};
