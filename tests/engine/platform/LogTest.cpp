/*
 * Checks where a log line goes, to the file, stderr, the listener and the journal, and what keeps
 * the file and the journal from growing without end. The log and the journal are shared by the
 * whole process, so the fixture empties, closes or resets them around each test. File tests write
 * through Log and read the file back with ReadLines while it is still open, which works only
 * because each line is flushed at once.
 */
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Journal.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

// A file that cannot be opened gives an empty list rather than an error, so callers check the size
// before they index.
std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty());
    Journal::Clear();
    // Quiet silences stderr only; the file, the listener and the journal still get the lines.
    Log::SetQuiet(true);
    Log::SetListener({});
  }
  // Runs before the folder member is destroyed, so the log has let go of its file by the time the
  // folder goes away.
  void TearDown() override {
    Log::SetFileLimit(Log::DefaultFileLimit);
    Log::CloseFile();
    Log::SetListener({});
    Log::SetQuiet(false);
    Journal::Clear();
  }
  test::TestFolder folder;
};

TEST_F(LogTest, FileLinesAreStampedTaggedFlushedAndAppended) {
  // The test does not create "logs": OpenFile has to make missing parent folders.
  std::filesystem::path file = folder.Path() / "logs" / "game.log";
  Log::OpenFile(file.string());
  Log::Info("first");
  Log::Warning("second");
  // Read while the log is still open: every line is on the disk already.
  std::vector<std::string> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  // "yyyy-MM-dd HH:mm:ss " before the tag.
  auto stamped = [](const std::string& line) {
    // Each 'd' stands for a digit and the other characters must match exactly. Lines shorter than
    // the 20 characters are turned away first, so the loop cannot read past their end.
    const std::string shape = "dddd-dd-dd dd:dd:dd ";
    if (line.size() < shape.size()) return false;
    for (size_t i = 0; i < shape.size(); ++i) {
      bool digit = line[i] >= '0' && line[i] <= '9';
      if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return false;
    }
    return true;
  };
  EXPECT_TRUE(stamped(lines[0])) << lines[0];
  EXPECT_TRUE(stamped(lines[1])) << lines[1];
  EXPECT_TRUE(lines[0].ends_with(" [info] first")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" [warning] second")) << lines[1];

  Log::CloseFile();
  // The file must not receive this line: after reopening and writing "third" it holds three lines,
  // not four.
  Log::Info("only on stderr");
  Log::OpenFile(file.string());
  Log::Write(LogLevel::Info, "third");
  lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[2].ends_with(" [info] third")) << lines[2];
}

// However long the game runs, the log holds its latest lines in at most two files of the limit
// (plus the line that crossed it): the current one, and the one before.
TEST_F(LogTest, AFullLogFileBecomesTheOneOldFileAndANewOneBegins) {
  std::filesystem::path file = folder.Path() / "game.log";
  Log::SetFileLimit(1000);
  Log::OpenFile(file.string());
  for (int i = 0; i < 500; ++i) Log::Info("line " + std::to_string(i) + std::string(40, '.'));
  const std::filesystem::path old = folder.Path() / "game.log.1";
  ASSERT_TRUE(std::filesystem::exists(old));
  EXPECT_LT(std::filesystem::file_size(file), 1100u);
  EXPECT_LT(std::filesystem::file_size(old), 1100u);
  EXPECT_GE(std::filesystem::file_size(old), 1000u);
  // Two entries in the folder mean each rotation replaced the previous old file instead of
  // numbering further ones.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
  // Nothing between the two is missing: the old file ends where the current one begins.
  std::vector<std::string> before = ReadLines(old);
  std::vector<std::string> now = ReadLines(file);
  ASSERT_FALSE(now.empty());
  EXPECT_TRUE(now.back().find("line 499") != std::string::npos) << now.back();
  auto number = [](const std::string& line) {
    // The 5 skips "line " itself, and stoi stops at the first dot after the number.
    size_t at = line.find("line ") + 5;
    return std::stoi(line.substr(at));
  };
  EXPECT_EQ(number(before.back()) + 1, number(now.front()));

  // A file already past the limit when the game starts is rotated at once.
  Log::CloseFile();
  // Written behind the log's back while it is closed, so the size is over the limit before
  // OpenFile sees the file.
  std::ofstream(file, std::ios::app) << std::string(2000, 'x') << '\n';
  Log::OpenFile(file.string());
  Log::Info("fresh");
  EXPECT_EQ(ReadLines(file).size(), 1u);
}

// A run that never dumps its journal keeps only its latest entries, and says how many it forgot.
TEST_F(LogTest, TheJournalKeepsItsLatestEntriesOnly) {
  // Enough entries to force trimming whatever the exact moment it happens: the journal may grow to
  // twice MaxEntries before it cuts back, but never below MaxEntries.
  const size_t total = 3 * Journal::MaxEntries + 5;
  for (size_t i = 0; i < total; ++i) Journal::Add("sound", {{"n", i}});
  EXPECT_LE(Journal::Entries().size(), 2 * Journal::MaxEntries);
  EXPECT_GE(Journal::Entries().size(), Journal::MaxEntries);
  nlohmann::json taken = Journal::Take();
  ASSERT_GT(taken.size(), 1u);
  EXPECT_EQ(taken[0]["kind"], "dropped");
  // Nothing goes uncounted: forgotten plus kept entries make the total. The 1 taken off is the
  // "dropped" entry itself.
  EXPECT_EQ(taken[0]["count"].get<size_t>() + taken.size() - 1, total);
  EXPECT_EQ(taken.back()["n"], total - 1);
  // Numbering starts at 0, so after 3 forgotten entries the first one kept would be number 3,
  // equal to the count.
  EXPECT_EQ(taken[1]["n"], taken[0]["count"]);
  Journal::Add("sound", {{"n", 0}});
  EXPECT_EQ(Journal::Take().size(), 1u) << "a take starts the count again";
}

TEST_F(LogTest, EveryLineReachesStderrTheListenerAndTheJournal) {
  std::vector<std::pair<LogLevel, std::string>> heard;
  // The line arrives as a view, so its text is copied to be compared after the call has ended.
  Log::SetListener(
      [&](LogLevel level, std::string_view line) { heard.emplace_back(level, std::string(line)); });
  Log::SetQuiet(false);
  ::testing::internal::CaptureStderr();
  Log::Info("hello");
  Log::Warning("careful");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[info] hello\n[warning] careful\n");

  // A player's terminal: warnings only; the information line still reaches the rest.
  Log::SetTerminalLevel(LogLevel::Warning);
  ::testing::internal::CaptureStderr();
  Log::Info("detail");
  Log::Warning("shown");
  // The fixture does not restore the terminal level, so it is put back here for the tests that
  // follow.
  Log::SetTerminalLevel(LogLevel::Info);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warning] shown\n");

  Log::SetQuiet(true);
  ::testing::internal::CaptureStderr();
  // Quiet is stronger than the terminal level and holds back warnings too, yet this line is
  // expected in both lists below.
  Log::Warning("quiet one");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  const std::vector<std::pair<LogLevel, std::string>> expected = {{LogLevel::Info, "hello"},
                                                                  {LogLevel::Warning, "careful"},
                                                                  {LogLevel::Info, "detail"},
                                                                  {LogLevel::Warning, "shown"},
                                                                  {LogLevel::Warning, "quiet one"}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(Journal::Take(), nlohmann::json::parse(R"([
    {"kind": "log", "level": "info", "text": "hello"},
    {"kind": "log", "level": "warning", "text": "careful"},
    {"kind": "log", "level": "info", "text": "detail"},
    {"kind": "log", "level": "warning", "text": "shown"},
    {"kind": "log", "level": "warning", "text": "quiet one"}])"));
}

TEST_F(LogTest, UnopenableFileIsReportedAndLoggingGoesOn) {
  // A plain file stands where a folder is needed, so opening fails whatever rights the test runs
  // with.
  std::filesystem::path blocker = folder.Path() / "blocker";
  std::ofstream(blocker) << "a file, not a folder";
  std::string file = (blocker / "game.log").string();
  Log::OpenFile(file);
  Log::Info("still heard");

  nlohmann::json entries = Journal::Take();
  // The failure is itself logged as a warning naming the file, ahead of the ordinary line.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["level"], "warning");
  EXPECT_NE(entries[0]["text"].get<std::string>().find(file), std::string::npos);
  EXPECT_EQ(entries[1]["text"], "still heard");
}

TEST(LogQuoteTest, OutsideTextCannotBreakALine) {
  EXPECT_EQ(Log::Quote("plain"), "\"plain\"");
  // The line break becomes a backslash and an n, so the quoted text stays on one log line.
  EXPECT_EQ(Log::Quote("two\nlines"), "\"two\\nlines\"");
  // Inner quotes are escaped, which keeps the end of the quoted text recognisable.
  EXPECT_EQ(Log::Quote("\"quoted\""), "\"\\\"quoted\\\"\"");
  EXPECT_EQ(Log::Quote("中文"), "\"中文\"");
  // Bytes that are not UTF-8 are replaced instead of throwing.
  EXPECT_EQ(Log::Quote("bad\xff"), "\"bad\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace engine
