#pragma once
// What happened since the last look: sounds and music played, URLs opened, clipboard writes, log
// lines, and entries the game adds (notices and prompts). The scripted driver's `dump events`
// prints it; tests read it.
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
  // Every entry so far, as a JSON array, and forgets them.
  static nlohmann::json Take();
  static void Clear();
};

}  // namespace engine
