// The immediate-mode GUI stream the level pages' swipe reads, and the label pass the watermark
// draws in.
#include "engine/input/Gui.h"

#include <gtest/gtest.h>

#include "tests/engine/input/PointerFixture.h"

namespace engine {
namespace {

using test::PointerFixture;

// Writes down every GUI event it sees and draws one label in every pass.
class GuiWatcher : public Behaviour {
 public:
  std::vector<GuiEvent> seen;
  void OnGUI() override {
    seen.push_back(Gui::CurrentEvent());
    Gui::Label({10, 20, 200, 80}, "Tap", GuiStyle{30, true});
  }
};

class GuiTest : public PointerFixture {
 protected:
  GuiWatcher* Watcher() {
    GameObject* o = scene().CreateGameObject("Watcher");
    auto* w = o->AddComponent<GuiWatcher>();
    Frames(1);  // first frame callbacks before it takes part
    w->seen.clear();
    return w;
  }
  static void Pointer(PointerInput::Type type, Vector2 screen, int id = 0) {
    EventSystem::Instance().QueuePointer({type, id, screen});
  }
};

// At half the canvas's size, one screen pixel is two GUI (canvas) pixels.
TEST_F(GuiTest, PointerInputBecomesMouseEventsInTopLeftCoordinatesThenOneRepaint) {
  Screen::SetSize(540, 960);
  GuiWatcher* w = Watcher();
  Pointer(PointerInput::Type::Down, {100, 900});
  Pointer(PointerInput::Type::Move, {80, 890});
  Pointer(PointerInput::Type::Move, {60, 895});
  Frames(1);
  Pointer(PointerInput::Type::Up, {60, 895});
  Frames(1);

  struct Expected {
    GuiEventType type;
    Vector2 position, delta;
  };
  const Expected expected[] = {
      {GuiEventType::MouseDown, {200, 120}, {}},
      {GuiEventType::MouseDrag, {160, 140}, {-40, 20}},
      {GuiEventType::MouseDrag, {120, 130}, {-40, -10}},
      {GuiEventType::Repaint, {120, 130}, {}},
      {GuiEventType::MouseUp, {120, 130}, {}},
      {GuiEventType::Repaint, {120, 130}, {}},
  };
  ASSERT_EQ(w->seen.size(), std::size(expected));
  for (size_t i = 0; i < w->seen.size(); ++i) {
    EXPECT_EQ(w->seen[i].type, expected[i].type) << i;
    EXPECT_EQ(w->seen[i].mousePosition, expected[i].position) << i;
    EXPECT_EQ(w->seen[i].delta, expected[i].delta) << i;
  }
}

// The GUI's screen is the canvas whatever the window's shape: the bars lie outside it.
TEST_F(GuiTest, GuiCoordinatesAreTheCanvasAtEveryScreenShape) {
  struct Case {
    int w, h;
    Vector2 screen, gui;
  };
  const Case cases[] = {
      {1080, 1920, {0, 1920}, {0, 0}},
      {1080, 1920, {1080, 0}, {1080, 1920}},
      // Bars left and right: the canvas is 506.25 wide from x = 346.875, at 0.46875.
      {1200, 900, {346.875f, 900}, {0, 0}},
      {1200, 900, {600, 450}, {540, 960}},
      {1200, 900, {100, 450}, {-526.667f, 960}},
      // Bars top and bottom: 500 wide and 888.89 tall from y = 155.56.
      {500, 1200, {0, 1044.444f}, {0, 0}},
      {500, 1200, {250, 600}, {540, 960}},
      {500, 1200, {250, 1150}, {540, -228}},
      // Full screen on a landscape monitor.
      {1920, 1080, {960, 0}, {540, 1920}},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_EQ(Gui::ScreenSize(), (Vector2{1080, 1920})) << at;
    const Vector2 gui = Gui::FromScreen(c.screen);
    EXPECT_NEAR(gui.x, c.gui.x, 0.01f) << at;
    EXPECT_NEAR(gui.y, c.gui.y, 0.01f) << at;
  }
}

TEST_F(GuiTest, OnlyTheFirstPressedPointerFeedsTheGui) {
  GuiWatcher* w = Watcher();
  Pointer(PointerInput::Type::Down, {100, 100}, 0);
  Pointer(PointerInput::Type::Down, {500, 500}, 1);
  Pointer(PointerInput::Type::Move, {520, 500}, 1);
  Pointer(PointerInput::Type::Up, {520, 500}, 1);
  Pointer(PointerInput::Type::Up, {100, 100}, 0);
  // With the first released, the next press of any pointer leads.
  Pointer(PointerInput::Type::Down, {300, 300}, 1);
  Frames(1);
  std::vector<GuiEventType> types;
  for (const auto& e : w->seen) types.push_back(e.type);
  EXPECT_EQ(types, (std::vector<GuiEventType>{GuiEventType::MouseDown, GuiEventType::MouseUp,
                                              GuiEventType::MouseDown, GuiEventType::Repaint}));
  EXPECT_EQ(w->seen[2].mousePosition, (Vector2{300, 1920 - 300}));
}

TEST_F(GuiTest, LabelsAreKeptFromTheRepaintPassOnly) {
  Watcher();
  Pointer(PointerInput::Type::Down, {100, 100});
  Pointer(PointerInput::Type::Move, {150, 100});
  Frames(1);
  ASSERT_EQ(Gui::Labels().size(), 1u) << "three passes ran, one of them a repaint";
  EXPECT_EQ(Gui::Labels()[0].text, "Tap");
  EXPECT_EQ(Gui::Labels()[0].style.fontSize, 30);
  EXPECT_TRUE(Gui::Labels()[0].style.italic);
  Gui::Label({0, 0, 10, 10}, "outside a pass");
  EXPECT_EQ(Gui::Labels().size(), 1u);
  Frames(1);
  EXPECT_EQ(Gui::Labels().size(), 1u) << "each repaint starts afresh";
}

}  // namespace
}  // namespace engine
