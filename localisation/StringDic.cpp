/*
 * Keeps entries in list order and finds them through a map from key to position.
 */
#include "localisation/StringDic.h"

StringDic::StringDic(std::vector<Entry> all) {
  entries.reserve(all.size());
  for (Entry& entry : all) {
    if (index.contains(entry.first)) continue;
    // Done before the move below empties the entry; the current size is the position that push
    // fills.
    index.emplace(entry.first, entries.size());
    entries.push_back(std::move(entry));
  }
}

const std::string* StringDic::Find(std::string_view key) const {
  auto it = index.find(key);
  return it == index.end() ? nullptr : &entries[it->second].second;
}
