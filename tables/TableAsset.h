#pragma once
// A table asset: the records of one table in one language, as the import tool writes them and the
// game loads them. On disk it is JSON with the two names the tool uses and `dataArray`, one record
// per line so that a change of content shows as a change of its rows.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/JsonText.h"
#include "tables/TableRecord.h"

template <class Record>
class TableAsset {
 public:
  using RecordType = Record;

  std::vector<Record> dataArray;
  std::string itemName;    // the spreadsheet file, without extension
  std::string scriptName;  // the asset file, without extension

  // The asset file's text. Texts must be valid UTF-8 (the import tool checks its cells).
  std::string ToText() const {
    using nlohmann::ordered_json;
    auto dump = [](const ordered_json& j) { return j.dump(-1, ' ', false); };
    std::string text = "{\n  \"itemName\": " + dump(itemName) +
                       ",\n  \"scriptName\": " + dump(scriptName) + ",\n  \"dataArray\": [";
    for (size_t i = 0; i < dataArray.size(); ++i) {
      text += (i == 0 ? "\n    " : ",\n    ") + dump(TableRecord::ToJson(dataArray[i]));
    }
    text += dataArray.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return text;
  }

  // Reads `dataArray` from an asset file's text; the problem found, or empty when it was read.
  // On a problem `dataArray` is left empty.
  std::string Parse(std::string_view text) {
    dataArray.clear();
    std::string error;
    std::optional<nlohmann::json> parsed = engine::JsonText::Parse(text, error);
    if (!parsed) return "is not valid JSON: " + error;
    const nlohmann::json& j = *parsed;
    if (!j.is_object() || !j.contains("dataArray") || !j["dataArray"].is_array()) {
      return "has no dataArray list";
    }
    std::vector<Record> rows;
    for (size_t i = 0; i < j["dataArray"].size(); ++i) {
      Record record{};
      std::string problem = TableRecord::FromJson(j["dataArray"][i], record);
      if (!problem.empty()) return "dataArray[" + std::to_string(i) + "] " + problem;
      rows.push_back(std::move(record));
    }
    dataArray = std::move(rows);
    return {};
  }

 protected:
  TableAsset(std::string itemName, std::string scriptName)
      : itemName(std::move(itemName)), scriptName(std::move(scriptName)) {}
};
