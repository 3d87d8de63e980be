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
      {GuiEventType::MouseDown, {100, 60}, {}},
      {GuiEventType::MouseDrag, {80, 70}, {-20, 10}},
      {GuiEventType::MouseDrag, {60, 65}, {-20, -5}},
      {GuiEventType::Repaint, {60, 65}, {}},
      {GuiEventType::MouseUp, {60, 65}, {}},
      {GuiEventType::Repaint, {60, 65}, {}},
  };
  ASSERT_EQ(w->seen.size(), std::size(expected));
  for (size_t i = 0; i < w->seen.size(); ++i) {
    EXPECT_EQ(w->seen[i].type, expected[i].type) << i;
    EXPECT_EQ(w->seen[i].mousePosition, expected[i].position) << i;
    EXPECT_EQ(w->seen[i].delta, expected[i].delta) << i;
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
