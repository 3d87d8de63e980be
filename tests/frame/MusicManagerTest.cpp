// The background music: switching by name without restarting the same clip, level music that
// always restarts, and the music source as the main scene wires it.
#include "frame/MusicManager.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

using Names = std::vector<std::string>;

class MusicManagerTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // As the main scene carries it: the music source with its starting clip on the same object.
    Place(R"({"name": "MusicManager", "components": [
        {"type": "AudioSource", "clip": "Music/BGM/BGM_Main", "loop": true},
        {"type": "MusicManager", "bgmAS": ""}]})");
    Frames(1);
    ASSERT_TRUE(MusicManager::instance);
    ASSERT_TRUE(warnings.empty()) << warnings.front();
    music = MusicManager::instance.get();
    source = music->bgmAS.get();
    ASSERT_NE(source, nullptr);
    ClearPlays();
  }

  std::string ClipOnSource() const { return source->clip ? source->clip->name : "(none)"; }

  MusicManager* music = nullptr;
  engine::AudioSource* source = nullptr;
};

TEST_F(MusicManagerTest, TheStartingClipPlaysAndTheInstanceIsSetOnTheFirstFrame) {
  // SetUp looked after one frame; a fresh object has no instance before its first frame.
  engine::Runtime::Reset();
  EXPECT_FALSE(MusicManager::instance);
  Place(R"({"name": "MusicManager", "components": [
      {"type": "AudioSource", "clip": "Music/BGM/BGM_Main", "loop": true},
      {"type": "MusicManager", "bgmAS": ""}]})");
  EXPECT_FALSE(MusicManager::instance);
  EXPECT_EQ(Music(), (Names{"BGM_Main"}));
  Frames(1);
  EXPECT_TRUE(MusicManager::instance);
}

TEST_F(MusicManagerTest, PlayBgmOfTheClipAlreadyOnTheSourceDoesNotRestartIt) {
  // The starting clip is the main music: asking for it again changes nothing.
  music->PlayMainBGM();
  EXPECT_TRUE(Music().empty());

  music->PlayBGM("FuBen");
  Frames(1);
  music->PlayBGM("FuBen");
  Frames(1);
  EXPECT_EQ(Music(), (Names{"BGM_FuBen"}));
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(ClipOnSource(), "BGM_FuBen");

  music->PlayBGM("BuZheng");
  music->PlayMainBGM();
  music->PlayMainBGM();
  EXPECT_EQ(Music(), (Names{"BGM_FuBen", "BGM_BuZheng", "BGM_Main"}));
}

TEST_F(MusicManagerTest, LevelMusicRestartsEachTimeAndPlayBgmThenLoadsItsOwnClip) {
  music->PlayLevelBGM("Level1");
  music->PlayLevelBGM("Level1");
  EXPECT_EQ(ClipOnSource(), "Level1");
  EXPECT_EQ(source->clip->assetPath, "Music/BGM/Level/Level1");
  // After a level's music the clip on the source is the level's, so FuBen is loaded again.
  music->PlayBGM("FuBen");
  EXPECT_EQ(Music(), (Names{"Level1", "Level1", "BGM_FuBen"}));
  EXPECT_EQ(source->clip->assetPath, "Music/BGM/BGM_FuBen");
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);
}

TEST_F(MusicManagerTest, EveryTrackOfTheGameHasItsFile) {
  for (const char* name : {"FuBen", "BuZheng", "Main"}) music->PlayBGM(name);
  for (const char* level : {"Level1", "Level2", "Level3"}) music->PlayLevelBGM(level);
  EXPECT_EQ(Music(), (Names{"BGM_FuBen", "BGM_BuZheng", "BGM_Main", "Level1", "Level2", "Level3"}));
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(MusicManagerTest, AMissingTrackStopsTheMusicAndIsReportedWithItsPath) {
  music->PlayLevelBGM("Level99");
  EXPECT_EQ(WarningsWith("Music/BGM/Level/Level99").size(), 1u);
  EXPECT_FALSE(source->isPlaying());
  // The next switch plays again.
  music->PlayBGM("FuBen");
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicManagerTest, WithoutAMusicSourceNothingPlaysAndTheObjectIsNamed) {
  music->bgmAS = nullptr;
  music->PlayBGM("FuBen");
  music->PlayLevelBGM("Level1");
  EXPECT_TRUE(Music().empty());
  EXPECT_EQ(WarningsWith("MusicManager on MusicManager: no music source").size(), 2u);
}

}  // namespace
}  // namespace tankmerge::test
