// Redraw: a frame is drawn again only after something that shows changed, whether it was written
// through a setter, a tween or a plain field in a behaviour's update.
#include "engine/core/Redraw.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Transform.h"
#include "engine/input/Gui.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::Probe;
using test::SceneFixture;

class RedrawTest : public SceneFixture {
 public:
  void SetUp() override {
    SceneFixture::SetUp();
    board = scene().CreateGameObject("Board");
    tank = scene().CreateGameObject("Tank", board);
    other = scene().CreateGameObject("Other", board);
    image = tank->AddComponent<Image>();
    label = other->AddComponent<Text>();
    label->text = "120";
    Settle();
  }

  // Takes until nothing is left to report: after changes, within a few calls.
  static bool Settle() {
    for (int i = 0; i < 4; ++i) {
      if (!Redraw::Take()) return true;
    }
    return false;
  }

  GameObject* board = nullptr;
  GameObject* tank = nullptr;
  GameObject* other = nullptr;
  Image* image = nullptr;
  Text* label = nullptr;
};

TEST_F(RedrawTest, EveryChangeThatShowsAsksForOneRedraw) {
  struct Case {
    const char* what;
    std::function<void(RedrawTest&)> change;
  };
  const std::vector<Case> cases = {
      {"local position", [](RedrawTest& t) { t.tank->transform()->localPosition.x += 5; }},
      {"world position",
       [](RedrawTest& t) {
         t.tank->transform()->SetPosition({3, 4, 0});
       }},
      {"turn", [](RedrawTest& t) { t.tank->transform()->localEulerAngles.z = 30; }},
      {"scale",
       [](RedrawTest& t) {
         t.tank->transform()->localScale = {2, 2, 1};
       }},
      {"size", [](RedrawTest& t) { t.tank->transform()->sizeDelta.y = 40; }},
      {"pivot",
       [](RedrawTest& t) {
         t.tank->transform()->pivot = {0, 0};
       }},
      {"switched off", [](RedrawTest& t) { t.tank->SetActive(false); }},
      {"new parent", [](RedrawTest& t) { t.tank->SetParent(nullptr, true); }},
      {"sibling order", [](RedrawTest& t) { t.tank->SetAsLastSibling(); }},
      {"object made", [](RedrawTest& t) { Scene::Current().CreateGameObject("Shell", t.board); }},
      {"object destroyed", [](RedrawTest& t) { Object::DestroyImmediate(t.other); }},
      {"object destroyed at the frame's end",
       [](RedrawTest& t) {
         Object::Destroy(t.other);
         Scene::Current().FlushDestroys();
       }},
      {"picture", [](RedrawTest& t) { t.image->sprite = std::make_shared<Sprite>(); }},
      {"tint",
       [](RedrawTest& t) {
         t.image->color = {1, 0, 0, 1};
       }},
      {"fade", [](RedrawTest& t) { t.image->color.a = 0.5f; }},
      {"fill", [](RedrawTest& t) { t.image->fillAmount = 0.25f; }},
      {"fill direction", [](RedrawTest& t) { t.image->fillMethod = Image::FillMethod::Vertical; }},
      {"image added", [](RedrawTest& t) { t.other->AddComponent<Image>(); }},
      {"text", [](RedrawTest& t) { t.label->text = "121"; }},
      {"text colour",
       [](RedrawTest& t) {
         t.label->color = {1, 1, 0, 1};
       }},
      {"font size", [](RedrawTest& t) { t.label->fontSize = 48; }},
      {"bold", [](RedrawTest& t) { t.label->bold = true; }},
      {"outline", [](RedrawTest& t) { t.label->outline = true; }},
      {"camera", [](RedrawTest& t) { t.board->AddComponent<Camera>(); }},
  };
  for (const Case& c : cases) {
    SetUp();
    EXPECT_FALSE(Redraw::Take()) << c.what << ": nothing changed yet";
    c.change(*this);
    EXPECT_TRUE(Redraw::Take()) << c.what;
    EXPECT_TRUE(Settle()) << c.what << ": asked for, then quiet again";
    TearDown();
  }
}

TEST_F(RedrawTest, WritingTheSameValuesOrRunningQuietFramesAsksForNothing) {
  int updates = 0;
  AddProbe("Watcher", "watcher", board, [&](Probe& p) {
    p.onUpdate = [&](Probe&) {
      ++updates;
      label->text = "120";  // as a polled counter rewrites what it already shows
      tank->transform()->localPosition = {0, 0, 0};
    };
  });
  Frames(2);  // wakes the watcher: new objects
  Settle();
  const int before = updates;
  Frames(30);
  EXPECT_EQ(updates - before, 30);
  EXPECT_FALSE(Redraw::Take());
}

TEST_F(RedrawTest, AChangeUndoneBeforeTheCheckNeedsNoRedraw) {
  tank->transform()->localPosition.x = 10;
  tank->transform()->localPosition.x = 0;
  EXPECT_FALSE(Redraw::Take());
}

TEST_F(RedrawTest, EveryFrameOfATweenShows) {
  Tween::LocalMoveX(tank->transform(), 100, 0.1f);
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    EXPECT_TRUE(Redraw::Take()) << "frame " << i << " of the motion";
  }
  Frames(1);
  EXPECT_TRUE(Settle()) << "still after the motion";
}

TEST_F(RedrawTest, AChangeUndoneWhileAnAnimationRunsIsStillShown) {
  // While many things pulse, only they are looked at; the label changes and changes back
  // meanwhile, and the last frame drawn during the pulse shows the changed label.
  std::vector<Transform*> pulses;
  for (int i = 0; i < 8; ++i) {  // as many as are looked at first
    pulses.push_back(scene().CreateGameObject("Pulse", board)->transform());
  }
  Settle();
  for (int frame = 0; frame < 4; ++frame) {
    for (Transform* p : pulses) p->localScale.x += 0.01f;
    if (frame == 2) label->text = "121";  // drawn in this frame
    EXPECT_TRUE(Redraw::Take());
  }
  label->text = "120";  // the pulse stops, the label goes back
  EXPECT_TRUE(Redraw::Take()) << "the window still shows 121";
  EXPECT_TRUE(Settle());
}

TEST_F(RedrawTest, AmbientDecorationIsToldApartAndHidesNothingElse) {
  // A pulsing button marked ambient, for long enough to be what is looked at first.
  GameObject* button = scene().CreateGameObject("Button", board);
  Redraw::SetAmbient(*button->transform(), true);
  Settle();
  auto pulse = [&] { button->transform()->localScale.x += 0.01f; };
  for (int frame = 0; frame < 4; ++frame) {
    pulse();
    EXPECT_EQ(Redraw::Look(), Redraw::Seen::Ambient) << "frame " << frame;
  }
  // Anything else that changes beside it is a change, whether it was looked at lately or not.
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  for (const Case& c : {Case{"a label", [&] { label->text = "121"; }},
                        Case{"the label again", [&] { label->text = "122"; }},
                        Case{"a tank", [&] { tank->transform()->localPosition.y += 3; }},
                        Case{"a new object", [&] { scene().CreateGameObject("Coin", board); }}}) {
    pulse();
    c.change();
    EXPECT_EQ(Redraw::Look(), Redraw::Seen::Change) << c.what;
    pulse();
    EXPECT_NE(Redraw::Look(), Redraw::Seen::Change) << c.what << ": only the pulse after it";
  }
  // No longer ambient, or gone: its changes are changes like any other, and nothing dangles.
  Redraw::SetAmbient(*button->transform(), false);
  pulse();
  EXPECT_EQ(Redraw::Look(), Redraw::Seen::Change);
  Redraw::SetAmbient(*button->transform(), true);
  Object::DestroyImmediate(button);
  Settle();
  GameObject* next = scene().CreateGameObject("Next", board);
  Settle();
  next->transform()->localScale.x = 2;
  EXPECT_EQ(Redraw::Look(), Redraw::Seen::Change) << "a new object is not the old one's heir";
}

TEST_F(RedrawTest, GuiLabelsAskOnlyWhenTheyDiffer) {
  std::string shown = "Ver 1.0";
  auto pass = [&] { Gui::Label({10, 10, 200, 40}, shown); };
  Gui::RunPasses(pass);
  EXPECT_TRUE(Redraw::Take()) << "a new label";
  Settle();
  Gui::RunPasses(pass);
  EXPECT_FALSE(Redraw::Take()) << "the same label again";
  shown = "Ver 1.1";
  Gui::RunPasses(pass);
  EXPECT_TRUE(Redraw::Take());
  Settle();
  ASSERT_EQ(Gui::Labels().size(), 1u);
  EXPECT_EQ(Gui::Labels()[0].text, "Ver 1.1");
  Gui::RunPasses([] {});
  EXPECT_TRUE(Redraw::Take()) << "the label is gone";
  EXPECT_TRUE(Gui::Labels().empty());
}

}  // namespace
}  // namespace engine
