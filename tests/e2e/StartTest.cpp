// How the program starts and refuses to: its help and version, a start without a display, and a
// start without its assets.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/GamePlay.h"

namespace {

// These tests start the built game as a separate process and judge it by its exit code, its output
// and the files it leaves. Program passes bare arguments through popen and captures standard
// output, while Run plays a short script and hands back the exit code, the error text and any
// dumps. Two tests build their own shell commands, to choose the folders or to start without a
// script. Starts within one test share the folders under dir_, so a later start sees what an
// earlier one wrote, and the order of the steps matters.
struct Output {
  int exitCode = -1;
  std::string out;
};

// Runs the program with the arguments; standard output only.
Output Program(const std::string& args) {
  Output o;
  FILE* p = popen((std::string(TANKMERGE_EXE) + " " + args + " 2>/dev/null").c_str(), "r");
  if (!p) return o;
  std::array<char, 4096> buffer{};
  // Reads until the pipe ends, before pclose, so a long output cannot block the child on a full
  // pipe. The buffer has no terminator, hence the append by length.
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), p)) > 0;)
    o.out.append(buffer.data(), n);
  const int status = pclose(p);
  // WEXITSTATUS means something only after a normal exit; anything else stays -1, which no
  // expected code equals.
  o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

class Start : public e2e::GamePlay {};

TEST_F(Start, HelpListsEveryOptionOnALineAndVersionSaysWhichGame) {
  Output help = Program("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option :
       {"--headless", "--script", "--data-dir", "--screen", "--now", "--system-language",
        "--storage", "--seed", "--scene", "--exit-after-first-frame", "--frame-times", "--verbose",
        "--version", "--help"}) {
    // The newline and two spaces require the option to open its own line; the trailing space
    // requires the whole word, so "--seeds" would not pass for "--seed".
    EXPECT_NE(help.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
  }
  Output version = Program("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("tankmerge ", 0), 0u) << version.out;
  EXPECT_EQ(version.out.back(), '\n');

  Output wrong = Program("--fly");
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_EQ(wrong.out, "") << "a mistake is said on standard error";
}

TEST_F(Start, AWindowNoOneCouldSeeIsRefusedAndNamesHeadless) {
  // SDL asked for an invisible driver, or falling back to one for want of any display.
  // The offscreen driver loads the system's GL stack and leaves its leaks behind: not ours.
  for (const char* env :
       {"SDL_VIDEODRIVER=dummy", "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0",
        "env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=/nowhere ASAN_OPTIONS=detect_leaks=0"}) {
    // No --headless here, so each start has to find a display. The third setting begins with env
    // -u because a plain assignment can empty a variable but not remove it.
    e2e::PlayResult r = Run("frames 1\n", "", env);
    EXPECT_EQ(r.exitCode, 2) << env;
    EXPECT_NE(r.errors.find("no display to show the window on"), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("--headless"), std::string::npos) << r.errors;
  }
  // On purpose, as a measurement of the window's own costs does.
  e2e::PlayResult hidden = Run("frames 1\n", "", "SDL_VIDEODRIVER=dummy TANKMERGE_HIDDEN_WINDOW=1");
  // The first refused case used this same dummy driver; only the added variable turns exit code 2
  // into 0.
  EXPECT_EQ(hidden.exitCode, 0) << hidden.errors;
}

TEST_F(Start, MissingAssetsSayWhereTheyWereLookedForAndHowToPointElsewhere) {
  // This folder is never created, so its path in the error text must come from the setting itself.
  const std::string nowhere = (dir_ / "no-assets").string();
  e2e::PlayResult r = Run("frames 1\n", "--headless", "TANKMERGE_ASSETS='" + nowhere + "'");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.errors.find(nowhere + "/Resources"), std::string::npos) << r.errors;
  EXPECT_NE(r.errors.find("TANKMERGE_ASSETS"), std::string::npos) << r.errors;
}

TEST_F(Start, ThePlayersTerminalShowsWarningsOnlyUnlessVerbose) {
  e2e::PlayResult quiet = Run("frames 2\n", "--headless");
  // A start that failed early would also print no information lines, so success is required first.
  ASSERT_EQ(quiet.exitCode, 0) << quiet.errors;
  EXPECT_EQ(quiet.errors.find("[info]"), std::string::npos) << quiet.errors;
  e2e::PlayResult verbose = Run("frames 2\n", "--headless --verbose");
  ASSERT_EQ(verbose.exitCode, 0) << verbose.errors;
  EXPECT_NE(verbose.errors.find("[info] tankmerge "), std::string::npos) << verbose.errors;
  // The log file keeps the information lines either way.
  std::ifstream log(dir_ / "data" / "tankmerge.log");
  std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[info] tankmerge "), std::string::npos);
}

TEST_F(Start, WithoutADataFolderTheLogAndTheCacheGoToTheirXdgFolders) {
  const std::filesystem::path data = dir_ / "data-home", state = dir_ / "state-home",
                              cache = dir_ / "cache-home", settings = dir_ / "config-home";
  // The temporary stream closes at the end of this statement, so the script is complete on disk
  // before the program reads it.
  std::ofstream(dir_ / "shot.txt") << "frames 2\nshot " << (dir_ / "shot.png").string() << "\n";
  const std::string command =
      "XDG_DATA_HOME='" + data.string() + "' XDG_STATE_HOME='" + state.string() +
      "' XDG_CACHE_HOME='" + cache.string() + "' XDG_CONFIG_HOME='" + settings.string() + "' " +
      TANKMERGE_EXE + " --headless --script '" + (dir_ / "shot.txt").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(data / "tankmerge" / "records.db")) << "records stay";
  EXPECT_TRUE(std::filesystem::exists(state / "tankmerge" / "tankmerge.log"));
  // The four folders are distinct, so a file put under the wrong one is caught here.
  EXPECT_FALSE(std::filesystem::exists(data / "tankmerge" / "tankmerge.log"));
  EXPECT_TRUE(std::filesystem::is_directory(cache / "tankmerge" / "raster-cache"));
  EXPECT_FALSE(std::filesystem::exists(data / "tankmerge" / "raster-cache"));
}

TEST_F(Start, RecordsGoOutAsASaveCodeAndComeBackAndABadCodeChangesNothing) {
  guidesSeen = false;
  const std::string data = (dir_ / "data").string(), code = (dir_ / "code.txt").string();
  auto records = [&](const std::string& args) {
    const int status = std::system((std::string(TANKMERGE_EXE) + " --data-dir '" + data + "' " +
                                    args + " 2>/dev/null >/dev/null")
                                       .c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  // Reads the records through a fresh start, so it compares what was saved; without a dump it
  // returns a null value instead of indexing an empty list.
  auto store = [&] {
    e2e::PlayResult r = Run("dump store\n", "--headless");
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    return r.dumps.empty() ? nlohmann::json() : r.dumps[0];
  };
  ASSERT_EQ(
      Run("set TotalGold 4321\nset LastPassLevel 7\nset Name \"坦克\"\n", "--headless").exitCode,
      0);
  const nlohmann::json before = store();
  ASSERT_EQ(records("--export-records '" + code + "'"), 0);
  // One record is changed and another set, so the import must both restore 4321 and undo stage3;
  // merging the code into the present records would leave the 5.
  ASSERT_EQ(Run("set TotalGold 1\nset stage3 5\n", "--headless").exitCode, 0);
  ASSERT_EQ(records("--import-records '" + code + "'"), 0);
  EXPECT_EQ(store(), before) << "the code's records, and no other";

  // A code cut short is refused, and the records stay as they are.
  std::ifstream whole(code);
  std::string text((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  std::ofstream(dir_ / "cut.txt") << text.substr(0, text.size() / 2);
  EXPECT_EQ(records("--import-records '" + (dir_ / "cut.txt").string() + "'"), 2);
  EXPECT_EQ(records("--import-records '" + (dir_ / "missing.txt").string() + "'"), 2);
  EXPECT_EQ(store(), before);

  // What an import replaced is kept beside the records, as a code that loads back.
  std::vector<std::filesystem::path> kept;
  for (const auto& f : std::filesystem::directory_iterator(data)) {
    if (f.path().filename().string().starts_with("records-before-import-")) kept.push_back(f);
  }
  // One successful import and two refused ones came before, so a single copy also shows that
  // refusals leave none. The next line indexes the list, hence the assert.
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_EQ(records("--import-records '" + kept[0].string() + "'"), 0);
  // The copy dates from just before the first import, when TotalGold was 1 and stage3 was 5.
  EXPECT_EQ(store()["TotalGold"], 1);
  EXPECT_EQ(store()["stage3"], 5);
}

}  // namespace
