// KEYS.md tells the people who write window templates which key shows which text. A row there
// whose key or text no longer matches the table sends a template to the wrong text.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "localisation/JianTiDic.h"

TEST(KeysDocTest, EveryListedKeyShowsTheListedSimplifiedText) {
  std::ifstream file(std::string(TANKMERGE_SOURCE_DIR) + "/localisation/KEYS.md");
  ASSERT_TRUE(file) << "localisation/KEYS.md is missing";
  // | L00001 | where it is used | 一键服役 |
  std::string line;
  int lineNumber = 0;
  std::set<std::string> listed;
  while (std::getline(file, line)) {
    ++lineNumber;
    if (line.rfind("| L", 0) != 0 || line.size() < 4 || line.compare(line.size() - 2, 2, " |")) {
      continue;
    }
    std::size_t keyEnd = line.find(" |", 2);
    std::size_t textStart = line.rfind(" | ", line.size() - 3);
    if (keyEnd == std::string::npos || textStart == std::string::npos || textStart < keyEnd) {
      continue;
    }
    const std::string key = line.substr(2, keyEnd - 2);
    const std::string text = line.substr(textStart + 3, line.size() - 2 - (textStart + 3));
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
