// The scene tree: paths, sibling order, re-parenting and the placement maths that drag handlers
// and hit tests lean on.
#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "tests/engine/CaseName.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::SceneFixture;

// Gives the names in sibling order, so one comparison checks both which children there are and how
// they are ordered.
std::vector<std::string> ChildNames(const GameObject& o) {
  std::vector<std::string> names;
  for (const auto& c : o.children()) names.push_back(c->name);
  return names;
}

// Compares each axis within 0.001, since turns go through sines and cosines and do not land
// exactly on round numbers. The text says which check failed.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class HierarchyTest : public SceneFixture {};

TEST_F(HierarchyTest, PathsFindObjectsFromTheRootAndByNameDepthFirst) {
  GameObject* main = scene().CreateGameObject("Main");
  GameObject* gameUi = scene().CreateGameObject("GameUI", main);
  GameObject* uiLayer = scene().CreateGameObject("UILayer", gameUi);
  GameObject* deepWindow = scene().CreateGameObject("Window", uiLayer);
  // A shallower object of the same name after the branch: depth first finds the deep one.
  GameObject* shallowWindow = scene().CreateGameObject("Window", main);
  GameObject* other = scene().CreateGameObject("Other");
  GameObject* otherChild = scene().CreateGameObject("Child", other);
  // Made inactive to show that lookup goes by the tree alone and ignores the active state.
  otherChild->SetActive(false);

  EXPECT_EQ(uiLayer->Path(), "Main/GameUI/UILayer");
  EXPECT_EQ(main->Path(), "Main");
  EXPECT_EQ(scene().Find("Main/GameUI/UILayer"), uiLayer);
  EXPECT_EQ(scene().Find(deepWindow->Path()), deepWindow);
  EXPECT_EQ(scene().Find("Main/Window"), shallowWindow);
  EXPECT_EQ(scene().Find("Main"), main);
  EXPECT_EQ(scene().Find("Other/Child"), otherChild) << "inactive objects are found too";
  // A leading "//" searches for the name at any depth. The walk finishes Main's first child,
  // GameUI, before it reaches the later child Window, so the deeper one wins.
  EXPECT_EQ(scene().Find("//Window"), deepWindow);
  EXPECT_EQ(scene().Find("//Child"), otherChild);
  EXPECT_EQ(scene().Find("//UILayer"), uiLayer);
  // A path below the name: the first object of that name that has it.
  GameObject* badge = scene().CreateGameObject("Badge", shallowWindow);
  EXPECT_EQ(scene().Find("//Window/Badge"), badge) << "the deep window has no Badge";
  // Only the first name may lie at any depth; the names after it must follow as direct children,
  // step by step.
  EXPECT_EQ(scene().Find("//GameUI/UILayer/Window"), deepWindow);
  EXPECT_EQ(scene().Find("//Window/Nope"), nullptr);
  EXPECT_EQ(main->Find("GameUI/UILayer/Window"), deepWindow);
  EXPECT_EQ(gameUi->Find("UILayer"), uiLayer);

  // A plain path starts at a root and may skip no level: "GameUI" is not a root, and
  // "Main/GameUI/Window" leaves out UILayer.
  for (const char* missing : {"Main/Nope", "Nope", "Main/GameUI/Window", "//Nope", "GameUI"}) {
    EXPECT_EQ(scene().Find(missing), nullptr) << missing;
  }
  EXPECT_EQ(main->Find("UILayer"), nullptr) << "a relative path starts at the children";
}

TEST_F(HierarchyTest, SiblingOrderMovesOneChildAndKeepsTheOthersInOrder) {
  GameObject* parent = scene().CreateGameObject("Parent");
  GameObject* a = scene().CreateGameObject("A", parent);
  GameObject* b = scene().CreateGameObject("B", parent);
  GameObject* c = scene().CreateGameObject("C", parent);
  using Names = std::vector<std::string>;
  EXPECT_EQ(ChildNames(*parent), (Names{"A", "B", "C"}));
  EXPECT_EQ(c->GetSiblingIndex(), 2);

  c->SetSiblingIndex(0);
  EXPECT_EQ(ChildNames(*parent), (Names{"C", "A", "B"}));
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  c->SetAsLastSibling();
  EXPECT_EQ(ChildNames(*parent), (Names{"A", "B", "C"}));
  // The index counts after the child is taken out: from A, B, C, removing A leaves B, C, and
  // inserting at 1 gives B, A, C.
  a->SetSiblingIndex(1);
  EXPECT_EQ(ChildNames(*parent), (Names{"B", "A", "C"}));
  // An index past the end is held to the last place, and a negative one, as below, to the first.
  b->SetSiblingIndex(99);
  EXPECT_EQ(ChildNames(*parent), (Names{"A", "C", "B"}));
  b->SetSiblingIndex(-3);
  EXPECT_EQ(ChildNames(*parent), (Names{"B", "A", "C"}));
  c->SetAsFirstSibling();
  EXPECT_EQ(ChildNames(*parent), (Names{"C", "B", "A"}));
  EXPECT_EQ(parent->GetChild(0), c);
  // With three children the valid indices are 0 to 2; one past the end gives null and does not
  // fail.
  EXPECT_EQ(parent->GetChild(3), nullptr);

  // Roots have an order too.
  GameObject* second = scene().CreateGameObject("Second");
  // Second was created after Parent, so moving it to the front pushes Parent from index 0 to 1.
  second->SetAsFirstSibling();
  EXPECT_EQ(scene().Roots().front().get(), second);
  EXPECT_EQ(parent->GetSiblingIndex(), 1);
}

// The parent sits at (100, 50), turned 90 degrees and scaled 2.
using engine::test::PrintTo;

// One way of re-parenting with the placement expected afterwards, both relative to the new parent
// and in the world.
struct ReparentCase {
  const char* name;
  // True rewrites the local values so that the object stays where it is seen; false keeps the
  // local values and lets the object move with its new parent.
  bool worldPositionStays;
  Vector3 localPosition;  // of the child after SetParent
  float localRotation;
  float localScale;
  Vector3 worldPosition;
  float worldRotation;
  float worldScale;
};

class ReparentTest : public HierarchyTest, public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(ReparentTest, SetParentKeepsWorldOrLocalPlacement) {
  const ReparentCase& c = GetParam();
  GameObject* parent = scene().CreateGameObject("Parent");
  parent->transform()->localPosition = {100, 50, 0};
  parent->transform()->localEulerAngles = {0, 0, 90};
  parent->transform()->localScale = {2, 2, 1};
  GameObject* child = scene().CreateGameObject("Child");
  // As a root, its local position is also its world position, 200 units to the right of the
  // parent.
  child->transform()->localPosition = {300, 50, 0};

  child->SetParent(parent, c.worldPositionStays);
  ASSERT_EQ(child->parent(), parent);
  EXPECT_EQ(parent->GetChild(0), child);
  // The child must leave the root list when it gains a parent, or it would be in the tree twice.
  EXPECT_EQ(scene().Roots().size(), 1u);
  RectTransform& t = *child->transform();
  ExpectNear(t.localPosition, c.localPosition, "local position");
  EXPECT_NEAR(t.localEulerAngles.z, c.localRotation, 1e-3f);
  EXPECT_NEAR(t.localScale.x, c.localScale, 1e-5f);
  EXPECT_NEAR(t.localScale.y, c.localScale, 1e-5f);
  ExpectNear(t.position(), c.worldPosition, "world position");
  EXPECT_NEAR(t.worldRotationZ(), c.worldRotation, 1e-3f);
  EXPECT_NEAR(t.lossyScale().x, c.worldScale, 1e-5f);

  // And back out to a root, keeping the world placement.
  Vector3 world = t.position();
  child->SetParent(nullptr, true);
  EXPECT_EQ(child->parent(), nullptr);
  // A root has no parent to apply, so its local values must now equal the world values it had
  // before.
  ExpectNear(t.localPosition, world, "world position after leaving the parent");
  EXPECT_NEAR(t.localEulerAngles.z, c.worldRotation, 1e-3f);
  EXPECT_NEAR(t.localScale.x, c.worldScale, 1e-5f);
}

// WorldStays: the offset (200, 0) turned back 90 degrees is (0, -200), halved (0, -100).
// LocalStays: (300, 50) scaled is (600, 100), turned (-100, 600), moved (0, 650).
INSTANTIATE_TEST_SUITE_P(
    Placement, ReparentTest,
    ::testing::Values(ReparentCase{"WorldStays", true, {0, -100, 0}, -90, 0.5f, {300, 50, 0}, 0, 1},
                      ReparentCase{"LocalStays", false, {300, 50, 0}, 0, 1, {0, 650, 0}, 90, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HierarchyTest, SetParentRefusesCyclesAndKeepsTheTreeWhole) {
  GameObject* a = scene().CreateGameObject("A");
  GameObject* b = scene().CreateGameObject("B", a);
  GameObject* c = scene().CreateGameObject("C", b);
  // Moving A under its own grandchild would cut the branch off from the scene as a loop. This call
  // and the next, with A as its own parent, are refused without an error and leave A a root.
  a->SetParent(c);
  a->SetParent(a);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(c->Path(), "A/B/C");
  ASSERT_EQ(scene().Roots().size(), 1u);

  // Re-parenting under the same parent leaves the order alone.
  GameObject* d = scene().CreateGameObject("D", a);
  // B already has this parent, so it stays ahead of D and is not appended again at the end.
  b->SetParent(a);
  EXPECT_EQ(ChildNames(*a), (std::vector<std::string>{"B", "D"}));
  EXPECT_EQ(d->GetSiblingIndex(), 1);
}

TEST_F(HierarchyTest, WorldPlacementComposesThroughTheChain) {
  GameObject* grand = scene().CreateGameObject("Grand");
  grand->transform()->localPosition = {10, 20, 0};
  grand->transform()->localEulerAngles.z = 90;
  grand->transform()->localScale = {2, 2, 1};
  GameObject* parent = scene().CreateGameObject("Parent", grand);
  parent->transform()->localPosition = {5, 0, 0};
  GameObject* child = scene().CreateGameObject("Child", parent);
  child->transform()->localPosition = {0, 3, 0};
  child->transform()->localEulerAngles.z = 45;
  child->transform()->localScale = {0.5f, 0.5f, 1};

  // (5, 0) is scaled to (10, 0), turned to (0, 10), then moved by (10, 20). The order matters:
  // scale, turn, move.
  ExpectNear(parent->transform()->position(), {10, 30, 0}, "parent");
  // (5, 3) in the grandparent: scaled (10, 6), turned (-6, 10), moved (4, 30).
  ExpectNear(child->transform()->position(), {4, 30, 0}, "child");
  // Angles add up along the chain, 90 + 0 + 45, while scales multiply, 2 * 1 * 0.5.
  EXPECT_NEAR(child->transform()->worldRotationZ(), 135, 1e-3f);
  EXPECT_NEAR(child->transform()->lossyScale().x, 1.0f, 1e-6f);
  // A point one unit along the child's x axis: turned 135 degrees in the world.
  ExpectNear(child->transform()->TransformPoint({1, 0, 0}), {4 - 0.70710678f, 30 + 0.70710678f, 0},
             "point on the child's x axis");

  child->transform()->SetPosition({-50, 70, 0});
  ExpectNear(child->transform()->position(), {-50, 70, 0}, "after SetPosition");
  child->transform()->SetWorldRotationZ(10);
  // The setter takes a world angle and stores the local one: 10 less the 90 inherited from Grand
  // gives -80.
  EXPECT_NEAR(child->transform()->localEulerAngles.z, -80, 1e-3f);
}

TEST_F(HierarchyTest, AHalfTurnAboutXShowsTheObjectUpsideDownAndItsChildrenWithIt) {
  GameObject* tank = scene().CreateGameObject("Tank");
  tank->transform()->localPosition = {100, 200, 0};
  tank->transform()->localEulerAngles = {180, 0, 0};
  GameObject* bar = scene().CreateGameObject("Bar", tank);
  bar->transform()->localPosition = {10, 40, 0};
  // Above the tank in its own frame, below it on screen; left and right stay as they are.
  ExpectNear(bar->transform()->position(), {110, 160, 0}, "bar under the flipped tank");
  // A child turned +30 about z in the flipped frame turns -30 as seen.
  bar->transform()->localEulerAngles.z = 30;
  // Subtracting the object's own position leaves a pure direction. Turned by 30, the up axis is
  // (-0.5, 0.866), and the tank's half turn then negates y.
  Vector3 up = bar->transform()->TransformPoint({0, 1, 0}) - bar->transform()->position();
  ExpectNear(up, {-0.5f, -0.8660254f, 0}, "the bar's up axis points down and to the left");

  // A quarter turn about y shows the object edge-on: it has no width on screen.
  GameObject* card = scene().CreateGameObject("Card");
  card->transform()->localEulerAngles = {0, 90, 0};
  // x shrinks by the cosine of 90 degrees, so 5 becomes 0, while y stays 7. z is 0 as well: the
  // turn gives the point no depth.
  ExpectNear(card->transform()->TransformPoint({5, 7, 0}), {0, 7, 0}, "edge-on card");
}

TEST_F(HierarchyTest, InverseTransformPointUndoesTransformPoint) {
  GameObject* parent = scene().CreateGameObject("Parent");
  parent->transform()->localPosition = {-240, 600, 0};
  parent->transform()->localEulerAngles.z = 30;
  // Uneven scale above a turned child skews the child's axes. Undoing one summed angle and one
  // overall scale would not bring points back; each level has to be undone in turn.
  parent->transform()->localScale = {2, 0.5f, 1};
  GameObject* child = scene().CreateGameObject("Child", parent);
  child->transform()->localPosition = {15, -8, 0};
  child->transform()->localEulerAngles.z = -75;
  child->transform()->localScale = {1.5f, 1.5f, 1};
  const Transform& t = *child->transform();

  // Each point is used both as a local and as a world point, so the two methods are checked as
  // inverses in either order.
  for (Vector3 p :
       {Vector3{0, 0, 0}, Vector3{540, 960, 0}, Vector3{-1000, 3, 0}, Vector3{0.25f, -0.5f, 0}}) {
    ExpectNear(t.InverseTransformPoint(t.TransformPoint(p)), p, "local round trip");
    ExpectNear(t.TransformPoint(t.InverseTransformPoint(p)), p, "world round trip");
  }
  ExpectNear(t.InverseTransformPoint(t.position()), {0, 0, 0}, "own position is the origin");
}

// The pivot is a fraction of the rectangle's size and marks the point that sits at its position:
// (0, 0) is the lower left corner, (1, 1) the upper right.
struct ContainsCase {
  Vector2 pivot;
  Vector2 world;
  bool inside;
};

TEST_F(HierarchyTest, RectContainsWorldPointsAroundItsPivot) {
  // A 200 x 100 rectangle placed at (100, 100).
  GameObject* o = scene().CreateGameObject("Rect");
  RectTransform& r = *o->transform();
  r.localPosition = {100, 100, 0};
  r.sizeDelta = {200, 100};
  // With the pivot in the middle the rectangle covers x 0 to 200 and y 50 to 150, edges included.
  // Pivot (0, 0) gives x 100 to 300, y 100 to 200; (1, 1) gives x -100 to 100, y 0 to 100.
  const ContainsCase cases[] = {
      {{0.5f, 0.5f}, {100, 100}, true},  {{0.5f, 0.5f}, {0, 50}, true},
      {{0.5f, 0.5f}, {200, 150}, true},  {{0.5f, 0.5f}, {201, 100}, false},
      {{0.5f, 0.5f}, {100, 151}, false}, {{0, 0}, {299, 199}, true},
      {{0, 0}, {99, 150}, false},        {{0, 0}, {150, 99}, false},
      {{1, 1}, {-99, 1}, true},          {{1, 1}, {101, 100}, false},
      {{1, 1}, {50, 101}, false},        {{0, 1}, {250, 50}, true},
      {{0, 1}, {250, 150}, false},
  };
  for (const auto& c : cases) {
    // Changing the pivot leaves the position alone, so the rectangle shifts around the fixed point
    // (100, 100).
    r.pivot = c.pivot;
    EXPECT_EQ(r.ContainsWorldPoint(c.world), c.inside)
        << "pivot (" << c.pivot.x << ", " << c.pivot.y << ") point (" << c.world.x << ", "
        << c.world.y << ")";
  }
  r.pivot = {0, 0};
  // The centre lies half the size away from the corner: 100 + 200 / 2 and 100 + 100 / 2.
  ExpectNear(r.WorldCenter(), {200, 150, 0}, "centre with the pivot at the corner");

  // Under a parent turned 90 degrees the rectangle stands upright: 100 wide, 200 high.
  GameObject* parent = scene().CreateGameObject("Turned");
  parent->transform()->localEulerAngles.z = 90;
  // Passing false keeps the local position (100, 100), so the rectangle swings round with the
  // parent.
  o->SetParent(parent, false);
  r.pivot = {0.5f, 0.5f};
  // The centre is at (100, 100) turned: (-100, 100).
  EXPECT_TRUE(r.ContainsWorldPoint({-100, 190}));
  // The turned rectangle covers x -150 to -50 and y 0 to 200. The next point, x = -190, would be
  // inside if only the centre had turned and not the sides.
  EXPECT_TRUE(r.ContainsWorldPoint({-60, 100}));
  EXPECT_FALSE(r.ContainsWorldPoint({-190, 100}));
}

TEST_F(HierarchyTest, ARectScaledToNothingContainsNoPoint) {
  // Pop-ups grow from scale 0; until then they must not catch taps anywhere on the screen.
  GameObject* popup = scene().CreateGameObject("Popup");
  RectTransform& r = *popup->transform();
  r.sizeDelta = {400, 300};
  // With zero scale a world point cannot be mapped back into the rectangle, as that would divide
  // by zero. The test has to answer false, even for the point at the pop-up's own position.
  r.localScale = {0, 0, 1};
  for (Vector2 p : {Vector2{0, 0}, Vector2{540, 960}, Vector2{-3000, 12}}) {
    EXPECT_FALSE(r.ContainsWorldPoint(p)) << p.x << ", " << p.y;
  }
  GameObject* flatParent = scene().CreateGameObject("Flat");
  // One flat axis is enough, and it may come from an ancestor.
  flatParent->transform()->localScale = {1, 0, 1};
  popup->SetParent(flatParent, false);
  // The pop-up's own scale is restored, so only the parent's zero height can cause the refusal.
  r.localScale = {1, 1, 1};
  EXPECT_FALSE(r.ContainsWorldPoint({0, 0}));
}

}  // namespace
}  // namespace engine
