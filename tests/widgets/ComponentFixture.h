#pragma once
// A clean run for the editor-placed components: each test builds its objects from template text
// (as the game's templates place them), steps fixed frames of 1/60 s and reads the scene back.
// Warnings are caught so a test can tell a template that loaded cleanly from one that did not.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"

namespace tankmerge::test {

constexpr float kFrame = 1.0f / 60;

class ComponentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    });
    engine::Runtime::Reset();
    engine::Screen::SetSize(1080, 1920);
  }
  void TearDown() override {
    engine::Runtime::Reset();
    engine::Screen::SetSize(1080, 1920);
    engine::Log::SetListener({});
    engine::Log::SetQuiet(false);
  }

  // One template node (a JSON object) put into the scene as a root.
  static engine::GameObject* Place(const std::string& json) {
    auto t = engine::Templates::Parse(json, "Prefabs/Test/Component");
    if (!t) return nullptr;
    return engine::Templates::Instantiate(*t, nullptr);
  }

  static void Frames(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) engine::Runtime::Frame(dt);
  }
  // Whole frames for a number of seconds.
  static void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

  // Pointer presses at a world point; without a camera the canvas is the screen, centred.
  static void Pointer(engine::PointerInput::Type type, engine::Vector2 world) {
    engine::EventSystem::Instance().QueuePointer(
        {type,
         0,
         {world.x + engine::Screen::Width() / 2.0f, world.y + engine::Screen::Height() / 2.0f}});
  }

  std::vector<std::string> warnings;
};

}  // namespace tankmerge::test
