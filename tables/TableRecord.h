#pragma once
// What every table record shares: walking its fields in column order, and its form in a table
// asset (one JSON object, keys in column order).
#include <climits>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "tables/TableField.h"

class TableRecord {
 public:
  struct Column {
    std::string name;
    bool isInt;  // an int field; otherwise a text field
  };

  // Calls f(name, field) for every field of `record`, in column order.
  template <class Record, class F>
  static void ForEachField(Record& record, F&& f) {
    std::apply([&](const auto&... field) { (f(field.name, record.*(field.member)), ...); },
               std::remove_const_t<Record>::Fields());
  }

  template <class Record>
  static std::vector<Column> Columns() {
    std::vector<Column> columns;
    Record probe{};
    ForEachField(probe, [&](const char* name, auto& value) {
      columns.push_back({name, std::is_same_v<std::decay_t<decltype(value)>, int>});
    });
    return columns;
  }

  template <class Record>
  static nlohmann::ordered_json ToJson(const Record& record) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    ForEachField(record, [&](const char* name, const auto& value) { j[name] = value; });
    return j;
  }

  // Fills `record` from an asset's JSON object; the text of the first problem, or empty.
  template <class Record>
  static std::string FromJson(const nlohmann::json& j, Record& record) {
    if (!j.is_object()) return "is not an object";
    std::string problem;
    ForEachField(record, [&](const char* name, auto& value) {
      if (!problem.empty()) return;
      auto it = j.find(name);
      if (it == j.end()) {
        problem = std::string("has no field ") + name;
      } else if constexpr (std::is_same_v<std::decay_t<decltype(value)>, int>) {
        // An unsigned number past the signed range would read as a negative one (a price of
        // 18446744073709551615 as -1), so the range is checked on the number as stored.
        const bool inRange =
            it->is_number_unsigned()
                ? it->template get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX)
                : it->is_number_integer() && it->template get<long long>() >= INT_MIN &&
                      it->template get<long long>() <= INT_MAX;
        if (!inRange) {
          problem = std::string("field ") + name + " is not an int";
        } else {
          value = it->template get<int>();
        }
      } else {
        if (!it->is_string()) {
          problem = std::string("field ") + name + " is not a text";
        } else {
          value = it->template get<std::string>();
        }
      }
    });
    return problem;
  }
};
