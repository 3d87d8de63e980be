#pragma once
// The formation and level windows as a player meets them: the main scene booted headless, the
// windows opened through the hub's buttons, drags through the event system, and the store, the
// music and the sounds read back.
#include <string>
#include <vector>

#include "battle/BuZhengUI.h"
#include "battle/LevelUI.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "frame/MusicManager.h"
#include "frame/SoundTool.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {

class WindowsFixture : public MainScreenFixture {
 protected:
  // Enlisted counts by tank ID, before the start: {tank, count}.
  static void PutCounts(const Slots& counts) {
    for (auto [tank, count] : counts)
      CommonFunc::PutStoreInt("FuYiTank" + std::to_string(tank), count);
  }
  // Formation slots, before the start: {slot, tank}.
  static void PutFormation(const Slots& slots) {
    for (auto [slot, tank] : slots)
      CommonFunc::PutStoreInt("buzhengstage" + std::to_string(slot), tank);
  }
  static std::vector<int> StoredFormation() {
    std::vector<int> out;
    for (int slot = 1; slot <= 9; ++slot)
      out.push_back(Stored("buzhengstage" + std::to_string(slot)));
    return out;
  }
  static std::vector<int> StoredCounts() {
    std::vector<int> out;
    for (int tank = 1; tank <= 10; ++tank) out.push_back(Stored("FuYiTank" + std::to_string(tank)));
    return out;
  }
  // What each formation slot shows: 0 for empty, else the number of its tank object's name.
  static std::vector<int> ShownFormation() {
    std::vector<int> out;
    for (int slot = 1; slot <= 9; ++slot) {
      engine::GameObject* root = Find("//BuZhengStage" + std::to_string(slot) + "/TankRct");
      engine::GameObject* tank = root && root->childCount() > 0 ? root->GetChild(0) : nullptr;
      out.push_back(tank ? std::stoi(tank->name.substr(4)) : 0);
    }
    return out;
  }
  // The counts the entries show.
  static std::vector<int> ShownCounts() {
    std::vector<int> out;
    for (int tank = 1; tank <= 10; ++tank)
      out.push_back(std::stoi(TextOf("//OwnTank" + std::to_string(tank) + "/NumTxt")));
    return out;
  }
  static std::vector<int> FormationOf(const Slots& slots) {
    std::vector<int> out(9, 0);
    for (auto [slot, tank] : slots) out[slot - 1] = tank;
    return out;
  }
  static std::vector<int> CountsOf(const Slots& counts) {
    std::vector<int> out(10, 0);
    for (auto [tank, count] : counts) out[tank - 1] = count;
    return out;
  }

  static std::string Slot(int n) { return "//BuZhengStage" + std::to_string(n) + "/TankRct"; }
  static std::string Entry(int tank) { return "//OwnTank" + std::to_string(tank) + "/DragRct"; }

  // The formation window from the hub's button, past its first frame.
  void OpenFormation() {
    ASSERT_TRUE(Tap("//HubBar/BtnBuZheng"));
    Frames(1);
    ASSERT_NE(BuZhengUI::Live(), nullptr);
  }
  // The level window from the hub's button, past its first page turn.
  void OpenLevels() {
    ASSERT_TRUE(Tap("//HubBar/BtnFuBen"));
    Step(0.3f);
    ASSERT_NE(LevelUI::Live(), nullptr);
  }
  // The clip the music source has on it now.
  static std::string Music() {
    MusicManager* music = MusicManager::instance.get();
    auto* source = music ? music->bgmAS.get() : nullptr;
    return source && source->clip ? source->clip->name : std::string("<no music>");
  }
  // Log lines that mention a text, since the run began.
  static int LogLinesWith(const std::string& part) {
    int n = 0;
    for (const std::string& line : Journal("log")) n += line.find(part) != std::string::npos;
    return n;
  }
};

}  // namespace tankmerge::test
