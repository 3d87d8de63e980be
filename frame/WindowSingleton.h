#pragma once
// The one-live-window pattern every window class shares:
//
//   class PromptUI : public WindowSingleton<PromptUI> {
//    public:
//     static constexpr WindowTemplate Template{"Common/PromptUI", LayerType::NotifyLayer};
//     void Awake() override { RegisterInstance(); }   // or in Start(), as the window's Part says
//   };
//
// GetInstance returns the live window of the class, shown or hidden, or builds a new one from
// the template. It never sets `instance` itself: the window registers when it is created or on
// its first frame. A window that registers on its first frame is therefore not found by a second
// GetInstance in the frame that built it; ask for such a window once a frame.
//
// `instance` is a handle, so it reads none once its window is destroyed: no window clears it when
// it goes. A close button that must forget its window at once calls CloseInstance.
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "frame/MyLoad.h"
#include "frame/UIBase.h"
#include "frame/WindowTemplate.h"

template <class W>
class WindowSingleton : public UIBase {
 public:
  // The class's one live window, or none.
  static inline engine::Handle<W> instance;

  static W* GetInstance() {
    if (W* live = Live()) return live;
    W* window = MyLoad::LoadTemplate<W>(W::Template.path, W::Template.layer, true, true);
    if (window) window->transform()->localPosition = W::Template.localPosition;
    return window;
  }

  // The registered window while it lives: one whose object is going at the end of this frame
  // (closed, or under a destroyed parent) no longer counts.
  static W* Live() {
    W* window = instance.get();
    if (!window) return nullptr;
    for (const engine::GameObject* o = window->gameObject(); o; o = o->parent()) {
      if (o->IsDestroyPending()) return nullptr;
    }
    return window;
  }

 protected:
  void RegisterInstance() { instance = engine::Handle<W>(static_cast<W*>(this)); }

  // Closes the window and forgets it now, not at the end of the frame: `instance` reads none and
  // the next GetInstance builds a new window.
  void CloseInstance() {
    Close();
    if (instance.get() == this) instance = {};
  }
};
