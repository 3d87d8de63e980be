/*
 * Turns the command-line arguments into an Options value, or into an error text for the first
 * argument it cannot take. Parse walks the list once, and an option with a value also consumes the
 * argument after it. Sizes and seeds are checked here, while dates, paths and names are stored as
 * given. The help text comes from a separate table, so a new option needs both a row there and a
 * branch in Parse.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>

namespace {
// Both numbers must fill their side of the first 'x': "540x960" gives 540 and 960, while
// "540x960x2" fails because the second number stops at the next 'x'. from_chars accepts a minus
// sign for an int, hence the test above zero. w and h may be changed even when this returns false.
bool ParseSize(const std::string& text, int& w, int& h) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto a = std::from_chars(text.data(), text.data() + x, w);
  auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
  return a.ec == std::errc{} && a.ptr == text.data() + x && b.ec == std::errc{} &&
         b.ptr == text.data() + text.size() && w > 0 && h > 0 && w <= 16384 && h <= 16384;
}

struct OptionHelp {
  const char* name;
  const char* text;
};

// Every option the parser takes, in the order --help lists them.
constexpr OptionHelp kOptions[] = {
    {"--headless", "play without a window or sound (scripts, tests, servers)"},
    {"--script FILE|-", "play the commands of FILE (or standard input), then end"},
    {"--data-dir DIR", "keep the records and the log in DIR"},
    {"--screen WxH", "the window's (or headless screen's) size in pixels, e.g. 540x960"},
    {"--now \"YYYY-MM-DD HH:MM:SS\"", "start the game's clock at that local time"},
    {"--system-language NAME", "the device's language: ChineseSimplified, ChineseTraditional, ..."},
    {"--storage FILE", "the storage settings (default: storage.conf in the data folder)"},
    {"--seed N", "seed the random numbers: a run that plays the same every time"},
    {"--scene Prefabs/X", "start the scene of that template instead of the game"},
    {"--exit-after-first-frame", "end once the first frame is shown (start-up measurements)"},
    {"--frame-times FILE", "write the logic time of every frame to FILE at the end"},
    {"--verbose", "information lines on the terminal too, not only in the log file"},
    {"--export-records FILE", "write the records as a save code to FILE (- for the output), end"},
    {"--import-records FILE", "replace the records with FILE's save code (the old ones kept), end"},
    {"--version", "print the version and end"},
    {"--help", "print this help and end"},
};
}  // namespace

std::string Options::Help() {
  std::string text =
      "usage: tankmerge [OPTION]...\n"
      "An idle merge game about tanks. Without options it opens its window.\n";
  for (const OptionHelp& option : kOptions) {
    std::string line = std::string("  ") + option.name;
    // Pads the name so the descriptions start in column 34; a longer name would still get one
    // space.
    line.resize(std::max<size_t>(line.size() + 1, 34), ' ');
    text += line + option.text + "\n";
  }
  return text;
}

// A repeated option overwrites its earlier value, so the last one wins.
std::optional<Options> Options::Parse(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as it stands, even with a leading dash, which lets "-" through for
    // standard input. The reference a stays on the option's name after i moves on.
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
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--screen") {
      std::string s;
      if (!value(s)) return std::nullopt;
      if (!ParseSize(s, o.screenWidth, o.screenHeight)) {
        error = "--screen expects WIDTHxHEIGHT, got '" + s + "'";
        return std::nullopt;
      }
      // Tells an asked-for 1080x1920 from the defaults: without it GameHost opens the window at 0
      // x 0 and restores its last place.
      o.screenGiven = true;
    } else if (a == "--now") {
      if (!value(o.now)) return std::nullopt;
    } else if (a == "--system-language") {
      if (!value(o.systemLanguage)) return std::nullopt;
    } else if (a == "--storage") {
      if (!value(o.storageConfig)) return std::nullopt;
    } else if (a == "--script") {
      if (!value(o.script)) return std::nullopt;
    } else if (a == "--export-records") {
      if (!value(o.exportRecords)) return std::nullopt;
    } else if (a == "--import-records") {
      if (!value(o.importRecords)) return std::nullopt;
    } else if (a == "--frame-times") {
      if (!value(o.frameTimes)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (a == "--seed") {
      std::string s;
      if (!value(s)) return std::nullopt;
      unsigned n = 0;
      auto r = std::from_chars(s.data(), s.data() + s.size(), n);
      // The end check refuses "12abc"; a minus sign or a number too big for unsigned sets ec.
      if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) {
        error = "--seed expects a whole number, got '" + s + "'";
        return std::nullopt;
      }
      o.seed = n;
    } else if (a == "--help" || a == "-h") {
      // Only a flag, so a bad option later in the list still fails the parse.
      o.showHelp = true;
    } else if (a == "--version") {
      o.showVersion = true;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}
