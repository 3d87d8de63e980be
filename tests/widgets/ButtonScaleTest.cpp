// Pressed buttons shrink while held and come back on release, through real pointer events.
#include "widgets/ButtonScale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/BoxCollider2D.h"
#include "tests/support/GameFixture.h"
#include "widgets/EventListener.h"

namespace tankmerge::test {
namespace {

using engine::PointerInput;
using engine::Vector3;

class ButtonScaleTest : public GameFixture {
 protected:
  // A button at the canvas centre; without an image only a hit box makes it pressable.
  engine::GameObject* Button(const std::string& scale, const std::string& fields = "",
                             const std::string& extra = "") {
    return Place(R"({"name": "BtnGo", "size": [200, 100], "scale": )" + scale +
                 R"(, "components": [)" + extra + R"({"type": "ButtonScale")" + fields + "}]}");
  }
  static void Down() {
    Pointer(PointerInput::Type::Down, {0, 0});
    Frames(1);
  }
  static void Up() {
    Pointer(PointerInput::Type::Up, {0, 0});
    Frames(1);
  }
  static Vector3 Uniform(float s) { return {s, s, s}; }
};

// Pressing shrinks to minScale in every axis, not to a share of the button's own scale.
TEST_F(ButtonScaleTest, PressingShrinksToMinScaleAndReleasingReturnsToTheOwnScale) {
  struct Case {
    const char* scale;
    std::string fields;
    Vector3 own;
    float minScale;
    int frames;  // of the press time
  };
  const Case cases[] = {
      {"[2, 2, 2]", "", Uniform(2), 0.8f, 12},
      {"[1, 1, 1]", R"(, "minScale": 0.5, "time": 0.5)", Uniform(1), 0.5f, 30},
      {"[1.5, 2, 1]", R"(, "minScale": 1.2, "time": 0.1)", Vector3{1.5f, 2, 1}, 1.2f, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale + c.fields);
    engine::Runtime::Reset();
    warnings.clear();
    engine::GameObject* o = Button(c.scale, c.fields);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const Vector3& scale = o->transform()->localScale;
    Frames(1);

    Down();  // the shrink starts moving in the frame after the press
    Frames(c.frames - 1);
    EXPECT_NE(scale, Uniform(c.minScale));
    Frames(1);
    EXPECT_EQ(scale, Uniform(c.minScale));
    Frames(30);  // held
    EXPECT_EQ(scale, Uniform(c.minScale));

    Up();
    Frames(c.frames - 1);
    EXPECT_NE(scale, c.own);
    Frames(1);
    EXPECT_EQ(scale, c.own);
  }
}

// maxScale is the scale the button has on its first frame, whatever the template wrote into it.
TEST_F(ButtonScaleTest, TheOwnScaleIsReadOnTheFirstFrame) {
  engine::GameObject* o = Button("[1, 1, 1]", R"(, "maxScale": [9, 9, 9])");
  ASSERT_NE(o, nullptr);
  o->transform()->localScale = Uniform(1.5f);
  Frames(1);
  EXPECT_EQ(o->GetComponent<ButtonScale>()->maxScale, Uniform(1.5f));
  Down();
  Frames(20);
  Up();
  Frames(20);
  EXPECT_EQ(o->transform()->localScale, Uniform(1.5f));
}

TEST_F(ButtonScaleTest, ReleasingHalfWayGrowsBackWithoutTheShrinkPullingAgainstIt) {
  engine::GameObject* o = Button("[2, 2, 2]");
  ASSERT_NE(o, nullptr);
  Frames(1);
  Down();
  Frames(3);
  Up();
  float last = o->transform()->localScale.x;
  for (int i = 0; i < 20; ++i) {
    Frames(1);
    EXPECT_GE(o->transform()->localScale.x, last) << "frame " << i;
    last = o->transform()->localScale.x;
  }
  EXPECT_EQ(o->transform()->localScale, Uniform(2));
}

// The first frame adds the hit box the presses come through, and uses one already there.
TEST_F(ButtonScaleTest, TheFirstFrameGivesTheButtonItsHitBox) {
  engine::GameObject* bare = Button("[1, 1, 1]");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->GetComponent<engine::BoxCollider2D>(), nullptr);
  Down();  // the first frame: nothing to press yet
  Up();
  EXPECT_EQ(bare->GetComponents<engine::BoxCollider2D>().size(), 1u);
  Down();
  Frames(12);
  EXPECT_EQ(bare->transform()->localScale, Uniform(0.8f));

  engine::Runtime::Reset();
  engine::GameObject* boxed = Button("[1, 1, 1]", "", R"({"type": "BoxCollider2D"}, )");
  ASSERT_NE(boxed, nullptr);
  Frames(1);
  EXPECT_EQ(boxed->GetComponents<engine::BoxCollider2D>().size(), 1u);
}

// With an image and a hit box of its own the button is hit before its first frame and with the
// hit box off, but it listens only from its first frame on and only while the hit box is on.
TEST_F(ButtonScaleTest, PressesCountFromTheFirstFrameAndWhileTheHitBoxIsOn) {
  engine::GameObject* o =
      Button("[1, 1, 1]", "", R"({"type": "Image"}, {"type": "BoxCollider2D"}, )");
  ASSERT_NE(o, nullptr);
  Down();  // delivered in the first frame, before the button is hooked up
  Frames(20);
  EXPECT_EQ(o->transform()->localScale, Uniform(1));
  Up();

  o->GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
  Down();
  Frames(20);
  EXPECT_EQ(o->transform()->localScale, Uniform(1));
  Up();

  o->GetComponent<engine::BoxCollider2D>()->SetEnabled(true);
  Down();
  Frames(20);
  EXPECT_EQ(o->transform()->localScale, Uniform(0.8f));
}

// A button hidden while held never hears its release; it comes back at its own scale.
TEST_F(ButtonScaleTest, HidingAHeldButtonPutsItBackAtItsOwnScale) {
  engine::GameObject* o = Button("[2, 2, 2]");
  ASSERT_NE(o, nullptr);
  Frames(1);
  Down();
  Frames(4);
  o->SetActive(false);
  Up();
  Frames(20);
  EXPECT_EQ(o->transform()->localScale, Uniform(2));
  o->SetActive(true);
  Frames(1);
  EXPECT_EQ(o->transform()->localScale, Uniform(2));
  Down();
  Frames(12);
  EXPECT_EQ(o->transform()->localScale, Uniform(0.8f));
}

// The presses come through the object's pointer relay, so the button shares it with other users
// and a click on it sounds once, like any relayed click.
TEST_F(ButtonScaleTest, PressesComeThroughTheRelayAndAClickSoundsOnce) {
  engine::GameObject* o = Button("[1, 1, 1]");
  ASSERT_NE(o, nullptr);
  Frames(1);
  auto* relay = o->GetComponent<EventListener>();
  ASSERT_NE(relay, nullptr) << "the first frame gets the object's relay";
  int downs = 0;
  relay->onDown += [&downs](engine::GameObject*) { ++downs; };
  ClearPlays();
  TapAt({0, 0});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"click"}));
  Frames(12);
  EXPECT_EQ(o->transform()->localScale, Uniform(1)) << "released: back at its own scale";

  relay->playSound = false;
  ClearPlays();
  TapAt({0, 0});
  EXPECT_TRUE(Sounds().empty());
}

// Every press-scaling button of the game's windows clicks once per tap.
TEST_F(ButtonScaleTest, TheGamesPressScalingButtonsClickOnce) {
  ASSERT_NE(Boot(), nullptr);
  Frames(1);
  for (const char* path :
       {"//HubBar/BtnJingPai", "//HubBar/BtnSetting", "//SettingUI/Panel/BtnClose"}) {
    SCOPED_TRACE(path);
    Frames(1);
    ClearPlays();
    ASSERT_TRUE(Tap(path));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"click"}));
  }
}

TEST_F(ButtonScaleTest, NewComponentsStartFromTheEditorDefaults) {
  const ButtonScale b;
  EXPECT_EQ(b.minScale, 0.8f);
  EXPECT_EQ(b.maxScale, Uniform(1));
  EXPECT_EQ(b.time, 0.2f);
}

}  // namespace
}  // namespace tankmerge::test
