// Investing and collecting are each saved in one commit: a run killed at any moment of the
// saving finds the plan and the purse both as before, or both as after.
#include <gtest/gtest.h>

#include <string>

#include "base/RecordKey.h"
#include "progression/InvestItem.h"
#include "progression/InvestUI.h"
#include "tests/economy/MainScreenFixture.h"
#include "tests/support/CrashAtEveryCommit.h"

namespace tankmerge::test {
namespace {

// Cuts the run off during the saving of an investment or a collection and checks that the records
// are all old or all new. Each ExpectAtomic call gets a name, a step that writes the starting
// records, a step that leads up to the action, the action itself and a comparison of the records
// before and after. Opening the desk and choosing the amount belong to the lead-up, so the action
// is a single tap.
class InvestCrashTest : public CrashAtEveryCommit<MainScreenFixture> {
 protected:
  void OpenDesk() {
    Step(0.5f);
    ASSERT_TRUE(Tap("//BtnInvest"));
    Frames(1);
    ASSERT_NE(InvestUI::instance.get(), nullptr);
  }
};

TEST_F(InvestCrashTest, InvestingAndCollectingAreSavedWholeOrNotAtAll) {
  ExpectAtomic({"invest", [] { CommonFunc::PutStoreInt("TotalGold", 50000); },
                [this] {
                  OpenDesk();
                  ASSERT_TRUE(Tap("//Plan1/BtnInvest"));
                  // Far past the right end of the track, the slider stands at all the gold held.
                  Drag(ScreenPointOf("//Finger"), {5000, ScreenPointOf("//Finger").y});
                },
                [this] { ASSERT_TRUE(Tap("//BtnConfirm")); },
                [](const Records& before, const Records& after) {
                  // A plan never invested in has no gold record at all, while a collected one
                  // keeps its record with a zero.
                  EXPECT_EQ(before.count(RecordKey::InvestGold(1)), 0u);
                  EXPECT_GE(std::stoi(after.at(RecordKey::InvestGold(1))), 50000);
                  // Texts are stored with their quotes, so an empty text reads as two quote
                  // characters.
                  EXPECT_NE(after.at(RecordKey::InvestStatus(1)), "\"\"");
                  EXPECT_EQ(after.at("InvestTotalGold"), after.at(RecordKey::InvestGold(1)));
                }});
  ExpectAtomic({"collect",
                [] {
                  CommonFunc::PutStoreInt(RecordKey::InvestGold(2), 1000);
                  CommonFunc::PutStoreStr(RecordKey::InvestStatus(2), "2027-01-01 10:00:00");
                },
                [this] { OpenDesk(); }, [this] { ASSERT_TRUE(Tap("//Plan2/BtnFinish")); },
                [](const Records& before, const Records& after) {
                  EXPECT_EQ(before.at(RecordKey::InvestGold(2)), "1000");
                  EXPECT_EQ(after.at(RecordKey::InvestGold(2)), "0");
                  EXPECT_EQ(after.at(RecordKey::InvestStatus(2)), "\"\"");
                  // Plan 2 pays 20 %: 1000 + 200 = 1200. The purse may also have earned gold
                  // meanwhile, hence the lower bound.
                  EXPECT_GE(std::stoi(after.at("TotalGold")),
                            std::stoi(before.at("TotalGold")) + 1200);
                }});
}

}  // namespace
}  // namespace tankmerge::test
