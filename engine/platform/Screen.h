#pragma once
// The screen (window) size in pixels; the driver sets it from the window or --screen.
namespace engine {

class Screen {
 public:
  static int Width();
  static int Height();
  // Sizes below one pixel are refused with a warning and change nothing.
  static void SetSize(int width, int height);
};

}  // namespace engine
