#pragma once
// The command line of tankmerge.
#include <optional>
#include <string>
#include <vector>

struct Options {
  bool headless = false;
  std::string dataDir;
  int screenWidth = 1080;
  int screenHeight = 1920;
  bool screenGiven = false;
  std::string now;  // "YYYY-MM-DD HH:MM:SS"
  std::string systemLanguage;
  std::string storageConfig;
  std::string script;  // file, or "-" for standard input
  std::optional<unsigned> seed;
  std::string scene;  // template asset path of the scene to start
  bool exitAfterFirstFrame = false;
  std::string frameTimes;     // file the logic time of every frame is written to at the end
  bool verbose = false;       // information lines on the terminal too, not only in the log file
  std::string exportRecords;  // file the records are written to as a save code ("-": stdout)
  std::string importRecords;  // file whose save code replaces the records ("-": stdin)
  bool showHelp = false;
  bool showVersion = false;

  // Parses argv; on a bad option fills error and returns nothing.
  static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
  // One line per option, for --help.
  static std::string Help();
};
