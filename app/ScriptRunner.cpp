/*
 * Reads a script line by line and turns each command into calls on the host, the scene, the event
 * system and the store. Run splits a line with Tokenize and hands the words to Execute, which
 * checks the arguments first and then acts. Commands that take game time go through Frames, so
 * queued input and a held key are seen by real frames. The pointer's last place and whether it is
 * down stay in the runner between lines, which lets a later "up" finish an earlier "down". A quit
 * during a command is no error: Execute still returns true and Run ends with 0.
 */
#include "app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Journal.h"
#include "engine/platform/Keyboard.h"
#include "engine/store/KeyValueStore.h"
#include "engine/text/NumberText.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using nlohmann::json;

json Vec(engine::Vector3 v) {
  return json::array({v.x, v.y, v.z});
}

// Builds the JSON by recursion, so an object carries its whole subtree. The scale, the rotation
// and "position" are local, "worldPosition" is not, and "active" is the object's own flag,
// whatever its parents say.
json DumpObject(const engine::GameObject& o) {
  json j;
  j["name"] = o.name;
  j["active"] = o.activeSelf();
  const engine::RectTransform& r = *o.transform();
  j["position"] = Vec(r.localPosition);
  j["worldPosition"] = Vec(r.position());
  j["scale"] = Vec(r.localScale);
  j["rotation"] = Vec(r.localEulerAngles);
  j["size"] = json::array({r.sizeDelta.x, r.sizeDelta.y});
  if (auto* text = o.GetComponent<engine::Text>()) j["text"] = text->text;
  if (auto* image = o.GetComponent<engine::Image>()) {
    // A null picture means an Image without a sprite; an object without an Image has no such key
    // at all.
    j["picture"] = image->sprite ? json(image->sprite->assetPath) : json(nullptr);
    // Left out when it is exactly 1, so a reader takes a missing "fill" as full.
    if (image->fillAmount != 1.0f) j["fill"] = image->fillAmount;
    j["color"] = image->color.ToHex();
  }
  json components = json::array();
  for (const auto& c : o.components()) {
    // The transform is skipped here because its values are already written above.
    if (c.get() != static_cast<const engine::Component*>(o.transform())) {
      components.push_back(c->TypeName());
    }
  }
  j["components"] = components;
  json children = json::array();
  for (const auto& c : o.children()) children.push_back(DumpObject(*c));
  j["children"] = children;
  return j;
}

// Takes the whole text or fails: "1.5x" stops before its end and is refused, as are infinities and
// NaN. One leading plus is stepped over first.
bool ParseNumber(const std::string& s, double& out) {
  const char* b = s.data();
  const char* e = s.data() + s.size();
  if (b != e && *b == '+') ++b;
  return engine::NumberText::ReadDouble(b, e, out) == e && std::isfinite(out);
}

// Fails on trailing characters ("12a") and on values beyond long long. from_chars takes a minus
// but no plus, so a caller that allows "+5" has to strip the sign itself.
bool ParseInt(const std::string& s, long long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

}  // namespace

bool ScriptRunner::Tokenize(const std::string& line, std::vector<std::string>& words,
                            std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // A carriage return counts as blank, so scripts with Windows line ends split the same way.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Only a '#' where a word would start opens a comment; in "a#b" it is part of the word.
    if (c == '#') break;
    std::string word;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        // The backslash is dropped and the next character taken as it is, so \" gives a quote and
        // \n gives the letter n. A backslash that ends the line stays and the text is then
        // unterminated.
        if (d == '\\' && i < line.size()) {
          word += line[i++];
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          word += d;
        }
      }
      if (!closed) {
        error = "unterminated quoted text";
        return false;
      }
      // Mark quoted words so `set KEY "42"` stores a text.
      words.push_back("\x01" + word);
      // The word ends at its closing quote even without a blank: "a"b gives two words. Empty
      // quotes still give a word, holding the mark alone.
      continue;
    }
    // A quote inside an unquoted word is an ordinary character here.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
      word += line[i++];
    words.push_back(word);
  }
  return true;
}

namespace {
bool IsQuoted(const std::string& w) {
  return !w.empty() && w[0] == '\x01';
}
// Must be applied before a word is used as a path, key or file name, or the mark byte would become
// part of it.
std::string Unquote(const std::string& w) {
  return IsQuoted(w) ? w.substr(1) : w;
}
}  // namespace

int ScriptRunner::Run(std::istream& script, const std::string& sourceName) {
  std::string line;
  int number = 0;
  while (std::getline(script, line)) {
    // Blank and comment lines count too, so the number in the message matches the script file.
    ++number;
    std::vector<std::string> words;
    std::string error;
    // Execute reads the first word unchecked, so a line without words must not reach it.
    if (!Tokenize(line, words, error) || (!words.empty() && !Execute(words, error))) {
      error_ = sourceName + ":" + std::to_string(number) + ": " + error;
      return 2;
    }
    // Flushed after each line, so a program reading the output has a dump before the next command
    // runs.
    out_.flush();
    if (host_.QuitRequested()) return 0;
  }
  return 0;
}

// Returns false as soon as the game asks to quit, also when that happens on the last frame. A
// count of zero steps nothing and returns true.
bool ScriptRunner::Frames(long count) {
  for (long i = 0; i < count; ++i) {
    host_.StepFrame();
    if (host_.QuitRequested()) return false;
  }
  return true;
}

// For the pointer commands, which need an object that is active together with its parents. On null
// the reason is in error.
engine::GameObject* ScriptRunner::FindTarget(const std::string& path, std::string& error) const {
  engine::GameObject* o = engine::Scene::Current().Find(path);
  if (!o) {
    error = "no object at '" + path + "'";
    return nullptr;
  }
  if (!o->activeInHierarchy()) {
    error = "object '" + path + "' is not active";
    return nullptr;
  }
  return o;
}

bool ScriptRunner::Execute(const std::vector<std::string>& w, std::string& error) {
  const std::string cmd = Unquote(w[0]);
  auto argc = w.size() - 1;
  // Checks for an exact count of arguments, the command word not included, and leaves the usage
  // text in error when it differs.
  auto need = [&](size_t n, const char* usage) {
    if (argc != n) {
      error = std::string("usage: ") + usage;
      return false;
    }
    return true;
  };
  auto& events = engine::EventSystem::Instance();
  using PT = engine::PointerInput::Type;

  if (cmd == "wait") {
    double s;
    if (!need(1, "wait SECONDS")) return false;
    if (!ParseNumber(Unquote(w[1]), s) || s < 0) {
      error = "wait: '" + Unquote(w[1]) + "' is not a number of seconds";
      return false;
    }
    // A count of frames the runner can step: "wait 1e308" would round to nothing.
    const double frames = std::round(s / ScriptHost::kFrameSeconds);
    // Written as a negated "less than" so that an infinite count is refused too. The bound keeps
    // the cast to long below in range.
    if (!(frames < static_cast<double>(std::numeric_limits<long>::max()))) {
      error = "wait: '" + Unquote(w[1]) + "' seconds is more frames than a run can step";
      return false;
    }
    // Rounded to the nearest frame: 0.5 seconds are 30 frames, while 0.005 seconds are 0.3 of a
    // frame and step none.
    Frames(static_cast<long>(frames));
    return true;
  }
  if (cmd == "frames") {
    long long n;
    if (!need(1, "frames N")) return false;
    if (!ParseInt(Unquote(w[1]), n) || n < 0) {
      error = "frames: '" + Unquote(w[1]) + "' is not a whole number";
      return false;
    }
    Frames(static_cast<long>(n));
    return true;
  }
  if (cmd == "tap" || cmd == "down") {
    if (!need(1, cmd == "tap" ? "tap PATH" : "down PATH")) return false;
    engine::GameObject* o = FindTarget(Unquote(w[1]), error);
    if (!o) return false;
    // Kept for the release, which goes to the point of the press even if the object has moved
    // since.
    pointer_ = host_.ScreenPointOf(*o);
    events.QueuePointer({PT::Down, 0, pointer_});
    pointerDown_ = true;
    // The press gets a frame of its own before the release is queued, so the two arrive in
    // separate frames.
    if (!Frames(1)) return true;
    if (cmd == "tap") {
      events.QueuePointer({PT::Up, 0, pointer_});
      pointerDown_ = false;
      Frames(1);
    }
    return true;
  }
  if (cmd == "up") {
    if (!need(0, "up")) return false;
    if (!pointerDown_) {
      error = "up: the pointer is not down";
      return false;
    }
    events.QueuePointer({PT::Up, 0, pointer_});
    pointerDown_ = false;
    Frames(1);
    return true;
  }
  if (cmd == "drag") {
    if (!need(2, "drag FROM TO")) return false;
    engine::GameObject* from = FindTarget(Unquote(w[1]), error);
    if (!from) return false;
    engine::GameObject* to = FindTarget(Unquote(w[2]), error);
    if (!to) return false;
    // Both ends are measured before the press, so the path stays fixed even if the drag moves the
    // objects.
    engine::Vector2 a = host_.ScreenPointOf(*from);
    engine::Vector2 b = host_.ScreenPointOf(*to);
    events.QueuePointer({PT::Down, 0, a});
    if (!Frames(1)) return true;
    // Steps of at most 20 pixels, the first one past the drag threshold.
    float distance = (b - a).Length();
    // 100 pixels give 5 steps of 20; 30 pixels would give 2, so the minimum of 4 applies with
    // steps of 7.5.
    int steps = std::max(4, static_cast<int>(std::ceil(distance / 20.0f)));
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / static_cast<float>(steps);
      engine::Vector2 p = a + (b - a) * t;
      // A short first step would not count as a drag. It is replaced by one to the right, a pixel
      // longer than the threshold; the later steps return to the straight line.
      if (i == 1 && (p - a).Length() <= engine::EventSystem::kDragThreshold) {
        p = a + engine::Vector2{engine::EventSystem::kDragThreshold + 1.0f, 0};
      }
      events.QueuePointer({PT::Move, 0, p});
      if (!Frames(1)) return true;
    }
    events.QueuePointer({PT::Move, 0, b});
    events.QueuePointer({PT::Up, 0, b});
    pointer_ = b;
    pointerDown_ = false;
    Frames(1);
    return true;
  }
  if (cmd == "key") {
    if (!need(2, "key escape|backspace|m SECONDS")) return false;
    std::string name = Unquote(w[1]);
    engine::KeyCode key;
    if (name == "escape") {
      key = engine::KeyCode::Escape;
    } else if (name == "backspace") {
      key = engine::KeyCode::Backspace;
    } else if (name == "m") {
      key = engine::KeyCode::M;
    } else {
      error = "key: unknown key '" + name + "' (escape, backspace or m)";
      return false;
    }
    double s;
    if (!ParseNumber(Unquote(w[2]), s) || s < 0) {
      error = "key: '" + Unquote(w[2]) + "' is not a number of seconds";
      return false;
    }
    engine::Keyboard::SetKeyDown(key, true);
    // Held for at least one frame, so "key escape 0" is still seen; 0.5 seconds hold it for 30.
    Frames(std::max(1L, std::lround(s / ScriptHost::kFrameSeconds)));
    // Reached even when a quit cut the hold short. No frame is stepped here, so the game sees the
    // release with the next command that steps one.
    engine::Keyboard::SetKeyDown(key, false);
    return true;
  }
  if (cmd == "clock") {
    if (!need(1, "clock +SECONDS | clock \"YYYY-MM-DD HH:MM:SS\"")) return false;
    std::string v = Unquote(w[1]);
    // Only an unquoted word with a sign is a shift; everything else must parse as a full date and
    // time.
    if (!IsQuoted(w[1]) && !v.empty() && (v[0] == '+' || v[0] == '-')) {
      long long s;
      std::string digits = v[0] == '+' ? v.substr(1) : v;
      if (!ParseInt(digits, s)) {
        error = "clock: '" + v + "' is not a whole number of seconds";
        return false;
      }
      if (!engine::WallClock::Advance(s)) {
        error = "clock: '" + v + "' moves the clock outside the years 1 to 9999";
        return false;
      }
      return true;
    }
    auto t = engine::WallClock::Parse(v);
    if (!t) {
      error = "clock: '" + v + "' is not a date and time \"YYYY-MM-DD HH:MM:SS\"";
      return false;
    }
    if (!engine::WallClock::Set(engine::WallClock::FromLocal(*t))) {
      error = "clock: '" + v + "' is outside the years 1 to 9999";
      return false;
    }
    return true;
  }
  if (cmd == "play") {
    if (!need(0, "play")) return false;
    return host_.Play(error);
  }
  if (cmd == "restart") {
    if (!need(0, "restart")) return false;
    // The press belonged to the old run; an "up" after the restart is refused until there is a new
    // "down".
    pointerDown_ = false;
    return host_.Restart(error);
  }
  if (cmd == "set") {
    if (!need(2, "set KEY 42 | set KEY \"text\"")) return false;
    std::string key = Unquote(w[1]);
    long long n;
    // The quotes decide the stored type: 42 becomes an integer, "42" a text. An unquoted word that
    // is no number is refused, not stored as text.
    if (!IsQuoted(w[2]) && ParseInt(w[2], n)) {
      if (n < INT32_MIN || n > INT32_MAX) {
        error = "set: " + w[2] + " does not fit a 32-bit integer";
        return false;
      }
      engine::KeyValueStore::SetInt(key, static_cast<int>(n));
    } else if (IsQuoted(w[2])) {
      engine::KeyValueStore::SetString(key, Unquote(w[2]));
    } else {
      error = "set: the value must be a whole number or a quoted text";
      return false;
    }
    return true;
  }
  if (cmd == "dump") {
    if (argc < 1) {
      error = "usage: dump tree [PATH] | dump store | dump events";
      return false;
    }
    std::string what = Unquote(w[1]);
    if (what == "tree") {
      if (argc > 2) {
        error = "usage: dump tree [PATH]";
        return false;
      }
      json j;
      if (argc == 2) {
        // Looked up directly and not through FindTarget, so an inactive object can be dumped as
        // well.
        engine::GameObject* o = engine::Scene::Current().Find(Unquote(w[2]));
        if (!o) {
          error = "dump tree: no object at '" + Unquote(w[2]) + "'";
          return false;
        }
        j = DumpObject(*o);
      } else {
        j = json::array();
        for (const auto& r : engine::Scene::Current().Roots()) j.push_back(DumpObject(*r));
      }
      // Without indentation the JSON stays on one line. Invalid UTF-8 is replaced, since the
      // library's default is to throw on it.
      out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
      return true;
    }
    if (what == "store" && argc == 1) {
      json j = json::object();
      for (const auto& e : engine::KeyValueStore::All()) {
        j[e.key] = e.isInt ? json(e.intValue) : json(e.text);
      }
      out_ << j.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
      return true;
    }
    if (what == "events" && argc == 1) {
      out_ << engine::Journal::Take().dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
      return true;
    }
    error = "usage: dump tree [PATH] | dump store | dump events";
    return false;
  }
  if (cmd == "shot") {
    if (!need(1, "shot FILE.png")) return false;
    return host_.Screenshot(Unquote(w[1]), error);
  }
  error = "unknown command '" + cmd + "'";
  return false;
}
