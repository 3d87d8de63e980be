#pragma once

// The window layers a window can be created under.
enum class LayerType : int {
  None = 0,
  UILayer = 1,
  NotifyLayer = 2,
  UIEffectRoot = 3,
  NewbieLayer = 4
};
