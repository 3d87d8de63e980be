// Every formation drop is saved in one commit: a run killed at any moment of its saving finds
// the formation and the inventory both as before the drop or both as after it, with as many
// tanks of each kind as there were.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/battle/WindowsFixture.h"
#include "tests/support/CrashAtEveryCommit.h"

namespace tankmerge::test {
namespace {

class FormationCrashTest : public CrashAtEveryCommit<WindowsFixture> {
 protected:
  // Tanks of each kind in the formation and the inventory together.
  static std::map<int, int> Tanks(const Records& records) {
    std::map<int, int> tanks;
    auto number = [&](const std::string& key) {
      auto it = records.find(key);
      return it == records.end() ? 0 : std::stoi(it->second);
    };
    for (int slot = 1; slot <= 9; ++slot) {
      if (int tank = number("buzhengstage" + std::to_string(slot)); tank > 0) ++tanks[tank];
    }
    for (int tank = 1; tank <= 10; ++tank) {
      if (int n = number("FuYiTank" + std::to_string(tank)); n != 0) tanks[tank] += n;
    }
    return tanks;
  }

  Action Drop(std::string what, Slots formation, Slots counts, std::string from, std::string to) {
    return {std::move(what),
            [formation, counts] {
              PutFormation(formation);
              PutCounts(counts);
            },
            [this, from, to] {
              Step(0.5f);
              OpenFormation();
              PressAndMove(ScreenPointOf(from), ScreenPointOf(to));
            },
            [to] { Release(ScreenPointOf(to)); },
            [](const Records& before, const Records& after) {
              EXPECT_EQ(Tanks(after), Tanks(before));
            }};
  }
};

TEST_F(FormationCrashTest, EveryDropIsSavedWholeOrNotAtAll) {
  ExpectAtomic(Drop("from the inventory onto a tank", {{5, 6}}, {{3, 2}}, Entry(3), Slot(5)));
  ExpectAtomic(Drop("a swap of two slots", {{2, 4}, {7, 9}}, {}, Slot(2), Slot(7)));
  ExpectAtomic(Drop("a slot back to the inventory", {{2, 4}}, {}, Slot(2), "//OwnTank9/DragRct"));
}

}  // namespace
}  // namespace tankmerge::test
