#pragma once
// Immediate-mode GUI: behaviours' OnGUI runs once per pass. Pointer input of the frame gives
// MouseDown / MouseDrag / MouseUp / ScrollWheel passes (with the pointer position), then one
// Repaint pass in which labels are drawn on top of the scene. The GUI's screen is the canvas: GUI
// coordinates are the canvas's reference pixels (1080 x 1920) with the origin at its top-left, y
// down, so labels sit inside the letterboxed canvas and scale with it, and a pointer in a bar lies
// outside 0..ScreenSize(). The GUI follows one pointer: the one pressed while no other was (the
// mouse, or the first finger down). A drag event's delta is the move since the pointer's last
// event.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class GuiEventType { MouseDown, MouseDrag, MouseUp, ScrollWheel, Repaint };

struct GuiEvent {
  GuiEventType type = GuiEventType::Repaint;
  Vector2 mousePosition;  // GUI coordinates
  // MouseDrag: the move in GUI coordinates; ScrollWheel: the turn in wheel notches, x to the
  // right, y up (away from the player).
  Vector2 delta;
};

struct GuiRect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const GuiRect&, const GuiRect&) = default;
};

struct GuiStyle {
  int fontSize = 14;
  bool italic = false;
  bool bold = false;
  Color textColor{1, 1, 1, 1};
  int borderLeft = 0, borderRight = 0, borderTop = 0, borderBottom = 0;
  friend bool operator==(const GuiStyle&, const GuiStyle&) = default;
};

struct GuiLabel {
  GuiRect rect;
  std::string text;
  GuiStyle style;
  friend bool operator==(const GuiLabel&, const GuiLabel&) = default;
};

class Gui {
 public:
  static const GuiEvent& CurrentEvent();
  // The GUI's screen size: the canvas of the scene's camera in its reference pixels.
  static Vector2 ScreenSize();
  // A screen point (pixels, origin bottom-left) in GUI coordinates.
  static Vector2 FromScreen(Vector2 screen);
  // The size a label's text takes on one line, in GUI coordinates; 0 x 0 while no measure is
  // installed (the renderer installs it, as it does for texts sized to their content).
  static Vector2 CalcSize(const std::string& text, const GuiStyle& style);
  static inline std::function<Vector2(const std::string&, const GuiStyle&)> measure;
  // Draws a label this frame (only in the Repaint pass; other passes ignore it).
  static void Label(const GuiRect& rect, const std::string& text, const GuiStyle& style = {});
  // The labels of the last Repaint pass, for the renderer.
  static const std::vector<GuiLabel>& Labels();

  // The frame loop's side: pointer input of this frame becomes GUI events (the event system
  // feeds them), then each pass runs `pass`.
  static void QueueEvent(const GuiEvent& e);
  static void RunPasses(const std::function<void()>& pass);
  static void Reset();
};

}  // namespace engine
