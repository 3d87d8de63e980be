/*
 * Turns the command line into an Options value in one pass from left to right. Each option either
 * sets a flag or takes the argument after it as its value, and a repeated option overwrites the
 * earlier one. The first bad option stops the pass, so a caller gets a complete set or none.
 */
#include "app/Options.h"

#include <charconv>

namespace {
// Both numbers must fill their side of the first 'x' completely. "1080x1920" gives 1080 and 1920,
// while "1080x1920x" fails because parsing stops before the end of the text, and "0x600" fails the
// range of 1 to 16384. The outputs may be changed even when it returns false.
bool ParseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto a = std::from_chars(text.data(), text.data() + x, w);
  auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  return a.ec == std::errc{} && a.ptr == text.data() + x && b.ec == std::errc{} &&
         b.ptr == text.data() + text.size() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}
}  // namespace

const char* Options::Usage() {
  return "usage: tankmerge [--headless] [--data-dir DIR] [--screen 1080x1920]\n"
         "                 [--now \"2027-01-05 10:00:00\"] [--system-language NAME]\n"
         "                 [--storage CONFIG] [--script FILE|-] [--seed N] [--scene Prefabs/X]\n"
         "                 [--exit-after-first-frame] [--frame-times FILE]\n";
}

std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i on to the value, so the loop does not read it as an option. The reference a still
    // names the option itself in the message.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--exit-after-first-frame") {
      o.exitAfterFirstFrame = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--screen") {
      std::string s;
      if (!value(s)) return std::nullopt;
      if (!ParseSize(s, o.screenWidth, o.screenHeight)) {
        error = "--screen expects WIDTHxHEIGHT, got '" + s + "'";
        return std::nullopt;
      }
      o.screenGiven = true;
    } else if (a == "--now") {
      if (!value(o.now)) return std::nullopt;
    } else if (a == "--system-language") {
      if (!value(o.systemLanguage)) return std::nullopt;
    } else if (a == "--storage") {
      if (!value(o.storageConfig)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--frame-times") {
      if (!value(o.frameTimes)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--seed") {
      std::string s;
      if (!value(s)) return std::nullopt;
      unsigned n = 0;
      // Reading into an unsigned refuses "-1" and numbers too large for the type, and the pointer
      // check refuses "12a", where parsing stops at the letter.
      auto r = std::from_chars(s.data(), s.data() + s.size(), n);
      if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) {
        error = "--seed expects a whole number, got '" + s + "'";
        return std::nullopt;
      }
      o.seed = n;
    } else if (a == "--help" || a == "-h") {
      // Help ends the parse at once without options, and later arguments are not looked at.
      error = "";
      return std::nullopt;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}
