#pragma once
// Reading JSON text that comes from a file (templates, table assets): every failure of the
// parser comes back as a message, never as an exception, and says where: the line and column of
// malformed text, or the path of the value that cannot be held (a number such as 1e400), and
// text nested deeper than a game file ever is is refused before anything recurses over it.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class JsonText {
 public:
  // Deeper nesting than this is refused (a template's object tree is a few levels deep).
  static constexpr int MaxDepth = 200;

  // The parsed value, or nothing with `error` set: "line 3, column 14: malformed JSON (...)",
  // "at /children/0/scale/1: number overflow parsing '1e400'", "at /children/...: nests deeper
  // than 200 levels".
  static std::optional<nlohmann::json> Parse(std::string_view text, std::string& error);
};

}  // namespace engine
