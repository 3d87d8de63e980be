// The UI camera: the 1080 x 1920 canvas fitted into any screen with bars, and the conversions the
// drag handlers and the hit tests go through.
#include "engine/ui/Camera.h"

#include <gtest/gtest.h>

#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/input/PointerFixture.h"

namespace engine {
namespace {

using test::PointerFixture;

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

class CameraTest : public PointerFixture {
 protected:
  Camera* MakeCamera() {
    GameObject* o = scene().CreateGameObject("UICamera");
    return o->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, TheCanvasFitsTheScreenWithBarsAndCentred) {
  Camera* camera = MakeCamera();
  struct Case {
    int w, h;
    Camera::Viewport expected;
  };
  const Case cases[] = {
      {1080, 1920, {0, 0, 1080, 1920, 1}},
      {540, 960, {0, 0, 540, 960, 0.5f}},
      // Square: the height limits, bars left and right.
      {1000, 1000, {218.75f, 0, 562.5f, 1000, 1000.0f / 1920}},
      // Wide phone held the other way: bars left and right; a tall one: bars top and bottom.
      {1920, 1080, {656.25f, 0, 607.5f, 1080, 0.5625f}},
      {1080, 2400, {0, 240, 1080, 1920, 1}},
  };
  for (const Case& c : cases) {
    Camera::Viewport v = camera->ViewportFor(c.w, c.h);
    const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
    EXPECT_NEAR(v.x, c.expected.x, 1e-3f) << at;
    EXPECT_NEAR(v.y, c.expected.y, 1e-3f) << at;
    EXPECT_NEAR(v.width, c.expected.width, 1e-3f) << at;
    EXPECT_NEAR(v.height, c.expected.height, 1e-3f) << at;
    EXPECT_NEAR(v.scale, c.expected.scale, 1e-6f) << at;
  }
}

TEST_F(CameraTest, ScreenAndWorldPointsConvertBothWays) {
  Camera* camera = MakeCamera();
  struct Case {
    int w, h;
    Vector2 screen;
    Vector3 world;
  };
  const Case cases[] = {
      {540, 960, {270, 480}, {0, 0, 0}},
      {540, 960, {0, 0}, {-540, -960, 0}},
      {540, 960, {540, 960}, {540, 960, 0}},
      {540, 960, {100, 900}, {-340, 840, 0}},
      {1000, 1000, {500, 500}, {0, 0, 0}},
      {1000, 1000, {218.75f, 0}, {-540, -960, 0}},
      {1000, 1000, {781.25f, 1000}, {540, 960, 0}},
      // In the bar: outside the canvas, on the same scale.
      {1000, 1000, {0, 500}, {-960, 0, 0}},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                           std::to_string(c.screen.x) + "," + std::to_string(c.screen.y);
    ExpectNear(camera->ScreenToWorldPoint(c.screen), c.world, at);
    ExpectNear(camera->WorldToScreenPoint(c.world), {c.screen.x, c.screen.y, 0}, at + " back");
  }
}

TEST_F(CameraTest, HitTestsGoThroughTheFirstEnabledCameraOrTheDefaultCanvas) {
  Screen::SetSize(540, 960);
  GameObject* slot = Box("Slot", nullptr, {200, 0});  // world x 150..250
  const Vector2 overSlot{370, 480};                   // world (200, 0) on the fitted canvas
  EXPECT_EQ(EventSystem::Instance().RaycastAll(overSlot).size(), 1u)
      << "no camera: the default canvas is fitted as the renderer draws it";
  EXPECT_TRUE(EventSystem::Instance().RaycastAll({470, 480}).empty()) << "world (400, 0)";

  GameObject* holder = scene().CreateGameObject("Main");
  GameObject* inactive = scene().CreateGameObject("Off", holder);
  inactive->SetActive(false);
  Camera* hiddenCamera = inactive->AddComponent<Camera>();
  hiddenCamera->referenceResolution = {100, 100};
  Camera* camera = scene().CreateGameObject("UICamera", holder)->AddComponent<Camera>();
  EXPECT_EQ(Camera::FirstEnabled(), camera) << "the one on an inactive object does not count";
  ASSERT_EQ(EventSystem::Instance().RaycastAll(overSlot).size(), 1u);
  EXPECT_EQ(EventSystem::Instance().RaycastAll(overSlot)[0].gameObject.get(), slot);
  EXPECT_TRUE(
      RectTransformUtility::RectangleContainsScreenPoint(slot->transform(), overSlot, camera));

  // With two, template order decides, not the order they were made in.
  GameObject* first = scene().CreateGameObject("First");
  first->SetAsFirstSibling();
  Camera* late = first->AddComponent<Camera>();
  EXPECT_EQ(Camera::FirstEnabled(), late);
  Object::DestroyImmediate(first);
  EXPECT_EQ(Camera::FirstEnabled(), camera);

  // A camera with its own canvas size maps the same screen point elsewhere.
  camera->referenceResolution = {540, 960};
  EXPECT_TRUE(EventSystem::Instance().RaycastAll(overSlot).empty()) << "world (100, 0)";
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::FirstEnabled(), nullptr);
  EXPECT_EQ(EventSystem::Instance().RaycastAll(overSlot).size(), 1u);
}

TEST_F(CameraTest, WorldPointOnARectanglesPlaneForDragging) {
  Screen::SetSize(540, 960);
  Camera* camera = MakeCamera();
  GameObject* layer = scene().CreateGameObject("DragRoot");
  layer->transform()->localPosition = {0, 0, -5};
  GameObject* tank = Box("Tank", layer, {100, 100});
  tank->transform()->localEulerAngles.z = 45;

  Vector3 p;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToWorldPointInRectangle(tank->transform(),
                                                                       {320, 530}, camera, p));
  ExpectNear(p, {100, 100, -5}, "on the tank's plane");
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToWorldPointInRectangle(nullptr, {0, 0}, camera, p));

  // Turned by 45 degrees, the 100 x 100 box reaches about 70.7 along the axes from its centre.
  struct Case {
    Vector3 world;
    bool inside;
  };
  for (Case c : {Case{{165, 100, 0}, true}, Case{{145, 145, 0}, false}, Case{{100, 169, 0}, true},
                 Case{{100, 172, 0}, false}}) {
    Vector3 s = camera->WorldToScreenPoint(c.world);
    EXPECT_EQ(
        RectTransformUtility::RectangleContainsScreenPoint(tank->transform(), {s.x, s.y}, camera),
        c.inside)
        << c.world.x << ", " << c.world.y;
  }
}

}  // namespace
}  // namespace engine
