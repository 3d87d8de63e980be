// Every player action on the main screen is saved whole or not at all: a run killed at any
// moment of an action's saving leaves, on the next start, the records of just before the
// action or of just after it, never a mix, and no tank appears or goes missing on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/economy/MainScreenFixture.h"
#include "tests/support/CrashAtEveryCommit.h"

namespace tankmerge::test {
namespace {

class AtomicActionTest : public CrashAtEveryCommit<MainScreenFixture> {
 protected:
  // What a tank is worth in the smallest tank: merging two makes one of twice the worth. The
  // board and the enlisted inventory together keep their worth through every action but a
  // purchase, which adds the bought tank's.
  static int Worth(const Records& records) {
    int worth = 0;
    auto number = [&](const std::string& key) {
      auto it = records.find(key);
      return it == records.end() ? 0 : std::stoi(it->second);
    };
    for (int slot = 1; slot <= 12; ++slot) {
      int tank = number("stage" + std::to_string(slot));
      if (tank > 0) worth += 1 << (tank - 1);
    }
    for (int tank = 1; tank <= 10; ++tank) {
      worth += number("FuYiTank" + std::to_string(tank)) << (tank - 1);
    }
    return worth;
  }

  // An action on a board, whose worth grows by `added`.
  static Action OnBoard(std::string what, Slots board, std::function<void()> prepare,
                        std::function<void()> act, int added = 0) {
    return {std::move(what), [board] { PutBoard(board); }, std::move(prepare), std::move(act),
            [added](const Records& before, const Records& after) {
              EXPECT_EQ(Worth(after), Worth(before) + added);
            }};
  }
};

TEST_F(AtomicActionTest, EveryBoardAndShopActionIsSavedWholeOrNotAtAll) {
  // A drag's press and moves come first; its release is the action.
  auto press = [](std::string from, std::string to) {
    return [from, to] { PressAndMove(ScreenPointOf(from), ScreenPointOf(to)); };
  };
  auto release = [](std::string to) { return [to] { Release(ScreenPointOf(to)); }; };
  const std::vector<Action> actions = {
      OnBoard("merge", {{2, 4}, {5, 4}}, press("//TankStage2", "//TankStage5"),
              release("//TankStage5")),
      OnBoard("move", {{1, 3}}, press("//TankStage1", "//TankStage6"), release("//TankStage6")),
      OnBoard("swap", {{1, 3}, {2, 7}}, press("//TankStage1", "//TankStage2"),
              release("//TankStage2")),
      OnBoard("enlist by drop", {{6, 6}, {7, 2}}, press("//TankStage6", "//BtnConvert"),
              release("//BtnConvert")),
      OnBoard(
          "enlist everything", {{1, 2}, {5, 2}, {9, 9}},
          [this] {
            Step(0.5f);
            ASSERT_TRUE(Tap("//BtnAllConvert"));
          },
          [this] { ASSERT_TRUE(Tap("//BtnConfirm")); }),
      OnBoard(
          "buy", {{1, 5}}, [] { Step(0.5f); }, [this] { ASSERT_TRUE(Tap("//ShopItem2")); }, 2),
  };
  for (const Action& action : actions) ExpectAtomic(action);
}

}  // namespace
}  // namespace tankmerge::test
