#include "engine/audio/SdlMixerAudio.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "tests/engine/audio/TestSounds.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

// The real mixer on SDL's dummy driver: it mixes (and discards) in real time, with no sound card.
class SdlMixerAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to be set before a test makes its backend, because SDL looks at it when audio starts;
    // the 1 replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log::SetQuiet(true);
    Journal::Clear();
    // Two seconds, as the mixer runs in real time and a short tone could end before the checks on
    // it.
    test::WriteToneWav(folder_.Path() / "tone.wav", 2.0f);
    tone_.name = "tone";
    tone_.assetPath = "Music/tone";
    tone_.file = folder_.Path() / "tone.wav";
    // The file exists but holds no Ogg data, so loading gets as far as decoding and fails there.
    test::WriteBytes(folder_.Path() / "broken.ogg", std::string(4096, 'x'));
    broken_.name = "broken";
    broken_.assetPath = "Music/BGM/broken";
    broken_.file = folder_.Path() / "broken.ogg";
  }
  void TearDown() override {
    Log::SetQuiet(false);
    Journal::Clear();
  }
  static int Warnings() {
    int n = 0;
    for (const auto& e : Journal::Entries()) {
      if (e.value("kind", "") == "log" && e.value("level", "") == "warning") ++n;
    }
    return n;
  }

  test::TestFolder folder_;
  AudioClip tone_;
  AudioClip broken_;
};

TEST_F(SdlMixerAudioTest, OpensOnTheDummyDriverAndPlaysAGeneratedWav) {
  SdlMixerAudio audio;
  ASSERT_TRUE(audio.Open());
  EXPECT_EQ(audio.DriverName(), "dummy");

  audio.PlayOneShot(tone_, 0.5f);
  int voice = audio.StartVoice(tone_, true, 1.0f, false);
  ASSERT_NE(voice, 0);
  EXPECT_TRUE(audio.IsVoicePlaying(voice));
  audio.SetVoiceVolume(voice, 0.2f, true);
  EXPECT_TRUE(audio.IsVoicePlaying(voice));  // muted, still running
  audio.StopVoice(voice);
  EXPECT_FALSE(audio.IsVoicePlaying(voice));
  // Stopping a voice twice must do nothing, not even warn.
  audio.StopVoice(voice);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(SdlMixerAudioTest, ManyOneShotsAtOnceAreMixedOrDropped) {
  SdlMixerAudio audio;
  ASSERT_TRUE(audio.Open());
  // The tones outlast the loop, so the channels fill up and none is free for the voice below.
  for (int i = 0; i < 100; ++i) audio.PlayOneShot(tone_, 1.0f);
  int voice = audio.StartVoice(tone_, false, 1.0f, false);  // every channel busy: nothing plays
  EXPECT_EQ(voice, 0);
  EXPECT_FALSE(audio.IsVoicePlaying(voice));
}

TEST_F(SdlMixerAudioTest, AClipThatDoesNotDecodeIsReportedOnceAndStaysSilent) {
  SdlMixerAudio audio;
  ASSERT_TRUE(audio.Open());
  EXPECT_EQ(audio.StartVoice(broken_, true, 1.0f, false), 0);  // as streamed music
  EXPECT_EQ(audio.StartVoice(broken_, true, 1.0f, false), 0);
  audio.PlayOneShot(broken_, 1.0f);  // as an effect
  // Three failed plays by two routes must leave one entry, and it has to name both the file and
  // the asset path.
  int lines = 0;
  for (const auto& e : Journal::Entries()) {
    std::string text = e.value("text", "");
    if (text.find("broken.ogg") != std::string::npos &&
        text.find("Music/BGM/broken") != std::string::npos) {
      ++lines;
    }
  }
  EXPECT_EQ(lines, 1);
}

TEST_F(SdlMixerAudioTest, NoDeviceMeansOneWarningAndSilence) {
  SdlMixerAudio audio({"no-such-driver"});
  EXPECT_FALSE(audio.Open());
  // The second try fails as well but adds no warning; neither do the calls below, so the total
  // stays at 1.
  EXPECT_FALSE(audio.Open());
  audio.PlayOneShot(tone_, 1.0f);
  int voice = audio.StartVoice(tone_, true, 1.0f, false);
  EXPECT_EQ(voice, 0);
  EXPECT_FALSE(audio.IsVoicePlaying(voice));
  audio.StopVoice(voice);
  EXPECT_EQ(Warnings(), 1);
  EXPECT_EQ(audio.DriverName(), "");
}

TEST_F(SdlMixerAudioTest, AMachineWithoutSoundDevicesPlaysSilentWithoutAskingADriver) {
  SdlMixerAudio audio(std::vector<std::string>{});
  EXPECT_FALSE(audio.Ready());
  EXPECT_FALSE(audio.Open());
  EXPECT_EQ(audio.StartVoice(tone_, true, 1.0f, false), 0);
  audio.PlayOneShot(tone_, 1.0f);
  EXPECT_EQ(Warnings(), 0);  // nothing failed: there is simply nothing to play on
  // SDL_WasInit answers for the whole process, so this also needs backends of earlier tests to
  // have shut audio down when destroyed.
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

TEST_F(SdlMixerAudioTest, TheDriverChosenInTheEnvironmentCountsAsADevice) {
  // SetUp has set SDL_AUDIODRIVER, so the list must have an entry; an empty list is the case
  // without devices above.
  EXPECT_EQ(SdlMixerAudio::DefaultDrivers(), std::vector<std::string>{""});
}

// The first play does not wait for the device: the source counts as playing at once, takes the
// volume it is given meanwhile, and starts once the device is open.
TEST_F(SdlMixerAudioTest, SourcesStartedWhileTheDeviceOpensBeginOnceItIsOpen) {
  SdlMixerAudio audio;
  // No Open() here: both voices get their numbers while the device may still be opening.
  int music = audio.StartVoice(tone_, true, 1.0f, false);
  int stopped = audio.StartVoice(tone_, false, 1.0f, false);
  ASSERT_NE(music, 0);
  ASSERT_NE(stopped, 0);
  EXPECT_TRUE(audio.IsVoicePlaying(music));
  audio.SetVoiceVolume(music, 0.3f, true);
  // Stopping a waiting voice must also keep it from starting later, which is checked again once
  // the device is open.
  audio.StopVoice(stopped);
  EXPECT_FALSE(audio.IsVoicePlaying(stopped));
  // Waits at most 500 times 10 ms, about 5 seconds, and leaves as soon as the device is ready; the
  // assertion below reports a timeout.
  for (int i = 0; i < 500 && !audio.Ready(); ++i) SDL_Delay(10);
  ASSERT_TRUE(audio.Ready());
  EXPECT_EQ(audio.WaitingVoices(), 0u);
  EXPECT_TRUE(audio.IsVoicePlaying(music));
  EXPECT_FALSE(audio.IsVoicePlaying(stopped));
  audio.StopVoice(music);
  EXPECT_FALSE(audio.IsVoicePlaying(music));
  EXPECT_EQ(Warnings(), 0);
}

// A window holds the device until its first frame is shown: sources wait meanwhile, however
// long, and begin once it is released; asking for the device outright opens it anyway.
TEST_F(SdlMixerAudioTest, AHeldDeviceOpensOnlyOnceReleased) {
  {
    SdlMixerAudio audio;
    audio.HoldOpening(true);
    int music = audio.StartVoice(tone_, true, 1.0f, false);
    ASSERT_NE(music, 0);
    EXPECT_TRUE(audio.IsVoicePlaying(music));
    // Far longer than the dummy driver takes to open.
    for (int i = 0; i < 30; ++i) {
      audio.Update();
      ASSERT_FALSE(audio.Ready());
      SDL_Delay(10);
    }
    EXPECT_EQ(audio.WaitingVoices(), 1u);
    EXPECT_EQ(audio.DriverName(), "");
    audio.HoldOpening(false);
    for (int i = 0; i < 500 && !audio.Ready(); ++i) SDL_Delay(10);
    ASSERT_TRUE(audio.Ready());
    EXPECT_EQ(audio.WaitingVoices(), 0u);
    EXPECT_TRUE(audio.IsVoicePlaying(music));
  }
  SdlMixerAudio audio;
  audio.HoldOpening(true);
  audio.StartVoice(tone_, true, 1.0f, false);
  EXPECT_TRUE(audio.Open());
  EXPECT_EQ(audio.DriverName(), "dummy");
  EXPECT_EQ(audio.WaitingVoices(), 0u);
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(SdlMixerAudioTest, FallsBackToTheDummyDriverWhenTheFirstChoiceFails) {
  // Drivers are tried in the order given, and DriverName() tells which one opened.
  SdlMixerAudio audio({"no-such-driver", "dummy"});
  ASSERT_TRUE(audio.Open());
  EXPECT_EQ(audio.DriverName(), "dummy");
  int voice = audio.StartVoice(tone_, true, 1.0f, false);
  EXPECT_TRUE(audio.IsVoicePlaying(voice));
}

}  // namespace
}  // namespace engine
