// Pointer events as the game's drag and drop, buttons and relays rely on them: what is hit, who
// receives each event, when a press becomes a drag, and what survives a handler that destroys
// its own object.
#include "engine/input/EventSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/ui/Text.h"
#include "tests/engine/input/PointerFixture.h"

namespace engine {
namespace {

using test::ClickOnly;
using test::Lines;
using test::PointerFixture;
using test::Receiver;

// Checks which objects lie under a point, then how presses, drags, hovering and selection turn
// into callbacks, and last what happens when handlers destroy their object or throw. Gestures are
// given in world positions, and the receivers' trace is compared after each one. Hit testing comes
// first because the event tests build on it: an event starts at the nearest object hit and walks
// up through the parents to a receiver.
class RaycastTest : public PointerFixture {};

TEST_F(RaycastTest, NearestFirstIsDrawOrderAndSkipsWhatCannotBeHit) {
  GameObject* board = Box("Board", nullptr, {0, 0}, {600, 600});
  GameObject* stage1 = Box("TankStage1", board, {0, 0}, {200, 200});
  Box("Tank", stage1, {0, 0}, {100, 100});
  // Shifted by 20, it covers x -80..120 while the first slot covers -100..100. That leaves a strip
  // at x -90 where only the first slot and the board are hit.
  GameObject* stage2 = Box("TankStage2", board, {20, 0}, {200, 200});
  // A label over the slot that is not a raycast target does not hide what is under it.
  GameObject* label = scene().CreateGameObject("Label", stage2);
  label->AddComponent<Text>()->text = "3";
  GameObject* hidden = Box("Hidden", board, {0, 0});
  // Switching off the parent must also take UnderHidden out of the hits, although that child's own
  // flag stays on.
  hidden->SetActive(false);
  Box("UnderHidden", hidden, {0, 0});
  GameObject* ghost = Box("Ghost", board, {0, 0});
  // Still drawn and active, but its picture no longer counts for hits, so Ghost is missing from
  // the lists below although it covers the centre.
  ghost->GetComponent<Image>()->raycastTarget = false;
  GameObject* switchedOff = scene().CreateGameObject("SwitchedOff", board);
  switchedOff->AddComponent<BoxCollider2D>()->SetEnabled(false);
  // A later root draws over the whole board; a hit box needs no picture.
  GameObject* dragRoot = scene().CreateGameObject("DragRoot");
  dragRoot->AddComponent<BoxCollider2D>();

  // A later sibling beats an earlier one together with everything under it, so TankStage2 comes
  // before Tank. Within one branch the child comes before its parent.
  EXPECT_EQ(HitNames({0, 0}), (Lines{"DragRoot", "TankStage2", "Tank", "TankStage1", "Board"}));
  EXPECT_EQ(HitNames({-90, 0}), (Lines{"TankStage1", "Board"}))
      << "outside the later sibling, the tank and the root's 100 x 100 box";
  EXPECT_EQ(HitNames({290, 290}), (Lines{"Board"}));
  EXPECT_EQ(HitNames({301, 0}), Lines{});

  // The depths tell the same order: higher is nearer.
  auto hits = EventSystem::Instance().RaycastAll(ScreenAt({0, 0}));
  // Strictly greater: two hits sharing a depth would leave their order open.
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_GT(hits[i - 1].depth, hits[i].depth);

  // Sibling order is draw order: moving the first slot last puts it over the second.
  stage1->SetAsLastSibling();
  EXPECT_EQ(HitNames({0, 0}), (Lines{"DragRoot", "Tank", "TankStage1", "TankStage2", "Board"}));
}

TEST_F(RaycastTest, HitAreasFollowPlacementAndTheHitBox) {
  GameObject* parent = scene().CreateGameObject("Parent");
  parent->transform()->localPosition = {100, 0, 0};
  parent->transform()->localScale = {2, 2, 1};
  Box("Scaled", parent, {0, 0}, {100, 100});  // covers world x 0..200 and y -100..100

  GameObject* turned = Box("Turned", nullptr, {-300, 0}, {200, 20});
  turned->transform()->localEulerAngles.z = 90;  // now 20 wide and 200 tall

  GameObject* pivoted = Box("Pivoted", nullptr, {-300, -500}, {100, 100});
  pivoted->transform()->pivot = {0, 0};  // spans x -300..-200 and y -500..-400

  GameObject* offsetBox = scene().CreateGameObject("OffsetBox");
  offsetBox->transform()->localPosition = {0, 500, 0};
  auto* box = offsetBox->AddComponent<BoxCollider2D>();
  box->size = Vector2{40, 40};
  box->offset = {100, 0};  // covers x 80..120 around y 500, outside its own 100 x 100 rect

  GameObject* flat = Box("Flat", nullptr, {0, -500});
  // Zero width leaves no area to hit, so even its own centre, (0, -500), must give nothing.
  flat->transform()->localScale = {0, 1, 1};

  struct Case {
    Vector2 world;
    Lines hits;
  };
  // The points are picked to fail if a transform is ignored. At (190, 90) an unscaled box, x
  // 50..150, would be missed; (-350, 0) lies inside Turned only before its turn; (-310, -450)
  // would hit Pivoted if its pivot were central; (0, 500) is where OffsetBox stands, but its hit
  // box has moved away.
  const Case cases[] = {
      {{190, 90}, {"Scaled"}}, {{210, 0}, {}},
      {{-5, 0}, {}},           {{-300, 90}, {"Turned"}},
      {{-350, 0}, {}},         {{-290, -410}, {"Pivoted"}},
      {{-310, -450}, {}},      {{110, 510}, {"OffsetBox"}},
      {{0, 500}, {}},          {{0, -500}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HitNames(c.world), c.hits) << "at " << c.world.x << ", " << c.world.y;
  }
}

class PointerEventTest : public PointerFixture {};

TEST_F(PointerEventTest, DownUpAndClickWalkUpToTheNearestReceiverOfEachKind) {
  GameObject* slot = Box("Slot", nullptr, {0, 0}, {300, 300});
  Receiver* slotReceiver = AddReceiver(slot, "slot");
  // Holder has no receiver, so the events have to climb two levels, from Picture past Holder to
  // Slot.
  GameObject* holder = scene().CreateGameObject("Holder", slot);
  GameObject* picture = Box("Picture", holder, {0, 0});
  // The button face handles clicks only: down and up still go to the slot above it.
  GameObject* face = Box("Face", nullptr, {500, 0});
  Receiver* faceParent = AddReceiver(face, "faceParent");
  GameObject* faceChild = Box("FaceChild", face, {0, 0});
  faceChild->AddComponent<ClickOnly>()->label = "face";

  Tap({0, 0});
  EXPECT_EQ(TakeTrace(),
            (Lines{"slot.Enter", "slot.Select", "slot.Down", "slot.Up", "slot.Click"}));
  // The click is the slot's latest event at this point. It has to be read before the next tap,
  // which adds slot.Exit and slot.Deselect to the same list.
  const PointerEventData& click = slotReceiver->events.back();
  EXPECT_EQ(click.rawPointerPress.get(), picture) << "the object hit, before walking up";
  EXPECT_EQ(click.pointerPress.get(), slot);
  EXPECT_EQ(click.position, ScreenAt({0, 0}));

  // The click stops at FaceChild while enter, select, down and up climb on to Face: each kind of
  // event looks for its own receiver. The old object is left and deselected before the new one is
  // entered and selected.
  Tap({500, 0});
  EXPECT_EQ(TakeTrace(),
            (Lines{"slot.Exit", "faceParent.Enter", "slot.Deselect", "faceParent.Select",
                   "faceParent.Down", "faceParent.Up", "face.Click"}));
  (void)faceParent;
}

TEST_F(PointerEventTest, ClickNeedsTheReleaseOverTheReceiverThatWasPressed) {
  GameObject* left = Box("Left", nullptr, {-200, 0});
  AddReceiver(left, "left");
  GameObject* right = Box("Right", nullptr, {200, 0});
  right->AddComponent<ClickOnly>()->label = "right";
  GameObject* big = Box("Big", nullptr, {0, 500}, {400, 100});
  big->AddComponent<ClickOnly>()->label = "big";

  Down({-200, 0});
  // The pointer moves first, so left.Exit comes before left.Up. Right handles clicks but was never
  // pressed, so it stays silent.
  Up({200, 0});
  EXPECT_EQ(TakeTrace(), (Lines{"left.Enter", "left.Select", "left.Down", "left.Exit", "left.Up"}))
      << "released elsewhere: up goes to the pressed receiver, no click anywhere";

  // Without a drag receiver a press may wander inside its receiver and still click.
  Down({-150, 500});
  // The pointer travels 300 pixels, far past the drag limit, but Big has only a click handler.
  // With no one to take a drag, the press stays a click.
  MoveTo({150, 500});
  Up({150, 500});
  EXPECT_EQ(TakeTrace(), (Lines{"left.Deselect", "big.Click"}));
}

TEST_F(PointerEventTest, APressBecomesADragAtTenPixels) {
  struct Case {
    float distance;
    bool drags;
  };
  for (Case c : {Case{9, false}, Case{9.9f, false}, Case{10, true}, Case{11, true}}) {
    // Clears the pointer state and the selection along with the scene. Without it, later cases
    // would not begin with slot.Enter and slot.Select.
    Runtime::Reset();
    GameObject* slot = Box("Slot", nullptr, {0, 0}, {300, 300});
    AddReceiver(slot, "slot");
    TakeTrace();
    Down({0, 0});
    // 0.6 and 0.8 are the sides of a triangle with a longest side of 1. For 10 the pointer moves
    // (6, 8): neither axis reaches the limit, the length does. Exactly 10 already drags.
    MoveTo({c.distance * 0.6f, c.distance * 0.8f});  // diagonal: the distance counts, not an axis
    Up({c.distance * 0.6f, c.distance * 0.8f});
    // Past the limit the click is replaced by a drag, and the release sends Up before EndDrag.
    Lines expected = c.drags
                         ? Lines{"slot.Enter", "slot.Select", "slot.Down",   "slot.BeginDrag",
                                 "slot.Drag",  "slot.Up",     "slot.EndDrag"}
                         : Lines{"slot.Enter", "slot.Select", "slot.Down", "slot.Up", "slot.Click"};
    EXPECT_EQ(TakeTrace(), expected) << "moved " << c.distance << " px";
  }
}

TEST_F(PointerEventTest, DragSequenceCarriesPressPositionPositionAndDelta) {
  GameObject* root = scene().CreateGameObject("Window");
  AddReceiver(root, "window");  // nearer receivers below take the drag first
  GameObject* slot = Box("TankStage1", root, {0, 0}, {300, 300});
  Receiver* slotReceiver = AddReceiver(slot, "slot");
  GameObject* tank = Box("Tank", slot, {0, 0});
  GameObject* target = Box("TankStage2", root, {400, 0}, {300, 300});

  Down({0, 0});
  MoveTo({5, 0});
  // The move to 5 was too short to drag. This one crosses the limit and sends BeginDrag and Drag
  // together, both at 12.
  MoveTo({12, 0});
  MoveTo({12, 0});  // no movement: no drag event
  MoveTo({400, 30});
  Up({410, 30});
  Lines trace = TakeTrace();
  // Hovering goes on during a drag: the slot is left before the second Drag arrives. The window
  // gets no Exit because TankStage2, now under the pointer, is its child too.
  EXPECT_EQ(trace,
            (Lines{"slot.Enter", "window.Enter", "slot.Select", "slot.Down", "slot.BeginDrag",
                   "slot.Drag", "slot.Exit", "slot.Drag", "slot.Up", "slot.EndDrag"}));

  // The slot's events: enter, select, down, begin, drag, exit, drag, up, end.
  ASSERT_EQ(slotReceiver->events.size(), 9u);
  const auto& begin = slotReceiver->events[3];
  EXPECT_EQ(begin.pressPosition, ScreenAt({0, 0}));
  EXPECT_EQ(begin.position, ScreenAt({12, 0}));
  EXPECT_TRUE(begin.dragging);
  EXPECT_EQ(begin.pointerDrag.get(), slot);
  EXPECT_EQ(begin.rawPointerPress.get(), tank);
  // The delta counts from the previous pointer position, not from the press: 12 - 5 = 7, although
  // the drag began 12 pixels from where it was pressed.
  const auto& firstDrag = slotReceiver->events[4];
  EXPECT_EQ(firstDrag.delta, (Vector2{7, 0}));
  // Measured from the last move: 400 - 12 = 388 across and 30 up. The repeated move to 12 changed
  // nothing.
  const auto& secondDrag = slotReceiver->events[6];
  EXPECT_EQ(secondDrag.position, ScreenAt({400, 30}));
  EXPECT_EQ(secondDrag.delta, (Vector2{388, 30}));
  // The end carries the release point, 410, not the 400 of the last drag event.
  const auto& end = slotReceiver->events[8];
  EXPECT_EQ(end.position, ScreenAt({410, 30}));
  EXPECT_EQ(end.pointerEnter.get(), target) << "the drop sees what is under the pointer";
  EXPECT_FALSE(EventSystem::Instance().IsPressed());
}

TEST_F(PointerEventTest, EnterAndExitFollowThePointerThroughTheChainOfObjects) {
  GameObject* row = Box("Row", nullptr, {0, 0}, {600, 200});
  AddReceiver(row, "row");
  GameObject* a = Box("A", row, {-150, 0});
  AddReceiver(a, "a");
  GameObject* b = Box("B", row, {150, 0});
  AddReceiver(b, "b");
  GameObject* plain = Box("Plain", row, {0, 0}, {50, 50});  // no receiver of its own

  MoveTo({-150, 0});
  EXPECT_EQ(TakeTrace(), (Lines{"a.Enter", "row.Enter"})) << "deepest first";
  MoveTo({-140, 0});
  EXPECT_EQ(TakeTrace(), Lines{}) << "still over A";
  MoveTo({150, 0});
  EXPECT_EQ(TakeTrace(), (Lines{"a.Exit", "b.Enter"})) << "the row is never left";
  // Plain covers x -25..25 inside the row and has no receiver, so b is left, nothing new is
  // entered and the row stays entered.
  MoveTo({0, 0});
  EXPECT_EQ(TakeTrace(), (Lines{"b.Exit"}));
  MoveTo({0, 500});
  EXPECT_EQ(TakeTrace(), (Lines{"row.Exit"}));

  // A finger enters on its press and leaves everything when lifted.
  EventSystem::Instance().QueuePointer({PointerInput::Type::Down, 3, ScreenAt({150, 0}), true});
  EventSystem::Instance().QueuePointer({PointerInput::Type::Up, 3, ScreenAt({150, 0}), true});
  // Both inputs wait in the queue and are handled in order within this one frame, so a tap shorter
  // than a frame still gives a full press, click and exit.
  Runtime::Frame(test::kFrame);
  EXPECT_EQ(TakeTrace(), (Lines{"b.Enter", "row.Enter", "b.Select", "b.Down", "b.Up", "b.Click",
                                "b.Exit", "row.Exit"}));
  (void)plain;
}

TEST_F(PointerEventTest, SelectionChangesOnlyWhenAPressSelectsSomethingElse) {
  GameObject* a = Box("A", nullptr, {-200, 0});
  Receiver* ra = AddReceiver(a, "a");
  // The selected object gets this callback in every frame, so it is traced only on request to keep
  // the other traces short.
  ra->traceUpdateSelected = true;
  // Has no receiver: pressing it selects nothing, which must clear the old selection.
  Box("Background", nullptr, {0, 500});

  Tap({-200, 0});
  Lines trace = TakeTrace();
  // Counts one line instead of comparing the whole trace, because the frames run by the tap may
  // add UpdateSelected lines.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.Select"), 1);
  EXPECT_EQ(EventSystem::Instance().currentSelectedGameObject(), a);
  test::SceneFixture::Frames(3);
  EXPECT_EQ(TakeTrace(), (Lines{"a.UpdateSelected", "a.UpdateSelected", "a.UpdateSelected"}));

  Tap({-200, 0});
  trace = TakeTrace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.Select"), 0) << "already selected";

  Tap({0, 500});
  trace = TakeTrace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "a.Deselect"), 1);
  EXPECT_EQ(EventSystem::Instance().currentSelectedGameObject(), nullptr);
  test::SceneFixture::Frames(2);
  EXPECT_EQ(TakeTrace(), Lines{});
}

TEST_F(PointerEventTest, DisabledBehavioursDoNotReceiveAndTheWalkGoesOnUp) {
  GameObject* parent = Box("Parent", nullptr, {0, 0}, {300, 300});
  AddReceiver(parent, "parent");
  GameObject* child = Box("Child", parent, {0, 0});
  Receiver* off = AddReceiver(child, "child");
  // Only the behaviour is off. The child's picture is still what the pointer hits, and the walk up
  // from there passes the disabled receiver.
  off->SetEnabled(false);

  Tap({0, 0});
  EXPECT_EQ(TakeTrace(),
            (Lines{"parent.Enter", "parent.Select", "parent.Down", "parent.Up", "parent.Click"}));
}

class HandlerSafetyTest : public PointerFixture {};

TEST_F(HandlerSafetyTest, AHandlerDestroyingItsObjectEndsThatGestureQuietly) {
  struct Case {
    const char* destroyIn;
    Lines expected;
  };
  // Each expected trace ends with the callback that destroys the slot: no Exit, Deselect, EndDrag
  // or Click may follow. The Up case has two Drag lines because both moves are finished by then.
  const Case cases[] = {
      {"Down", {"slot.Enter", "slot.Select", "slot.Down"}},
      {"Up",
       {"slot.Enter", "slot.Select", "slot.Down", "slot.BeginDrag", "slot.Drag", "slot.Drag",
        "slot.Up"}},
      {"BeginDrag", {"slot.Enter", "slot.Select", "slot.Down", "slot.BeginDrag"}},
      {"Drag", {"slot.Enter", "slot.Select", "slot.Down", "slot.BeginDrag", "slot.Drag"}},
  };
  for (const Case& c : cases) {
    Runtime::Reset();
    GameObject* slot = Box("Slot", nullptr, {0, 0}, {300, 300});
    Receiver* r = AddReceiver(slot, "slot");
    Box("Tank", slot, {0, 0});
    std::string when = c.destroyIn;
    r->then = [when](Receiver& self, const std::string& what) {
      // Destroys the object while the event system is still inside its callback, so nothing may
      // touch self after this line.
      if (what == when) Object::DestroyImmediate(self.gameObject());
    };
    TakeTrace();
    Down({0, 0});
    // 20 pixels pass the limit, giving BeginDrag and the first Drag; the move to 40 gives the
    // second.
    MoveTo({20, 0});
    MoveTo({40, 0});
    Up({40, 0});
    EXPECT_EQ(TakeTrace(), c.expected) << "destroyed in " << c.destroyIn;
    EXPECT_EQ(scene().Find("Slot"), nullptr);
    // The next gesture finds nothing and nothing breaks.
    Tap({0, 0});
    EXPECT_EQ(TakeTrace(), Lines{});
  }
}

TEST_F(HandlerSafetyTest, AClickThatDestroysAtTheEndOfTheFrameAndAThrowingHandler) {
  GameObject* popup = Box("Popup", nullptr, {0, 0}, {300, 300});
  Receiver* thrower = AddReceiver(popup, "thrower");
  // Two receivers on one object, the throwing one added first, so the closer gets its click only
  // if the exception is held back between them.
  Receiver* closer = AddReceiver(popup, "closer");
  thrower->then = [](Receiver&, const std::string& what) {
    if (what == "Click") throw std::runtime_error("broken handler");
  };
  closer->then = [](Receiver& self, const std::string& what) {
    // Destroy waits for the end of the frame, so the popup stays whole while its click is being
    // handed out.
    if (what == "Click") Object::Destroy(self.gameObject());
  };
  Tap({0, 0});
  Lines trace = TakeTrace();
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "closer.Click"), 1)
      << "the second receiver still runs after the first threw";
  // The exception turns into a single warning that names its message, the callback and the object.
  // Rewording that warning has to keep all three parts.
  EXPECT_EQ(WarningsWith({"broken handler", "OnPointerClick", "Popup"}).size(), 1u);
  EXPECT_EQ(scene().Find("Popup"), nullptr) << "gone at the end of the frame of the click";
}

TEST_F(HandlerSafetyTest, AReleaseWithoutPressAndASecondPressAreHarmless) {
  GameObject* slot = Box("Slot", nullptr, {0, 0}, {300, 300});
  AddReceiver(slot, "slot");
  // A release with nothing pressed only places the pointer over the slot: Enter, but neither Up
  // nor Click.
  Up({0, 0});
  EXPECT_EQ(TakeTrace(), (Lines{"slot.Enter"}));
  Down({0, 0});
  // Finishing the first press includes its click, so Up and Click come before the second Down.
  // Select appears once, as the slot stays selected throughout.
  Down({0, 0});  // the up was lost: the first press is released before the second
  Up({0, 0});
  EXPECT_EQ(TakeTrace(), (Lines{"slot.Select", "slot.Down", "slot.Up", "slot.Click", "slot.Down",
                                "slot.Up", "slot.Click"}));
}

}  // namespace
}  // namespace engine
