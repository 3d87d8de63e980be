// The editor-placed tweens on frames: runs and their counts, repeats, back-and-forth legs and
// what a disable followed by an enable does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Redraw.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/GameFixture.h"
#include "widgets/TweenColor.h"
#include "widgets/TweenPosition.h"
#include "widgets/TweenRotate.h"
#include "widgets/TweenScale.h"

namespace tankmerge::test {
namespace {

using engine::Color;
using engine::Vector3;
using nlohmann::json;

// Frames of one second and of half a second.
constexpr int kSecond = 60;
// Frames run at 1/60 s unless a length is given, so counts of frames stand for exact times in
// these tests.
constexpr int kHalf = 30;

// A root object carrying the component of `type` with the given fields, placed as `placement`
// says ("position", "scale", ...) and with any extra components before it.
json Node(const std::string& type, json fields, json placement = json::object(),
          json extra = json::array()) {
  // The placement is the base object, and the name and components are written over it. The tween
  // is appended last, which ColourNode uses to list its image and text ahead of it.
  json node = placement;
  node["name"] = "Mover";
  fields["type"] = type;
  extra.push_back(fields);
  node["components"] = extra;
  return node;
}

// The move, rotate and scale tests share the property table below and read values straight from
// the transform. The colour tests have their own node builder and count runs by watching the
// colour. Frames are counted exactly, so many checks sit on the very frame where a leg or delay
// ends.
class TweenComponentsTest : public GameFixture {};

// --- move, rotate and scale -----------------------------------------------------------------

struct PropertyCase {
  const char* type;
  const char* placementKey;  // how a template sets the property
  std::function<Vector3(const engine::Transform&)> read;
};

// The back-and-forth test picks position and scale by index 0 and 1, so the order matters.
// Rotation stays last because its back-and-forth mode follows other rules and has its own test.
const PropertyCase kProperties[] = {
    {"TweenPosition", "position", [](const engine::Transform& t) { return t.localPosition; }},
    {"TweenScale", "scale", [](const engine::Transform& t) { return t.localScale; }},
    {"TweenRotate", "rotation", [](const engine::Transform& t) { return t.localEulerAngles; }},
};

// These must match the JSON pair below, since templates are built from one and results compared
// with the other. The ends differ on every axis, as ExpectBetween needs.
const Vector3 kFrom{10, 20, 30};
const Vector3 kTo{40, 50, 60};
const json kFromJson = {10, 20, 30};
const json kToJson = {40, 50, 60};

// Strictly on the way from a to b in every axis.
void ExpectBetween(Vector3 v, Vector3 a, Vector3 b) {
  // The bounds are strict, so a value still resting on either end fails. Taking the smaller and
  // larger end lets the same check serve legs that run downwards.
  EXPECT_GT(v.x, std::fmin(a.x, b.x));
  EXPECT_LT(v.x, std::fmax(a.x, b.x));
  EXPECT_GT(v.y, std::fmin(a.y, b.y));
  EXPECT_LT(v.y, std::fmax(a.y, b.y));
  EXPECT_GT(v.z, std::fmin(a.z, b.z));
  EXPECT_LT(v.z, std::fmax(a.z, b.z));
}

TEST_F(TweenComponentsTest, EnablingJumpsToFromWaitsTheDelayAndEndsOnToOnce) {
  for (const auto& c : kProperties) {
    SCOPED_TRACE(c.type);
    engine::Runtime::Reset();
    warnings.clear();
    // The object is placed at 1, 2, 3, away from `from`, so the jump on enable shows before any
    // frame has run.
    engine::GameObject* o =
        Place(Node(c.type, {{"from", kFromJson}, {"to", kToJson}, {"delay", 0.5}, {"duration", 1}},
                   {{c.placementKey, {1, 2, 3}}})
                  .dump());
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const auto& t = *o->transform();
    EXPECT_EQ(c.read(t), kFrom);
    // The delay of 0.5 s is exactly these 30 frames, and the value has not moved yet on the last
    // of them.
    Frames(kHalf);
    EXPECT_EQ(c.read(t), kFrom);
    Frames(kHalf);
    ExpectBetween(c.read(t), kFrom, kTo);
    // Frame 90 is the delay plus the whole duration, so the end value must be exact.
    Frames(kHalf);
    EXPECT_EQ(c.read(t), kTo);
    // Long enough for another delay and run, had one been started.
    Frames(3 * kSecond);
    EXPECT_EQ(c.read(t), kTo);
  }
}

TEST_F(TweenComponentsTest, RepeatJumpsBackToFromAtTheEndOfEachRunForEver) {
  for (const auto& c : kProperties) {
    SCOPED_TRACE(c.type);
    engine::Runtime::Reset();
    engine::GameObject* o = Place(
        Node(c.type, {{"from", kFromJson}, {"to", kToJson}, {"duration", 1}, {"isRepeat", true}})
            .dump());
    ASSERT_NE(o, nullptr);
    const auto& t = *o->transform();
    for (int run = 0; run < 5; ++run) {
      SCOPED_TRACE(run);
      Frames(kSecond - 1);
      Vector3 nearlyThere = c.read(t);
      // After 59 of 60 frames a constant speed would still be 30 / 60 = 0.5 short, so this
      // tolerance also needs the tween to slow down towards its end.
      EXPECT_NEAR(nearlyThere.x, kTo.x, 0.05f);
      // The run ends and the next one starts within this frame, so `to` itself is never seen
      // between frames.
      Frames(1);
      EXPECT_EQ(c.read(t), kFrom);
    }
  }
}

TEST_F(TweenComponentsTest, DisablingStopsWhereItIsAndTheNextEnableStartsOverFromFrom) {
  for (const auto& c : kProperties) {
    SCOPED_TRACE(c.type);
    engine::Runtime::Reset();
    engine::GameObject* o =
        Place(Node(c.type, {{"from", kFromJson}, {"to", kToJson}, {"duration", 1}}).dump());
    ASSERT_NE(o, nullptr);
    const auto& t = *o->transform();
    Frames(kHalf);
    o->SetActive(false);
    const Vector3 stopped = c.read(t);
    ExpectBetween(stopped, kFrom, kTo);
    // Twice the duration passes, so a tween still running would have reached `to`.
    Frames(2 * kSecond);
    EXPECT_EQ(c.read(t), stopped);

    o->SetActive(true);
    // The jump comes with the enable itself, before a frame runs.
    EXPECT_EQ(c.read(t), kFrom);
    Frames(kSecond);
    EXPECT_EQ(c.read(t), kTo);
  }
}

// A tween that runs for as long as its object is enabled is decoration, which a calm window may
// show at a lower frame rate; a single run is not, and neither is the object once disabled.
TEST_F(TweenComponentsTest, EndlessTweensAreAmbientDecorationAndSingleRunsAreNot) {
  struct Case {
    const char* what;
    json fields;
    bool ambient;
  };
  const Case cases[] = {
      {"one run", {{"from", kFromJson}, {"to", kToJson}, {"duration", 1}}, false},
      {"repeat", {{"from", kFromJson}, {"to", kToJson}, {"duration", 1}, {"isRepeat", true}}, true},
      {"back and forth", {{"to", kToJson}, {"isPingPong", true}, {"pingPongSpeed", 1}}, true},
  };
  const auto expected = [](bool ambient) {
    return ambient ? engine::Redraw::Seen::Ambient : engine::Redraw::Seen::Change;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Runtime::Reset();
    engine::GameObject* o = Place(Node("TweenScale", c.fields).dump());
    ASSERT_NE(o, nullptr);
    // Lets the changes from placing the object pass before anything is measured.
    Frames(2);
    // The result is dropped. The call only makes the next Look report what happened after it, here
    // a single frame of the tween.
    engine::Redraw::Look();
    Frames(1);
    EXPECT_EQ(engine::Redraw::Look(), expected(c.ambient));
    o->SetActive(false);
    o->SetActive(true);
    engine::Redraw::Look();
    // Only the component is switched off and the object stays active. The scale change made by
    // hand must then count as an ordinary change, even for the endless tweens.
    o->GetComponent<TweenScale>()->SetEnabled(false);
    o->transform()->localScale.x += 1;
    EXPECT_EQ(engine::Redraw::Look(), engine::Redraw::Seen::Change) << "disabled";
  }
}

// Position and scale go back and forth from where they stand, each leg pingPongSpeed seconds
// (0 meaning one), never waiting and never using duration.
TEST_F(TweenComponentsTest, PingPongLegsLastPingPongSpeedAndStartWhereThePropertyIs) {
  struct Case {
    const PropertyCase& property;
    float pingPongSpeed;
    int legFrames;
  };
  const Case cases[] = {
      {kProperties[0], 0.0f, kSecond},
      {kProperties[0], 0.5f, kHalf},
      {kProperties[1], 0.0f, kSecond},
      {kProperties[1], 2.0f, 2 * kSecond},
  };
  // Lies outside the range from `from` to `to`, so a first leg that began at `from` would be
  // noticed.
  const Vector3 standing{5, 5, 5};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.property.type) + " pingPongSpeed " +
                 std::to_string(c.pingPongSpeed));
    engine::Runtime::Reset();
    // With a delay of 7 s or a duration of 9 s in use, no leg could end on the frames checked
    // below.
    engine::GameObject* o = Place(Node(c.property.type,
                                       {{"from", kFromJson},
                                        {"to", kToJson},
                                        {"delay", 7},
                                        {"duration", 9},
                                        {"isPingPong", true},
                                        {"pingPongSpeed", c.pingPongSpeed}},
                                       {{c.property.placementKey, {5, 5, 5}}})
                                      .dump());
    ASSERT_NE(o, nullptr);
    const auto& t = *o->transform();
    EXPECT_EQ(c.property.read(t), standing);
    Frames(c.legFrames / 2);
    ExpectBetween(c.property.read(t), standing, kTo);
    Frames(c.legFrames - c.legFrames / 2);
    EXPECT_EQ(c.property.read(t), kTo);
    // The second leg returns to `from`, not to the 5, 5, 5 where the object stood at first.
    Frames(c.legFrames);
    EXPECT_EQ(c.property.read(t), kFrom);
    Frames(c.legFrames);
    EXPECT_EQ(c.property.read(t), kTo);

    // Stopped on the way back; the next enable heads for `to` again from there.
    Frames(c.legFrames / 2);
    o->SetActive(false);
    const Vector3 stopped = c.property.read(t);
    ExpectBetween(stopped, kFrom, kTo);
    Frames(2 * c.legFrames);
    EXPECT_EQ(c.property.read(t), stopped);
    o->SetActive(true);
    EXPECT_EQ(c.property.read(t), stopped);
    // The distance left is shorter now, but the leg still takes its full time.
    Frames(c.legFrames);
    EXPECT_EQ(c.property.read(t), kTo);
  }
}

TEST_F(TweenComponentsTest, PlayPingPongStartsTheBackAndForthFromCode) {
  engine::GameObject* o = Place(Node("TweenScale", {{"pingPongSpeed", 0.5}}).dump());
  ASSERT_NE(o, nullptr);
  auto* scale = o->GetComponent<TweenScale>();
  ASSERT_NE(scale, nullptr);
  Frames(1);  // the run of the defaults, from 0 to 0, is under way
  // Without this the default run would go on writing the scale and compete with the new one.
  scale->Kill();
  o->transform()->localScale = {1, 1, 1};
  scale->PlayPingPong({1, 1, 1}, {2, 2, 2});
  // A pingPongSpeed of 0.5 makes each leg 30 frames, so the two checks fall on the ends of the
  // first two legs.
  Frames(kHalf);
  EXPECT_EQ(o->transform()->localScale, (Vector3{2, 2, 2}));
  Frames(kHalf);
  EXPECT_EQ(o->transform()->localScale, (Vector3{1, 1, 1}));
}

// The rotation jumps to `from` in back-and-forth mode too, and every leg waits `delay` and lasts
// `duration`.
TEST_F(TweenComponentsTest, RotatePingPongJumpsToFromAndWaitsTheDelayBeforeEachLeg) {
  engine::GameObject* o = Place(Node("TweenRotate",
                                     {{"from", {0, 0, 10}},
                                      {"to", {0, 0, 90}},
                                      {"delay", 0.5},
                                      {"duration", 1},
                                      {"isPingPong", true}},
                                     {{"rotation", 45}})
                                    .dump());
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  const auto& angles = o->transform()->localEulerAngles;
  const Vector3 from{0, 0, 10}, to{0, 0, 90};
  EXPECT_EQ(angles, from);
  for (int leg = 0; leg < 3; ++leg) {
    SCOPED_TRACE(leg);
    // Even legs run from `from` to `to` and odd legs run back.
    const Vector3 start = leg % 2 == 0 ? from : to;
    const Vector3 end = leg % 2 == 0 ? to : from;
    // Each leg takes 90 frames, split here as 29 + 30 + 31. The first check is one frame before
    // the delay ends, the second is well into the turn, and the third is on its last frame.
    Frames(kHalf - 1);
    EXPECT_EQ(angles, start);
    Frames(kHalf);
    EXPECT_GT(std::fabs(angles.z - start.z), 1.0f);
    Frames(kHalf + 1);
    EXPECT_EQ(angles, end);
  }
  // Three legs leave the rotation at `to`, and these frames are the fourth leg's delay. The enable
  // must therefore jump back to `from` again.
  Frames(kHalf);
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(angles, from);
}

TEST_F(TweenComponentsTest, RotateTurnsTheShortWayRound) {
  // From 350 to 10 the short way is 20 degrees up through 360, and the long way is 340 degrees
  // down.
  engine::GameObject* o = Place(
      Node("TweenRotate", {{"from", {0, 0, 350}}, {"to", {0, 0, 10}}, {"duration", 1}}).dump());
  ASSERT_NE(o, nullptr);
  for (int i = 0; i < kSecond; ++i) {
    Frames(1);
    // Brings the angle into 0 to 360 whether the tween counts past 360 or below 0: 370 becomes 10
    // and -5 becomes 355.
    const float z = std::fmod(o->transform()->localEulerAngles.z + 360.0f, 360.0f);
    ASSERT_TRUE(z >= 349.999f || z <= 10.001f) << "frame " << i << ": " << z;
  }
  EXPECT_NEAR(std::fmod(o->transform()->localEulerAngles.z, 360.0f), 10.0f, 1e-3f);
}

// --- colour -------------------------------------------------------------------------------------

const Color kRed{1, 0, 0, 1};
// Parsed from the same text the template uses, so its alpha can be compared exactly.
const Color kBlue = *Color::FromHex("#0000FF80");

// Counts the runs that start within the next `frames` frames: each begins by setting `from`.
int RunStarts(const engine::Graphic& g, int frames) {
  // A run that already began on enable counts as the first. After that only a change from another
  // colour to `from` counts, so a delay spent resting on `from` is not counted twice.
  bool wasFrom = g.color == kRed;
  int starts = wasFrom ? 1 : 0;
  for (int i = 0; i < frames; ++i) {
    // Steps one frame at a time, since a start that falls between two looks would be missed.
    engine::Runtime::Frame(1.0f / 60);
    const bool isFrom = g.color == kRed;
    if (isFrom && !wasFrom) ++starts;
    wasFrom = isFrom;
  }
  return starts;
}

json ColourNode(json fields, bool image, bool text) {
  // These two colours must stay equal to kRed and kBlue, which RunStarts and the tests compare
  // with.
  fields["from"] = "#FF0000";
  fields["to"] = "#0000FF80";
  json extra = json::array();
  if (image) extra.push_back({{"type", "Image"}});
  if (text) extra.push_back({{"type", "Text"}, {"text", "Go"}});
  return Node("TweenColor", fields, json::object(), extra);
}

TEST_F(TweenComponentsTest, ColourPlaysItsRunsOnTheImageAndTheTextTheFirstTime) {
  struct Case {
    const char* name;
    bool image, text;
    float times;
    bool isRepeat;
    int frames;
    int runs;
  };
  // Three runs of 0.5 s need only 1.5 of the 4 seconds, so an extra run would show. The repeat
  // case covers 170 frames with a start every 30, at 0, 30, 60, 90, 120 and 150, which makes 6.
  const Case cases[] = {
      {"image, three runs", true, false, 3, false, 4 * kSecond, 3},
      {"text, two runs", false, true, 2, false, 4 * kSecond, 2},
      {"image and text, three runs", true, true, 3, false, 4 * kSecond, 3},
      {"no runs asked: the enable still plays one", true, false, 0, false, 4 * kSecond, 1},
      {"repeat, over 2.8 seconds", true, true, 1, true, 2 * kSecond + 50, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Runtime::Reset();
    warnings.clear();
    engine::GameObject* o =
        Place(ColourNode({{"duration", 0.5}, {"times", c.times}, {"isRepeat", c.isRepeat}}, c.image,
                         c.text)
                  .dump());
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    // With both present the runs are counted on the image, and the text is checked by its final
    // colour.
    const engine::Graphic* g = o->GetComponent<engine::Image>();
    if (!g) g = o->GetComponent<engine::Text>();
    EXPECT_EQ(RunStarts(*g, c.frames), c.runs);
    // The repeat case is in the middle of a run here, so it has no final colour to check.
    if (!c.isRepeat) {
      EXPECT_EQ(g->color, kBlue);
      if (auto* text = o->GetComponent<engine::Text>()) {
        EXPECT_EQ(text->color, kBlue);
      }
    }
  }
}

// With an image and a text, each run's two tweens end together; only one new run may follow.
TEST_F(TweenComponentsTest, ColourRepeatOnImageAndTextKeepsOneRunGoing) {
  engine::GameObject* o =
      Place(ColourNode({{"duration", 0.25}, {"isRepeat", true}}, true, true).dump());
  ASSERT_NE(o, nullptr);
  // A run takes 15 frames, so this is 10 full runs and 5 frames of the next. If each of the two
  // ending tweens started a new run, the active count would be above 2 by now.
  Frames(10 * 15 + 5);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 2u);
}

TEST_F(TweenComponentsTest, ColourPlaysOneRunPerLaterEnableUntilItsTimesAreReset) {
  engine::GameObject* o = Place(ColourNode({{"duration", 0.5}, {"times", 3}}, true, false).dump());
  ASSERT_NE(o, nullptr);
  const auto& image = *o->GetComponent<engine::Image>();
  EXPECT_EQ(RunStarts(image, 3 * kSecond), 3);

  for (int enable = 0; enable < 2; ++enable) {
    SCOPED_TRACE(enable);
    o->SetActive(false);
    o->SetActive(true);
    // The three runs were used up by the first enable, so each later one plays a single run. Its
    // start is seen at once, because the enable has already set `from`.
    EXPECT_EQ(RunStarts(image, 3 * kSecond), 1);
    EXPECT_EQ(image.color, kBlue);
  }

  auto* tween = o->GetComponent<TweenColor>();
  // The reset alone starts nothing here; the enable after it plays the three runs.
  tween->ResetTimes();
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(RunStarts(image, 3 * kSecond), 3);
}

TEST_F(TweenComponentsTest, ColourWaitsTheDelayOnFromAndADisableLeavesItMidway) {
  engine::GameObject* o =
      Place(ColourNode({{"delay", 0.5}, {"duration", 1}, {"times", 2}}, true, false).dump());
  ASSERT_NE(o, nullptr);
  const auto& image = *o->GetComponent<engine::Image>();
  EXPECT_EQ(image.color, kRed);
  Frames(kHalf);
  EXPECT_EQ(image.color, kRed);
  // This reaches frame 90, where the first run ends and the second sets `from` in the same frame.
  Frames(kSecond);
  EXPECT_EQ(image.color, kRed);  // the second run waits its delay on `from` again
  Frames(kHalf - 1);
  EXPECT_EQ(image.color, kRed);
  // The second delay ends at frame 120, so the disable at frame 149 catches the colour about
  // halfway through its second.
  Frames(kHalf);
  o->SetActive(false);
  const Color stopped = image.color;
  EXPECT_GT(stopped.r, 0.0f);
  EXPECT_LT(stopped.r, 1.0f);
  Frames(2 * kSecond);
  EXPECT_EQ(image.color, stopped);
}

TEST_F(TweenComponentsTest, TemplatesSetEveryFieldByItsName) {
  engine::GameObject* o = Place(R"({"name": "Deco", "components": [
      {"type": "TweenColor", "from": [0.1, 0.2, 0.3, 0.4], "to": "#FFFFFF", "delay": 0.25,
       "duration": 2, "times": 4, "isImg": false, "isRepeat": true},
      {"type": "TweenPosition", "from": [1, 2], "to": [3, 4, 5], "delay": 1, "duration": 2,
       "isRepeat": true, "isPingPong": true, "pingPongSpeed": 3},
      {"type": "TweenRotate", "from": [0, 0, 5], "to": [0, 0, 6], "delay": 1, "duration": 2,
       "isRepeat": true, "isPingPong": false},
      {"type": "TweenScale", "from": 2, "to": [3, 3, 3], "pingPongSpeed": 0.5}]})");
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  const auto& colour = *o->GetComponent<TweenColor>();
  EXPECT_EQ(colour.from, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(colour.to, (Color{1, 1, 1, 1}));
  EXPECT_EQ(colour.delay, 0.25f);
  EXPECT_EQ(colour.duration, 2.0f);
  EXPECT_EQ(colour.times, 4.0f);
  // The working count already equals the template's `times` after loading, before any frame.
  EXPECT_EQ(colour._times, 4.0f);
  EXPECT_FALSE(colour.isImg);
  EXPECT_TRUE(colour.isRepeat);
  const auto& position = *o->GetComponent<TweenPosition>();
  // Two numbers fill x and y and leave z at 0.
  EXPECT_EQ(position.from, (Vector3{1, 2, 0}));
  EXPECT_EQ(position.to, (Vector3{3, 4, 5}));
  EXPECT_EQ(position.delay, 1.0f);
  EXPECT_EQ(position.duration, 2.0f);
  EXPECT_TRUE(position.isRepeat);
  EXPECT_TRUE(position.isPingPong);
  EXPECT_EQ(position.pingPongSpeed, 3.0f);
  const auto& rotate = *o->GetComponent<TweenRotate>();
  EXPECT_EQ(rotate.from, (Vector3{0, 0, 5}));
  EXPECT_TRUE(rotate.isRepeat);
  EXPECT_FALSE(rotate.isPingPong);
  const auto& scale = *o->GetComponent<TweenScale>();
  // A single number fills all three axes.
  EXPECT_EQ(scale.from, (Vector3{2, 2, 2}));
  EXPECT_EQ(scale.pingPongSpeed, 0.5f);
}

TEST_F(TweenComponentsTest, NewComponentsStartFromTheEditorDefaults) {
  const TweenColor colour;
  EXPECT_EQ(colour.from, (Color{0, 0, 0, 0}));
  EXPECT_EQ(colour.to, (Color{0, 0, 0, 0}));
  EXPECT_EQ(colour.delay, 0.0f);
  EXPECT_EQ(colour.duration, 1.0f);
  EXPECT_EQ(colour.times, 1.0f);
  EXPECT_TRUE(colour.isImg);
  EXPECT_FALSE(colour.isRepeat);
  const TweenPosition position;
  const TweenRotate rotate;
  const TweenScale scale;
  // The three types share these fields through their base, so one loop checks them all. The speed
  // of the back-and-forth legs is not read through the base and is checked after the loop.
  for (const TransformTween* t :
       {static_cast<const TransformTween*>(&position), static_cast<const TransformTween*>(&rotate),
        static_cast<const TransformTween*>(&scale)}) {
    EXPECT_EQ(t->from, (Vector3{0, 0, 0}));
    EXPECT_EQ(t->to, (Vector3{0, 0, 0}));
    EXPECT_EQ(t->delay, 0.0f);
    EXPECT_EQ(t->duration, 1.0f);
    EXPECT_FALSE(t->isRepeat);
    EXPECT_FALSE(t->isPingPong);
  }
  EXPECT_EQ(position.pingPongSpeed, 0.0f);
  EXPECT_EQ(scale.pingPongSpeed, 0.0f);
}

TEST_F(TweenComponentsTest, ABadFieldValueIsReportedWithTheTemplateAndTheRestLoads) {
  engine::GameObject* o = Place(R"({"name": "Deco", "components": [
      {"type": "TweenPosition", "from": "left", "to": [3, 4, 5], "duration": 2}]})");
  ASSERT_NE(o, nullptr);
  // Exactly one warning: the bad field must not make the valid ones beside it report anything.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Prefabs/Test/Component"), std::string::npos) << warnings[0];
  EXPECT_NE(warnings[0].find("from"), std::string::npos) << warnings[0];
  const auto& position = *o->GetComponent<TweenPosition>();
  EXPECT_EQ(position.to, (Vector3{3, 4, 5}));
  EXPECT_EQ(position.duration, 2.0f);
}

}  // namespace
}  // namespace tankmerge::test
