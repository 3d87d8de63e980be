#include "engine/assets/JsonText.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

// Where the parser is: one entry per open object (its current key) or list (its current index).
class PathTracker {
 public:
  bool Step(int depth, nlohmann::json::parse_event_t event, const nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        levels_.push_back({event == Event::array_start, 0, {}});
        if (depth > JsonText::MaxDepth) throw TooDeep{};
        break;
      case Event::key:
        if (!levels_.empty() && parsed.is_string()) levels_.back().key = parsed.get<std::string>();
        break;
      case Event::object_end:
      case Event::array_end:
        if (!levels_.empty()) levels_.pop_back();
        Next();
        break;
      case Event::value:
        Next();
        break;
    }
    return true;
  }

  std::string Path() const {
    std::string path;
    for (const Level& level : levels_) {
      path += "/" + (level.isList ? std::to_string(level.index) : level.key);
    }
    return path.empty() ? "/" : path;
  }

  struct TooDeep {};

 private:
  struct Level {
    bool isList = false;
    size_t index = 0;
    std::string key;
  };
  void Next() {
    if (!levels_.empty() && levels_.back().isList) ++levels_.back().index;
  }
  std::vector<Level> levels_;
};

std::string WithoutId(std::string_view what) {
  // "[json.exception.parse_error.101] parse error at line 1, ..." -> the words after the id
  if (size_t end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
  return std::string(what);
}

// The deepest nesting of objects and lists in the text, counting brackets outside strings: exact
// for well-formed JSON, and malformed text fails the parse whatever it says.
int Depth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<nlohmann::json> JsonText::Parse(std::string_view text, std::string& error) {
  // Well-formed text within the depth limit, as every shipped file is, parses without following
  // the path; only a failure is parsed again to say where it went wrong.
  if (Depth(text) <= MaxDepth) {
    try {
      return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
    }
  }
  PathTracker tracker;
  try {
    return nlohmann::json::parse(
        text, [&tracker](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
          return tracker.Step(depth, event, parsed);
        });
  } catch (const PathTracker::TooDeep&) {
    error = "at " + tracker.Path() + ": nests deeper than " + std::to_string(MaxDepth) + " levels";
  } catch (const nlohmann::json::parse_error& e) {
    size_t byte = e.byte > 0 ? e.byte - 1 : 0;
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
        ++column;  // columns count characters, as an editor shows them, not UTF-8 bytes
      }
    }
    // The parser's own words say what it found: "... column 14: syntax error ... unexpected '}'".
    std::string_view what = e.what();
    size_t at = what.find("column ");
    size_t reason = at == std::string_view::npos ? at : what.find(": ", at);
    error = "line " + std::to_string(line) + ", column " + std::to_string(column) +
            ": malformed JSON" +
            (reason == std::string_view::npos ? std::string()
                                              : " (" + std::string(what.substr(reason + 2)) + ")");
  } catch (const nlohmann::json::exception& e) {
    error = "at " + tracker.Path() + ": " + WithoutId(e.what());
  }
  return std::nullopt;
}

}  // namespace engine
