/*
 * Converts between screen pixels and world units through a letterboxed viewport, and finds the
 * camera to do it with. The viewport is computed at each call from the reference resolution and
 * the screen size, so there is nothing to refresh after a resize. The static conversions take a
 * null camera and fall back to the default canvas. Constructor and destructor keep the list of
 * live cameras that FirstEnabled reads.
 */
#include "engine/ui/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/Redraw.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UiFields.h"

namespace engine {

namespace {
// Every camera that exists, so that finding the scene's camera need not visit every object.
std::vector<Camera*>& Live() {
  // Built at the first call, so it exists whenever a camera's constructor needs it. The pointers
  // do not own the cameras.
  static std::vector<Camera*> cameras;
  return cameras;
}

Camera* FindIn(const GameObject& object) {
  // An inactive object hides its whole subtree, so its children are not visited.
  if (!object.activeSelf()) return nullptr;
  for (const auto& c : object.components()) {
    auto* camera = dynamic_cast<Camera*>(c.get());
    if (camera && camera->enabled()) return camera;
  }
  for (const auto& child : object.children()) {
    if (Camera* camera = FindIn(*child)) return camera;
  }
  return nullptr;
}
}  // namespace

Camera::Viewport Camera::Fit(Vector2 reference, int screenWidth, int screenHeight) {
  // At least one pixel, so that the scale stays above zero for a screen of size 0; ViewportToWorld
  // divides by it.
  const float sw = static_cast<float>(std::max(screenWidth, 1));
  const float sh = static_cast<float>(std::max(screenHeight, 1));
  // A broken reference size would divide by zero: the canvas then is the screen itself.
  if (!(reference.x > 0) || !(reference.y > 0)) reference = {sw, sh};
  Viewport v;
  // The smaller ratio makes both sides fit. For 1080 x 1920 on a 1080 x 2400 screen it is min(1,
  // 1.25) = 1, which leaves y = (2400 - 1920) / 2 = 240 as the bar below.
  v.scale = std::min(sw / reference.x, sh / reference.y);
  v.width = reference.x * v.scale;
  v.height = reference.y * v.scale;
  v.x = (sw - v.width) / 2;
  v.y = (sh - v.height) / 2;
  return v;
}

Camera::Viewport Camera::ViewportFor(int screenWidth, int screenHeight) const {
  return Fit(referenceResolution, screenWidth, screenHeight);
}

Camera::Viewport Camera::CurrentViewport() const {
  return ViewportFor(Screen::Width(), Screen::Height());
}

namespace {
Vector3 ViewportToWorld(const Camera::Viewport& v, Vector2 screen) {
  // Dividing the width by the scale gives the canvas width in world units; half of it moves the
  // origin from the corner to the centre. With y = 240, scale 1 and height 1920, screen y 1200
  // becomes 1200 - 240 - 960 = 0. WorldToViewport must stay the exact inverse.
  return {(screen.x - v.x) / v.scale - v.width / v.scale / 2,
          (screen.y - v.y) / v.scale - v.height / v.scale / 2, 0};
}
Vector3 WorldToViewport(const Camera::Viewport& v, Vector3 world) {
  return {v.x + (world.x + v.width / v.scale / 2) * v.scale,
          v.y + (world.y + v.height / v.scale / 2) * v.scale, world.z};
}
// Without a camera the canvas is fitted the way the renderer fits it, so taps land on what is
// drawn.
Camera::Viewport DefaultViewport() {
  return Camera::Fit(Camera::kDefaultReference, Screen::Width(), Screen::Height());
}
}  // namespace

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const {
  return ViewportToWorld(CurrentViewport(), screen);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  return WorldToViewport(CurrentViewport(), world);
}

Camera::Camera() {
  Live().push_back(this);
  WatchDrawnFields();
}

std::uint64_t Camera::DrawnDigest() const {
  Redraw::Digest d;
  return d.Add(referenceResolution.x, referenceResolution.y)
      .Add(std::uint64_t{enabled_ ? 1u : 0u})
      .value();
}

Camera::~Camera() {
  // A pointer left behind would be dereferenced by the next FirstEnabled.
  std::erase(Live(), this);
}

Camera* Camera::FirstEnabled() {
  Camera* only = nullptr;
  int candidates = 0;
  for (Camera* c : Live()) {
    GameObject* o = c->gameObject();
    if (c->enabled() && o && o->IsInScene() && o->activeInHierarchy()) {
      only = c;
      ++candidates;
    }
  }
  // With one candidate or none the scene walk is spared. With more, the list cannot decide, since
  // it is in order of construction.
  if (candidates <= 1) return only;
  // Several: the first in template order.
  for (const auto& root : Scene::Current().Roots()) {
    if (Camera* camera = FindIn(*root)) return camera;
  }
  return nullptr;
}

Vector3 Camera::ScreenToWorld(const Camera* camera, Vector2 screen) {
  return camera ? camera->ScreenToWorldPoint(screen) : ViewportToWorld(DefaultViewport(), screen);
}

Vector3 Camera::WorldToScreen(const Camera* camera, Vector3 world) {
  return camera ? camera->WorldToScreenPoint(world) : WorldToViewport(DefaultViewport(), world);
}

bool Camera::OnCanvas(const Camera* camera, Vector2 screen) {
  // The same viewport as the conversions use, so a point accepted here maps to a world point
  // within the canvas.
  const Viewport v = camera ? camera->CurrentViewport() : DefaultViewport();
  return screen.x >= v.x && screen.x <= v.x + v.width && screen.y >= v.y &&
         screen.y <= v.y + v.height;
}

void Camera::Reflect(Fields<Camera>& f) {
  f.Vec2("referenceResolution", &Camera::referenceResolution);
  ui_fields::Enabled(f);
}

}  // namespace engine
