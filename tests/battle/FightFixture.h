#pragma once
// A battle as the player meets it: the main scene booted headless with a formation in the store,
// the battle window opened on a level, its slots and tanks found by their template names, and
// the sounds, the store and the texts read back.
#include <map>
#include <string>
#include <vector>

#include "battle/FightStage.h"
#include "battle/FightUI.h"
#include "battle/Tank.h"
#include "engine/store/KeyValueStore.h"
#include "frame/GameData.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {

class FightFixture : public MainScreenFixture {
 protected:
  // The shot sounds of a volley.
  static constexpr const char* kShotSounds[] = {"bullet1", "two_bullet", "three_bullet"};

  // Formation slots and their tanks, stored before the start: {slot, tank}.
  static void PutFormation(const Slots& slots) {
    for (auto [slot, tank] : slots) CommonFunc::PutStoreInt(Formation(slot), tank);
  }
  static std::string Formation(int slot) { return "buzhengstage" + std::to_string(slot); }

  // Boots the game in Simplified Chinese and opens the battle of a level.
  FightUI& OpenFight(int levelID) {
    GameData::SetLocalLanguage(LanguageType::Simplified);
    BootScreen();
    FightUI* fight = FightUI::GetInstance();
    EXPECT_NE(fight, nullptr);
    fight->ShowUI(levelID);
    return *fight;
  }
  // The same after a restart on the same data folder.
  FightUI& ReopenFight(int levelID) {
    GameData::SetLocalLanguage(LanguageType::Simplified);
    EXPECT_NE(Restart(), nullptr);
    Frames(1);
    FightUI* fight = FightUI::GetInstance();
    fight->ShowUI(levelID);
    return *fight;
  }
  static FightUI& Fight() { return *FightUI::instance; }

  // Steps frames until the countdown has said "Start"; false when it never does.
  static bool UntilFighting(float limit = 6.0f) {
    for (float t = 0; t < limit; t += kFrame) {
      if (FightUI::instance && FightUI::instance->isFighting) return true;
      Frames(1);
    }
    return false;
  }
  // Steps frames until a slot fires (a bullet leaves some tank); false when none does in time.
  static bool UntilBullets(float limit = 2.5f) {
    for (float t = 0; t < limit; t += kFrame) {
      Frames(1);
      if (BulletsInFlight() > 0) return true;
    }
    return false;
  }

  static FightStage* My(int slot) { return Fight().GetMyStage(slot); }
  static FightStage* AI(int slot) { return Fight().GetAIStage(slot); }
  static Tank* TankIn(FightStage* stage) { return stage ? stage->tankItem.get() : nullptr; }

  // Replaces what the enemy side holds: {slot, tank, hit points}; the other slots are emptied.
  struct Placed {
    int slot, tank, hp;
  };
  static void SetEnemies(const std::vector<Placed>& tanks) { SetSide(Fight().AIStageList, tanks); }
  static void SetMine(const std::vector<Placed>& tanks) { SetSide(Fight().MyStageList, tanks); }
  static void SetSide(const std::vector<engine::Handle<FightStage>>& side,
                      const std::vector<Placed>& tanks) {
    for (const auto& stage : side) stage->ClearTank();
    for (const Placed& p : tanks) {
      for (const auto& stage : side) {
        if (stage->stageIndex == p.slot) stage->AddTank(p.tank, p.hp, p.slot);
      }
    }
  }

  // Bullets in flight on both sides, or on one.
  static int BulletsInFlight() {
    return BulletsOf(Fight().AIStageList) + BulletsOf(Fight().MyStageList);
  }
  static int BulletsOf(const std::vector<engine::Handle<FightStage>>& side) {
    int n = 0;
    for (const auto& stage : side) {
      if (Tank* tank = TankIn(stage.get())) {
        for (const auto& b : tank->bulletList) n += b ? 1 : 0;
      }
    }
    return n;
  }
  static int ShotSounds() {
    int n = 0;
    for (const char* s : kShotSounds) n += SoundCount(s);
    return n;
  }
  // One-shot sounds in the order they played.
  static std::vector<std::string> SoundSequence() {
    std::vector<std::string> out;
    for (const auto& p : engine::Audio::Headless()->Plays()) {
      if (p.oneShot) out.push_back(p.clip);
    }
    return out;
  }
  static std::map<std::string, std::string> StoreContents() {
    std::map<std::string, std::string> out;
    for (const auto& e : engine::KeyValueStore::All()) {
      out[e.key] = e.isInt ? std::to_string(e.intValue) : e.text;
    }
    return out;
  }
  static bool Shown(const std::string& path) {
    engine::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
};

}  // namespace tankmerge::test
