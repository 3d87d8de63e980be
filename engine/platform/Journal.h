#pragma once
// What happened since the last look: sounds and music played, URLs opened, clipboard writes, log
// lines, and entries the game adds (notices and prompts). The scripted driver's `dump events`
// prints it; tests read it.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace engine {

class Journal {
 public:
  // entry is an object with at least "kind" ("sound", "music", "url", "clipboard", "log", ...).
  static void Add(nlohmann::json entry);
  static void Add(std::string_view kind, nlohmann::json fields);
  static const std::vector<nlohmann::json>& Entries();
  // The journal keeps at least this many of its latest entries between two takes, and at most
  // twice as many.
  static constexpr std::size_t MaxEntries = 10000;
  // Every entry kept since the last take, as a JSON array, and forgets them. When older ones were
  // forgotten to keep it bounded, it begins with {"kind": "dropped", "count": N}.
  static nlohmann::json Take();
  static void Clear();
};

}  // namespace engine
