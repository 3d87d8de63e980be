// The game executable driven by scripts, as a player's session or a bug report would be.
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/GamePlay.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using e2e::PlayResult;

class ScriptedPlay : public e2e::GamePlay {
 protected:
  // These scenarios play the engine's sample scene, not the game's main scene.
  PlayResult Play(const std::string& script, const std::string& extra = "--headless",
                  const std::string& env = "SDL_VIDEODRIVER=dummy") {
    // `extra` replaces its default rather than adding to it, so a caller that passes its own
    // options also drops --headless unless it repeats it.
    return Run(script, extra + " --scene Prefabs/Sample/SampleScene", env);
  }
};

}  // namespace

TEST_F(ScriptedPlay, TapShowsChineseTextAndDragMovesThePicture) {
  auto r = Play(
      "frames 2\n"
      "tap //BtnHello\n"
      "dump tree //Message\n"
      "dump tree //Tank\n"
      "drag //Tank //Title\n"
      "dump tree //Tank\n"
      "dump tree //Title\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 4u);
  EXPECT_EQ(r.dumps[0]["text"], "你好，坦克！");
  auto before = r.dumps[1]["worldPosition"], after = r.dumps[2]["worldPosition"];
  auto title = r.dumps[3]["worldPosition"];
  EXPECT_NE(before, after);
  // The drop need only land within two units of the title's position on each axis; the check
  // before it rules out a picture that never moved.
  EXPECT_NEAR(after[0].get<double>(), title[0].get<double>(), 2.0);
  EXPECT_NEAR(after[1].get<double>(), title[1].get<double>(), 2.0);
}

TEST_F(ScriptedPlay, StoreSurvivesRestartAndEventsAreJournalled) {
  // After C++ unescaping the script still holds \" inside the quoted text, so the stored name
  // contains real quotation marks. The two event dumps follow each other directly, which leaves
  // nothing new for the second to print.
  auto r = Play(
      "set Gold 42\n"
      "set Name \"坦克 \\\"一号\\\"\"\n"
      "restart\n"
      "dump store\n"
      "dump events\n"
      "dump events\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 3u);
  // The comparison is with a number: a Gold stored as the text "42" would fail.
  EXPECT_EQ(r.dumps[0]["Gold"], 42);
  EXPECT_EQ(r.dumps[0]["Name"], "坦克 \"一号\"");
  bool sawStart = false;
  for (const auto& e : r.dumps[1]) sawStart |= e["kind"] == "log";
  EXPECT_TRUE(sawStart);
  EXPECT_TRUE(r.dumps[2].empty()) << "a dump forgets what it printed";
}

TEST_F(ScriptedPlay, BadLinesStopWithTheirLineNumber) {
  // Comments and blank lines count towards the reported line, hence script.txt:3 for the
  // unterminated text. The clock cases cover a day that does not exist, the largest signed 64-bit
  // offset, and 60 seconds added to 9999-12-31 23:59:00, which would reach the year 10000.
  struct Case {
    const char* script;
    // Only a part of the expected errors: several stop before the end of the message, so its tail
    // can change freely.
    const char* message;
  } cases[] = {
      {"frames 1\nfly away\n", "script.txt:2: unknown command 'fly'"},
      {"wait soon\n", "script.txt:1: wait: 'soon' is not a number of seconds"},
      {"frames 1\nwait 1e308\n", "script.txt:2: wait: '1e308' seconds is more frames than"},
      {"wait 2e17\n", "script.txt:1: wait: '2e17' seconds is more frames than"},
      {"wait inf\n", "script.txt:1: wait: 'inf' is not a number of seconds"},
      {"wait nan\n", "script.txt:1: wait: 'nan' is not a number of seconds"},
      {"wait -1\n", "script.txt:1: wait: '-1' is not a number of seconds"},
      {"tap //NoSuchThing\n", "script.txt:1: no object at '//NoSuchThing'"},
      {"# comment\n\nset Key \"open\n", "script.txt:3: unterminated quoted text"},
      {"clock \"2027-02-30 00:00:00\"\n", "script.txt:1: clock:"},
      {"clock +9223372036854775807\n",
       "script.txt:1: clock: '+9223372036854775807' moves the clock outside the years 1 to 9999"},
      {"clock \"9999-12-31 23:59:00\"\nclock +60\n", "script.txt:2: clock: '+60' moves"},
      {"up\n", "script.txt:1: up: the pointer is not down"},
  };
  // Every script needs its own run, since a bad line ends the program. EXPECT lets the remaining
  // cases run after one fails.
  for (const auto& c : cases) {
    auto r = Play(c.script);
    EXPECT_EQ(r.exitCode, 2) << c.script;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
  }
}

TEST_F(ScriptedPlay, HeadlessScreenshotsAreTheSameOnEveryRun) {
  // Two separate processes write the two pictures, so equality means nothing in the image depends
  // on the run.
  fs::path a = dir_ / "a.png", b = dir_ / "b.png";
  auto r1 = Play("frames 3\nshot " + a.string() + "\n");
  auto r2 = Play("frames 3\nshot " + b.string() + "\n");
  ASSERT_EQ(r1.exitCode, 0) << r1.errors;
  ASSERT_EQ(r2.exitCode, 0) << r2.errors;
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::string pa = read(a);
  // A file that cannot be opened reads as an empty string, and two empty strings would compare
  // equal. The size check also keeps substr within range.
  ASSERT_GT(pa.size(), 1000u);
  // A PNG file starts with one non-text byte, then these three letters.
  EXPECT_EQ(pa.substr(1, 3), "PNG");
  EXPECT_EQ(pa, read(b));
}

TEST_F(ScriptedPlay, WindowUnderXvfbTakesAScreenshot) {
  // Without a display the test is skipped, not failed.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (the test script runs this under Xvfb)";
  fs::path shot = dir_ / "window.png";
  auto r =
      Play("frames 5\ntap //BtnHello\nframes 2\nshot " + shot.string() + "\n", "--screen 540x960",
           // The X server's GL stack is loaded and unloaded by SDL; its leaks are not ours.
           "SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  // This must stop the test, because file_size throws when the file is missing.
  ASSERT_TRUE(fs::exists(shot));
  EXPECT_GT(fs::file_size(shot), 1000u);
}
