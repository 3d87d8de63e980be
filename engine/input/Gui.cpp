#include "engine/input/Gui.h"

#include "engine/core/Redraw.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Camera.h"

namespace engine {

namespace {
struct GuiState {
  std::vector<GuiEvent> queue;
  std::vector<GuiLabel> labels;  // the last repaint's, then this one's as it goes on
  size_t labelsMade = 0;         // by this repaint so far
  GuiEvent current;
  Vector2 lastMouse;       // the repaint pass reports where the pointer was last seen
  bool inRepaint = false;  // labels count only inside the repaint pass
};
GuiState& State() {
  static GuiState state;
  return state;
}
}  // namespace

const GuiEvent& Gui::CurrentEvent() {
  return State().current;
}

namespace {
Camera::Viewport CanvasOnScreen() {
  const Camera* camera = Camera::FirstEnabled();
  return Camera::Fit(camera ? camera->referenceResolution : Camera::kDefaultReference,
                     Screen::Width(), Screen::Height());
}
}  // namespace

Vector2 Gui::ScreenSize() {
  const Camera::Viewport v = CanvasOnScreen();
  return {v.width / v.scale, v.height / v.scale};
}

Vector2 Gui::FromScreen(Vector2 screen) {
  const Camera::Viewport v = CanvasOnScreen();
  return {(screen.x - v.x) / v.scale, (v.y + v.height - screen.y) / v.scale};
}

Vector2 Gui::CalcSize(const std::string& text, const GuiStyle& style) {
  return measure ? measure(text, style) : Vector2{};
}

void Gui::Label(const GuiRect& rect, const std::string& text, const GuiStyle& style) {
  GuiState& s = State();
  if (!s.inRepaint) return;
  // A label as it was in the last repaint keeps its slot: no copy, and nothing to redraw.
  if (s.labelsMade < s.labels.size()) {
    GuiLabel& slot = s.labels[s.labelsMade];
    if (slot.rect != rect || slot.text != text || slot.style != style) {
      slot = {rect, text, style};
      Redraw::Mark();
    }
  } else {
    s.labels.push_back({rect, text, style});
    Redraw::Mark();
  }
  ++s.labelsMade;
}

const std::vector<GuiLabel>& Gui::Labels() {
  return State().labels;
}

void Gui::QueueEvent(const GuiEvent& e) {
  State().queue.push_back(e);
}

void Gui::RunPasses(const std::function<void()>& pass) {
  GuiState& s = State();
  // Events queued by a pass (none are expected) wait for the next frame.
  auto events = std::move(s.queue);
  s.queue.clear();
  for (const GuiEvent& e : events) {
    s.current = e;
    s.lastMouse = e.mousePosition;
    pass();
  }
  s.labelsMade = 0;
  s.current = GuiEvent{GuiEventType::Repaint, s.lastMouse, {}};
  s.inRepaint = true;
  auto endRepaint = [&s] {
    s.inRepaint = false;
    if (s.labelsMade == s.labels.size()) return;
    s.labels.resize(s.labelsMade);
    Redraw::Mark();
  };
  try {
    pass();
  } catch (...) {
    endRepaint();
    throw;
  }
  endRepaint();
}

void Gui::Reset() {
  GuiState& s = State();
  s.queue.clear();
  s.labels.clear();
  s.labelsMade = 0;
  s.current = GuiEvent{};
  s.lastMouse = {};
  s.inRepaint = false;
}

}  // namespace engine
