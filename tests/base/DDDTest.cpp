// The debug log's line formats, as they reach the platform log.
#include "base/DDD.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "engine/time/GameTime.h"
#include "engine/time/WallClock.h"

namespace tankmerge::test {
namespace {

using engine::LogLevel;

// The explicit value shows that an enum is printed as its number, not its name.
enum class Colour { Red = 4 };

// Collects every line that reaches the platform log, so tests can compare level and text exactly.
// Clock, listener, quiet mode and journal are global, so TearDown resets them for the next test.
class DDDTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    engine::Log::SetListener([this](LogLevel level, std::string_view line) {
      // The text is copied because the view need not outlive the call.
      lines.push_back({level, std::string(line)});
    });
    engine::Time::Reset();
  }
  void TearDown() override {
    engine::Time::Reset();
    engine::WallClock::UseSystemClock();
    // The listener holds a pointer to this fixture, so it must be gone before the fixture is
    // destroyed.
    engine::Log::SetListener({});
    engine::Log::SetQuiet(false);
    engine::Journal::Clear();
  }
  // Moves game time on to `seconds` in one frame.
  static void At(float seconds) {
    // Starting from zero makes the time absolute, so a test can go from 12.5 back to 0.
    engine::Time::Reset();
    engine::Time::BeginFrame(seconds);
  }

  struct Line {
    LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;
};

const std::string Eleven = "           ";

TEST_F(DDDTest, PlainLinesHaveSixFieldsElevenBlanksAndTheGameTime) {
  At(12.5f);
  DDD::DD("kv 开始拖动了....");
  DDD::DD("a", "b", "c", "d", "e", "f");
  DDD::DD("kv :上传成功", "adb/", "list.txt");
  At(0.0f);
  DDD::DD(1);
  At(1234.5678f);
  DDD::DD("t");
  ASSERT_EQ(lines.size(), 5u);
  // Six fields are joined by five blanks even when unused: one argument leaves five trailing
  // blanks, three leave three. The eleven blanks and the time follow.
  EXPECT_EQ(lines[0].text, "kv 开始拖动了....     " + Eleven + "12.5");
  EXPECT_EQ(lines[1].text, "a b c d e f" + Eleven + "12.5");
  EXPECT_EQ(lines[2].text, "kv :上传成功 adb/ list.txt   " + Eleven + "12.5");
  EXPECT_EQ(lines[3].text, "1     " + Eleven + "0");
  // Seven significant digits.
  EXPECT_EQ(lines[4].text, "t     " + Eleven + "1234.568");
  for (const Line& line : lines) EXPECT_EQ(line.level, LogLevel::Info);
}

TEST_F(DDDTest, EventLinesStartWithTheLocalWallClockAndGoOutAsWarnings) {
  // Both times are given and printed as local time, so the result does not depend on the machine's
  // time zone.
  engine::WallClock::Set(engine::WallClock::FromLocal({2027, 3, 3, 9, 5, 7}));
  DDD::DEvent("x");
  engine::WallClock::Set(engine::WallClock::FromLocal({2027, 12, 31, 23, 59, 58}));
  DDD::DEvent("a", 2, "c", 4, "e", 6);
  ASSERT_EQ(lines.size(), 2u);
  // Month, day, hour, minute and second take two digits each: 3 March 09:05:07 gives 0303090507.
  // The year is left out, and no game time follows.
  EXPECT_EQ(lines[0].text, "0303090507: x     ");
  EXPECT_EQ(lines[1].text, "1231235958: a 2 c 4 e 6");
  for (const Line& line : lines) EXPECT_EQ(line.level, LogLevel::Warning);
}

TEST_F(DDDTest, MarkerLinesAreSixDigitsWithNothingAppended) {
  At(3.0f);
  // The list runs from 1 to 9 so that index i stands for digit i + 1: index 0 expects "111111".
  const std::vector<void (*)()> markers = {DDD::D111, DDD::D222, DDD::D333, DDD::D444, DDD::D555,
                                           DDD::D666, DDD::D777, DDD::D888, DDD::D999};
  for (auto marker : markers) marker();
  ASSERT_EQ(lines.size(), 9u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].text, std::string(6, char('1' + i)));
    EXPECT_EQ(lines[i].level, LogLevel::Info);
  }
}

// Needs no fixture, since these calls are checked by their return value alone.
TEST(DDDTextTest, ValuesInTheirOrdinaryTextFormAndNoneAsEmpty) {
  const char* noText = nullptr;
  int* noPointer = nullptr;
  std::string text = "kv";
  EXPECT_EQ(DDD::Text(nullptr), "");
  EXPECT_EQ(DDD::Text(noText), "");
  EXPECT_EQ(DDD::Text(noPointer), "");
  EXPECT_EQ(DDD::Text(std::optional<int>()), "");
  EXPECT_EQ(DDD::Text(std::optional<int>(5)), "5");
  EXPECT_EQ(DDD::Text(text), "kv");
  EXPECT_EQ(DDD::Text(std::string_view("sv")), "sv");
  EXPECT_EQ(DDD::Text("literal"), "literal");
  EXPECT_EQ(DDD::Text('c'), "c");
  EXPECT_EQ(DDD::Text(-42), "-42");
  // Past the signed 32-bit range: read as an int it would print -294967296.
  EXPECT_EQ(DDD::Text(4000000000u), "4000000000");
  // Widened to a double and printed in full, 0.1f would show extra digits.
  EXPECT_EQ(DDD::Text(0.1f), "0.1");
  EXPECT_EQ(DDD::Text(2.5), "2.5");
  EXPECT_EQ(DDD::Text(true), "true");
  EXPECT_EQ(DDD::Text(Colour::Red), "4");
}

TEST_F(DDDTest, ANoneValueLeavesItsFieldEmpty) {
  At(1.0f);
  const char* none = nullptr;
  DDD::DD("kv 加载网络文件失败:", none, "timeout");
  ASSERT_EQ(lines.size(), 1u);
  // The empty second field keeps its separators, hence two blanks before "timeout".
  EXPECT_EQ(lines[0].text, "kv 加载网络文件失败:  timeout   " + Eleven + "1");
}

}  // namespace
}  // namespace tankmerge::test
