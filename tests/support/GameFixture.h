#pragma once
// The game as a test sees it: the main scene booted headless on a data folder of its own, with
// the wall clock set to 2027-01-05 10:00:00 local time, fixed frames of 1/60 s, and taps that go
// through the event system at the points the UI camera puts objects on the screen.
//
//   TEST_F(GameFixture, Something) {
//     Boot();                          // after any store values the start should see
//     Step(1.0f);
//     ASSERT_TRUE(Tap("//BtnConfirm"));
//     EXPECT_EQ(Journal("prompt").size(), 1u);
//   }
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Keyboard.h"
#include "engine/time/WallClock.h"
#include "tests/engine/platform/TestFolder.h"

namespace tankmerge::test {

class GameFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60;
  static constexpr engine::LocalDateTime kStartTime{2027, 1, 5, 10, 0, 0};

  void SetUp() override;
  void TearDown() override;

  // Builds the main scene as the game's start does; null when it cannot be loaded.
  engine::GameObject* Boot();
  // Ends the run and boots again on the same data folder, as `restart` does.
  engine::GameObject* Restart();

  static void Frames(int count);
  // Whole frames for a number of seconds.
  static void Step(float seconds);
  // Presses and releases the pointer on the centre of the active object at a scene path
  // ("Main/GameUI/..." or "//Name"), one frame each; false when there is no such object.
  bool Tap(std::string_view path);
  // Holds a key down for whole frames of a number of seconds (at least one frame).
  static void HoldKey(engine::KeyCode key, float seconds);

  static engine::GameObject* Find(std::string_view path);
  // The texts of the journal entries of one kind ("notice", "prompt") since the run began.
  static std::vector<std::string> Journal(std::string_view kind);

  const std::filesystem::path& DataFolder() const { return folder_.Path(); }
  // Warning lines logged since SetUp; a clean start logs none.
  std::vector<std::string> warnings;

 private:
  void OpenStore();
  engine::test::TestFolder folder_;
};

}  // namespace tankmerge::test
