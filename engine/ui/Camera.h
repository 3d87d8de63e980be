#pragma once
// The UI camera: the canvas of referenceResolution (1080 x 1920, portrait) fitted into the
// screen with one uniform scale, min(screenW / refW, screenH / refH), and centred, so the bars
// left over stay empty (letterboxing). World coordinates: origin at the canvas centre, +y up,
// one world unit per reference pixel. Screen coordinates: pixels, origin bottom-left, y up.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class Fields;

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  static constexpr Vector2 kDefaultReference{1080, 1920};
  Vector2 referenceResolution = kDefaultReference;

  // Where the canvas lands on a screen, in screen pixels (origin bottom-left), and its scale
  // (screen pixels per world unit).
  struct Viewport {
    float x = 0, y = 0, width = 0, height = 0;
    float scale = 1;
  };
  Viewport ViewportFor(int screenWidth, int screenHeight) const;
  Viewport CurrentViewport() const;  // on the Screen's size

  Vector3 ScreenToWorldPoint(Vector2 screen) const;  // z is 0
  Vector3 WorldToScreenPoint(Vector3 world) const;   // z is the world z

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  // The scene's first enabled camera on an active object, depth first; null when there is none.
  static Camera* FirstEnabled();
  // Conversions through a camera, or, with none, through the default canvas fitted to the
  // screen the way the renderer fits it.
  static Vector3 ScreenToWorld(const Camera* camera, Vector2 screen);
  static Vector3 WorldToScreen(const Camera* camera, Vector3 world);
  // Whether a screen point lies on the fitted canvas, edges included, rather than in a bar.
  static bool OnCanvas(const Camera* camera, Vector2 screen);

  static void Reflect(Fields<Camera>& f);  // for templates

  // A canvas of the reference size fitted into a screen with letterboxing.
  static Viewport Fit(Vector2 reference, int screenWidth, int screenHeight);

 protected:
  std::uint64_t DrawnDigest() const override;

 private:
  bool enabled_ = true;
};

}  // namespace engine
