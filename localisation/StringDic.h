#pragma once
// One language's texts by key, in the order the string table lists them. Built once and then only
// read, so lookups hand out pointers into it.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class StringDic {
 public:
  using Entry = std::pair<std::string, std::string>;

  StringDic() = default;
  // Keeps the entries in the given order; a repeated key keeps its first text.
  explicit StringDic(std::vector<Entry> entries);

  // The text under key, or nullptr when the key is not in the table.
  const std::string* Find(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key) != nullptr; }

  const std::vector<Entry>& Entries() const { return entries; }
  std::size_t Size() const { return entries.size(); }
  std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries.end(); }

 private:
  std::vector<Entry> entries;
  std::map<std::string, std::size_t, std::less<>> index;
};
