// Frame animations stepping an image through pictures: direction, looping, the end of a run and
// its finish callback, and the controls.
#include "widgets/SpriteFrameAnimation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

namespace fs = std::filesystem;

// Runs frame animations over small pictures written to a temporary resource folder, and reads the
// result back from the image's sprite and size. The tests place an object from JSON, drive its
// animation through its controls or automatic play, and advance time with frames of chosen length.
// Nearly all of them use a frame long enough for one step, so the number of frames equals the
// number of steps. The fixture swaps the global assets root and sprite cache, and puts the root
// back afterwards.
constexpr int kPictures = 4;
constexpr float kStep = 0.25f;  // a frame longer than 1 / FPS: one step per frame

// Pictures "Textures/Frames/F0".."F3", each a different width, in a resource folder of its own.
class SpriteFrameAnimationTest : public GameFixture {
 protected:
  // The folder carries the test's name, so tests running side by side do not share files. The
  // cache is cleared after the root changes, because a sprite cached under the same path would
  // otherwise hide the new files.
  void SetUp() override {
    GameFixture::SetUp();
    oldRoot_ = engine::Resources::AssetsRoot();
    root_ = fs::temp_directory_path() /
            ("tankmerge-frames-" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(root_ / "Resources/Textures/Frames");
    for (int i = 0; i < kPictures; ++i) {
      std::ofstream(root_ / "Resources/Textures/Frames" / ("F" + std::to_string(i) + ".svg"))
          << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Width(i)
          << "\" height=\"8\"><rect width=\"100%\" height=\"100%\"/></svg>";
    }
    engine::Resources::SetAssetsRoot(root_);
    engine::Sprite::ClearCache();
  }
  // The scene goes first, while its sprites and their files still exist. The folder is deleted
  // last, once the old root is back in place.
  void TearDown() override {
    GameFixture::TearDown();
    engine::Sprite::ClearCache();
    engine::Resources::SetAssetsRoot(oldRoot_);
    fs::remove_all(root_);
  }

  // Gives 10, 20, 30 and 40, so the image's width alone tells which picture set it.
  static int Width(int picture) { return 10 * (picture + 1); }

  // An object with an image and an animation over the four pictures.
  engine::GameObject* Animated(const std::string& fields = "") {
    // The fields are pasted in right after the frame list, so a non-empty string must begin with a
    // comma.
    return Place(R"({"name": "Flag", "components": [{"type": "Image"},
        {"type": "SpriteFrameAnimation", "SpriteFrames": ["Textures/Frames/F0",
         "Textures/Frames/F1", "Textures/Frames/F2", "Textures/Frames/F3"])" +
                 fields + "}]}");
  }

  // The picture the image shows, -1 for none or another one.
  static int Shown(const engine::GameObject& o) {
    // Compares asset paths, so it tells what the image really holds, independent of the
    // animation's own mCurFrame.
    const auto* image = o.GetComponent<engine::Image>();
    if (!image || !image->sprite) return -1;
    for (int i = 0; i < kPictures; ++i) {
      if (image->sprite->assetPath == "Textures/Frames/F" + std::to_string(i)) return i;
    }
    return -1;
  }

  fs::path oldRoot_, root_;
};

TEST_F(SpriteFrameAnimationTest, StepsOnePictureAFrameAndEndsOrWrapsAtEitherEnd) {
  struct Case {
    const char* name;
    std::string fields;
    bool reverse;
    std::vector<int> shown;  // after each step
    std::vector<bool> playing;
    int finishCalls;
  };
  // Starting at 0, three forward steps reach picture 3. The fourth goes past the end, returns to
  // 0, stops and calls onFinish, and the fifth changes nothing. Backward, the step below 0 stops
  // on picture 0 without calling onFinish. With Loop the index wraps from 3 to 0 or from 0 to 3
  // and the run never finishes.
  const Case cases[] = {
      {"forward once", "", false, {1, 2, 3, 0, 0}, {true, true, true, false, false}, 1},
      {"backward once from 2",
       R"(, "mCurFrame": 2)",
       true,
       {1, 0, 0, 0},
       {true, true, false, false},
       0},
      {"forward looping from 2",
       R"(, "mCurFrame": 2, "Loop": true)",
       false,
       {3, 0, 1, 2, 3},
       {true, true, true, true, true},
       0},
      {"backward looping from 1",
       R"(, "mCurFrame": 1, "Loop": true)",
       true,
       {0, 3, 2, 1},
       {true, true, true, true},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime::Reset();
    warnings.clear();
    engine::GameObject* o = Animated(c.fields);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    auto* anim = o->GetComponent<SpriteFrameAnimation>();
    int finished = 0;
    anim->onFinish += [&finished] { ++finished; };
    c.reverse ? anim->PlayReverse() : anim->Play();
    for (size_t step = 0; step < c.shown.size(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step + 1));
      Frames(1, kStep);
      EXPECT_EQ(Shown(*o), c.shown[step]);
      EXPECT_EQ(anim->mCurFrame, c.shown[step]);
      EXPECT_EQ(anim->IsPlaying, c.playing[step]);
      // Each picture shows at its own pixel size.
      EXPECT_EQ(o->transform()->sizeDelta, (engine::Vector2{float(Width(c.shown[step])), 8}));
    }
    EXPECT_EQ(finished, c.finishCalls);
  }
}

// At the default 5 pictures a second a step is due every 0.2 s, which is 12 frames of 1/60 s.
// Rounding in the summed time may push it to the 13th.
TEST_F(SpriteFrameAnimationTest, StepsAboutEveryFifthOfASecondAtMostOnceAFrame) {
  engine::GameObject* o = Animated();
  ASSERT_NE(o, nullptr);
  auto* anim = o->GetComponent<SpriteFrameAnimation>();
  anim->Play();
  std::vector<int> changes;  // frame numbers at which the picture changed
  int last = Shown(*o);
  // The fourth change is the return to picture 0, which also ends the run and the loop. Four steps
  // of at most 13 frames take 52, so 60 is enough.
  for (int frame = 1; frame <= 60 && anim->IsPlaying; ++frame) {
    Frames(1);
    if (Shown(*o) != last) changes.push_back(frame);
    last = Shown(*o);
  }
  ASSERT_EQ(changes.size(), 4u);
  int previous = 0;
  for (int at : changes) {
    EXPECT_GE(at - previous, 12);
    EXPECT_LE(at - previous, 13);
    previous = at;
  }

  // A long frame is still one step; the time beyond the interval is dropped.
  anim->Play();
  // If the 0.8 s left over from this frame were kept, the next short frame would step at once.
  // Instead the time restarts at 0: 0.1 s is too short, and 0.1 + 0.15 = 0.25 s passes the
  // interval.
  Frames(1, 1.0f);
  EXPECT_EQ(anim->mCurFrame, 1);
  Frames(1, 0.1f);
  EXPECT_EQ(anim->mCurFrame, 1);
  Frames(1, 0.15f);
  EXPECT_EQ(anim->mCurFrame, 2);
}

// onFinish runs once and is then cleared: a later run stays silent unless it is set anew, and a
// callback that sets itself anew is kept for the next run.
TEST_F(SpriteFrameAnimationTest, FinishIsCalledOnceForTheRunItWasSetFor) {
  engine::GameObject* o = Animated();
  ASSERT_NE(o, nullptr);
  auto* anim = o->GetComponent<SpriteFrameAnimation>();
  int finished = 0;
  anim->onFinish += [&finished] { ++finished; };
  anim->Play();
  // The run ends on the fourth step, and the two spare frames show that onFinish does not fire
  // again.
  Frames(kPictures + 2, kStep);
  EXPECT_EQ(finished, 1);
  anim->Play();
  Frames(kPictures + 2, kStep);
  EXPECT_EQ(finished, 1);

  // The function captures itself by reference, so this local must outlive the runs below.
  std::function<void()> again = [&] {
    ++finished;
    // This adds to onFinish while onFinish is being called, so the clearing must not drop what is
    // added during the call.
    anim->onFinish += again;
  };
  anim->onFinish += again;
  for (int run = 0; run < 3; ++run) {
    anim->Play();
    Frames(kPictures + 2, kStep);
  }
  // One call from the first callback and one from each of the three runs.
  EXPECT_EQ(finished, 4);
}

TEST_F(SpriteFrameAnimationTest, ControlsPauseResumeStopAndRewind) {
  engine::GameObject* o = Animated();
  ASSERT_NE(o, nullptr);
  auto* anim = o->GetComponent<SpriteFrameAnimation>();
  anim->Play();
  Frames(2, kStep);
  EXPECT_EQ(Shown(*o), 2);

  anim->Pause();
  Frames(3, kStep);
  EXPECT_EQ(Shown(*o), 2);
  anim->Resume();
  Frames(1, kStep);
  EXPECT_EQ(Shown(*o), 3);

  // The first picture is back at once, with no frame in between.
  anim->Stop();
  EXPECT_EQ(Shown(*o), 0);
  EXPECT_FALSE(anim->IsPlaying);
  Frames(3, kStep);
  EXPECT_EQ(Shown(*o), 0);

  anim->PlayReverse();
  Frames(1, kStep);  // wraps to nothing: no loop, so it stops on the first picture
  EXPECT_FALSE(anim->IsPlaying);
  // Moves the index away from 0 by hand, so that Rewind has something to undo besides the stop and
  // the direction.
  anim->mCurFrame = 2;
  anim->Rewind();
  EXPECT_EQ(Shown(*o), 0);
  EXPECT_TRUE(anim->IsPlaying);
  EXPECT_TRUE(anim->Foward);
  Frames(1, kStep);
  EXPECT_EQ(Shown(*o), 1);
}

// AutoPlay plays forward on every enable; a disable stops it where it is.
TEST_F(SpriteFrameAnimationTest, EnablingAutoPlaysForwardAndKeepsThePictureAcrossADisable) {
  // Automatic play overrides the template's Foward, which is false here.
  engine::GameObject* o = Animated(R"(, "AutoPlay": true, "Foward": false)");
  ASSERT_NE(o, nullptr);
  auto* anim = o->GetComponent<SpriteFrameAnimation>();
  EXPECT_TRUE(anim->IsPlaying);
  EXPECT_TRUE(anim->Foward);
  Frames(2, kStep);
  EXPECT_EQ(Shown(*o), 2);
  o->SetActive(false);
  EXPECT_FALSE(anim->IsPlaying);
  o->SetActive(true);
  // The enable continues from the kept index, so the next step shows picture 3 and not picture 1.
  EXPECT_EQ(anim->mCurFrame, 2);
  Frames(1, kStep);
  EXPECT_EQ(Shown(*o), 3);

  engine::Runtime::Reset();
  // A template cannot start a run through IsPlaying. The image gets no picture at all, hence the
  // -1 below.
  engine::GameObject* idle = Animated(R"(, "IsPlaying": true)");
  ASSERT_NE(idle, nullptr);
  EXPECT_FALSE(idle->GetComponent<SpriteFrameAnimation>()->IsPlaying);
  Frames(3, kStep);
  EXPECT_EQ(Shown(*idle), -1);
}

// The object's own image is where the pictures go; an object without one uses the image the
// template names.
TEST_F(SpriteFrameAnimationTest, PicturesGoToTheObjectsOwnImageOrElseTheNamedOne) {
  engine::GameObject* o = Place(R"({"name": "Holder", "components": [
      {"type": "SpriteFrameAnimation", "ImageSource": "Picture", "AutoPlay": true,
       "SpriteFrames": ["Textures/Frames/F0", "Textures/Frames/F1"]}],
      "children": [{"name": "Picture", "components": [{"type": "Image"}]}]})");
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  // Automatic play starts at index 0, so one step shows picture 1.
  Frames(1, kStep);
  EXPECT_EQ(Shown(*o->Find("Picture")), 1);

  engine::Runtime::Reset();
  engine::GameObject* own = Place(R"({"name": "Holder", "components": [{"type": "Image"},
      {"type": "SpriteFrameAnimation", "ImageSource": "Picture", "AutoPlay": true,
       "SpriteFrames": ["Textures/Frames/F0", "Textures/Frames/F1"]}],
      "children": [{"name": "Picture", "components": [{"type": "Image"}]}]})");
  ASSERT_NE(own, nullptr);
  Frames(1, kStep);
  EXPECT_EQ(Shown(*own), 1);
  EXPECT_EQ(Shown(*own->Find("Picture")), -1);
}

TEST_F(SpriteFrameAnimationTest, AMissingPictureIsReportedAndLeftOutOfTheFrames) {
  engine::GameObject* o = Place(R"({"name": "Flag", "components": [{"type": "Image"},
      {"type": "SpriteFrameAnimation", "FPS": 10,
       "SpriteFrames": ["Textures/Frames/F0", "Textures/Frames/Nope", 7, "Textures/Frames/F3"]}]})");
  ASSERT_NE(o, nullptr);
  const auto* anim = o->GetComponent<SpriteFrameAnimation>();
  // Of the four entries, the unknown path and the number are dropped. The warnings count entries
  // from 0 in the template's list.
  EXPECT_EQ(anim->FrameCount(), 2);
  EXPECT_EQ(anim->FPS, 10.0f);
  // The warnings are searched in any order, but the template, the entry and the path must all
  // stand in the same one.
  bool named = false, wrongShape = false;
  for (const auto& w : warnings) {
    named = named || (w.find("Prefabs/Test/Component") != std::string::npos &&
                      w.find("entry 1") != std::string::npos &&
                      w.find("Textures/Frames/Nope") != std::string::npos);
    wrongShape = wrongShape || w.find("entry 2") != std::string::npos;
  }
  EXPECT_TRUE(named);
  EXPECT_TRUE(wrongShape);
}

TEST_F(SpriteFrameAnimationTest, NoPicturesOrNoPicturesASecondMeansNoSteps) {
  engine::GameObject* o = Place(R"({"name": "Flag", "components": [{"type": "Image"},
      {"type": "SpriteFrameAnimation", "AutoPlay": true}]})");
  ASSERT_NE(o, nullptr);
  auto* anim = o->GetComponent<SpriteFrameAnimation>();
  Frames(3, kStep);
  // Both calls go back to the first picture, and here there is none to show, so they must cope
  // with an empty list.
  anim->Stop();
  anim->Rewind();
  Frames(3, kStep);
  EXPECT_EQ(anim->mCurFrame, 0);

  // A rate of 0 has no step interval, so even 2.5 s of frames leave the index alone.
  engine::GameObject* still = Animated(R"(, "FPS": 0, "AutoPlay": true)");
  ASSERT_NE(still, nullptr);
  Frames(10, kStep);
  EXPECT_EQ(still->GetComponent<SpriteFrameAnimation>()->mCurFrame, 0);
}

TEST_F(SpriteFrameAnimationTest, NewComponentsStartFromTheEditorDefaults) {
  const SpriteFrameAnimation a;
  EXPECT_EQ(a.mCurFrame, 0);
  EXPECT_EQ(a.mDelta, 0.0f);
  EXPECT_EQ(a.FPS, 5.0f);
  EXPECT_EQ(a.FrameCount(), 0);
  EXPECT_FALSE(a.IsPlaying);
  EXPECT_TRUE(a.Foward);
  EXPECT_FALSE(a.AutoPlay);
  EXPECT_FALSE(a.Loop);
  EXPECT_TRUE(a.onFinish.empty());
}

}  // namespace
}  // namespace tankmerge::test
