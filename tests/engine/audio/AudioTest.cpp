/*
 * Drives the audio layer through a headless backend that records plays instead of sounding them,
 * so results can be checked without a sound card. Each test loads clips from a temporary asset
 * folder, plays them through AudioPlayer or an AudioSource in the current scene, then reads the
 * outcome from the backend's play list or from the Journal. Clip cache, scene, journal and asset
 * root are process-wide state, so the fixture resets them around every test. Tests that depend on
 * per-frame work, such as mute changes and deferred destruction, must step Runtime::Frame before
 * checking.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudio.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Runtime.h"
#include "tests/engine/audio/TestSounds.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

using nlohmann::json;

// An asset folder with a click effect (both .ogg and .wav, as a re-export may leave them), the
// main music and an unnamed level tune.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = Resources::AssetsRoot();
    // Clip paths in the tests are relative to Resources and carry no extension: "Music/click"
    // resolves to the files written here.
    const auto music = folder_.Path() / "Resources" / "Music";
    test::WriteToneWav(music / "click.wav", 0.1f);
    test::WriteBytes(music / "click.ogg", "not really ogg: the headless backend never decodes");
    test::WriteToneWav(music / "BGM" / "BGM_Main.wav", 0.5f);
    Resources::SetAssetsRoot(folder_.Path());
    // Cleared after the root changes, so a clip or a failed lookup cached under another root
    // cannot answer for this folder.
    AudioClip::ClearCache();
    // The headless backend has to be selected before Audio::Headless() is dereferenced on the next
    // line.
    Audio::UseHeadless(true);
    Audio::Headless()->ClearPlays();
    Runtime::Reset();
    Log::SetQuiet(true);
    // Emptied last, so nothing the setup itself logged is counted by a test.
    Journal::Clear();
  }
  void TearDown() override {
    // The scene goes first, while the clips and the asset root its sources were using are still in
    // place.
    Runtime::Reset();
    AudioClip::ClearCache();
    Resources::SetAssetsRoot(savedRoot_);
    Log::SetQuiet(false);
    Journal::Clear();
  }

  // Returns matching entries in journal order. "kind" is removed from a copy, so a test can
  // compare whole objects against just the remaining fields, and an unexpected extra field fails
  // the comparison.
  static std::vector<json> EntriesOf(std::string_view kind) {
    std::vector<json> out;
    for (const auto& e : Journal::Entries()) {
      if (e.value("kind", "") == kind) {
        json copy = e;
        copy.erase("kind");
        out.push_back(copy);
      }
    }
    return out;
  }
  // Matches by substring, so a test can look for just the asset path or for a full message; an
  // expected count of 1 also proves that a repeat was not logged again.
  static int WarningsMentioning(std::string_view text) {
    int n = 0;
    for (const auto& e : EntriesOf("log")) {
      if (e.value("level", "") == "warning" &&
          e.value("text", "").find(text) != std::string::npos) {
        ++n;
      }
    }
    return n;
  }
  // A source on a new scene object, set up before the object joins the scene.
  static AudioSource* AttachSource(std::shared_ptr<AudioClip> clip, bool loop, bool playOnAwake) {
    // Built detached because joining the scene is what triggers play-on-awake: clip, loop and
    // playOnAwake must already hold their values by then.
    auto object = GameObject::CreateDetached("Music");
    auto* source = object->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->loop = loop;
    source->playOnAwake = playOnAwake;
    // Ownership moves to the scene here; the returned pointer is good only until the object is
    // destroyed or the runtime is reset.
    Scene::Current().Attach(std::move(object), nullptr);
    return source;
  }

  // Constructed before SetUp and destroyed after TearDown, so the asset root no longer points here
  // when the folder object goes away.
  test::TestFolder folder_;
  std::filesystem::path savedRoot_;
};

TEST_F(AudioTest, ClipsLoadByAssetPathOnceAndAreNamedByTheirFile) {
  auto bgm = AudioClip::Load("Music/BGM/BGM_Main");
  ASSERT_NE(bgm, nullptr);
  EXPECT_EQ(bgm->name, "BGM_Main");
  EXPECT_EQ(bgm->assetPath, "Music/BGM/BGM_Main");
  // Pointer equality: the second load must hand back the same clip object, not an equal copy.
  EXPECT_EQ(AudioClip::Load("Music/BGM/BGM_Main"), bgm);

  auto click = AudioClip::Load("Music/click");
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->name, "click");
  EXPECT_TRUE(click->isOgg());  // .ogg is looked for first
  EXPECT_FALSE(bgm->isOgg());
}

TEST_F(AudioTest, MissingClipIsNoneWithOneWarningNamingThePath) {
  EXPECT_EQ(AudioClip::Load("Music/no_such_sound"), nullptr);
  EXPECT_EQ(AudioClip::Load("Music/no_such_sound"), nullptr);
  EXPECT_EQ(WarningsMentioning("Music/no_such_sound"), 1);

  EXPECT_EQ(AudioClip::Load("../Resources/Music/click"), nullptr);  // outside the resources
  EXPECT_EQ(WarningsMentioning("../Resources/Music/click"), 1);

  // A failed load can be passed straight on: a null clip is ignored, leaving neither a recorded
  // play nor a journal entry.
  AudioPlayer::PlayOneShot(AudioClip::Load("Music/no_such_sound"));
  EXPECT_TRUE(Audio::Headless()->Plays().empty());
  EXPECT_TRUE(EntriesOf("sound").empty());
}

TEST_F(AudioTest, HeadlessRecordsOneShotsWithTheirVolume) {
  auto click = AudioClip::Load("Music/click");
  AudioPlayer::PlayOneShot(click, 0.5f);
  AudioPlayer::PlayOneShot(click);
  AudioPlayer::PlayOneShot(click, 3.0f);  // louder than full is full
  // Volumes such as 0.5 and 1.0 are exact in binary, so float volumes compare equal to these
  // double literals.
  EXPECT_EQ(EntriesOf("sound"), (std::vector<json>{{{"clip", "click"}, {"volume", 0.5}},
                                                   {{"clip", "click"}, {"volume", 1.0}},
                                                   {{"clip", "click"}, {"volume", 1.0}}}));
  ASSERT_EQ(Audio::Headless()->Plays().size(), 3u);
  EXPECT_TRUE(Audio::Headless()->Plays()[0].oneShot);
}

TEST_F(AudioTest, HeadlessKeepsOnlyTheLatestPlays) {
  auto click = AudioClip::Load("Music/click");
  // Enough plays to overflow the list several times, ending off a round multiple of MaxPlays.
  const size_t total = 5 * HeadlessAudio::MaxPlays + 7;
  for (size_t i = 0; i < total; ++i) {
    AudioPlayer::PlayOneShot(click, static_cast<float>(i % 2));
  }
  const auto& plays = Audio::Headless()->Plays();
  // The list may grow to twice MaxPlays before old entries go, but never drops below MaxPlays once
  // that many were played.
  EXPECT_GE(plays.size(), HeadlessAudio::MaxPlays);
  EXPECT_LE(plays.size(), 2 * HeadlessAudio::MaxPlays);
  // Volumes alternate 0, 1, 0, 1, so the last play differs from the one just before it.
  EXPECT_EQ(plays.back().volume, static_cast<float>((total - 1) % 2)) << "the latest is kept";
}

TEST_F(AudioTest, SourcePlaysRestartsAndStops) {
  AudioSource* source = AttachSource(AudioClip::Load("Music/BGM/BGM_Main"), true, false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(EntriesOf("music").empty());

  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->Play();  // from the start again
  // Play on a source that is already playing still journals a second start.
  EXPECT_EQ(EntriesOf("music"),
            (std::vector<json>{{{"clip", "BGM_Main"}, {"loop", true}, {"mute", false}},
                               {{"clip", "BGM_Main"}, {"loop", true}, {"mute", false}}}));
  source->Stop();
  EXPECT_FALSE(source->isPlaying());

  // Without a clip, Play does nothing: the music count stays at the two earlier starts.
  source->clip = nullptr;
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(EntriesOf("music").size(), 2u);
}

TEST_F(AudioTest, MuteIsRecordedAtPlayAndWhenItChanges) {
  AudioSource* source = AttachSource(AudioClip::Load("Music/BGM/BGM_Main"), true, false);
  source->mute = true;
  source->Play();
  // Mute is a plain field, so a later change is noticed by the frame step. This frame sees no
  // change since Play; the next one journals the unmute, and the third must not repeat it.
  Runtime::Frame(1 / 60.f);
  source->mute = false;
  Runtime::Frame(1 / 60.f);
  Runtime::Frame(1 / 60.f);
  EXPECT_EQ(EntriesOf("music"),
            (std::vector<json>{{{"clip", "BGM_Main"}, {"loop", true}, {"mute", true}}}));
  EXPECT_EQ(EntriesOf("mute"), (std::vector<json>{{{"clip", "BGM_Main"}, {"mute", false}}}));

  // One-shots over a muted source are silent; over a quiet one, quieter.
  auto click = AudioClip::Load("Music/click");
  // No frame runs from here on: PlayOneShot reads mute and volume at the call. The second shot is
  // 0.5 source volume times 0.5 shot volume, giving 0.25.
  source->mute = true;
  source->PlayOneShot(click);
  source->mute = false;
  source->volume = 0.5f;
  source->PlayOneShot(click, 0.5f);
  EXPECT_EQ(EntriesOf("sound"), (std::vector<json>{{{"clip", "click"}, {"volume", 0.0}},
                                                   {{"clip", "click"}, {"volume", 0.25}}}));
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
  AudioSource* source = AttachSource(AudioClip::Load("Music/BGM/BGM_Main"), true, true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(EntriesOf("music").size(), 1u);

  source->gameObject()->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();  // refused on an inactive object, with a warning
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(WarningsMentioning("Music/BGM/BGM_Main"), 1);

  // Enabling again counts as a fresh awake start. The total is 2 because the refused Play above
  // journaled no music entry.
  source->gameObject()->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(EntriesOf("music").size(), 2u);
}

TEST_F(AudioTest, DestroyingASourceOrEndingTheRunStopsItsVoice) {
  // The headless backend reports a voice as playing until it is stopped, so a voice left
  // behind by a destroyed source would show here.
  auto clip = AudioClip::Load("Music/BGM/BGM_Main");
  HeadlessAudio* headless = Audio::Headless();
  AudioSource* source = AttachSource(clip, true, true);
  // A non-looping voice counts as playing too, so both sources are in the total.
  AttachSource(clip, false, true);
  ASSERT_EQ(headless->PlayingCount(), 2u);
  Object::Destroy(source->gameObject());
  EXPECT_EQ(headless->PlayingCount(), 2u);  // until the end of the frame
  Runtime::Frame(1 / 60.f);
  EXPECT_EQ(headless->PlayingCount(), 1u);
  // Reset tears down the remaining source, and the backend pointer taken earlier stays usable
  // across it.
  Runtime::Reset();
  EXPECT_EQ(headless->PlayingCount(), 0u);
}

TEST_F(AudioTest, TemplatesSetAudioSourceFieldsByName) {
  const TypeInfo* type = BehaviourRegistry::Find("AudioSource");
  ASSERT_NE(type, nullptr);
  // The component is created without a game object; `made` owns it and `source` is only a typed
  // view of it.
  std::unique_ptr<Component> made = type->create();
  auto* source = dynamic_cast<AudioSource*>(made.get());
  ASSERT_NE(source, nullptr);
  // The first two strings become the prefix of any warning, as the messages expected below show.
  FieldContext ctx{"Prefabs/Main", "Main/Music: clip", nullptr, nullptr};
  const json fields = {{"clip", "Music/BGM/BGM_Main"},
                       {"mute", true},
                       {"loop", true},
                       {"volume", 0.25},
                       {"playOnAwake", false}};
  for (const auto& [name, value] : fields.items()) {
    // Each value goes through the same by-name lookup and JSON conversion, with no direct access
    // to the member.
    const FieldInfo* field = type->FindField(name);
    ASSERT_NE(field, nullptr) << name;
    field->apply(*made, value, ctx);
  }
  ASSERT_NE(source->clip, nullptr);
  EXPECT_EQ(source->clip->name, "BGM_Main");
  EXPECT_TRUE(source->mute);
  EXPECT_TRUE(source->loop);
  EXPECT_EQ(source->volume, 0.25f);
  EXPECT_FALSE(source->playOnAwake);
  EXPECT_EQ(WarningsMentioning("Prefabs/Main"), 0);

  // A path that cannot be loaded replaces the earlier clip with null rather than leaving the old
  // one in place.
  type->FindField("clip")->apply(*made, "Music/BGM/BGM_Gone", ctx);
  EXPECT_EQ(source->clip, nullptr);
  EXPECT_EQ(
      WarningsMentioning("Prefabs/Main: Main/Music: clip: no audio clip at 'Music/BGM/BGM_Gone'"),
      1);
  // A number is not a path at all, and gets its own message, distinct from the one for a missing
  // file.
  type->FindField("clip")->apply(*made, 42, ctx);
  EXPECT_EQ(WarningsMentioning("Prefabs/Main: Main/Music: clip: expected an audio asset path"), 1);
}

}  // namespace
}  // namespace engine
