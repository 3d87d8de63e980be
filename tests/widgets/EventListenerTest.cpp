// The pointer relay: every event kind reaches its callbacks in order, only while the hit box is
// on, and a relayed click plays the common click sound unless that is switched off.
#include "widgets/EventListener.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/ui/BoxCollider2D.h"
#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

using Names = std::vector<std::string>;
using engine::PointerEventData;
using engine::PointerInput;

class EventListenerTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // A slot's tank holder: a 200 x 200 picture with its hit box, at the centre of the canvas.
    // The picture is hit even while the box is off, so the relay itself must drop the events.
    holder = Place(R"({"name": "TankHolder", "size": [200, 200],
        "components": [{"type": "Image"}, {"type": "BoxCollider2D"}]})");
    ASSERT_NE(holder, nullptr);
    relay = EventListener::Get(holder);
  }

  // Every callback of the relay writes its name into the trace.
  void TraceEverything() {
    auto object = [this](const char* name) {
      return [this, name](engine::GameObject* go) {
        trace.push_back(std::string(name) + (go == holder ? "" : " (wrong object)"));
      };
    };
    auto event = [this](const char* name) {
      return [this, name](const PointerEventData&) { trace.push_back(name); };
    };
    relay->onClick = object("onClick");
    relay->onDown = object("onDown");
    relay->onEnter = object("onEnter");
    relay->onExit = object("onExit");
    relay->onUp = object("onUp");
    relay->onSelect = object("onSelect");
    relay->onUpdateSelect = object("onUpdateSelect");
    relay->onPointerClick = event("onPointerClick");
    relay->onPointerDown = event("onPointerDown");
    relay->onPointerEnter = event("onPointerEnter");
    relay->onPointerExit = event("onPointerExit");
    relay->onPointerUp = event("onPointerUp");
    relay->onDrag = event("onDrag");
    relay->onBeginDrag = event("onBeginDrag");
    relay->onEndDrag = event("onEndDrag");
    relay->onBaseSelect = event("onBaseSelect");
    relay->onBaseUpdateSelect = event("onBaseUpdateSelect");
  }

  Names TakeTrace() {
    Names out;
    out.swap(trace);
    return out;
  }

  // One pointer input delivered in its own frame.
  static void Input(PointerInput::Type type, engine::Vector2 world) {
    Pointer(type, world);
    Frames(1);
  }

  engine::GameObject* holder = nullptr;
  EventListener* relay = nullptr;
  Names trace;
};

TEST_F(EventListenerTest, EachPointerEventReachesItsObjectCallbackThenItsEventCallback) {
  TraceEverything();
  Frames(1);
  struct Step {
    const char* what;
    PointerInput::Type type;
    engine::Vector2 at;
    Names expected;
  };
  const std::vector<Step> steps = {
      {"hover in", PointerInput::Type::Move, {0, 0}, {"onEnter", "onPointerEnter"}},
      // The press selects the holder; while selected it hears every frame, this one included.
      {"press",
       PointerInput::Type::Down,
       {0, 0},
       {"onSelect", "onBaseSelect", "onDown", "onPointerDown", "onUpdateSelect",
        "onBaseUpdateSelect"}},
      {"release",
       PointerInput::Type::Up,
       {0, 0},
       {"onUp", "onPointerUp", "onClick", "onPointerClick", "onUpdateSelect",
        "onBaseUpdateSelect"}},
      {"hover out",
       PointerInput::Type::Move,
       {300, 0},
       {"onExit", "onPointerExit", "onUpdateSelect", "onBaseUpdateSelect"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    Input(step.type, step.at);
    EXPECT_EQ(TakeTrace(), step.expected);
  }
  EXPECT_EQ(Sounds(), (Names{"click"}));
}

TEST_F(EventListenerTest, ADragHasNoObjectCallbacksButThePressAndReleaseStillDo) {
  TraceEverything();
  relay->onUpdateSelect = nullptr;
  relay->onBaseUpdateSelect = nullptr;
  relay->onSelect = nullptr;
  relay->onBaseSelect = nullptr;
  std::vector<engine::Vector2> dragDeltas;
  relay->onDrag += [&](const PointerEventData& e) { dragDeltas.push_back(e.delta); };
  Frames(1);

  Input(PointerInput::Type::Down, {0, 0});
  Input(PointerInput::Type::Move, {30, 0});
  Input(PointerInput::Type::Move, {60, 0});
  Input(PointerInput::Type::Up, {60, 0});
  EXPECT_EQ(TakeTrace(),
            (Names{"onEnter", "onPointerEnter", "onDown", "onPointerDown", "onBeginDrag", "onDrag",
                   "onDrag", "onUp", "onPointerUp", "onEndDrag"}));
  ASSERT_EQ(dragDeltas.size(), 2u);
  EXPECT_FLOAT_EQ(dragDeltas[1].x, 30.0f);
  // A drag is no click: no click sound either.
  EXPECT_TRUE(Sounds().empty());
}

TEST_F(EventListenerTest, GetSharesOneRelayPerObject) {
  Names heard;
  relay->onDown += [&](engine::GameObject*) { heard.push_back("first"); };
  EventListener* again = EventListener::Get(holder);
  EXPECT_EQ(again, relay);
  again->onDown += [&](engine::GameObject*) { heard.push_back("second"); };
  Frames(1);
  TapAt({0, 0});
  EXPECT_EQ(heard, (Names{"first", "second"}));
  EXPECT_EQ(holder->GetComponents<EventListener>().size(), 1u);

  // Assigning replaces what the others added.
  heard.clear();
  again->onDown = [&](engine::GameObject*) { heard.push_back("only"); };
  TapAt({0, 0});
  EXPECT_EQ(heard, (Names{"only"}));

  EXPECT_THROW(EventListener::Get(nullptr), std::invalid_argument);
}

TEST_F(EventListenerTest, TheHitBoxSwitchesTheRelayOffAndOnAgain) {
  TraceEverything();
  Frames(1);
  auto* hitBox = holder->GetComponent<engine::BoxCollider2D>();

  hitBox->SetEnabled(false);
  EXPECT_FALSE(relay->EventEnable());
  TapAt({0, 0});
  Input(PointerInput::Type::Down, {0, 0});
  Input(PointerInput::Type::Move, {60, 0});
  Input(PointerInput::Type::Up, {60, 0});
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_TRUE(Sounds().empty());

  hitBox->SetEnabled(true);
  EXPECT_TRUE(relay->EventEnable());
  Input(PointerInput::Type::Move, {300, 0});
  TakeTrace();
  TapAt({0, 0});
  Names heard = TakeTrace();
  EXPECT_NE(std::find(heard.begin(), heard.end(), "onClick"), heard.end());
  EXPECT_EQ(Sounds(), (Names{"click"}));

  // Without any hit box the relay never passes anything on.
  engine::Object::DestroyImmediate(hitBox);
  EXPECT_FALSE(relay->EventEnable());
  TapAt({0, 0});
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_EQ(Sounds(), (Names{"click"}));
}

TEST_F(EventListenerTest, AClickSoundsAfterItsCallbacksUnlessSwitchedOff) {
  struct Case {
    bool playSound;
    bool callbacks;
    Names sounds;
  };
  const std::vector<Case> cases = {
      {true, false, {"click"}},  // no callbacks: the sound still plays
      {true, true, {"click"}},
      {false, true, {}},
  };
  Frames(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "playSound " << c.playSound << ", callbacks " << c.callbacks);
    ClearPlays();
    relay->playSound = c.playSound;
    relay->onClick = nullptr;
    relay->onPointerClick = nullptr;
    Names order;
    if (c.callbacks) {
      // The sound comes after both callbacks.
      relay->onPointerClick = [&](const PointerEventData&) {
        order.push_back("onPointerClick" + std::to_string(Sounds().size()));
      };
      relay->onClick = [&](engine::GameObject*) {
        order.push_back("onClick" + std::to_string(Sounds().size()));
      };
    }
    TapAt({0, 0});
    EXPECT_EQ(Sounds(), c.sounds);
    if (c.callbacks) {
      EXPECT_EQ(order, (Names{"onClick0", "onPointerClick0"}));
    }
  }
}

// A popup closed by a click on its background goes at once; the click still sounds.
TEST_F(EventListenerTest, AClickThatDestroysItsObjectAtOnceStillSounds) {
  bool pointerClickRan = false;
  relay->onClick = [](engine::GameObject* go) { engine::Object::DestroyImmediate(go); };
  relay->onPointerClick = [&](const PointerEventData&) { pointerClickRan = true; };
  Frames(1);
  TapAt({0, 0});
  EXPECT_EQ(engine::Scene::Current().Find("TankHolder"), nullptr);
  EXPECT_FALSE(pointerClickRan);
  EXPECT_EQ(Sounds(), (Names{"click"}));
}

TEST_F(EventListenerTest, ATemplateMayCarryARelayWithItsSoundOff) {
  auto* quiet = Place(R"({"name": "Quiet", "position": [400, 0, 0], "size": [100, 100],
      "components": [{"type": "BoxCollider2D"}, {"type": "EventListener", "playSound": false}]})");
  ASSERT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_FALSE(EventListener::Get(quiet)->playSound);
  Frames(1);
  TapAt({400, 0});
  EXPECT_TRUE(Sounds().empty());
}

}  // namespace
}  // namespace tankmerge::test
