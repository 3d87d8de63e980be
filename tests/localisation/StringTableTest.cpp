// The built-in string table: the exact key set and order the game's templates and code rely on,
// the keys that must stay empty, the rows whose texts are fixed, and how bad table lines are
// reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "localisation/EnglishDic.h"
#include "localisation/FanTiDic.h"
#include "localisation/JianTiDic.h"
#include "localisation/StringTable.h"

namespace {

// Pads with zeros to five digits, so 1 becomes "L00001". The letter, five digits and the closing
// zero byte take 7 of the 8 bytes.
std::string KeyName(int number) {
  char text[8];
  std::snprintf(text, sizeof text, "L%05d", number);
  return text;
}

// Both ends are included: 12001 to 12002 adds two keys.
void AppendRange(std::vector<std::string>& keys, int first, int last) {
  for (int n = first; n <= last; ++n) keys.push_back(KeyName(n));
}

// Titles, common buttons, resources, results, then messages and labels without L00345.
std::vector<std::string> ExpectedKeys() {
  // The order of these calls is part of the expectation, since the test compares whole lists. The
  // ranges add up to 27 + 6 + 5 + 2 + 344 + 359 = 743 keys.
  std::vector<std::string> keys;
  AppendRange(keys, 50001, 50027);
  AppendRange(keys, 10001, 10006);
  AppendRange(keys, 11001, 11005);
  AppendRange(keys, 12001, 12002);
  AppendRange(keys, 1, 344);
  AppendRange(keys, 346, 704);
  return keys;
}

// The ranges hold 44 + 12 + 12 + 6 + 1 + 10 = 85 keys. A key that gains a text in the table must
// leave this list, and one that loses its text must join it.
std::set<std::string> ExpectedEmptyKeys() {
  std::vector<std::string> keys;
  AppendRange(keys, 408, 451);
  AppendRange(keys, 455, 466);
  AppendRange(keys, 642, 653);
  AppendRange(keys, 661, 666);
  AppendRange(keys, 670, 670);
  AppendRange(keys, 695, 704);
  return {keys.begin(), keys.end()};
}

// The dictionary is borrowed, not copied, so it has to outlive this entry.
struct NamedDic {
  const char* name;
  const StringDic& dic;
};

std::vector<NamedDic> AllDics() {
  return {{"JianTiDic", JianTiDic::dic()},
          {"FanTiDic", FanTiDic::dic()},
          {"EnglishDic", EnglishDic::dic()}};
}

// Keeps the dictionary's own order, so comparing the result with a list checks the order as well
// as the keys.
std::vector<std::string> KeysOf(const StringDic& dic) {
  std::vector<std::string> keys;
  for (const auto& [key, text] : dic) keys.push_back(key);
  return keys;
}

// Everything a later format or split relies on: numbered placeholders, "#" parts, colour tags.
std::multiset<std::string> Markers(const std::string& text) {
  // A multiset lets a translation move its markers around, but a marker that is dropped, added or
  // used twice still shows up as a difference.
  std::multiset<std::string> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // One past the end of a marker that starts at i; npos means that none starts here.
    std::size_t end = std::string::npos;
    if (text[i] == '#') {
      end = i + 1;
    } else if (text[i] == '{') {
      std::size_t j = i + 1;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      // At least one digit and a closing brace are needed, so "{}" and "{name}" do not count as
      // placeholders.
      if (j > i + 1 && j < text.size() && text[j] == '}') end = j + 1;
    } else if (text.compare(i, 7, "<color=") == 0 || text.compare(i, 8, "</color>") == 0) {
      // The whole tag is kept, colour value included, so a translation with another colour does
      // not match. A tag that is never closed by ">" is passed over.
      std::size_t close = text.find('>', i);
      if (close != std::string::npos) end = close + 1;
    }
    if (end == std::string::npos) continue;
    found.insert(text.substr(i, end - i));
    // The loop's own ++i then lands just behind the marker. In "{0}{1}" the first marker ends at
    // 3, i becomes 2, and the search goes on at 3.
    i = end - 1;
  }
  return found;
}

}  // namespace

TEST(StringTableTest, BuiltInTableParsesWithoutErrors) {
  const StringTable& table = StringTable::Builtin();
  // Each error is reported as a failure of its own, so one run shows every bad line of the table.
  for (const std::string& error : table.errors) ADD_FAILURE() << error;
  EXPECT_EQ(table.rows.size(), 743u);
}

TEST(StringTableTest, EveryDicHasExactlyTheGameKeysInOrder) {
  const std::vector<std::string> expected = ExpectedKeys();
  // Checks the helper's ranges first, so a slip in them is not taken for a fault in the
  // dictionaries.
  ASSERT_EQ(expected.size(), 743u);
  for (const NamedDic& d : AllDics()) {
    SCOPED_TRACE(d.name);
    EXPECT_EQ(d.dic.Size(), 743u);
    EXPECT_EQ(KeysOf(d.dic), expected);
    EXPECT_FALSE(d.dic.Contains("L00345"));
  }
}

TEST(StringTableTest, ExactlyTheListedKeysAreEmptyInEveryLanguage) {
  const std::set<std::string> empty = ExpectedEmptyKeys();
  ASSERT_EQ(empty.size(), 85u);
  for (const NamedDic& d : AllDics()) {
    SCOPED_TRACE(d.name);
    for (const auto& [key, text] : d.dic) {
      // Comparing the two answers catches both cases: a listed key that has a text, and an
      // unlisted key that has none.
      EXPECT_EQ(text.empty(), empty.contains(key)) << key << " holds \"" << text << "\"";
    }
  }
}

TEST(StringTableTest, FilledTextsAreRealTexts) {
  for (const NamedDic& d : AllDics()) {
    SCOPED_TRACE(d.name);
    for (const auto& [key, text] : d.dic) {
      // Besides having nothing to check, an empty text has no front() or back() to read below.
      if (text.empty()) continue;
      EXPECT_NE(text, key);
      EXPECT_EQ(text.find(key), std::string::npos) << key << " names itself: " << text;
      std::string upper = text;
      std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
      EXPECT_EQ(upper.find("TODO"), std::string::npos) << key << ": " << text;
      EXPECT_EQ(upper.find("TBD"), std::string::npos) << key << ": " << text;
      EXPECT_NE(text.front(), ' ') << key;
      EXPECT_NE(text.back(), ' ') << key;
    }
  }
}

TEST(StringTableTest, TranslationsKeepPlaceholdersPartsAndColourTags) {
  const StringDic& jianTi = JianTiDic::dic();
  for (const NamedDic& d : AllDics()) {
    SCOPED_TRACE(d.name);
    for (const auto& [key, text] : d.dic) {
      // The Simplified text is the reference, so its own pass through the loop compares it with
      // itself. A key it lacks ends the test here, before the pointer is read.
      const std::string* simplified = jianTi.Find(key);
      ASSERT_NE(simplified, nullptr) << key;
      EXPECT_EQ(Markers(text), Markers(*simplified))
          << key << ": \"" << text << "\" against \"" << *simplified << "\"";
    }
  }
}

TEST(StringTableTest, TellingRowsHaveTheirFixedTexts) {
  struct Row {
    const char* key;
    const char* jianTi;
    const char* fanTi;
    const char* english;
  };
  // In L00170 to L00173 the English text puts spaces between the placeholders and the Chinese ones
  // do not. Markers sees {0}, {1} and {2} in all of them, so only this table pins the spacing.
  const Row rows[] = {
      {"L10001", "确定", "確定", "Confirm"},
      {"L10002", "取消", "取消", "Cancel"},
      {"L10003", "天赋", "天賦", "Talent"},
      {"L10004", "掷骰子", "擲骰子", "Roll the dice"},
      {"L10005", "放弃", "放棄", "Give up"},
      {"L10006", "算了", "算了", "Forget it"},
      {"L11001", "金币", "金幣", "Coins"},
      {"L11002", "钻石", "鑽石", "Diamond"},
      {"L11003", "罪恶", "罪惡", "Evil"},
      {"L11004", "能量", "能量", "Energy"},
      {"L11005", "星魂", "星魂", "Star soul"},
      {"L12001", "谢谢参与", "謝謝參與", "Thank you"},
      {"L12002", "平安无事", "平安無事", "Safe"},
      {"L50020", "设置", "設置", "Settings"},
      {"L50021", "声音", "聲音", "Sound"},
      {"L50022", "声音设置", "聲音設置", "Sound settings"},
      {"L50023", "音乐", "音樂", "Music"},
      {"L50024", "开启", "開啟", "Open"},
      {"L50025", "关闭", "關閉", "Shut down"},
      {"L00677", "语言", "語言", "Language"},
      {"L00678", "语言设置", "語言設置", "Language Setting"},
      {"L00169", "和", "和", "and"},
      {"L00170", "{0}{1}{2}枚钻石", "{0}{1}{2}枚鑽石", "{0} {1} {2} diamonds"},
      {"L00171", "{0}{1}{2}枚钻石", "{0}{1}{2}枚鑽石", "{0} {1} {2} diamonds"},
      {"L00172", "{0}{1}{2}枚钻石", "{0}{1}{2}枚鑽石", "{0} {1} {2} diamonds"},
      {"L00173", "{0}{1}{2}枚钻石", "{0}{1}{2}枚鑽石", "{0} {1} {2} diamonds"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    ASSERT_TRUE(JianTiDic::dic().Contains(row.key));
    EXPECT_EQ(*JianTiDic::dic().Find(row.key), row.jianTi);
    EXPECT_EQ(*FanTiDic::dic().Find(row.key), row.fanTi);
    EXPECT_EQ(*EnglishDic::dic().Find(row.key), row.english);
  }
  // The split-text example: two parts around "#".
  EXPECT_EQ(*JianTiDic::dic().Find("L00585"), "支付#30金币");
}

TEST(StringTableTest, EscapesBecomeTheCharactersTheyStandFor) {
  // In this literal \t is a real tab between columns, while \\n and \\t reach the parser as a
  // backslash and a letter, which it has to turn into one character. The four backslashes before
  // the f are two in the text and one in the result.
  StringTable table = StringTable::Parse("L00001\ta\\nb\tc\\td\te\\\\f\n", "test");
  ASSERT_TRUE(table.errors.empty()) << table.errors.front();
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0].texts[0], "a\nb");
  EXPECT_EQ(table.rows[0].texts[1], "c\td");
  EXPECT_EQ(table.rows[0].texts[2], "e\\f");

  // The two long rule texts are several lines each.
  for (const char* key : {"L50026", "L50027"}) {
    for (const NamedDic& d : AllDics()) {
      // Four line breaks mean at least five lines.
      EXPECT_GE(std::count(d.dic.Find(key)->begin(), d.dic.Find(key)->end(), '\n'), 4)
          << d.name << " " << key;
    }
  }
}

TEST(StringTableTest, BadLinesAreReportedWithLineAndColumnAndTheRestStillLoads) {
  struct Case {
    const char* what;
    const char* badLine;
    const char* expectedError;
    // A bad escape is reported but its row still loads; a wrong column count, a malformed key or a
    // repeated key drops the row.
    bool keepsBadRow;
  };
  const Case cases[] = {
      {"too few columns", "L00002\tzwei\tzwei", "test line 3: expected 4", false},
      {"too many columns", "L00002\ta\tb\tc\td", "found 5", false},
      {"key of the wrong form", "L0002\ta\tb\tc", "test line 3, column 1 (key)", false},
      {"key with letters", "LABCDE\ta\tb\tc", "\"LABCDE\" is not a key", false},
      {"repeated key", "L00001\ta\tb\tc", "key L00001 repeats line 2", false},
      {"unknown escape", "L00002\ta\tb\\q\tc", "test line 3, column 3 (Traditional)", true},
      {"backslash at the end", "L00002\ta\tb\tc\\", "column 4 (English)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = "# note\nL00001\teins\teins\tone\n" + std::string(c.badLine) +
                       "\r\n\nL00003\tdrei\tdrei\tthree";
    StringTable table = StringTable::Parse(text, "test");
    ASSERT_EQ(table.errors.size(), 1u);
    EXPECT_NE(table.errors[0].find(c.expectedError), std::string::npos) << table.errors[0];
    std::vector<std::string> keys;
    for (const StringTable::Row& row : table.rows) keys.push_back(row.key);
    std::vector<std::string> expected = {"L00001", "L00003"};
    // The kept row belongs between its neighbours, as rows stay in the order of the lines.
    if (c.keepsBadRow) expected.insert(expected.begin() + 1, "L00002");
    EXPECT_EQ(keys, expected);
    // For the repeated key this shows that the first L00001 wins: its English text is still "one",
    // not "c".
    EXPECT_EQ(table.rows.front().texts[2], "one");
    EXPECT_EQ(table.rows.back().texts[2], "three");
  }
}

// Both the backslash and the q stay in the text, so nothing the translator wrote is lost.
TEST(StringTableTest, UnknownEscapeKeepsTheTextAsWritten) {
  StringTable table = StringTable::Parse("L00002\ta\\qb\tb\tc", "test");
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0].texts[0], "a\\qb");
}

// L00009 stays ahead of L00002, so the entries are not sorted by key, and the later "again"
// neither replaces "nine" nor adds an entry.
TEST(StringTableTest, DicKeepsTableOrderAndFirstOfARepeatedKey) {
  StringDic dic({{"L00009", "nine"}, {"L00002", "two"}, {"L00009", "again"}});
  ASSERT_EQ(dic.Size(), 2u);
  EXPECT_EQ(dic.Entries()[0].first, "L00009");
  EXPECT_EQ(dic.Entries()[1].first, "L00002");
  EXPECT_EQ(*dic.Find("L00009"), "nine");
  EXPECT_EQ(dic.Find("L00003"), nullptr);

  StringTable table = StringTable::Parse("L00001\ta\tb\tc", "test");
  // A language value outside the three gives a dictionary without entries, even though the table
  // has a row.
  EXPECT_EQ(table.Dic(static_cast<LanguageType>(0)).Size(), 0u);
  EXPECT_EQ(table.Dic(static_cast<LanguageType>(4)).Size(), 0u);
  EXPECT_EQ(*table.Dic(LanguageType::Traditional).Find("L00001"), "b");
}
