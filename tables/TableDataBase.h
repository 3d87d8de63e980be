#pragma once
// The loader of one table: the table is read once per run, at its first use, for the language in
// LocalizeType at that moment, and kept in a static cache of copies of the asset's records.
// Lookups take the first row, in table order, whose ID matches.
#include <optional>
#include <string>
#include <vector>

#include "base/DDD.h"
#include "engine/assets/Resources.h"
#include "engine/runtime/Runtime.h"
#include "tables/DescHighlight.h"
#include "tables/TableLanguage.h"

template <class Manager>
class TableDataBase {
 public:
  using Record = typename Manager::RecordType;

  // The cached rows, loading them first when there are none. A missing or unreadable asset is
  // written to the log and gives an empty table.
  static const std::vector<Record>& GetAllData() { return Cache(); }
  static const std::vector<Record>& allData() { return Cache(); }
  static int Count() { return static_cast<int>(Cache().size()); }

  // The cached rows with their descriptions' highlight marks turned into colour tags.
  static const std::vector<Record>& allList() {
    std::vector<Record>& rows = Cache();
    for (Record& row : rows) DescHighlight::Apply(row.Desc);
    return rows;
  }

  static std::string GetName(int id) { return RecordOrEmpty(id).Name; }
  static std::string GetDesc(int id) { return RecordOrEmpty(id).Desc; }

  // Forgets the cached rows, so that the next query loads the table again. The game never does
  // this while it runs (a language chosen later shows after a restart); tests and tools do.
  static void ClearCache() { _allData.reset(); }

 protected:
  // The first row with this ID, or nothing.
  static const Record* FindByID(int id) {
    for (const Record& row : allList()) {
      if (row.ID == id) return &row;
    }
    return nullptr;
  }

  // The first row with this ID, or a record whose fields are all 0 or empty.
  static const Record& RecordOrEmpty(int id) {
    static const Record empty{};
    const Record* row = FindByID(id);
    return row ? *row : empty;
  }

  static const Record& GetRecordByID(int id) { return RecordOrEmpty(id); }

  inline static std::optional<std::vector<Record>> _allData;

 private:
  // A new run (a scripted restart) loads the tables again, in the language it starts with.
  inline static const bool resetsWithTheRun_ = engine::Runtime::AddResetHook(&ClearCache);

  static std::vector<Record>& Cache() {
    (void)resetsWithTheRun_;
    if (!_allData) {
      _allData.emplace();
      Manager asset;
      std::string path = TableLanguage::AssetPath(asset.scriptName);
      if (std::optional<std::string> text = engine::Resources::LoadText(path, {".asset"})) {
        std::string problem = asset.Parse(*text);
        if (!problem.empty()) DDD::DEvent("kv table " + path + " " + problem);
      } else {
        DDD::DEvent("kv table " + path + " is missing; it reads as empty");
      }
      // Copies of the asset's records: nothing done to the cache reaches the asset.
      for (const Record& row : asset.dataArray) _allData->push_back(row);
    }
    return *_allData;
  }
};
