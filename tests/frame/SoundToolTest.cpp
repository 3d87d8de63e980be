// Sound effects by name: the main screen's gold filter, the volume form, and effects following
// the sound switch through the music source.
#include "frame/SoundTool.h"

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudio.h"
#include "frame/GameData.h"
#include "frame/Main.h"
#include "frame/MusicManager.h"
#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

using Names = std::vector<std::string>;

class SoundToolTest : public GameFixture {};

TEST_F(SoundToolTest, TheMainScreenFilterSilencesExactlyTheTwoGoldSounds) {
  const Names effects = {"click", "drag", "native_gold", "gold_add", "reward", "win"};
  SoundTool::isMuteMain = true;
  for (const auto& name : effects) SoundTool::Play(name);
  EXPECT_EQ(Sounds(), (Names{"click", "drag", "reward", "win"}));

  ClearPlays();
  SoundTool::isMuteMain = false;
  for (const auto& name : effects) SoundTool::Play(name);
  EXPECT_EQ(Sounds(), effects);
}

TEST_F(SoundToolTest, TheVolumeFormPassesTheGoldFilterAndKeepsItsVolume) {
  SoundTool::isMuteMain = true;
  SoundTool::Play("gold_add", 0.4f);
  SoundTool::Play("click");
  ASSERT_EQ(Plays().size(), 2u);
  EXPECT_EQ(Plays()[0].clip, "gold_add");
  EXPECT_FLOAT_EQ(Plays()[0].volume, 0.4f);
  EXPECT_EQ(Plays()[1].clip, "click");
  EXPECT_FLOAT_EQ(Plays()[1].volume, 1.0f);
}

TEST_F(SoundToolTest, EveryEffectOfTheGameHasItsSoundFile) {
  const Names effects = {"click",   "drag",       "native_gold", "gold_add",
                         "reward",  "bullet1",    "two_bullet",  "three_bullet",
                         "bullet3", "time_count", "time_start",  "win",
                         "fail",    "page",       "gotostar",    "medal_rech"};
  for (const auto& name : effects) SoundTool::Play(name);
  EXPECT_EQ(Sounds(), effects);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(SoundToolTest, AMissingEffectPlaysNothingAndNamesItsPath) {
  SoundTool::Play("no_such_sound");
  EXPECT_TRUE(Sounds().empty());
  EXPECT_EQ(WarningsWith("Music/no_such_sound").size(), 1u);
}

// The sound switch mutes the scene's audio sources; effects play over the music source, so they
// fall silent with it.
TEST_F(SoundToolTest, EffectsFollowTheMuteOfTheMusicSource) {
  Place(R"({"name": "MusicManager", "components": [
      {"type": "AudioSource", "clip": "Music/BGM/BGM_Main", "loop": true},
      {"type": "MusicManager", "bgmAS": ""}]})");
  Frames(1);
  ASSERT_TRUE(MusicManager::instance);
  ClearPlays();

  MusicManager::instance->bgmAS->mute = true;
  SoundTool::PlayClick();
  MusicManager::instance->bgmAS->mute = false;
  SoundTool::Play("reward", 0.5f);

  ASSERT_EQ(Plays().size(), 2u);
  EXPECT_EQ(Plays()[0].clip, "click");
  EXPECT_FLOAT_EQ(Plays()[0].volume, 0.0f);
  EXPECT_EQ(Plays()[1].clip, "reward");
  EXPECT_FLOAT_EQ(Plays()[1].volume, 0.5f);
}

// The same through the booted main scene: its sound setting mutes the listed sources, the music
// source among them, and with it every effect.
class SoundToolMainSceneTest : public GameFixture {
 protected:
  // The volumes of the click effects played since the last look.
  static std::vector<float> ClickVolumes() {
    std::vector<float> volumes;
    for (const auto& play : engine::Audio::Headless()->Plays()) {
      if (play.oneShot && play.clip == "click") volumes.push_back(play.volume);
    }
    engine::Audio::Headless()->ClearPlays();
    return volumes;
  }
};

TEST_F(SoundToolMainSceneTest, TheSoundSwitchSilencesEffectsAndTheStoredSettingAppliesAtStart) {
  ASSERT_NE(Boot(), nullptr);
  Frames(1);
  ASSERT_TRUE(Main::instance);
  ASSERT_TRUE(MusicManager::instance);
  EXPECT_TRUE(MusicManager::instance->bgmAS->isPlaying());
  engine::Audio::Headless()->ClearPlays();

  SoundTool::PlayClick();
  Main::instance->SetMuteStatus(true);
  SoundTool::PlayClick();
  Main::instance->SetMuteStatus(false);
  SoundTool::PlayClick();
  EXPECT_EQ(ClickVolumes(), (std::vector<float>{1.0f, 0.0f, 1.0f}));

  GameData::SetMusicMute(true);
  ASSERT_NE(Restart(), nullptr);
  Frames(1);
  engine::Audio::Headless()->ClearPlays();
  SoundTool::PlayClick();
  EXPECT_EQ(ClickVolumes(), (std::vector<float>{0.0f}));
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
}  // namespace tankmerge::test
