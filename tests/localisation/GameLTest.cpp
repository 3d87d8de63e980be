// Looking texts up by key in the language of the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/LocalizeType.h"
#include "engine/platform/Journal.h"
#include "localisation/GameL.h"

namespace {

// Sets the run's language for one test and puts the previous one back afterwards.
class GameLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = LocalizeType::languageType;
    // The journal is not cleared here, so it may hold entries from earlier tests. Its length now
    // lets NewLogLines leave those out.
    journalStart = engine::Journal::Entries().size();
  }
  void TearDown() override { LocalizeType::languageType = saved; }

  // Log lines written since the test started.
  std::vector<std::string> NewLogLines() const {
    std::vector<std::string> lines;
    const auto& entries = engine::Journal::Entries();
    // The result covers the whole test so far, not just the time since the last call.
    for (std::size_t i = journalStart; i < entries.size(); ++i) {
      if (entries[i].value("kind", "") == "log") lines.push_back(entries[i].value("text", ""));
    }
    return lines;
  }

  LanguageType saved = LanguageType::Simplified;
  std::size_t journalStart = 0;
};

constexpr LanguageType kAllLanguages[] = {LanguageType::Simplified, LanguageType::Traditional,
                                          LanguageType::English};

}  // namespace

TEST_F(GameLTest, KeyGivesTheTextOfTheCurrentLanguage) {
  struct Case {
    LanguageType language;
    const char* confirm;
    const char* settings;
  };
  const Case cases[] = {
      {LanguageType::Simplified, "确定", "设置"},
      {LanguageType::Traditional, "確定", "設置"},
      {LanguageType::English, "Confirm", "Settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    LocalizeType::languageType = c.language;
    EXPECT_EQ(GameL::Key("L10001", ""), c.confirm);
    EXPECT_EQ(GameL::Key("L50020", ""), c.settings);
  }
  EXPECT_TRUE(NewLogLines().empty());
}

// A missing key gives nullopt, which differs from the empty text of a key that is in the table
// with nothing in it.
TEST_F(GameLTest, MissingKeyGivesNoTextAndIsLoggedInEveryLanguage) {
  struct Case {
    LanguageType language;
    const char* dicName;
  };
  const Case cases[] = {{LanguageType::Simplified, "JianTiDic"},
                        {LanguageType::Traditional, "FanTiDic"},
                        {LanguageType::English, "EnglishDic"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dicName);
    LocalizeType::languageType = c.language;
    // The lines add up over the loop: the first language goes from 0 to 1, the second from 1 to 2,
    // the third from 2 to 3.
    std::size_t before = NewLogLines().size();
    EXPECT_EQ(GameL::Key("L00345", ""), std::nullopt);
    std::vector<std::string> lines = NewLogLines();
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_NE(lines.back().find("\"L00345\""), std::string::npos) << lines.back();
    EXPECT_NE(lines.back().find(c.dicName), std::string::npos) << lines.back();
  }
}

// The key holds a real line break. The log must show it as a backslash and an n, so that one
// failed lookup cannot look like two log lines.
TEST_F(GameLTest, OddKeyTextIsQuotedInTheLog) {
  EXPECT_EQ(GameL::Key("L9\nfake line", ""), std::nullopt);
  std::vector<std::string> lines = NewLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("\"L9\\nfake line\""), std::string::npos) << lines[0];
}

// These keys are in the table without a text, so the result has a value, the empty string, and
// nothing is logged.
TEST_F(GameLTest, EmptyKeysGiveTheEmptyText) {
  for (LanguageType language : kAllLanguages) {
    LocalizeType::languageType = language;
    for (const char* key : {"L00408", "L00451", "L00670", "L00704"}) {
      std::optional<std::string> text = GameL::Key(key, "");
      ASSERT_TRUE(text.has_value()) << key;
      EXPECT_EQ(*text, "") << key;
    }
  }
  EXPECT_TRUE(NewLogLines().empty());
}

// A second argument that is not empty skips the lookup: even the missing L00345 comes back as
// itself without a log line, and a language value outside the three makes no difference.
TEST_F(GameLTest, NonEmptySecondArgumentGivesTheKeyItselfUntranslated) {
  LocalizeType::languageType = LanguageType::English;
  EXPECT_EQ(GameL::Key("L10001", "x"), "L10001");
  EXPECT_EQ(GameL::Key("L00345", "x"), "L00345");
  EXPECT_EQ(GameL::Key("任何文字", "任何"), "任何文字");
  LocalizeType::languageType = static_cast<LanguageType>(7);
  EXPECT_EQ(GameL::Key("L10001", "x"), "L10001");
  EXPECT_TRUE(NewLogLines().empty());
}

// Here a missing key is not told apart from a known one: both give the empty text rather than
// nullopt, and neither is logged.
TEST_F(GameLTest, LanguageOutsideTheThreeGivesTheEmptyText) {
  for (int value : {0, 4, -1}) {
    SCOPED_TRACE(value);
    LocalizeType::languageType = static_cast<LanguageType>(value);
    EXPECT_EQ(GameL::Key("L10001", ""), "");
    EXPECT_EQ(GameL::Key("L00345", ""), "");
  }
  EXPECT_TRUE(NewLogLines().empty());
}
