#pragma once
// The main screen as a player meets it: the main scene booted headless (GameFixture), with the
// board, the shop, the purse and the hub found by their template names, drags that go through
// the event system from one object's centre to another's, and the store and the sounds read
// back.
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "economy/TankStage.h"
#include "economy/TankUI.h"
#include "economy/TotalGold.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudio.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Text.h"
#include "tests/support/GameFixture.h"
#include "widgets/CommonFunc.h"

namespace tankmerge::test {

class MainScreenFixture : public GameFixture {
 protected:
  using Type = engine::PointerInput::Type;
  // Board slots and their tanks: {slot, tank}.
  using Slots = std::vector<std::pair<int, int>>;

  void SetUp() override {
    GameFixture::SetUp();
    // Each test is a new program start: the purse in memory is a new player's.
    TotalGold::ResetToProgramStart();
  }
  void TearDown() override {
    GameFixture::TearDown();
    TotalGold::ResetToProgramStart();
  }

  // Boots and runs the first frame, in which the first-frame callbacks run.
  void BootScreen() {
    ASSERT_NE(Boot(), nullptr);
    Frames(1);
  }

  // Board slots as the store holds them before the start: {slot, tank}.
  static void PutBoard(const Slots& slots) {
    for (auto [slot, tank] : slots) CommonFunc::PutStoreInt("stage" + std::to_string(slot), tank);
  }
  static int Stored(const std::string& key) { return CommonFunc::GetStoreInt(key); }
  static int StoredStage(int slot) { return Stored("stage" + std::to_string(slot)); }

  static TankStage* Stage(int slot) {
    engine::GameObject* o = Find("//TankStage" + std::to_string(slot));
    return o ? o->GetComponent<TankStage>() : nullptr;
  }
  // The tank object a slot shows, or null.
  static engine::GameObject* TankObjectIn(int slot) {
    engine::GameObject* root = Find("//TankStage" + std::to_string(slot) + "/TankRct/TankRoot");
    return root && root->childCount() > 0 ? root->GetChild(0) : nullptr;
  }
  // What each of the twelve slots shows: 0 for empty, else the number of its tank object's name.
  static std::vector<int> Shown() {
    std::vector<int> shown;
    for (int slot = 1; slot <= 12; ++slot) {
      engine::GameObject* tank = TankObjectIn(slot);
      shown.push_back(tank ? std::stoi(tank->name.substr(4)) : 0);
    }
    return shown;
  }
  static std::vector<int> StoredBoard() {
    std::vector<int> board;
    for (int slot = 1; slot <= 12; ++slot) board.push_back(StoredStage(slot));
    return board;
  }

  static engine::Vector2 ScreenPointOf(engine::Vector3 world) {
    engine::Vector3 s = engine::Camera::WorldToScreen(engine::Camera::FirstEnabled(), world);
    return {s.x, s.y};
  }
  static engine::Vector2 ScreenPointOf(const std::string& path) {
    engine::GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? ScreenPointOf(o->transform()->WorldCenter()) : engine::Vector2{};
  }
  static void Pointer(Type type, engine::Vector2 screen, int pointer = 0) {
    engine::EventSystem::Instance().QueuePointer({type, pointer, screen});
  }
  // Presses at one screen point, moves there to the other in steps, one frame each, and holds
  // it there without letting go.
  static void PressAndMove(engine::Vector2 from, engine::Vector2 to, int pointer = 0) {
    Pointer(Type::Down, from, pointer);
    Frames(1);
    constexpr int steps = 6;
    for (int i = 1; i <= steps; ++i) {
      float t = static_cast<float>(i) / steps;
      Pointer(Type::Move, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}, pointer);
      Frames(1);
    }
  }
  static void Release(engine::Vector2 at, int pointer = 0) {
    Pointer(Type::Up, at, pointer);
    Frames(1);
  }
  static void Drag(engine::Vector2 from, engine::Vector2 to) {
    PressAndMove(from, to);
    Release(to);
  }
  static void Drag(const std::string& from, const std::string& to) {
    Drag(ScreenPointOf(from), ScreenPointOf(to));
  }
  // A drag that leaves and comes back: released over its own start.
  static void DragAndBack(const std::string& path) {
    engine::Vector2 at = ScreenPointOf(path);
    PressAndMove(at, {at.x + 80, at.y + 60});
    PressMoveTo(at);
    Release(at);
  }
  static void PressMoveTo(engine::Vector2 to) {
    Pointer(Type::Move, to);
    Frames(1);
  }

  // One-shot sounds played since the start of the test, by clip name.
  static int SoundCount(const std::string& clip) {
    const auto& plays = engine::Audio::Headless()->Plays();
    return static_cast<int>(std::count_if(
        plays.begin(), plays.end(), [&](const auto& p) { return p.oneShot && p.clip == clip; }));
  }
  static std::string TextOf(const std::string& path) {
    engine::GameObject* o = Find(path);
    auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
    return text ? text->text : std::string("<no text at " + path + ">");
  }
};

}  // namespace tankmerge::test
