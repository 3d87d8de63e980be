// The notices, prompts and formats the code shows: every one in all three languages, the
// Simplified ones exactly as the game has always written them, and none left in the code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/LocalizeType.h"
#include "localisation/GameL.h"
#include "localisation/StringTable.h"

namespace {

class CodeTextsTest : public ::testing::Test {
 protected:
  void SetUp() override { saved = LocalizeType::languageType; }
  void TearDown() override { LocalizeType::languageType = saved; }
  LanguageType saved = LanguageType::Simplified;
};

bool HasHan(const std::string& text) {
  // Every CJK ideograph in UTF-8 starts with a lead byte 0xE3..0xE9.
  for (unsigned char c : text) {
    if (c >= 0xE3 && c <= 0xE9) return true;
  }
  return false;
}

// The numbered placeholders of a text ("{0}{1}"), in order.
std::string Placeholders(const std::string& text) {
  std::string found;
  for (std::size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at + 1)) {
    std::size_t close = text.find('}', at);
    if (close == std::string::npos || close == at + 1) continue;
    const std::string inside = text.substr(at + 1, close - at - 1);
    if (inside.find_first_not_of("0123456789") == std::string::npos) found += "{" + inside + "}";
  }
  return found;
}

// The string literals of a line of code, quotes included; an escaped quote stays inside.
std::vector<std::string> Literals(const std::string& code) {
  std::vector<std::string> literals;
  for (std::size_t at = code.find('"'); at != std::string::npos; at = code.find('"', at + 1)) {
    std::size_t end = at + 1;
    while (end < code.size() && code[end] != '"') end += code[end] == '\\' ? 2 : 1;
    if (end >= code.size()) break;
    literals.push_back(code.substr(at, end - at + 1));
    at = end;
  }
  return literals;
}

// Each text a player meets from code, as the Simplified game shows it.
struct Shown {
  const char* key;
  const char* simplified;
};
constexpr Shown kShown[] = {
    {"T00001", "功能尚未开放,敬请期待!"},
    {"T00002", "是否立即退出游戏?"},
    {"T00003", "Tap测试版"},
    {"T00004", "报告大人,没有空位了"},
    {"T00005", "金币不足呢,再等等吧!"},
    {"T00006", "报告大人,已满级!"},
    {"T00007", "大人,没有可服役的战坦,请购买."},
    {"T00008", "确定将雇佣中坦克召回服役?"},
    {"T00009", "大人,您没有派遣坦克出征哦,前往派遣?"},
    {"T00010", "最佳:{0}s"},
    {"T00011", "全体伤害值 x{0}倍"},
    {"T00012", "没有服役的坦克,点击一键服役"},
    {"T00013", "请选择投入金币数量"},
    {"T00014", "收益率 {0}%\n金币 +{1}"},
    {"T00015", "天 "},
    {"T00016", "小时 "},
    {"T00017", "分 "},
    {"T00018", "秒"},
    {"T00019", "已投:"},
    {"T00020", "本息:"},
    {"T00021", "金币+{0}"},
    {"T00022", "请稍候再试..."},
    {"T00023", "离开 {0} 天,获得金币 {1}"},
    {"T00028", "最高等级提升!"},
    {"T00029", "把坦克拖到这里,让它服役"},
    {"T00030", "通关第{0}关后开启"},
    {"T00031", "设备时钟被调回了 {0} 天,扣除金币 {1}"},
};

}  // namespace

TEST_F(CodeTextsTest, TableIsWholeAndEveryTextHasAllThreeLanguages) {
  const StringTable& table = StringTable::Code();
  EXPECT_TRUE(table.errors.empty()) << table.errors.front();
  ASSERT_FALSE(table.rows.empty());
  for (const StringTable::Row& row : table.rows) {
    SCOPED_TRACE(row.key);
    for (const std::string& text : row.texts) EXPECT_FALSE(text.empty());
    EXPECT_EQ(Placeholders(row.texts[1]), Placeholders(row.texts[0]));
    EXPECT_EQ(Placeholders(row.texts[2]), Placeholders(row.texts[0]));
  }
}

TEST_F(CodeTextsTest, EachShownTextInEachLanguage) {
  for (const Shown& shown : kShown) {
    SCOPED_TRACE(shown.key);
    LocalizeType::languageType = LanguageType::Simplified;
    EXPECT_EQ(GameL::Text(shown.key), shown.simplified);
    LocalizeType::languageType = LanguageType::Traditional;
    const std::string traditional = GameL::Text(shown.key);
    EXPECT_FALSE(traditional.empty());
    EXPECT_EQ(Placeholders(traditional), Placeholders(shown.simplified));
    LocalizeType::languageType = LanguageType::English;
    const std::string english = GameL::Text(shown.key);
    EXPECT_FALSE(english.empty());
    EXPECT_FALSE(HasHan(english)) << english;
  }
  // A few that must read differently in Traditional, so a copied column shows up.
  LocalizeType::languageType = LanguageType::Traditional;
  EXPECT_EQ(GameL::Text("T00005"), "金幣不足呢,再等等吧!");
  EXPECT_EQ(GameL::Text("T00016"), "小時 ");
}

TEST_F(CodeTextsTest, UnknownKeyGivesEmptyTextInEveryLanguage) {
  for (LanguageType language :
       {LanguageType::Simplified, LanguageType::Traditional, LanguageType::English}) {
    LocalizeType::languageType = language;
    EXPECT_EQ(GameL::Text("T99999"), "");
    EXPECT_EQ(GameL::Text("L00001"), "");
  }
}

TEST_F(CodeTextsTest, BadLinesOfACodeTableAreReportedWithTheirLine) {
  const StringTable table =
      StringTable::Parse("T00001\ta\tb\tc\nL00002\ta\tb\tc\nT00003\ta\tb\n", "test.tsv", 'T');
  ASSERT_EQ(table.rows.size(), 1u);
  ASSERT_EQ(table.errors.size(), 2u);
  EXPECT_NE(table.errors[0].find("line 2"), std::string::npos) << table.errors[0];
  EXPECT_NE(table.errors[0].find("T and five digits"), std::string::npos) << table.errors[0];
  EXPECT_NE(table.errors[1].find("line 3"), std::string::npos) << table.errors[1];
}

// No text a player sees is left written into the game's code: every string literal with Chinese
// in it is a log line (DDD/Log), not something shown.
TEST_F(CodeTextsTest, GameCodeShowsNoChineseLiteral) {
  namespace fs = std::filesystem;
  const fs::path root = TANKMERGE_SOURCE_DIR;
  for (const char* folder :
       {"frame", "economy", "battle", "progression", "online", "widgets", "base"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(entry.path());
      std::string line;
      int number = 0;
      while (std::getline(in, line)) {
        ++number;
        const std::string code = line.substr(0, line.find("//"));
        if (code.find("DDD::") != std::string::npos || code.find("Log::") != std::string::npos ||
            code.find("Fetch(") != std::string::npos) {
          continue;
        }
        for (const std::string& literal : Literals(code)) {
          EXPECT_FALSE(HasHan(literal))
              << entry.path().lexically_relative(root).string() << ":" << number << ": " << literal;
        }
      }
    }
  }
}
