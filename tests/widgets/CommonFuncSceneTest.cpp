// The scene side of the common helpers: delayed calls on game time that outlive their asker,
// template copies, the colour flicker, text sizing and measuring, and the level condition text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "base/LocalizeType.h"
#include "engine/assets/Templates.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/time/GameTime.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/GameFixture.h"
#include "widgets/CommonFunc.h"

namespace tankmerge::test {
namespace {

// Runs the scene-bound helpers in a live scene, mostly stepped at 1/60 s a frame, and compares
// what they leave on objects, texts and colours with worked values. The fixture places the
// CommonFunc object first, so that the static instance is set, and saves the language, which the
// condition test changes. Delayed calls and flickers need frames to progress, so their tests start
// one, step frames and then look. The font tests use no fixture, and the main scene test boots its
// scene instead of placing the object itself.
class CommonFuncSceneTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // As on the main scene.
    Place(R"({"name": "CommonFunc", "components": [{"type": "CommonFunc"}]})");
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    ASSERT_TRUE(warnings.empty()) << warnings.front();
    savedLanguage = LocalizeType::languageType;
  }
  void TearDown() override {
    // The language is static and outlives the scene. Without this, a later test in the same
    // process would start in the language of the last case.
    LocalizeType::languageType = savedLanguage;
    GameFixture::TearDown();
  }

  LanguageType savedLanguage = LanguageType::Simplified;
};

// ---- Delayed calls ----

TEST_F(CommonFuncSceneTest, TheInstanceIsThereFromTheSceneObjectsCreation) {
  // No frame is stepped between placing the object and this check, so the instance has to be set
  // during creation and not in a first update.
  ASSERT_TRUE(CommonFunc::instance);
  EXPECT_EQ(CommonFunc::instance->gameObject()->name, "CommonFunc");
}

TEST_F(CommonFuncSceneTest, ADelayedCallRunsOnTheFirstFrameItsTimeHasPassedAndNeverWhenAsked) {
  // Delay in seconds, and the frame (of 1/60 s, counted from the asking one) it runs in.
  const std::vector<std::pair<float, int>> cases = {{0.0f, 1},  {-1.0f, 1}, {1.0f / 60, 1},
                                                    {0.02f, 2}, {0.5f, 30}, {2.0f, 120}};
  // A delay is rounded up to whole frames, with one as the minimum: 0.02 s is 1.2 frames and runs
  // in the second, 0.5 s is exactly 30, and zero or negative delays still wait for the next frame.
  for (const auto& [delay, frame] : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << delay);
    Frames(1);  // ask in the middle of a run, not at time 0
    int runs = 0;
    long ranInFrame = -1;
    // Taken before the request, so that the difference from ranInFrame is the number of frames
    // stepped until the call ran.
    const long asked = engine::Time::frameCount();
    CommonFunc::instance->WaitToDo(
        [&] {
          ++runs;
          ranInFrame = engine::Time::frameCount();
        },
        delay);
    // Even a delay of zero must not run the call inside WaitToDo itself.
    EXPECT_EQ(runs, 0);
    // The five frames beyond the due one would expose a call that runs twice.
    Frames(frame + 5);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(ranInFrame - asked, frame);
  }
}

// A window behaviour that asks for a delayed call from its frame update.
class Asker : public engine::Behaviour {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    // std::exchange empties the member before the function is called, so the function runs in one
    // update only and could set a new one while it runs.
    if (onUpdate) std::exchange(onUpdate, {})();
  }
};

TEST_F(CommonFuncSceneTest, ADelayedCallAskedDuringAFrameWaitsForTheNextOne) {
  // Built outside the scene, so that onUpdate is already set when the object takes part in its
  // first frame.
  auto window = engine::GameObject::CreateDetached("Window");
  auto* asker = window->AddComponent<Asker>();
  int runs = 0;
  long askedIn = -1, ranIn = -1;
  asker->onUpdate = [&] {
    askedIn = engine::Time::frameCount();
    CommonFunc::instance->WaitToDo(
        [&] {
          ++runs;
          ranIn = engine::Time::frameCount();
        },
        0.0f);
  };
  // Ownership passes to the scene here. The asker pointer stays usable because the object itself
  // does not move.
  engine::Scene::Current().Attach(std::move(window), nullptr);
  Frames(3);
  EXPECT_EQ(runs, 1);
  // The request came while a frame was already being processed. Running in that same frame would
  // make this difference 0 instead of 1.
  EXPECT_EQ(ranIn, askedIn + 1);
}

TEST_F(CommonFuncSceneTest, ADelayedCallOutlivesTheWindowThatAskedForIt) {
  auto* window = Place(R"({"name": "AdbUI"})");
  // The handle turns false once its object is gone, whereas the raw pointer would dangle by the
  // time the call runs. That is why the closure captures the handle by value.
  engine::Handle<engine::GameObject> windowHandle(window);
  bool ran = false;
  bool windowThere = true;
  CommonFunc::instance->WaitToDo(
      [&, windowHandle] {
        ran = true;
        windowThere = static_cast<bool>(windowHandle);
      },
      0.3f);
  engine::Object::Destroy(window);
  // 0.3 s is 18 frames, so 30 frames cover both the destruction of the window and the delayed
  // call.
  Frames(30);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(windowThere);
}

TEST_F(CommonFuncSceneTest, StopAllDelayedCallsDropsTheWaitingOnesOnly) {
  std::vector<std::string> ran;
  CommonFunc::instance->WaitToDo([&] { ran.push_back("early"); }, 0.1f);
  CommonFunc::instance->WaitToDo([&] { ran.push_back("late"); }, 1.0f);
  // 0.1 s is 6 frames and 1.0 s is 60, so after 12 frames the first call has run and the second is
  // still waiting.
  Frames(12);
  EXPECT_EQ(ran, (std::vector<std::string>{"early"}));
  CommonFunc::instance->StopAllDelayedCalls();
  EXPECT_TRUE(CommonFunc::instance->corList.empty());
  // Twice the 60 frames the dropped call would have needed, so it has had every chance to run if
  // it were still pending.
  Frames(120);
  EXPECT_EQ(ran, (std::vector<std::string>{"early"}));

  // Later calls run as before.
  CommonFunc::instance->WaitToDo([&] { ran.push_back("after"); }, 0.1f);
  Frames(12);
  EXPECT_EQ(ran, (std::vector<std::string>{"early", "after"}));
}

TEST_F(CommonFuncSceneTest, AFailingDelayedCallIsReportedAndTheOthersRun) {
  bool otherRan = false;
  // Both calls fall due in the same frame. The exception has to be caught around the single call,
  // or it would take the second one and the frame loop down with it.
  CommonFunc::instance->WaitToDo([] { throw std::runtime_error("window gone"); }, 0.1f);
  CommonFunc::instance->WaitToDo([&] { otherRan = true; }, 0.1f);
  Frames(12);
  EXPECT_TRUE(otherRan);
  EXPECT_EQ(WarningsWith("window gone").size(), 1u);
  // An empty function is refused at the moment of asking, where the caller can still be found, and
  // not when the delay ends.
  EXPECT_THROW(CommonFunc::instance->WaitToDo({}, 1.0f), std::invalid_argument);
}

// ---- Template copies ----

TEST_F(CommonFuncSceneTest, CreateSceneObjectCopiesATemplateWithItsActiveFlagAtTheGivenPlace) {
  auto* parent = Place(R"({"name": "BulletRoot", "rotation": 10, "scale": [2, 2, 1]})");
  // Position, rotation and scale all differ from the defaults and from the arguments below, so
  // each check can tell a replaced value from a copied one.
  auto bullet = engine::Templates::Parse(R"({"name": "Bullet", "active": false,
      "position": [5, 6, 0], "rotation": 30, "scale": [3, 3, 1],
      "components": [{"type": "Image"}]})",
                                         "Prefabs/Test/Bullet");
  ASSERT_TRUE(bullet);

  engine::GameObject* copy =
      CommonFunc::CreateSceneObject(*bullet, parent, {1, 2, 0}, {0.6f, 0.6f, 1});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->name, "Bullet");
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_NE(copy->GetComponent<engine::Image>(), nullptr);
  const auto* t = copy->transform();
  EXPECT_FLOAT_EQ(t->localPosition.x, 1);
  EXPECT_FLOAT_EQ(t->localPosition.y, 2);
  // The given scale is the local one: it stays 0.6 although the parent is scaled by 2.
  EXPECT_FLOAT_EQ(t->localScale.x, 0.6f);
  // Attached keeping its world rotation: 30 in the world is 20 under a parent turned by 10.
  EXPECT_NEAR(t->localEulerAngles.z, 20.0f, 1e-4);

  // Without a place given, position and scale are reset to 0 and 1 rather than taken from the
  // template's 5, 6 and 3.
  engine::GameObject* plain = CommonFunc::CreateNewOb(*bullet, parent);
  EXPECT_FLOAT_EQ(plain->transform()->localPosition.x, 0);
  EXPECT_FLOAT_EQ(plain->transform()->localPosition.y, 0);
  EXPECT_FLOAT_EQ(plain->transform()->localScale.x, 1);
  EXPECT_NE(plain, copy);
  EXPECT_EQ(parent->childCount(), 2u);

  // A live object copies the same way, active as it is now.
  plain->SetActive(true);
  // The source is now a scene object that is itself a child of the parent. The copy must be a
  // further child, which brings the count to three.
  engine::GameObject* fired = CommonFunc::CreateSceneObject(*plain, parent, {7, 0, 0}, {1, 1, 1});
  ASSERT_NE(fired, nullptr);
  EXPECT_TRUE(fired->activeSelf());
  EXPECT_NE(fired->GetComponent<engine::Image>(), nullptr);
  EXPECT_FLOAT_EQ(fired->transform()->localPosition.x, 7);
  EXPECT_EQ(parent->childCount(), 3u);
}

// ---- Flicker ----

// The red channel, frame by frame, of an image flickering between red 1 and red 0.
std::vector<float> Flicker(engine::Image* img, int times, int frames) {
  CommonFunc::ImgFlicker(img, {1, 1, 1, 1}, {0, 1, 1, 1}, 0.1f, times);
  std::vector<float> reds;
  for (int i = 0; i < frames; ++i) {
    // Stepped one frame at a time, so that the colour can be read after each of them.
    engine::Runtime::Frame(1.0f / 60);
    reds.push_back(img->color.r);
  }
  return reds;
}

// How many runs the colour makes in one direction before it turns.
int Legs(const std::vector<float>& reds, float start) {
  int legs = 0, direction = 0;
  // Beginning with the colour before the first frame makes the very first change count as a leg.
  float last = start;
  for (float r : reds) {
    // Equal readings give 0 and do not end a leg. From 1, the reds 0.5, 0.5, 0 make one leg, while
    // 0.5, 0, 0.5 make two.
    int d = r < last ? -1 : r > last ? 1 : 0;
    if (d != 0 && d != direction) {
      ++legs;
      direction = d;
    }
    last = r;
  }
  return legs;
}

TEST_F(CommonFuncSceneTest, ImgFlickerRunsTimesPlusOneTweensAndEndsByTheirCount) {
  struct Case {
    int times;
    int legs;
    float endRed;
  };
  // Red 1 is `from`, red 0 is `to`: even times end on `to`, odd ones on `from`.
  const std::vector<Case> cases = {{0, 1, 0.0f}, {1, 2, 1.0f}, {3, 4, 1.0f}, {4, 5, 0.0f}};
  // With times 3 there are four tweens, 1 to 0 to 1 to 0 to 1, hence four legs and a final red of
  // 1. With times 0 the single tween ends on 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "times " << c.times);
    auto* img = Place(R"({"name": "Light", "components": [{"type": "Image"}]})")
                    ->GetComponent<engine::Image>();
    // The longest case has five tweens of 0.1 s, 30 frames in all, so 120 frames leave each
    // flicker finished before its last red is read.
    std::vector<float> reds = Flicker(img, c.times, 120);
    EXPECT_EQ(Legs(reds, 1.0f), c.legs);
    EXPECT_FLOAT_EQ(reds.back(), c.endRed);
  }
}

TEST_F(CommonFuncSceneTest, ImgFlickerStartsFromThePresentColourNotFromTheFromColour) {
  auto* img = Place(R"({"name": "Light", "components": [{"type": "Image"}]})")
                  ->GetComponent<engine::Image>();
  // Half red lies between the two colours. A flicker that first jumped to the from colour would
  // still be above 0.5 after one of its six frames.
  img->color = {0.5f, 1, 1, 1};
  CommonFunc::ImgFlicker(img, {1, 1, 1, 1}, {0, 1, 1, 1}, 0.1f, 0);
  Frames(1);
  EXPECT_LT(img->color.r, 0.5f);
}

TEST_F(CommonFuncSceneTest, AFlickeringImageThatGoesAwayEndsTheFlickerQuietly) {
  auto* light = Place(R"({"name": "Light", "components": [{"type": "Image"}]})");
  CommonFunc::ImgFlicker(light->GetComponent<engine::Image>(), {1, 1, 1, 1}, {0, 1, 1, 1}, 0.1f, 5);
  // Three frames are half of the first of six tweens, so the image is destroyed while the flicker
  // is still changing it.
  Frames(3);
  engine::Object::Destroy(light);
  Frames(60);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  // A null image is accepted as well. There is no result to read, so the check is that the call
  // and the following frames get through.
  CommonFunc::ImgFlicker(nullptr, {1, 1, 1, 1}, {0, 1, 1, 1}, 0.1f, 2);
  Frames(30);
}

// ---- Text sizing ----

TEST_F(CommonFuncSceneTest, RefreshTxtSizesOneAxisOfTheTextsObjectNow) {
  auto savedMeasure = engine::ContentSizeFitter::measure;
  // Replaces the static measuring hook with a fixed size, so that the expected numbers do not
  // depend on fonts. It is put back at the end because it outlives the test.
  engine::ContentSizeFitter::measure = [](const engine::Text&) { return engine::Vector2{321, 54}; };
  auto* label = Place(R"({"name": "Label", "size": [10, 10], "components": [
      {"type": "Text", "text": "+5"}]})");
  auto* fitter = label->AddComponent<engine::ContentSizeFitter>();
  auto* text = label->GetComponent<engine::Text>();
  auto* rect = label->transform();

  CommonFunc::RefreshTxt(text);
  CommonFunc::RefreshTxtV(text);
  EXPECT_FLOAT_EQ(rect->sizeDelta.x, 10);  // the fitter fits neither axis
  EXPECT_FLOAT_EQ(rect->sizeDelta.y, 10);

  fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  // No frame runs between the call and the checks, so the size has to change within the call. The
  // height staying at 10 shows that RefreshTxt leaves the vertical axis to RefreshTxtV.
  CommonFunc::RefreshTxt(text);
  EXPECT_FLOAT_EQ(rect->sizeDelta.x, 321);
  EXPECT_FLOAT_EQ(rect->sizeDelta.y, 10);
  CommonFunc::RefreshTxtV(text);
  EXPECT_FLOAT_EQ(rect->sizeDelta.y, 54);

  // A null text is accepted and ignored.
  CommonFunc::RefreshTxt(nullptr);
  engine::ContentSizeFitter::measure = savedMeasure;
}

// ---- Text measuring ----

TEST(CommonFuncFontTest, LatinTextIsMeasuredWithArialsMetricMatch) {
  // Advances of Arial (and Liberation Sans) in units of 1/2048 em, at 100 pixels: each within a
  // pixel of hinting.
  const std::vector<std::pair<std::string, double>> cases = {{"W", 1933}, {"i", 455},  {"A", 1366},
                                                             {"m", 1706}, {"0", 1139}, {" ", 569}};
  for (const auto& [text, units] : cases) {
    SCOPED_TRACE(text);
    // For W this is 1933 * 100 / 2048, about 94.4 pixels. The tolerance covers rounding to whole
    // pixels.
    EXPECT_NEAR(CommonFunc::GetFontlen(text, 100), units * 100 / 2048, 1.0);
  }
  // Ten digits come to about 556.2 pixels, and the tolerance grows to one pixel for each digit.
  EXPECT_NEAR(CommonFunc::GetFontlen("0123456789", 100), 1139.0 * 1000 / 2048, 10.0);
}

TEST(CommonFuncFontTest, ChineseTextIsMeasuredWithTheCjkFont) {
  // Arial has no Chinese: its missing-glyph box would be narrower than a full em.
  EXPECT_EQ(CommonFunc::GetFontlen("中", 40), 40);
  EXPECT_EQ(CommonFunc::GetFontlen("枚钻石", 40), 120);
  // The font is chosen character by character, so a mixed text is as wide as its parts measured
  // separately.
  EXPECT_EQ(CommonFunc::GetFontlen("和A", 40),
            CommonFunc::GetFontlen("和", 40) + CommonFunc::GetFontlen("A", 40));
}

TEST(CommonFuncFontTest, WidthsAddUpAndGrowWithTheTextAndTheSize) {
  const int ab = CommonFunc::GetFontlen("ab", 30);
  const int abc = CommonFunc::GetFontlen("abc", 30);
  EXPECT_GT(ab, 0);
  EXPECT_GT(abc, ab);
  // Widths are plain sums of the single characters, with no kerning between neighbours.
  // GetLimitFontlen's expected cuts below rely on the same additivity.
  EXPECT_EQ(abc, ab + CommonFunc::GetFontlen("c", 30));
  EXPECT_GT(CommonFunc::GetFontlen("abc", 60), abc);
  EXPECT_EQ(CommonFunc::GetFontlen("", 30), 0);
  EXPECT_EQ(CommonFunc::GetFontlen("abc", 0), 0);
}

TEST(CommonFuncFontTest, GetLimitFontlenKeepsTheLongestBeginningNarrowerThanTheLimit) {
  const int a = CommonFunc::GetFontlen("坦", 40);
  const std::string text = "坦克大战";  // four characters of one width
  const int whole = CommonFunc::GetFontlen(text, 40);
  ASSERT_EQ(whole, 4 * a);
  // The limit, and what is kept: a character is kept while the width so far stays below it.
  const std::vector<std::pair<int, std::string>> cases = {{0, ""},
                                                          {a, ""},
                                                          {a + 1, "坦"},
                                                          {2 * a, "坦"},
                                                          {3 * a, "坦克"},
                                                          {3 * a + 1, "坦克大"},
                                                          {100000, "坦克大战"}};
  // The comparison is strict: three characters measure exactly 3 * a, so that limit keeps two of
  // them and one pixel more keeps the third.
  for (const auto& [limit, kept] : cases) {
    SCOPED_TRACE(limit);
    // Starts at a value no text can measure, so the check on len also proves that it was written
    // when nothing is kept.
    int len = -1;
    EXPECT_EQ(CommonFunc::GetLimitFontlen(text, 40, limit, len), kept);
    // The output is the width of the uncut text, whatever the limit.
    EXPECT_EQ(len, whole);
  }
}

// ---- Level conditions ----

TEST_F(CommonFuncSceneTest, GetLevelConditionDescDescribesTheConditionsInOrder) {
  const std::string red = "<color=#9A0707>", end = "</color>";
  struct Case {
    LanguageType language;
    std::string condition;
    std::string desc;
  };
  const std::vector<Case> cases = {
      {LanguageType::Simplified, "[Gold:10#Power:5]",
       red + "10" + end + "枚钻石和" + red + "5" + end + "枚钻石"},
      {LanguageType::Simplified, "[Gem:1#EvilVal:-2]",
       red + "1" + end + "枚钻石和" + red + "-2" + end + "枚钻石"},
      // An unknown condition adds nothing, but the joiner before it stays.
      {LanguageType::Simplified, "[Gold:2#Speed:1]", red + "2" + end + "枚钻石和"},
      {LanguageType::Simplified, "[Speed:1#Gold:2]", red + "2" + end + "枚钻石"},
      {LanguageType::Simplified, "", ""},
      {LanguageType::Traditional, "[Gold:3]", red + "3" + end + "枚鑽石"},
      {LanguageType::English, "[Gold:10#Power:5]",
       red + " 10 " + end + " diamondsand" + red + " 5 " + end + " diamonds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.condition);
    // The texts are looked up in the language set at the time of the call, so switching the static
    // is enough and no scene reload is needed.
    LocalizeType::languageType = c.language;
    EXPECT_EQ(CommonFunc::GetLevelConditionDesc(c.condition), c.desc);
  }
  // An unknown name is passed over silently, but a value that is no integer throws. The warnings
  // check after it confirms that neither case is logged.
  EXPECT_THROW(CommonFunc::GetLevelConditionDesc("[Gold:ten]"), CommonFunc::ParseError);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// The main scene carries the behaviour, so delayed calls work from the first frame of a run.
class CommonFuncMainSceneTest : public GameFixture {};

TEST_F(CommonFuncMainSceneTest, TheMainSceneCarriesTheInstanceFromItsCreation) {
  // This fixture places no CommonFunc object of its own, so the instance checked next can only
  // come from what Boot loads.
  ASSERT_NE(Boot(), nullptr);
  ASSERT_TRUE(CommonFunc::instance);
  bool ran = false;
  CommonFunc::instance->WaitToDo([&] { ran = true; }, 0.8f);
  Step(0.8f);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
}  // namespace tankmerge::test
