// Closing an advert pays its reward in one commit: a run killed at any moment of that saving
// finds, at the next start, the purse of before the close or of after it.
#include <gtest/gtest.h>

#include "base/GameConst.h"
#include "engine/core/Random.h"
#include "tests/online/OnlineFixture.h"
#include "tests/support/CrashAtEveryCommit.h"

namespace tankmerge::test {
namespace {

class AdbRewardCrashTest : public CrashAtEveryCommit<OnlineFixture> {};

TEST_F(AdbRewardCrashTest, TheRewardIsSavedWholeOrNotAtAll) {
  ExpectAtomic({"advert reward",
                [] {
                  PutBoard({{3, 6}});
                },
                [this] {
                  engine::Random::Seed(7);
                  Step(0.5f);
                  ASSERT_TRUE(Tap("//BtnMoreGold"));
                  Step(4.5f);  // past the countdown
                },
                [] {
                  ASSERT_NE(Advert(), nullptr);
                  Advert()->OnBtnBack();
                },
                [](const Records& before, const Records& after) {
                  const int paid =
                      std::stoi(after.at("TotalGold")) - std::stoi(before.at("TotalGold"));
                  EXPECT_GE(paid, GameConst::AdbGold);
                }});
}

}  // namespace
}  // namespace tankmerge::test
