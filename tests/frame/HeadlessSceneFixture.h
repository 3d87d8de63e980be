#pragma once
// A clean headless run for each test of the audio and the scene helpers: an empty scene, game
// time from 0, the recording audio backend with nothing played yet, the main-screen sound filter
// off, a 1080 x 1920 screen. Objects come from template text, as the game's templates place them.
// Warnings are caught, so a test can check what a fault reported.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Templates.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "frame/SoundTool.h"

namespace tankmerge::test {

class HeadlessSceneFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;

  void SetUp() override {
    engine::Log::SetQuiet(true);
    engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    engine::Runtime::Reset();
    engine::Screen::SetSize(1080, 1920);
    engine::Audio::UseHeadless(true);
    engine::Audio::Headless()->ClearPlays();
    engine::Journal::Clear();
    SoundTool::isMuteMain = false;
  }
  void TearDown() override {
    engine::Runtime::Reset();
    SoundTool::isMuteMain = false;
    engine::Journal::Clear();
    engine::Log::SetListener({});
    engine::Log::SetQuiet(false);
  }

  // One template node (JSON) put into the scene as a root.
  static engine::GameObject* Place(const std::string& json) {
    auto t = engine::Templates::Parse(json, "Prefabs/Test/Scene");
    return t ? engine::Templates::Instantiate(*t, nullptr) : nullptr;
  }

  static void Frames(int count) {
    for (int i = 0; i < count; ++i) engine::Runtime::Frame(kFrame);
  }

  // The clips played once (effects), and started on sources (music), in order, since the start
  // of the test or the last ClearPlays.
  static std::vector<std::string> Sounds() { return Played(true); }
  static std::vector<std::string> Music() { return Played(false); }
  static void ClearPlays() { engine::Audio::Headless()->ClearPlays(); }
  static const std::vector<engine::AudioPlay>& Plays() {
    return engine::Audio::Headless()->Plays();
  }

  // A pointer at a world point: without a camera the canvas is the screen, centred on (0, 0).
  static void Pointer(engine::PointerInput::Type type, engine::Vector2 world) {
    engine::EventSystem::Instance().QueuePointer(
        {type,
         0,
         {world.x + engine::Screen::Width() / 2.0f, world.y + engine::Screen::Height() / 2.0f}});
  }
  // Press and release at a world point, delivered in the next frame.
  static void Tap(engine::Vector2 world) {
    Pointer(engine::PointerInput::Type::Down, world);
    Pointer(engine::PointerInput::Type::Up, world);
    Frames(1);
  }

  std::vector<std::string> WarningsWith(std::string_view part) const {
    std::vector<std::string> out;
    for (const auto& w : warnings) {
      if (w.find(part) != std::string::npos) out.push_back(w);
    }
    return out;
  }

  std::vector<std::string> warnings;

 private:
  static std::vector<std::string> Played(bool oneShots) {
    std::vector<std::string> names;
    for (const auto& play : engine::Audio::Headless()->Plays()) {
      if (play.oneShot == oneShots) names.push_back(play.clip);
    }
    return names;
  }
};

}  // namespace tankmerge::test
