#pragma once
// Scenes of UI boxes under a pointer. Without a camera a canvas is the screen (1080 x 1920 by
// default) at scale 1 with its centre at the world origin, so a world point (x, y) is the screen
// point (x + 540, y + 960). A Receiver writes every pointer event it gets into the shared trace
// as "label.Event" and keeps the event data.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/BoxCollider2D.h"
#include "engine/ui/Image.h"
#include "tests/engine/core/SceneFixture.h"

namespace engine::test {

class Receiver : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public ISelectHandler,
                 public IDeselectHandler,
                 public IUpdateSelectedHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  std::string label = "receiver";
  std::vector<PointerEventData> events;
  // Runs after an event is recorded, with the event's name.
  std::function<void(Receiver&, const std::string&)> then;

  void OnPointerDown(const PointerEventData& e) override { Hit("Down", e); }
  void OnPointerUp(const PointerEventData& e) override { Hit("Up", e); }
  void OnPointerClick(const PointerEventData& e) override { Hit("Click", e); }
  void OnPointerEnter(const PointerEventData& e) override { Hit("Enter", e); }
  void OnPointerExit(const PointerEventData& e) override { Hit("Exit", e); }
  void OnSelect(const PointerEventData& e) override { Hit("Select", e); }
  void OnDeselect(const PointerEventData& e) override { Hit("Deselect", e); }
  // Once a frame while selected: traced only when asked, to keep other traces short.
  bool traceUpdateSelected = false;
  void OnUpdateSelected(const PointerEventData& e) override {
    if (traceUpdateSelected) Hit("UpdateSelected", e);
  }
  void OnBeginDrag(const PointerEventData& e) override { Hit("BeginDrag", e); }
  void OnDrag(const PointerEventData& e) override { Hit("Drag", e); }
  void OnEndDrag(const PointerEventData& e) override { Hit("EndDrag", e); }

 private:
  void Hit(const std::string& what, const PointerEventData& e) {
    Trace().push_back(label + "." + what);
    events.push_back(e);
    if (then) then(*this, what);
  }
};

// Receives clicks only.
class ClickOnly : public Behaviour, public IPointerClickHandler {
 public:
  std::string label = "clickOnly";
  void OnPointerClick(const PointerEventData&) override { Trace().push_back(label + ".Click"); }
};

class PointerFixture : public SceneFixture {
 protected:
  void SetUp() override {
    SceneFixture::SetUp();
    Screen::SetSize(1080, 1920);
  }
  void TearDown() override {
    SceneFixture::TearDown();
    Screen::SetSize(1080, 1920);
  }

  // A box centred at a local position with an Image that is a raycast target.
  static GameObject* Box(const std::string& name, GameObject* parent, Vector2 at,
                         Vector2 size = {100, 100}) {
    GameObject* o = scene().CreateGameObject(name, parent);
    o->transform()->localPosition = {at.x, at.y, 0};
    o->transform()->sizeDelta = size;
    o->AddComponent<Image>();
    return o;
  }
  static Receiver* AddReceiver(GameObject* o, const std::string& label) {
    auto* r = o->AddComponent<Receiver>();
    r->label = label;
    return r;
  }
  // The screen point over a world point (no camera: the canvas is the screen).
  static Vector2 ScreenAt(Vector2 world) { return {world.x + 540, world.y + 960}; }

  static void Down(Vector2 world, int id = 0) { Queue(PointerInput::Type::Down, world, id); }
  static void MoveTo(Vector2 world, int id = 0) { Queue(PointerInput::Type::Move, world, id); }
  static void Up(Vector2 world, int id = 0, bool touch = false) {
    Queue(PointerInput::Type::Up, world, id, touch);
  }
  static void Tap(Vector2 world) {
    Down(world);
    Up(world);
  }
  static void Queue(PointerInput::Type type, Vector2 world, int id = 0, bool touch = false) {
    EventSystem::Instance().QueuePointer({type, id, ScreenAt(world), touch});
    Runtime::Frame(kFrame);
  }

  static std::vector<std::string> HitNames(Vector2 world) {
    std::vector<std::string> names;
    for (const auto& hit : EventSystem::Instance().RaycastAll(ScreenAt(world))) {
      names.push_back(hit.gameObject ? hit.gameObject->name : "<gone>");
    }
    return names;
  }
};

}  // namespace engine::test
