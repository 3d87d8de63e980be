#pragma once
// What every window can do: show, hide and close. A window is a scene object made from its
// template; see WindowSingleton for how each window class keeps its one live window.
#include "frame/KvBase.h"

class UIBase : public KvBase {
 public:
  // True from ShowUI until HideUI; notices and the banner run their timers only while it is.
  bool isShowing = false;

  // Makes the window's object active and marks it showing.
  virtual void ShowUI();
  // Makes the window's object inactive; it stays the live window of its class until closed.
  virtual void HideUI();
  // Destroys the window's object at the end of the frame; it is never shown again.
  virtual void Close();
};
