#pragma once
// The platform log: information and warning lines to standard error and to a log file in the
// data folder. Lines are also kept for the scripted driver's `dump events`.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning };

class Log {
 public:
  static void Info(std::string_view line);
  static void Warning(std::string_view line);
  static void Write(LogLevel level, std::string_view line);
  // Outside text (a key, a URL) as a JSON string, so newlines or broken UTF-8 in it cannot
  // garble or split the line it is put in.
  static std::string Quote(std::string_view text);

  // Opens (appends to) the log file; until then lines go to standard error only. A file that
  // reaches the limit is renamed to "<path>.1" (replacing an older one) and a new one begins.
  static void OpenFile(const std::string& path);
  static constexpr std::uintmax_t DefaultFileLimit = 2 * 1024 * 1024;
  static void SetFileLimit(std::uintmax_t bytes);
  static void CloseFile();
  // Silences standard error (tests); the file and the listener still get every line.
  static void SetQuiet(bool quiet);
  // The least level standard error shows (every level until set); the file and the listener
  // still get every line. A player's terminal shows warnings only.
  static void SetTerminalLevel(LogLevel lowest);
  // One listener sees every line (the driver's event journal).
  using Listener = std::function<void(LogLevel, std::string_view)>;
  static void SetListener(Listener listener);
};

}  // namespace engine
