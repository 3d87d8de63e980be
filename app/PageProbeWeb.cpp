#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/PageProbe.h"
#include "app/ScriptRunner.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace {
ScriptHost* probed = nullptr;
std::string answer;
}  // namespace

void PageProbe::Attach(ScriptHost& host) {
  probed = &host;
}

// "point PATH": {"x":..,"y":..} in canvas pixels from the bottom left, or {"error":..}; any other
// line runs as a script line (meant for dumps) and gives what it printed.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tankmerge_probe(const char* line) {
  answer.clear();
  if (!probed) return "{\"error\":\"no game\"}";
  std::vector<std::string> words;
  std::string error;
  if (!ScriptRunner::Tokenize(line, words, error) || words.empty()) {
    answer = nlohmann::json{{"error", error.empty() ? "empty line" : error}}.dump();
    return answer.c_str();
  }
  if (words[0] == "point" && words.size() == 2) {
    std::string path = words[1];
    if (!path.empty() && path.front() == '\x01') path.erase(0, 1);  // a quoted word's mark
    engine::GameObject* o = engine::Scene::Current().Find(path);
    if (!o || !o->activeInHierarchy()) {
      answer = nlohmann::json{{"error", "no active object at '" + path + "'"}}.dump();
    } else {
      engine::Vector2 p = probed->ScreenPointOf(*o);
      answer = nlohmann::json{{"x", p.x}, {"y", p.y}}.dump();
    }
    return answer.c_str();
  }
  std::ostringstream out;
  std::istringstream script(line);
  ScriptRunner runner(*probed, out);
  if (runner.Run(script, "probe") != 0) {
    answer = nlohmann::json{{"error", runner.error()}}.dump();
  } else {
    answer = out.str();
  }
  return answer.c_str();
}
