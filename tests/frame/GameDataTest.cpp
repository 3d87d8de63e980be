// The record setters that do more than store: counters, the language choice, the setters that
// run medal rules, and saturation at the edges of the int range.
#include <climits>
#include <functional>

#include "base/RecordKey.h"
#include "engine/platform/Application.h"
#include "frame/GameData.h"
#include "frame/RecordData.h"
#include "tests/frame/RecordStoreFixture.h"
#include "tests/support/LanguageChoiceCases.h"

namespace tankmerge::test {
namespace {

using engine::KeyValueStore;

// The fixture puts the system language back after each test.
class GameDataTest : public RecordStoreTest {};

TEST_F(GameDataTest, LanguageIsTheStoredOneElseDerivedFromTheSystemWithoutStoringIt) {
  for (const LanguageChoice& c : LanguageChoiceCases()) {
    SCOPED_TRACE(c.system + " with " + std::to_string(c.stored) + " stored");
    // Each case needs an empty store, or the language stored by the case before would decide the
    // answer.
    ClearStore();
    // In the case table 0 means nothing is stored, so the key is left out and not written as 0.
    if (c.stored != 0) KeyValueStore::SetInt("LocalLanguage", c.stored);
    engine::Application::SetSystemLanguageOverride(c.system);
    EXPECT_EQ(GameData::GetLocalLanguage(), c.expected);
    // Asking for the language must not save the derived one: with no key stored, this still reads
    // 0.
    EXPECT_EQ(KeyValueStore::GetInt("LocalLanguage"), c.stored);
  }
}

TEST_F(GameDataTest, TopTankCounterCountsOnlyLevelTenTanksThenRunsRules14And17) {
  // Tanks on both sides of level 10 must write nothing at all, not even a zero count.
  for (int tankID : {0, 1, 9, 11}) GameData::SetTopTankCount(tankID);
  EXPECT_TRUE(KeyValueStore::All().empty());

  // Writing straight to the store runs no medal rules, so both medals are still open when the next
  // tank makes the count 50.
  KeyValueStore::SetInt("TopTankCount", 49);
  GameData::SetTopTankCount(10);
  EXPECT_EQ(GameData::GetTopTankCount(), 50);
  EXPECT_EQ(Announced(), (std::vector<int>{14, 17}));
}

TEST_F(GameDataTest, LevelStarsOnlyImproveAndOnlyAnImprovementRunsRules5And11) {
  // 29 levels with three stars and level 30 with two: 89 stars, one short of medal 11.
  for (int level = 1; level < LevelCount; ++level)
    KeyValueStore::SetInt(RecordKey::LevelStar(level), 3);
  KeyValueStore::SetInt("LevelStar30", 2);

  // One star is worse than the stored two, and two is only equal; neither counts as an
  // improvement.
  GameData::SetLevelStar(30, 1);
  GameData::SetLevelStar(30, 2);
  EXPECT_EQ(GameData::GetLevelStar(30), 2);
  // Medal 5's 45 stars are long reached, yet no rule ran.
  EXPECT_FALSE(GameData::GetMedalFinish(5));
  EXPECT_TRUE(Announced().empty());

  // The third star brings the total to 29 x 3 + 3 = 90. Medal 5 was overdue and is announced
  // first, as its rule runs before rule 11.
  GameData::SetLevelStar(30, 3);
  EXPECT_EQ(GameData::GetLevelStar(30), 3);
  EXPECT_EQ(Announced(), (std::vector<int>{5, 11}));
}

TEST_F(GameDataTest, GoldTotalRunsRules6Then9Then16AfterStoring) {
  // One gold short of the 1,000,000,000 that medal 16 needs.
  GameData::SetTotalGold(999999999);
  EXPECT_EQ(Announced(), (std::vector<int>{6, 9}));
  GameData::SetTotalGold(1000000000);
  EXPECT_EQ(GameData::GetTotalGold(), 1000000000);
  // Announced gives only what came since it was last asked, and medals 6 and 9, already won, are
  // not announced again.
  EXPECT_EQ(Announced(), (std::vector<int>{16}));

  ClearStore();
  // With the store emptied, one large step wins all three medals and shows the order in which
  // their rules run.
  GameData::SetTotalGold(INT_MAX);
  EXPECT_EQ(Announced(), (std::vector<int>{6, 9, 16}));
}

TEST_F(GameDataTest, InvestedTotalAddsUpAndItsRulesSeeTheNewTotal) {
  GameData::SetInvestTotalGold(100);
  // The argument is an amount to add, despite the setter's name: 100 + 250 = 350.
  GameData::SetInvestTotalGold(250);
  EXPECT_EQ(GameData::GetInvestTotalGold(), 350);

  // Medal 3 needs 10,000,000 invested: reached only by the total, not by this investment.
  KeyValueStore::SetInt("InvestTotalGold", 9999900);
  // 9,999,900 + 99 is 9,999,999, one short of medal 3; the next single gold reaches it.
  GameData::SetInvestTotalGold(99);
  EXPECT_FALSE(GameData::GetMedalFinish(3));
  GameData::SetInvestTotalGold(1);
  EXPECT_TRUE(GameData::GetMedalFinish(3));
  EXPECT_FALSE(GameData::GetMedalFinish(7));
  // Brings the total to 100,000,000, enough for medal 7.
  GameData::SetInvestTotalGold(90000000);
  EXPECT_TRUE(GameData::GetMedalFinish(7));
  // Medals 3 and 7 are recorded without announcing.
  EXPECT_TRUE(Announced().empty());
}

TEST_F(GameDataTest, BestTimeIsStoredAsGivenAndRule8SeesThatTime) {
  GameData::SetLevelFastTime(4, 50);
  // A slower time replaces the faster one: the setter does not compare, so a caller that wants to
  // keep the best must do so first.
  GameData::SetLevelFastTime(4, 200);
  EXPECT_EQ(GameData::GetLevelFastTime(4), 200);

  ClearStore();
  // 121 just misses medal 8 and 120 wins it, so the limit itself counts.
  GameData::SetLevelFastTime(4, 121);
  EXPECT_FALSE(GameData::GetMedalFinish(8));
  GameData::SetLevelFastTime(4, 120);
  EXPECT_EQ(Announced(), (std::vector<int>{8}));
}

TEST_F(GameDataTest, AdvertCountCountsOnOrStartsAgain) {
  KeyValueStore::SetInt("AdbOpenCount", 5);
  GameData::SetAdbOpenCount(false);
  EXPECT_EQ(GameData::GetAdbOpenCount(), 6);
  GameData::SetAdbOpenCount(true);
  EXPECT_EQ(GameData::GetAdbOpenCount(), 0);
  // A missing key would read as 0 too, so this shows that starting again stores a zero and does
  // not delete the key.
  EXPECT_TRUE(KeyValueStore::HasKey("AdbOpenCount"));
}

TEST_F(GameDataTest, CountsStopAtTheEdgesOfTheIntRangeInsteadOfWrapping) {
  struct Case {
    const char* name;
    std::string key;
    int stored;
    std::function<void()> add;
    int expected;
  };
  // Most cases start at or near an edge and step past it, as INT_MAX - 5 plus 10 would by 5, and
  // must stop there. The last one checks the opposite: INT_MIN + INT_MAX is -1, which fits, so
  // even the widest step must not be cut off.
  const std::vector<Case> cases = {
      {"wins", "LevelWinCount", INT_MAX, [] { GameData::SetLevelWinCount(); }, INT_MAX},
      {"top tanks", "TopTankCount", INT_MAX, [] { GameData::SetTopTankCount(10); }, INT_MAX},
      {"drag enlists", "DragFightCount", INT_MAX, [] { GameData::SetDragFightCount(); }, INT_MAX},
      {"adverts", "AdbOpenCount", INT_MAX, [] { GameData::SetAdbOpenCount(false); }, INT_MAX},
      {"invested", "InvestTotalGold", INT_MAX - 5, [] { GameData::SetInvestTotalGold(10); },
       INT_MAX},
      {"invested, negative", "InvestTotalGold", INT_MIN + 5,
       [] { GameData::SetInvestTotalGold(-10); }, INT_MIN},
      {"enlisted up", "FuYiTank3", INT_MAX - 1, [] { RecordData::SetFuYiTank(3, 2); }, INT_MAX},
      {"enlisted down", "FuYiTank3", INT_MIN, [] { RecordData::SetFuYiTank(3, -1); }, INT_MIN},
      {"enlisted, wide step", "FuYiTank3", INT_MIN, [] { RecordData::SetFuYiTank(3, INT_MAX); },
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearStore();
    // Seeds the count directly, as reaching the edge through the setters would take far too many
    // calls.
    KeyValueStore::SetInt(c.key, c.stored);
    c.add();
    EXPECT_EQ(KeyValueStore::GetInt(c.key), c.expected);
  }
}

TEST_F(GameDataTest, FormationIsSetWhenAnyOfSlots1To9HoldsATank) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> slots;  // slot, tank
    bool expected;
  };
  // Both ends of the range are tried along with the slots just outside it. A negative tank in a
  // valid slot counts as an empty slot.
  const std::vector<Case> cases = {
      {"empty", {}, false},
      {"slot 1", {{1, 3}}, true},
      {"slot 9", {{9, 1}}, true},
      {"only slot 10", {{10, 5}}, false},
      {"only slot 0", {{0, 5}}, false},
      {"a negative tank", {{4, -2}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearStore();
    for (auto [slot, tank] : c.slots) RecordData::SetBuZhengStage(slot, tank);
    EXPECT_EQ(RecordData::HasBuZheng(), c.expected);
  }
}

}  // namespace
}  // namespace tankmerge::test
