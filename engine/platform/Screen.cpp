#include "engine/platform/Screen.h"

#include <string>

#include "engine/platform/Log.h"

namespace engine {

namespace {
// Portrait phone size, the canvas's reference size.
int width = 1080;
int height = 1920;
}  // namespace

int Screen::Width() {
  return width;
}
int Screen::Height() {
  return height;
}

void Screen::SetSize(int w, int h) {
  if (w < 1 || h < 1) {
    Log::Warning("screen: refused size " + std::to_string(w) + "x" + std::to_string(h));
    return;
  }
  width = w;
  height = h;
}

}  // namespace engine
