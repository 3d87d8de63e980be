// A battle through the booted scene: the countdown, targeting, volleys, hits and their numbers,
// the damage multiplier, death and the formation, dragging during the fight, the end of the
// fight and the bookkeeping of a win, and leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/Test.h"
#include "economy/TotalGold.h"
#include "engine/time/GameTime.h"
#include "frame/GameData.h"
#include "frame/MyLoad.h"
#include "tables/LevelData.h"
#include "tables/TankData.h"
#include "tests/battle/FightFixture.h"

namespace tankmerge::test {
namespace {

class FightTest : public FightFixture {};

TEST_F(FightTest, TheCountdownSaysThreeTwoOneStartAndNobodyFiresBeforeStart) {
  PutFormation({{1, 6}, {2, 6}});
  OpenFight(1);
  std::vector<std::string> shown;
  for (int frame = 0; frame < 60 * 6 && !Fight().isFighting; ++frame) {
    Frames(1);
    const std::string text = TextOf("//CdTimeTxt");
    if (!text.empty() && (shown.empty() || shown.back() != text)) shown.push_back(text);
    EXPECT_EQ(BulletsInFlight(), 0) << "frame " << frame;
  }
  ASSERT_TRUE(Fight().isFighting);
  EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "Start"}));
  std::vector<std::string> countdown;
  for (const std::string& clip : SoundSequence()) {
    if (clip.starts_with("time_")) countdown.push_back(clip);
  }
  EXPECT_EQ(countdown,
            (std::vector<std::string>{"time_count", "time_count", "time_count", "time_start"}));
  EXPECT_EQ(SoundCount("time_count"), 3);
  EXPECT_EQ(SoundCount("time_start"), 1);
  EXPECT_EQ(ShotSounds(), 0);
  // Started a little over four seconds after the window, and the first volley is the next beat.
  EXPECT_GT(engine::Time::time(), 4.0f);
  EXPECT_FALSE(Shown("//ReadyTxt"));
  ASSERT_TRUE(UntilBullets(2.1f));
  EXPECT_EQ(ShotSounds(), 1);
  // "Start" grows and fades, then goes.
  Step(0.4f);
  EXPECT_FALSE(Shown("//CdTimeTxt"));
}

TEST_F(FightTest, EveryShotTakesItsOwnColumnFirstThenTheOthersInOrder) {
  struct Case {
    const char* what;
    std::vector<int> enemies;
    // The target of player slots 1..9 (0: none).
    std::vector<int> targets;
  };
  const std::vector<Case> cases = {
      {"a full side", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 1, 2, 3, 1, 2, 3}},
      {"the front row gone", {4, 5, 6, 7, 8, 9}, {4, 5, 6, 4, 5, 6, 4, 5, 6}},
      {"only 5 and 9", {5, 9}, {5, 5, 9, 5, 5, 9, 5, 5, 9}},
      {"only 3 and 7", {3, 7}, {7, 7, 3, 7, 7, 3, 7, 7, 3}},
      {"only 8", {8}, {8, 8, 8, 8, 8, 8, 8, 8, 8}},
      {"only 1", {1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"only 9", {9}, {9, 9, 9, 9, 9, 9, 9, 9, 9}},
      {"only 6 and 2", {2, 6}, {2, 2, 6, 2, 2, 6, 2, 2, 6}},
      {"nobody", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  OpenFight(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Placed> placed;
    for (int slot : c.enemies) placed.push_back({slot, 1, 100});
    SetEnemies(placed);
    SetMine(placed);
    std::vector<int> mine, theirs;
    for (int slot = 1; slot <= 9; ++slot) {
      FightStage* t = Fight().GetHitedStage(false, slot);
      mine.push_back(t ? t->stageIndex : 0);
      // The enemy side aims at the player's slots by the same rule.
      FightStage* u = Fight().GetHitedStage(true, slot);
      theirs.push_back(u ? u->stageIndex : 0);
      EXPECT_TRUE(!t || t->isAI);
      EXPECT_TRUE(!u || !u->isAI);
    }
    EXPECT_EQ(mine, c.targets);
    EXPECT_EQ(theirs, c.targets);
  }
  // A slot number outside 1..9 aims as the third column does.
  SetEnemies({{2, 1, 100}, {9, 1, 100}});
  EXPECT_EQ(Fight().GetHitedStage(false, 0)->stageIndex, 9);
  EXPECT_EQ(Fight().GetHitedStage(false, 12)->stageIndex, 9);
}

TEST_F(FightTest, TanksSitInTheirSlotsAtSlotSizeAndTheEnemyUpsideDown) {
  PutFormation({{1, 10}, {2, 5}});
  OpenFight(1);
  Frames(1);
  Tank* top = TankIn(My(1));
  Tank* five = TankIn(My(2));
  Tank* enemy = TankIn(AI(1));
  ASSERT_TRUE(top && five && enemy);
  EXPECT_NEAR(top->transform()->localScale.x, 0.3f, 1e-5f);
  EXPECT_NEAR(five->transform()->localScale.x, 0.6f, 1e-5f);
  EXPECT_EQ(five->transform()->localEulerAngles, (engine::Vector3{0, 0, 0}));
  EXPECT_EQ(enemy->transform()->localEulerAngles, (engine::Vector3{180, 0, 0}));
  // Shown upside down: the bar above the tank in its own frame is below it on the screen.
  EXPECT_LT(enemy->hpOb->transform()->position().y, enemy->transform()->position().y);
  EXPECT_GT(five->hpOb->transform()->position().y, five->transform()->position().y);
  // The enemy's level badge, star and number, still reads upright.
  for (Tank* tank : {enemy, five}) {
    for (const char* part : {"Level", "Level/LevelTxt"}) {
      engine::GameObject* badge = tank->transform()->Find(part);
      ASSERT_NE(badge, nullptr) << part;
      EXPECT_GT(badge->transform()->WorldMatrix().d, 0) << part << " turned over";
    }
  }
  EXPECT_LT(enemy->transform()->WorldMatrix().d, 0);
  // In battle a tank shows its bar, full, and its hit light at rest.
  EXPECT_TRUE(five->hpOb->activeSelf());
  EXPECT_FLOAT_EQ(five->hpValueImg->fillAmount, 1.0f);
  EXPECT_EQ(five->remainHp, TankData::GetHP(5));
  EXPECT_EQ(five->initStageIndex, 2);
  EXPECT_NEAR(five->lightTra->GetComponent<engine::Image>()->color.a, Tank::LightRestAlpha, 1e-4f);
  EXPECT_FALSE(five->bulletTra1->gameObject()->activeSelf());
}

TEST_F(FightTest, TheVolleySoundFollowsThePlayersBestTank) {
  struct Case {
    std::vector<Placed> mine;
    const char* sound;
  };
  const std::vector<Case> cases = {
      {{{1, 10, 1}, {2, 1, 1}}, "three_bullet"},
      {{{5, 8, 1}, {9, 3, 1}}, "two_bullet"},
      {{{5, 7, 1}}, "two_bullet"},
      {{{4, 9, 1}, {2, 10, 1}}, "three_bullet"},
      {{{3, 6, 1}}, "bullet1"},
      {{}, "bullet1"},
  };
  OpenFight(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sound);
    SetMine(c.mine);
    Fight().isShoting = false;
    engine::Audio::Headless()->ClearPlays();
    Fight().PlayShotSound();
    EXPECT_EQ(SoundSequence(), std::vector<std::string>{c.sound});
    // While a shot is under way no further shot sound plays.
    Fight().isShoting = true;
    Fight().PlayShotSound();
    EXPECT_EQ(ShotSounds(), 1);
  }
}

TEST_F(FightTest, AHitShrinksTheBarAndShowsOneRedNumberForHitsWithinAFifthOfASecond) {
  struct Case {
    std::vector<Placed> shooters;
    const char* number;
    int hpLeft;
  };
  // Tank 6 hits for 25; the target has 100 hit points.
  const std::vector<Case> cases = {
      {{{1, 6, 760}}, "-25", 75},
      {{{1, 6, 760}, {4, 6, 760}}, "-50", 50},
  };
  ASSERT_EQ(TankData::GetHit(6), 25);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    if (FightUI::instance) {
      ReopenFight(1);
    } else {
      OpenFight(1);
    }
    SetMine(c.shooters);
    SetEnemies({{1, 1, 100}});
    ASSERT_TRUE(UntilFighting());
    ASSERT_TRUE(UntilBullets());
    engine::Audio::Headless()->ClearPlays();
    Tank* target = TankIn(AI(1));
    // The bullets fly 0.3 s and burst for a moment; then the hit counts.
    Step(0.4f);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->remainHp, c.hpLeft);
    EXPECT_NEAR(target->hpValueImg->fillAmount, c.hpLeft / 100.0f, 1e-4f);
    EXPECT_EQ(SoundCount("bullet3"), 0);
    Step(0.2f);
    engine::Text* number = AI(1)->missHpTxt.get();
    EXPECT_EQ(number->text, c.number);
    EXPECT_GE(SoundCount("bullet3"), 1);
    EXPECT_NEAR(number->color.r, 236 / 255.0f, 1e-3f);
    EXPECT_NEAR(number->transform()->position().x, target->hpOb->transform()->position().x, 0.5f);
    EXPECT_FALSE(Fight().isShoting);
    // It grows, then fades away.
    Step(0.8f);
    EXPECT_NEAR(number->transform()->localScale.x, 2.0f, 1e-3f);
    EXPECT_LT(number->color.a, 0.01f);
  }
}

TEST_F(FightTest, AfterTwoMinutesEveryHitCountsDoubleAndTheTipSaysSoButNotAtSixMinutes) {
  PutFormation({{1, 6}});
  OpenFight(1);
  SetEnemies({{1, 10, 3840}});
  ASSERT_TRUE(UntilFighting());
  Fight().fightTime = 118;
  Step(1.0f);
  EXPECT_EQ(FightUI::hitMultiple, 1);
  EXPECT_FALSE(Shown("//HitGradeTipsTxt"));
  Step(1.0f);
  EXPECT_EQ(Fight().fightTime, 120);
  EXPECT_EQ(TextOf("//FightTimeTxt"), "120 s");
  EXPECT_EQ(FightUI::hitMultiple, 2);
  EXPECT_TRUE(Shown("//HitGradeTipsTxt"));
  EXPECT_EQ(TextOf("//HitGradeTipsTxt"), "全体伤害值 x2倍");

  Tank* target = TankIn(AI(1));
  const int before = target->remainHp;
  ASSERT_TRUE(UntilBullets());
  Step(0.6f);
  EXPECT_EQ(before - target->remainHp, 50);
  EXPECT_EQ(AI(1)->missHpTxt->text, "-50");
  // The tip grows, stays, grows again and goes, back at its size.
  Step(2.0f);
  EXPECT_FALSE(Shown("//HitGradeTipsTxt"));
  EXPECT_EQ(Find("//HitGradeTipsTxt")->transform()->localScale, (engine::Vector3{1, 1, 1}));

  Fight().fightTime = 299;
  Step(1.0f);
  EXPECT_EQ(FightUI::hitMultiple, 5);
  EXPECT_EQ(TextOf("//HitGradeTipsTxt"), "全体伤害值 x5倍");
  Step(3.0f);
  Fight().fightTime = 359;
  Step(1.0f);
  EXPECT_EQ(FightUI::hitMultiple, 6);
  EXPECT_FALSE(Shown("//HitGradeTipsTxt")) << "no tip after five minutes";
}

TEST_F(FightTest, ThreeTanksFireAtTheOneEnemyLeftAndTheLateBulletsVanish) {
  PutFormation({{1, 6}, {4, 6}, {7, 6}});
  OpenFight(1);
  SetEnemies({{4, 1, 10}});
  ASSERT_TRUE(UntilFighting());
  ASSERT_TRUE(UntilBullets());
  // All three aimed at the board as it stood when the beat began.
  EXPECT_EQ(BulletsOf(Fight().MyStageList), 3);
  engine::GameObject* enemy = TankIn(AI(4))->gameObject();
  for (int slot : {1, 4, 7}) EXPECT_EQ(TankIn(My(slot))->targetOb.get(), enemy) << slot;
  Step(0.5f);
  EXPECT_TRUE(AI(4)->isEmpty());
  EXPECT_EQ(BulletsInFlight(), 0);
  // The killing hit's number went with the tank.
  Step(0.3f);
  EXPECT_EQ(AI(4)->missHpTxt->text, "");
  EXPECT_FALSE(Shown("//YouWin"));
  // At the next beat the first player tank to fire finds nobody: the battle is won.
  Step(1.5f);
  EXPECT_TRUE(Shown("//YouWin"));
  EXPECT_TRUE(Fight().isOver);
  EXPECT_EQ(SoundCount("win"), 1);
}

TEST_F(FightTest, AMovedTankThatDiesClearsTheFormationSlotItCameFrom) {
  PutFormation({{3, 1}, {4, 2}});
  OpenFight(1);
  Frames(1);
  Drag("//MyFightStage3", "//MyFightStage8");
  ASSERT_TRUE(My(3)->isEmpty());
  ASSERT_EQ(My(8)->tankID, 1);
  EXPECT_EQ(TankIn(My(8))->initStageIndex, 3);
  // Moving changes nothing in the store.
  EXPECT_EQ(Stored(Formation(3)), 1);
  EXPECT_FALSE(engine::KeyValueStore::HasKey(Formation(8)));

  // An enemy in slot 2 that destroys everything: slot 8 is in its column, slot 4 comes after.
  SetEnemies({{2, 10, 3840}});
  auto until = [](FightStage* stage, float limit) {
    for (float t = 0; t < limit && !stage->isEmpty(); t += kFrame) Frames(1);
    return stage->isEmpty();
  };
  ASSERT_TRUE(until(My(8), 12.0f));
  EXPECT_FALSE(My(4)->isEmpty());
  EXPECT_EQ(Stored(Formation(3)), 0);
  EXPECT_FALSE(engine::KeyValueStore::HasKey(Formation(8)));
  EXPECT_EQ(Stored(Formation(4)), 2);
  ASSERT_TRUE(until(My(4), 12.0f));
  EXPECT_EQ(Stored(Formation(4)), 0);
  // With nobody left, the enemy's next shot finds no target: the battle is lost.
  Step(2.1f);
  EXPECT_TRUE(Shown("//YouLose"));
  EXPECT_FALSE(Shown("//YouWin"));
  EXPECT_EQ(SoundCount("fail"), 1);
  EXPECT_EQ(GameData::GetLevelWinCount(), 0);
  EXPECT_FALSE(engine::KeyValueStore::HasKey("LevelStar1"));
  EXPECT_FALSE(engine::KeyValueStore::HasKey("LevelFastTime1"));
}

TEST_F(FightTest, DraggingHoldsFireAndLettingGoDropsEveryBulletOnBothSides) {
  PutFormation({{1, 6}, {2, 3}});
  OpenFight(1);
  ASSERT_TRUE(UntilFighting());
  ASSERT_TRUE(UntilBullets());
  Frames(1);
  ASSERT_GE(BulletsInFlight(), 3);  // both sides fired
  const int enemyHp = TankIn(AI(1))->remainHp;
  const int myHp = TankIn(My(1))->remainHp;
  // A quick drag and back, while the bullets fly: none of them lands.
  DragAndBack("//MyFightStage2");
  EXPECT_EQ(BulletsInFlight(), 0);
  Step(0.5f);
  EXPECT_EQ(TankIn(AI(1))->remainHp, enemyHp);
  EXPECT_EQ(TankIn(My(1))->remainHp, myHp);
  EXPECT_EQ(My(2)->tankID, 3) << "released over its own slot, it stays";
  EXPECT_FALSE(Fight().isDraging);

  // Held across beats, nobody fires; the move keeps the tank's hit points and origin.
  ASSERT_TRUE(UntilBullets());
  Step(0.5f);  // this volley lands
  Tank* moving = TankIn(My(1));
  const int hurt = moving->remainHp;
  ASSERT_LT(hurt, TankData::GetHP(6));
  PressAndMove(ScreenPointOf("//MyFightStage1"), ScreenPointOf("//MyFightStage5"));
  EXPECT_TRUE(Fight().isDraging);
  for (int frame = 0; frame < 60 * 5; ++frame) {
    Frames(1);
    ASSERT_EQ(BulletsInFlight(), 0) << "frame " << frame;
  }
  Release(ScreenPointOf("//MyFightStage5"));
  EXPECT_FALSE(Fight().isDraging);
  ASSERT_TRUE(My(1)->isEmpty());
  ASSERT_EQ(My(5)->tankID, 6);
  EXPECT_EQ(TankIn(My(5))->remainHp, hurt);
  EXPECT_EQ(TankIn(My(5))->initStageIndex, 1);
  EXPECT_EQ(Find("//MyFightStage1/TankRct")->GetSiblingIndex(), 1);
  // The beat goes on at its next tick.
  EXPECT_TRUE(UntilBullets(2.1f));
}

TEST_F(FightTest, SwappingTwoTanksKeepsEachOnesHitPointsAndOrigin) {
  PutFormation({{1, 6}, {2, 3}});
  OpenFight(1);
  Frames(1);
  TankIn(My(1))->SetHp(-100);
  Drag("//MyFightStage1", "//MyFightStage2");
  ASSERT_EQ(My(1)->tankID, 3);
  ASSERT_EQ(My(2)->tankID, 6);
  EXPECT_EQ(TankIn(My(2))->remainHp, TankData::GetHP(6) - 100);
  EXPECT_NEAR(TankIn(My(2))->hpValueImg->fillAmount, 1.0f - 100.0f / TankData::GetHP(6), 1e-4f);
  EXPECT_EQ(TankIn(My(2))->initStageIndex, 1);
  EXPECT_EQ(TankIn(My(1))->initStageIndex, 2);
  EXPECT_EQ(TankIn(My(1))->remainHp, TankData::GetHP(3));
  // Enemy tanks and empty slots do not move.
  Drag("//AIFightStage1", "//AIFightStage2");
  EXPECT_EQ(AI(1)->tankID, 1);
  EXPECT_TRUE(AI(2)->isEmpty());
  Drag("//MyFightStage9", "//MyFightStage1");
  EXPECT_EQ(My(1)->tankID, 3);
  // Dropped on the enemy's side, a tank goes home.
  Drag("//MyFightStage1", "//AIFightStage5");
  EXPECT_EQ(My(1)->tankID, 3);
  EXPECT_EQ(Stored(Formation(1)), 6) << "moving never writes the formation";
  EXPECT_EQ(Stored(Formation(2)), 3);
}

TEST_F(FightTest, WhenBothSidesFallTogetherNobodyWinsAndOnlyTheLostTanksAreRecorded) {
  PutFormation({{1, 1}});
  OpenFight(1);
  SetEnemies({{1, 1, 5}});
  ASSERT_TRUE(UntilFighting());
  TankIn(My(1))->SetHitedLight(100);
  TankIn(AI(1))->SetHitedLight(100);
  ASSERT_TRUE(My(1)->isEmpty());
  ASSERT_TRUE(AI(1)->isEmpty());
  EXPECT_EQ(Stored(Formation(1)), 0);
  const int clock = Fight().fightTime;
  Step(6.0f);
  EXPECT_FALSE(Shown("//YouWin"));
  EXPECT_FALSE(Shown("//YouLose"));
  EXPECT_GE(Fight().fightTime, clock + 5) << "the clock runs on";
  EXPECT_TRUE(Shown("//DrawTips"));
  EXPECT_EQ(GameData::GetLevelWinCount(), 0);
  EXPECT_EQ(GameData::GetLastPassLevel(), 0);
  EXPECT_FALSE(engine::KeyValueStore::HasKey("LevelStar1"));
  ASSERT_TRUE(Tap("//TopBar/BtnBack"));
  EXPECT_EQ(FightUI::instance.get(), nullptr);
}

// A formation identical to the enemy's: every volley costs both sides the same tanks, so both
// fall together and the draw tip shows, whichever side's shells the frame happens to land first.
class MirrorFightTest : public FightFixture, public testing::WithParamInterface<int> {};

TEST_P(MirrorFightTest, AMirrorFormationEndsInMutualDestruction) {
  const int level = GetParam();
  const std::vector<int> enemies = LevelData::GetTanks(level);
  ASSERT_FALSE(enemies.empty());
  Slots mirror;
  for (size_t p = 0; p < enemies.size(); ++p) {
    if (enemies[p] > 0) mirror.push_back({static_cast<int>(p) + 1, enemies[p]});
  }
  ASSERT_FALSE(mirror.empty());
  PutFormation(mirror);
  OpenFight(level);
  ASSERT_TRUE(UntilFighting());
  const auto standing = [](const std::vector<engine::Handle<FightStage>>& side) {
    int n = 0;
    for (const auto& stage : side) n += stage && !stage->isEmpty() ? 1 : 0;
    return n;
  };
  // The multiplier grows every minute, so even the strongest mirror is over well within this.
  for (int second = 0; second < 1200 && !Fight().isOver; ++second) {
    Step(1.0f);
    ASSERT_EQ(standing(Fight().MyStageList), standing(Fight().AIStageList))
        << "after " << Fight().fightTime << " s the sides are no longer alike";
    if (standing(Fight().MyStageList) == 0) break;
  }
  Step(2.0f);
  EXPECT_FALSE(Fight().isOver) << "a side found no target";
  EXPECT_FALSE(Shown("//YouWin"));
  EXPECT_FALSE(Shown("//YouLose"));
  EXPECT_EQ(standing(Fight().MyStageList), 0);
  EXPECT_EQ(standing(Fight().AIStageList), 0);
  EXPECT_TRUE(Shown("//DrawTips"));
  EXPECT_EQ(GameData::GetLevelWinCount(), 0);
  for (auto [slot, tank] : mirror) EXPECT_EQ(Stored(Formation(slot)), 0) << "slot " << slot;
}

INSTANTIATE_TEST_SUITE_P(Levels, MirrorFightTest, testing::Values(1, 2, 3, 5, 15),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_F(FightTest, StarsComeFromTheBestTime) {
  struct Case {
    int seconds, stars;
  };
  const std::vector<Case> cases = {{45, 3}, {60, 3}, {61, 2}, {90, 2}, {120, 2}, {121, 1}};
  bool booted = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    engine::KeyValueStore::DeleteAll();
    MarkGuidesSeen();
    PutFormation({{1, 5}});
    if (booted) {
      ReopenFight(1);
    } else {
      OpenFight(1);
      booted = true;
    }
    ASSERT_TRUE(UntilFighting());
    Fight().fightTime = c.seconds;
    Fight().FightOver(true);
    EXPECT_EQ(Stored("LevelStar1"), c.stars);
    EXPECT_EQ(Stored("LevelFastTime1"), c.seconds);
    EXPECT_EQ(TextOf("//FastTimeTxt"), "最佳:" + std::to_string(c.seconds) + "s");
    Step(1.0f);
    int shown = 0;
    for (const auto& star : Fight().starList) shown += star->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, c.stars);
  }
}

TEST_F(FightTest, AReplayPaysTheRewardAgainAndKeepsTheBestTime) {
  PutFormation({{1, 10}, {3, 10}});
  // The medals a quick three-star win reaches are owned already: their popups would stand over
  // the win panel.
  for (int medal : {1, 8}) CommonFunc::PutStoreInt("MedalFinish" + std::to_string(medal), 1);
  OpenFight(1);
  const int reward = LevelData::GetReward(1);
  ASSERT_GT(reward, 0);
  const int goldBefore = TotalGold::totalGold();
  // A real win: the enemy's two light tanks fall within a few volleys.
  Step(12.0f);
  ASSERT_TRUE(Shown("//YouWin"));
  const int firstTime = Fight().fightTime;
  EXPECT_GT(firstTime, 0);
  EXPECT_LE(firstTime, 60);
  EXPECT_EQ(Stored("LevelFastTime1"), firstTime);
  EXPECT_EQ(Stored("LevelStar1"), 3);
  EXPECT_EQ(Stored("LastPassLevel"), 1);
  EXPECT_EQ(Stored("LevelWinCount"), 1);
  EXPECT_EQ(TextOf("//GoldNumTxt"), "+" + std::to_string(reward));
  EXPECT_GE(TotalGold::totalGold() - goldBefore, reward);
  EXPECT_EQ(Stored(Formation(1)), 10) << "no tank lost";

  ASSERT_TRUE(Tap("//YouWin/Panel/BtnBack"));
  Frames(1);
  EXPECT_EQ(FightUI::instance.get(), nullptr);
  FightUI::GetInstance()->ShowUI(1);
  ASSERT_TRUE(UntilFighting());
  Fight().fightTime = 200;
  const int goldAfterFirst = TotalGold::totalGold();
  Fight().FightOver(true);
  EXPECT_EQ(Stored("LevelFastTime1"), firstTime);
  EXPECT_EQ(TextOf("//FastTimeTxt"), "最佳:" + std::to_string(firstTime) + "s");
  EXPECT_EQ(Stored("LevelStar1"), 3);
  EXPECT_EQ(Stored("LevelWinCount"), 2);
  // The purse counts its own beat when it adds: the reward, not twice.
  EXPECT_GE(TotalGold::totalGold() - goldAfterFirst, reward);
  EXPECT_LT(TotalGold::totalGold() - goldAfterFirst, 2 * reward);
  Step(1.5f);
  for (const auto& star : Fight().starList) EXPECT_TRUE(star->activeSelf());
  EXPECT_EQ(Find("//GoldIcon")->transform()->localScale, (engine::Vector3{1, 1, 1}));
}

TEST_F(FightTest, LeavingDuringTheCountdownRecordsNothing) {
  PutFormation({{1, 2}, {4, 7}});
  OpenFight(1);
  const auto before = StoreContents();
  Step(2.0f);
  ASSERT_TRUE(Tap("//TopBar/BtnBack"));
  Frames(1);
  EXPECT_EQ(FightUI::instance.get(), nullptr);
  EXPECT_EQ(Find("//FightUI"), nullptr);
  Step(5.0f);
  auto after = StoreContents();
  // The purse's beat stores the gold meanwhile; nothing else changes.
  after.erase("TotalGold");
  auto expected = before;
  expected.erase("TotalGold");
  EXPECT_EQ(after, expected);
  EXPECT_EQ(ShotSounds(), 0);
  const auto& plays = engine::Audio::Headless()->Plays();
  ASSERT_FALSE(plays.empty());
  bool fuBen = false;
  for (const auto& p : plays) fuBen = fuBen || p.clip == "BGM_FuBen";
  EXPECT_TRUE(fuBen);
}

TEST_F(FightTest, TheSameStoreAndClockPlayTheSameBattle) {
  struct Run {
    int fightTime = 0;
    bool won = false;
    std::vector<std::string> sounds;
    std::map<std::string, std::string> store;
  };
  auto play = [&](bool first) {
    engine::KeyValueStore::DeleteAll();
    MarkGuidesSeen();
    PutFormation({{1, 5}, {2, 4}, {4, 6}, {8, 3}});
    if (first) {
      OpenFight(10);
    } else {
      ReopenFight(10);
    }
    engine::Audio::Headless()->ClearPlays();
    for (int frame = 0; frame < 60 * 120 && !Fight().isOver; ++frame) Frames(1);
    Run run{Fight().fightTime, Shown("//YouWin"), SoundSequence(), StoreContents()};
    run.store.erase("TotalGold");
    run.store.erase("LastLoginTime");
    return run;
  };
  const Run a = play(true);
  const Run b = play(false);
  EXPECT_TRUE(Fight().isOver);
  EXPECT_EQ(a.fightTime, b.fightTime);
  EXPECT_EQ(a.won, b.won);
  EXPECT_EQ(a.sounds, b.sounds);
  EXPECT_EQ(a.store, b.store);
}

TEST_F(FightTest, ALevelWithoutARowStartsNoBattle) {
  PutFormation({{1, 5}});
  OpenFight(999);
  Step(8.0f);
  EXPECT_FALSE(Fight().isFighting);
  EXPECT_FALSE(Shown("//YouWin"));
  EXPECT_EQ(GameData::GetLevelWinCount(), 0);
  EXPECT_EQ(ShotSounds(), 0);
}

TEST_F(FightTest, TheFiringToolMakesOneTankFireAtAnotherOutsideABattle) {
  BootScreen();
  engine::GameObject* bench = Place(R"({"name": "Bench", "size": [1080, 1920]})");
  engine::GameObject* shooter =
      MyLoad::LoadOb("Tank/Tank3", bench, {-200, -300, 0}, {1, 1, 1}, true, false);
  engine::GameObject* target =
      MyLoad::LoadOb("Tank/Tank5", bench, {200, 300, 0}, {1, 1, 1}, true, false);
  ASSERT_TRUE(shooter && target);
  auto* tool = bench->AddComponent<::Test>();
  tool->myTank = shooter->GetComponent<Tank>();
  tool->targetTank = target->GetComponent<Tank>();
  Frames(1);
  tool->OnPlay();
  EXPECT_TRUE(tool->myTank->isPlaying);
  Frames(1);
  EXPECT_FALSE(tool->myTank->isPlaying);
  ASSERT_EQ(tool->myTank->bulletList.size(), 1u);
  // The turret turned towards the target, up and to the right: its barrel points that way.
  const float turn = tool->myTank->towerTra1->localEulerAngles.z;
  EXPECT_GT(turn, 0.0f);
  EXPECT_LT(turn, 90.0f);
  Step(0.5f);
  // A tank that never entered a battle keeps its starting values: 1000 hit points, hits of 1.
  EXPECT_EQ(tool->targetTank->remainHp, 999);
  EXPECT_TRUE(tool->myTank->bulletList.empty() || !tool->myTank->bulletList[0]);
}

}  // namespace
}  // namespace tankmerge::test
