// The eighteen medal rules, each at its threshold and one step short of it, over the store and
// the small tables of the fixture (tanks 1..10, levels 1..30).
#include <algorithm>
#include <climits>
#include <functional>

#include "base/RecordKey.h"
#include "frame/GameData.h"
#include "progression/MedalData.h"
#include "tests/frame/RecordStoreFixture.h"

namespace tankmerge::test {
namespace {

using engine::KeyValueStore;

// Spreads `total` over the keys: as many full `each` as fit, the rest on the next key.
void Spread(const std::function<std::string(int)>& key, int count, int each, int total) {
  for (int id = 1; id <= count && total > 0; ++id) {
    int v = std::min(each, total);
    KeyValueStore::SetInt(key(id), v);
    total -= v;
  }
}

struct RuleCase {
  int medal;
  // Puts the records at `value`, then runs the rule (some rules take the value as argument).
  std::function<void(int value)> reach;
  int threshold;
  // The value one step short of the threshold.
  int shortOf;
};

std::vector<RuleCase> Rules() {
  auto enlisted = [](int n) { Spread(RecordKey::FuYiTank, 10, 25, n); };
  auto stars = [](int n) { Spread(RecordKey::LevelStar, 30, 3, n); };
  auto gold = [](int n) { KeyValueStore::SetInt("TotalGold", n); };
  auto wins = [](int n) { KeyValueStore::SetInt("LevelWinCount", n); };
  auto top = [](int n) { KeyValueStore::SetInt("TopTankCount", n); };
  return {
      {1, [](int v) { MedalData::CheckMedal1(v); }, 3, 2},
      {2,
       [=](int v) {
         enlisted(v);
         MedalData::CheckMedal2();
       },
       30, 29},
      {3, [](int v) { MedalData::CheckMedal3(v); }, 10000000, 9999999},
      {4, [](int v) { MedalData::CheckMedal4(v); }, 10, 9},
      {5,
       [=](int v) {
         stars(v);
         MedalData::CheckMedal5();
       },
       45, 44},
      {6,
       [=](int v) {
         gold(v);
         MedalData::CheckMedal6();
       },
       10000000, 9999999},
      {7, [](int v) { MedalData::CheckMedal7(v); }, 100000000, 99999999},
      // Shorter is better for the best time: one second more misses it.
      {8, [](int v) { MedalData::CheckMedal8(v); }, 120, 121},
      {9,
       [=](int v) {
         gold(v);
         MedalData::CheckMedal9();
       },
       100000000, 99999999},
      // Level 30 is the table's last row.
      {10, [](int v) { MedalData::CheckMedal10(v); }, 30, 29},
      {11,
       [=](int v) {
         stars(v);
         MedalData::CheckMedal11();
       },
       90, 89},
      {12,
       [=](int v) {
         wins(v);
         MedalData::CheckMedal12();
       },
       100, 99},
      {13,
       [=](int v) {
         enlisted(v);
         MedalData::CheckMedal13();
       },
       200, 199},
      {14,
       [=](int v) {
         top(v);
         MedalData::CheckMedal14();
       },
       20, 19},
      {15,
       [=](int v) {
         wins(v);
         MedalData::CheckMedal15();
       },
       300, 299},
      {16,
       [=](int v) {
         gold(v);
         MedalData::CheckMedal16();
       },
       1000000000, 999999999},
      {17,
       [=](int v) {
         top(v);
         MedalData::CheckMedal17();
       },
       50, 49},
      // Every level with three stars: 90 stars; 89 leaves one level with two.
      {18,
       [=](int v) {
         stars(v);
         MedalData::CheckMedal18();
       },
       90, 89},
  };
}

TEST_F(RecordStoreTest, EachRuleHoldsAtItsThresholdAndNotOneStepShort) {
  for (const RuleCase& rule : Rules()) {
    SCOPED_TRACE("medal " + std::to_string(rule.medal));
    ClearStore();
    rule.reach(rule.shortOf);
    EXPECT_FALSE(GameData::GetMedalFinish(rule.medal));
    EXPECT_TRUE(Announced().empty());

    ClearStore();
    rule.reach(rule.threshold);
    EXPECT_TRUE(GameData::GetMedalFinish(rule.medal));
    bool silent = rule.medal == 3 || rule.medal == 7;
    EXPECT_EQ(Announced(), silent ? std::vector<int>{} : std::vector<int>{rule.medal});
    // No other medal came with it.
    for (int other = 1; other <= 18; ++other) {
      if (other != rule.medal) {
        EXPECT_FALSE(GameData::GetMedalFinish(other)) << other;
      }
    }

    // Owned for good: running the rule again, its condition still holding, announces nothing.
    rule.reach(rule.threshold);
    EXPECT_TRUE(Announced().empty());
  }
}

TEST_F(RecordStoreTest, AnOwnedMedalIsNeverGivenAgainNorTakenBack) {
  GameData::SetMedalFinish(9);
  GameData::SetTotalGold(1000000000);
  EXPECT_EQ(Announced(), (std::vector<int>{6, 16}));
  GameData::SetTotalGold(0);
  for (int medal : {6, 9, 16}) EXPECT_TRUE(GameData::GetMedalFinish(medal)) << medal;
}

TEST_F(RecordStoreTest, TableSumsCountOnlyTheTablesRows) {
  // Tank 11 and level 31 have no row: what is stored for them does not count.
  KeyValueStore::SetInt("FuYiTank11", 500);
  KeyValueStore::SetInt("FuYiTank0", 500);
  KeyValueStore::SetInt("LevelStar31", 100);
  MedalData::CheckMedal2();
  MedalData::CheckMedal13();
  MedalData::CheckMedal5();
  MedalData::CheckMedal11();
  EXPECT_TRUE(Announced().empty());
  // Tanks taken out of the inventory (a negative count) lower the sum.
  KeyValueStore::SetInt("FuYiTank1", 31);
  KeyValueStore::SetInt("FuYiTank2", -2);
  MedalData::CheckMedal2();
  EXPECT_FALSE(GameData::GetMedalFinish(2));
}

TEST_F(RecordStoreTest, HugeEnlistedCountsDoNotWrapTheSumBelowTheThreshold) {
  for (int tank = 1; tank <= TankCount; ++tank) {
    KeyValueStore::SetInt(RecordKey::FuYiTank(tank), INT_MAX);
  }
  MedalData::CheckMedal13();
  EXPECT_TRUE(GameData::GetMedalFinish(13));
}

}  // namespace
}  // namespace tankmerge::test
