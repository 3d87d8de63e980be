// The engine's smoke-test scene: a tank picture to drag, a button that answers in Chinese, and a
// spinning gear kept turning by a looping tween. The game's own scene replaces it.
#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Transform.h"
#include "engine/input/PointerHandlers.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"

namespace {

class SampleScene : public engine::Behaviour {
 public:
  engine::Handle<engine::Text> message;
  engine::Handle<engine::GameObject> button;
  engine::Handle<engine::GameObject> spinner;
  int taps = 0;

  void Start() override {
    if (spinner) {
      // The gear has eight teeth: an eighth of a turn that restarts looks like endless turning.
      engine::Tween::Rotate(spinner->transform(), {0, 0, -45}, 0.5f)
          .SetEase(engine::Ease::Linear)
          .SetLoops(-1, engine::LoopType::Restart);
    }
  }

  void OnBtnHello() {
    ++taps;
    if (message)
      message->text = taps == 1 ? "你好，坦克！" : "你好，坦克！×" + std::to_string(taps);
    if (button) {
      engine::Tween::Kill(button->transform());
      button->transform()->localScale = {1, 1, 1};
      engine::Tween::Scale(button->transform(), 1.15f, 0.12f).SetLoops(2, engine::LoopType::Yoyo);
    }
  }

  static void Reflect(engine::Fields<SampleScene>& f) {
    f.Ref("message", &SampleScene::message)
        .Ref("button", &SampleScene::button)
        .Ref("spinner", &SampleScene::spinner)
        .Handler("OnBtnHello", &SampleScene::OnBtnHello);
  }
};
ENGINE_REGISTER(SampleScene);

// Follows the pointer while dragged, and springs a little when let go.
class SampleDrag : public engine::Behaviour,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
 public:
  void OnBeginDrag(const engine::PointerEventData& e) override { Follow(e); }
  void OnDrag(const engine::PointerEventData& e) override { Follow(e); }
  void OnEndDrag(const engine::PointerEventData& e) override {
    Follow(e);
    engine::Tween::Scale(transform(), 1.1f, 0.1f).SetLoops(2, engine::LoopType::Yoyo);
  }

 private:
  void Follow(const engine::PointerEventData& e) {
    engine::Vector3 world;
    if (engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(
            transform(), e.position, engine::Camera::FirstEnabled(), world)) {
      transform()->SetPosition(world);
    }
  }
};
ENGINE_REGISTER(SampleDrag);

}  // namespace
