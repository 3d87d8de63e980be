#include "engine/platform/Log.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/platform/Journal.h"

namespace engine {

namespace {
struct LogState {
  std::ofstream file;
  std::string path;
  std::uintmax_t limit = Log::DefaultFileLimit;
  bool quiet = false;
  LogLevel terminalLevel = LogLevel::Info;
  Log::Listener listener;
};

LogState& State() {
  static LogState state;
  return state;
}

// A full file becomes the one old file (replacing the one before) and a new file starts, so the
// log never holds more than twice the limit however long the game runs.
void Rotate(LogState& state) {
  state.file.close();
  std::error_code ec;
  std::filesystem::rename(state.path, state.path + ".1", ec);
  state.file.clear();
  state.file.open(state.path, ec ? std::ios::out | std::ios::app : std::ios::out | std::ios::trunc);
}

const char* LevelName(LogLevel level) {
  return level == LogLevel::Warning ? "warning" : "info";
}

// The file's lines carry the machine's local time, not the game's (settable) wall clock: the log
// says when something really happened.
std::string LocalTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}
}  // namespace

void Log::Info(std::string_view line) {
  Write(LogLevel::Info, line);
}
void Log::Warning(std::string_view line) {
  Write(LogLevel::Warning, line);
}

void Log::Write(LogLevel level, std::string_view line) {
  LogState& state = State();
  std::string tagged = std::string("[") + LevelName(level) + "] ";
  tagged.append(line);
  if (!state.quiet && level >= state.terminalLevel) std::cerr << tagged << '\n' << std::flush;
  if (state.file.is_open()) {
    // Flushed per line so a crash keeps everything said before it.
    state.file << LocalTimestamp() << ' ' << tagged << '\n' << std::flush;
    if (static_cast<std::uintmax_t>(state.file.tellp()) >= state.limit) Rotate(state);
  }
  Journal::Add("log", {{"level", LevelName(level)}, {"text", std::string(line)}});
  if (state.listener) state.listener(level, line);
}

std::string Log::Quote(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Log::OpenFile(const std::string& path) {
  LogState& state = State();
  if (state.file.is_open()) state.file.close();
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  state.path = path;
  state.file.open(path, std::ios::out | std::ios::app);
  if (state.file.is_open() && static_cast<std::uintmax_t>(state.file.tellp()) >= state.limit) {
    Rotate(state);
  }
  if (!state.file.is_open()) {
    state.file.clear();
    Warning("log: cannot open the log file " + path + ", logging to standard error only");
  }
}

void Log::CloseFile() {
  LogState& state = State();
  if (state.file.is_open()) state.file.close();
  state.file.clear();
}

void Log::SetFileLimit(std::uintmax_t bytes) {
  State().limit = bytes;
}

void Log::SetQuiet(bool quiet) {
  State().quiet = quiet;
}

void Log::SetTerminalLevel(LogLevel lowest) {
  State().terminalLevel = lowest;
}

void Log::SetListener(Listener listener) {
  State().listener = std::move(listener);
}

}  // namespace engine
