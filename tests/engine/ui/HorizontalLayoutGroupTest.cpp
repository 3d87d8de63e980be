// The shop's row of entries: children lined up left to right inside the paddings.
#include "engine/ui/HorizontalLayoutGroup.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Transform.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine {
namespace {

using test::SceneFixture;

class HorizontalLayoutGroupTest : public SceneFixture {
 protected:
  // A 1000 x 200 row (pivot at its centre, so it spans x -500..500 and y -100..100) with paddings
  // 10 left, 20 right, 5 top, 15 bottom and 30 between the entries, which are 100 x 50 and
  // 200 x 80 with a hidden one between them.
  void SetUp() override {
    SceneFixture::SetUp();
    GameObject* row = scene().CreateGameObject("ShopGroup");
    row->transform()->sizeDelta = {1000, 200};
    group = row->AddComponent<HorizontalLayoutGroup>();
    group->paddingLeft = 10;
    group->paddingRight = 20;
    group->paddingTop = 5;
    group->paddingBottom = 15;
    group->spacing = 30;
    first = Child("Item1", {100, 50});
    hidden = Child("Hidden", {500, 500});
    hidden->gameObject()->SetActive(false);
    hidden->localPosition = {7, 7, 0};
    second = Child("Item2", {200, 80});
  }
  RectTransform* Child(const char* name, Vector2 size) {
    GameObject* o = scene().CreateGameObject(name, group->gameObject());
    o->transform()->sizeDelta = size;
    o->transform()->localPosition = {0, 0, 3};
    return o->transform();
  }
  HorizontalLayoutGroup* group = nullptr;
  RectTransform* first = nullptr;
  RectTransform* hidden = nullptr;
  RectTransform* second = nullptr;
};

TEST_F(HorizontalLayoutGroupTest, AlignmentPlacesTheRowInTheFreeSpace) {
  struct Case {
    TextAnchor alignment;
    Vector2 first, second;
  };
  // Inner box: x -490..480 (970 wide), y -85..95 (180 high); the row is 330 wide.
  const Case cases[] = {
      {TextAnchor::UpperLeft, {-440, 70}, {-260, 55}},
      {TextAnchor::MiddleCenter, {-120, 5}, {60, 5}},
      {TextAnchor::LowerRight, {200, -60}, {380, -45}},
      {TextAnchor::UpperCenter, {-120, 70}, {60, 55}},
      {TextAnchor::MiddleLeft, {-440, 5}, {-260, 5}},
  };
  for (const Case& c : cases) {
    group->childAlignment = c.alignment;
    group->SetLayoutNow();
    const int at = static_cast<int>(c.alignment);
    EXPECT_EQ(first->anchoredPosition(), c.first) << "alignment " << at;
    EXPECT_EQ(second->anchoredPosition(), c.second) << "alignment " << at;
    EXPECT_EQ(first->localPosition.z, 3) << "depth is left alone";
  }
  EXPECT_EQ(hidden->anchoredPosition(), (Vector2{7, 7})) << "inactive children take no place";
  EXPECT_EQ(first->sizeDelta, (Vector2{100, 50})) << "sizes are not controlled by default";
}

TEST_F(HorizontalLayoutGroupTest, ChildPivotsAndNegativePaddingsShiftTheRow) {
  first->pivot = {0, 1};  // placed by its top-left corner
  group->paddingLeft = -48;
  group->paddingRight = -48;
  group->SetLayoutNow();
  EXPECT_EQ(first->anchoredPosition(), (Vector2{-548, 95}));
  EXPECT_EQ(second->anchoredPosition(), (Vector2{-318, 55}));
}

TEST_F(HorizontalLayoutGroupTest, ControlledSizesShareTheWidthAndFillTheHeight) {
  group->childControlWidth = true;
  group->childControlHeight = true;
  group->SetLayoutNow();
  EXPECT_EQ(first->sizeDelta, (Vector2{470, 180}));
  EXPECT_EQ(second->sizeDelta, (Vector2{470, 180}));
  EXPECT_EQ(first->anchoredPosition(), (Vector2{-255, 5}));
  EXPECT_EQ(second->anchoredPosition(), (Vector2{245, 5}));
}

TEST_F(HorizontalLayoutGroupTest, ForcedExpansionSharesTheFreeWidthBetweenCells) {
  group->childForceExpandWidth = true;
  group->childAlignment = TextAnchor::MiddleCenter;
  group->SetLayoutNow();
  // 640 free: each cell grows by 320 and its child sits in the cell's middle.
  EXPECT_EQ(first->anchoredPosition(), (Vector2{-280, 5}));
  EXPECT_EQ(second->anchoredPosition(), (Vector2{220, 5}));
}

TEST_F(HorizontalLayoutGroupTest, TheFrameLaysOutChildrenShownOrAddedLater) {
  Frames(2);
  EXPECT_EQ(first->anchoredPosition(), (Vector2{-440, 70}));
  hidden->gameObject()->SetActive(true);
  Frames(1);
  // 100 + 30 + 500 + 30: the second entry moves behind the shown one.
  EXPECT_EQ(hidden->anchoredPosition(), (Vector2{-110, -155}));
  EXPECT_EQ(second->anchoredPosition(), (Vector2{270, 55}));
}

// Shows or resizes an entry in its frame update, as a window filling its list does.
class Filler : public Behaviour {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

TEST_F(HorizontalLayoutGroupTest, AChildChangedInAFrameIsLaidOutInThatFrame) {
  auto* filler = scene().CreateGameObject("Filler")->AddComponent<Filler>();
  Frames(2);
  filler->onUpdate = [this] {
    hidden->gameObject()->SetActive(true);
    first->sizeDelta.x = 40;
  };
  Frames(1);
  // 40 + 30 + 500 + 30, already in the frame that changed them.
  EXPECT_EQ(first->anchoredPosition(), (Vector2{-470, 70}));
  EXPECT_EQ(hidden->anchoredPosition(), (Vector2{-170, -155}));
  EXPECT_EQ(second->anchoredPosition(), (Vector2{210, 55}));
}

}  // namespace
}  // namespace engine
