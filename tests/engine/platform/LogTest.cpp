#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Journal.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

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
    Log::SetQuiet(true);
    Log::SetListener({});
  }
  void TearDown() override {
    Log::CloseFile();
    Log::SetListener({});
    Log::SetQuiet(false);
    Journal::Clear();
  }
  test::TestFolder folder;
};

TEST_F(LogTest, FileLinesAreStampedTaggedFlushedAndAppended) {
  std::filesystem::path file = folder.Path() / "logs" / "game.log";
  Log::OpenFile(file.string());
  Log::Info("first");
  Log::Warning("second");
  // Read while the log is still open: every line is on the disk already.
  std::vector<std::string> lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 2u);
  // "yyyy-MM-dd HH:mm:ss " before the tag.
  auto stamped = [](const std::string& line) {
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
  Log::Info("only on stderr");
  Log::OpenFile(file.string());
  Log::Write(LogLevel::Info, "third");
  lines = ReadLines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[2].ends_with(" [info] third")) << lines[2];
}

TEST_F(LogTest, EveryLineReachesStderrTheListenerAndTheJournal) {
  std::vector<std::pair<LogLevel, std::string>> heard;
  Log::SetListener(
      [&](LogLevel level, std::string_view line) { heard.emplace_back(level, std::string(line)); });
  Log::SetQuiet(false);
  ::testing::internal::CaptureStderr();
  Log::Info("hello");
  Log::Warning("careful");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[info] hello\n[warning] careful\n");

  Log::SetQuiet(true);
  ::testing::internal::CaptureStderr();
  Log::Warning("quiet one");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  const std::vector<std::pair<LogLevel, std::string>> expected = {
      {LogLevel::Info, "hello"}, {LogLevel::Warning, "careful"}, {LogLevel::Warning, "quiet one"}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(Journal::Take(), nlohmann::json::parse(R"([
    {"kind": "log", "level": "info", "text": "hello"},
    {"kind": "log", "level": "warning", "text": "careful"},
    {"kind": "log", "level": "warning", "text": "quiet one"}])"));
}

TEST_F(LogTest, UnopenableFileIsReportedAndLoggingGoesOn) {
  std::filesystem::path blocker = folder.Path() / "blocker";
  std::ofstream(blocker) << "a file, not a folder";
  std::string file = (blocker / "game.log").string();
  Log::OpenFile(file);
  Log::Info("still heard");

  nlohmann::json entries = Journal::Take();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0]["level"], "warning");
  EXPECT_NE(entries[0]["text"].get<std::string>().find(file), std::string::npos);
  EXPECT_EQ(entries[1]["text"], "still heard");
}

TEST(LogQuoteTest, OutsideTextCannotBreakALine) {
  EXPECT_EQ(Log::Quote("plain"), "\"plain\"");
  EXPECT_EQ(Log::Quote("two\nlines"), "\"two\\nlines\"");
  EXPECT_EQ(Log::Quote("\"quoted\""), "\"\\\"quoted\\\"\"");
  EXPECT_EQ(Log::Quote("中文"), "\"中文\"");
  // Bytes that are not UTF-8 are replaced instead of throwing.
  EXPECT_EQ(Log::Quote("bad\xff"), "\"bad\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace engine
