// A won battle's bookkeeping (win count, best time, furthest level, reward, stars, medals) is
// saved in one commit: a run killed at any moment of it finds all of it or none of it.
#include <gtest/gtest.h>

#include "tests/battle/FightFixture.h"
#include "tests/support/CrashAtEveryCommit.h"

namespace tankmerge::test {
namespace {

class FightCrashTest : public CrashAtEveryCommit<FightFixture> {};

TEST_F(FightCrashTest, AWinIsSavedWholeOrNotAtAll) {
  ExpectAtomic({"win",
                [] {
                  PutFormation({{1, 5}});
                  GameData::SetLocalLanguage(LanguageType::Simplified);
                },
                [] {
                  FightUI::GetInstance()->ShowUI(1);
                  ASSERT_TRUE(UntilFighting());
                  Fight().fightTime = 50;
                },
                [] { Fight().FightOver(true); },
                [](const Records& before, const Records& after) {
                  EXPECT_EQ(before.count("LevelStar1"), 0u);
                  EXPECT_EQ(after.at("LevelStar1"), "3");
                  EXPECT_EQ(after.at("LevelFastTime1"), "50");
                  EXPECT_EQ(after.at("LastPassLevel"), "1");
                }});
}

}  // namespace
}  // namespace tankmerge::test
