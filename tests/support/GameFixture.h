#pragma once
// The game as a test sees it: a clean headless run on a data folder of its own (an empty store,
// an empty scene, the recording audio with nothing played, a 1080 x 1920 screen), the wall clock
// set to 2027-01-05 10:00:00 local time, fixed frames of 1/60 s. A test either boots the main
// scene and taps objects where the UI camera puts them on the screen, or places objects of its
// own from template text and points at world points. Warnings are caught, so a test can check
// what a fault reported. The store starts with the first-time guides marked as seen, so that they
// do not cover the screen (and buy tanks) in tests about something else; a test of the guides
// calls ForgetGuides before it boots. A test may also give the game an Assets folder of its own
// (tables it writes, say), which holds until the test ends.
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

#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudio.h"
#include "engine/core/GameObject.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Runtime.h"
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
  // Closes the store and opens it again from its file, as a new run would.
  void ReopenStore();

  static void Frames(int count, float dt = kFrame);
  // Whole frames for a number of seconds.
  static void Step(float seconds);
  // Presses and releases the pointer on the centre of the active object at a scene path
  // ("Main/GameUI/..." or "//Name"), one frame each; false when there is no such object.
  bool Tap(std::string_view path);
  // Marks the three first-time guides as seen (as SetUp does), or clears the marks: the next
  // start then meets them as a new player does.
  static void MarkGuidesSeen();
  static void ForgetGuides();

  // Holds a key down for whole frames of a number of seconds (at least one frame).
  static void HoldKey(engine::KeyCode key, float seconds);

  // A scene path: "Main/GameUI/...", "//Name", or "//Name/Child/..." below the first object of
  // that name that has it.
  static engine::GameObject* Find(std::string_view path);
  // The texts of the journal entries of one kind ("notice", "prompt") since the run began.
  static std::vector<std::string> Journal(std::string_view kind);

  // One template node (a JSON object) of the test's own, put into the scene as a root; null when
  // the text is no template (the fault is among the warnings).
  static engine::GameObject* Place(const std::string& json);
  // The pointer at a world point. Without a camera the canvas is the screen, centred on (0, 0).
  static void Pointer(engine::PointerInput::Type type, engine::Vector2 world);
  // Press and release at a world point, delivered in the next frame.
  static void TapAt(engine::Vector2 world);

  // The clips played once (effects), and started on sources (music), in order, since SetUp or
  // the last ClearPlays.
  static std::vector<std::string> Sounds();
  static std::vector<std::string> Music();
  static const std::vector<engine::AudioPlay>& Plays();
  static void ClearPlays();

  const std::filesystem::path& DataFolder() const { return folder_.Path(); }
  // Warning lines logged since SetUp; a clean start logs none.
  std::vector<std::string> warnings;
  // Those that contain part.
  std::vector<std::string> WarningsWith(std::string_view part) const;
  // Every line logged since SetUp, warnings among them.
  struct LogLine {
    engine::LogLevel level;
    std::string text;
  };
  std::vector<LogLine> logLines;
  bool Logged(std::string_view part) const;

  // The test's own Assets folder, in its data folder: empty until the test writes into it.
  std::filesystem::path OwnAssets() const { return DataFolder() / "Assets"; }
  // The game loads its assets from OwnAssets from now on, its tables afresh.
  void UseOwnAssets();
  // Writes a table asset (a table manager) into OwnAssets' Resources/DataAssets/<folder>/.
  template <class Manager>
  void WriteTable(const std::string& folder, const Manager& table) const {
    WriteFile(OwnAssets() / "Resources" / "DataAssets" / folder / (table.scriptName + ".asset"),
              table.ToText());
  }
  static void WriteFile(const std::filesystem::path& file, const std::string& text);
  static std::string ReadFile(const std::filesystem::path& file);

 private:
  void OpenStore();
  static void ClearTableCaches();
  engine::test::TestFolder folder_;
  std::filesystem::path savedAssetsRoot_;
};

}  // namespace tankmerge::test
