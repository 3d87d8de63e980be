// KEYS.md tells the people who write window templates which key shows which text. A row there
// whose key or text no longer matches the table sends a template to the wrong text.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "localisation/JianTiDic.h"

TEST(KeysDocTest, EveryListedKeyShowsTheListedSimplifiedText) {
  std::ifstream file(std::string(TANKMERGE_SOURCE_DIR) + "/localisation/KEYS.md");
  ASSERT_TRUE(file) << "localisation/KEYS.md is missing";
  // | L00001 | where it is used | 一键服役 |
  static const std::regex row(R"(^\|\s*(L\d{5})\s*\|[^|]*\|\s*(.*?)\s*\|\s*$)");
  std::string line;
  int lineNumber = 0;
  std::set<std::string> listed;
  while (std::getline(file, line)) {
    ++lineNumber;
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    const std::string key = m[1];
    std::string text = m[2];
    // Line feeds and pipes are written as \n and \| in the document.
    text = std::regex_replace(text, std::regex(R"(\\\|)"), "|");
    text = std::regex_replace(text, std::regex(R"(\\n)"), "\n");
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
      text = text.substr(1, text.size() - 2);
    }
    listed.insert(key);
    const std::string* actual = JianTiDic::dic().Find(key);
    ASSERT_NE(actual, nullptr) << "KEYS.md line " << lineNumber << ": " << key
                               << " is not in the table";
    if (text == "(long text)") continue;
    EXPECT_EQ(text, *actual) << "KEYS.md line " << lineNumber << ": " << key;
  }
  // The hub and settings keys at least are documented.
  for (const char* key : {"L50001", "L50002", "L50003", "L50004", "L50005", "L50020", "L50021",
                          "L50024", "L50025", "L10001", "L10002"}) {
    EXPECT_TRUE(listed.contains(key)) << key << " is not in KEYS.md";
  }
}
