// The window's input through real SDL events: the wheel and a touchpad as scrolls of what lies
// under the mouse, M as a key the game reads once per press, and full screen by F11 or Alt+Enter,
// taken back when no window manager makes it so.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Gui.h"
#include "engine/platform/Application.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Display.h"
#include "engine/render/X11Connection.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/BoxCollider2D.h"

namespace engine {
namespace {

void Push(SDL_Event e) {
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

bool FullScreen(const Display& display) {
  return (SDL_GetWindowFlags(display.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// Keeps the scrolls it is given.
class ScrollProbe : public Behaviour, public IScrollHandler {
 public:
  std::vector<PointerEventData> scrolls;
  void OnScroll(const PointerEventData& e) override { scrolls.push_back(e); }
};

class WindowInput : public ::testing::Test {
 protected:
  // A window on the named video driver; none (the test skips) when it cannot be had.
  void Open(const char* driver) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    Log::SetQuiet(true);
    std::string error;
    display = Display::OpenWindow("keys", error, 360, 640);
    if (!display) GTEST_SKIP() << "no " << driver << " window: " << error;
  }
  void TearDown() override {
    Runtime::Reset();
    display.reset();
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    Keyboard::SetKeyDown(KeyCode::M, false);
    Keyboard::EndFrame();
    Application::SetHeadless(true);
    Log::SetQuiet(false);
  }
  std::unique_ptr<Display> display;
};

TEST_F(WindowInput, TheWheelScrollsWhatIsUnderTheMouseAndReachesTheGui) {
  Open("dummy");
  // The canvas, and a strip over its lower half that scrolls.
  GameObject* canvas = Scene::Current().CreateGameObject("Canvas");
  canvas->transform()->sizeDelta = {1080, 1920};
  canvas->AddComponent<BoxCollider2D>();
  GameObject* strip = Scene::Current().CreateGameObject("Strip", canvas);
  strip->transform()->sizeDelta = {1080, 960};
  strip->transform()->localPosition = {0, -480, 0};
  GameObject* entry = Scene::Current().CreateGameObject("Entry", strip);
  entry->transform()->sizeDelta = {200, 200};
  entry->transform()->localPosition = {0, 0, 0};
  entry->AddComponent<BoxCollider2D>();
  auto* probe = strip->AddComponent<ScrollProbe>();

  auto wheel = [](int mouseX, int mouseY, float x, float y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.mouseX = mouseX;
    e.wheel.mouseY = mouseY;
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.y = static_cast<Sint32>(y);
    return e;
  };
  int w = 0, h = 0;
  SDL_GetWindowSize(display->window(), &w, &h);
  Push(wheel(w / 2, h * 3 / 4, 0, -1));     // a notch down, over the entry in the strip
  Push(wheel(w / 2, h * 3 / 4, 0.25f, 0));  // a touchpad's small step sideways
  Push(wheel(w / 2, h / 4, 0, 1));          // over the canvas above: nothing scrolls there
  Push(wheel(w / 2, h * 3 / 4, 0, 1, SDL_TOUCH_MOUSEID));  // a touch's copy counts as the touch
  display->PumpEvents();
  EventSystem::Instance().ProcessEvents();
  std::vector<GuiEvent> gui;
  Gui::RunPasses([&] {
    if (Gui::CurrentEvent().type == GuiEventType::ScrollWheel) gui.push_back(Gui::CurrentEvent());
  });

  ASSERT_EQ(probe->scrolls.size(), 2u) << "the entry's parent strip takes the scroll";
  EXPECT_EQ(probe->scrolls[0].scrollDelta.y, -1.0f);
  EXPECT_EQ(probe->scrolls[1].scrollDelta.x, 0.25f);
  EXPECT_LT(probe->scrolls[0].position.y, static_cast<float>(Screen::Height()) / 2)
      << "the lower half of the window, origin bottom-left";
  ASSERT_EQ(gui.size(), 3u) << "the GUI pass sees every scroll, wherever it is";
  EXPECT_EQ(gui[2].delta.y, 1.0f);
  EXPECT_LT(gui[2].mousePosition.y, gui[0].mousePosition.y) << "GUI coordinates run down";
}

TEST_F(WindowInput, MIsOnePressAFrameAndNoChordOrRepeatIsAnother) {
  Open("dummy");
  Push(Key(SDL_KEYDOWN, SDLK_m));
  display->PumpEvents();
  EXPECT_TRUE(Keyboard::GetKeyDown(KeyCode::M));
  EXPECT_TRUE(Keyboard::GetKey(KeyCode::M));
  Keyboard::EndFrame();
  EXPECT_FALSE(Keyboard::GetKeyDown(KeyCode::M)) << "a press counts in one frame";

  Push(Key(SDL_KEYDOWN, SDLK_m, KMOD_NONE, 1));  // the key held: the system repeats it
  display->PumpEvents();
  EXPECT_FALSE(Keyboard::GetKeyDown(KeyCode::M));
  Push(Key(SDL_KEYUP, SDLK_m));
  display->PumpEvents();
  EXPECT_FALSE(Keyboard::GetKey(KeyCode::M));

  for (Uint16 mod : {KMOD_LCTRL, KMOD_RALT, KMOD_LGUI}) {
    Push(Key(SDL_KEYDOWN, SDLK_m, mod));
    display->PumpEvents();
    EXPECT_FALSE(Keyboard::GetKeyDown(KeyCode::M)) << "modifier " << mod;
    Push(Key(SDL_KEYUP, SDLK_m, mod));
    display->PumpEvents();
  }
}

TEST_F(WindowInput, F11AndAltEnterToggleFullScreenAndBack) {
  Open("dummy");
  struct Case {
    SDL_Keycode key;
    Uint16 mod;
    bool toggles;
  } cases[] = {
      {SDLK_F11, KMOD_NONE, true},      {SDLK_RETURN, KMOD_LALT, true},
      {SDLK_KP_ENTER, KMOD_RALT, true}, {SDLK_RETURN, KMOD_NONE, false},
      {SDLK_RETURN, KMOD_LCTRL, false},
  };
  for (const Case& c : cases) {
    for (bool expectFull : {true, false}) {
      Push(Key(SDL_KEYDOWN, c.key, c.mod));
      Push(Key(SDL_KEYUP, c.key, c.mod));
      display->PumpEvents();
      EXPECT_EQ(FullScreen(*display), c.toggles && expectFull)
          << SDL_GetKeyName(c.key) << " mod " << c.mod;
    }
  }
}

TEST_F(WindowInput, TheGamesIconIsAPictureTheWindowTakes) {
  Open("dummy");
  std::ifstream in(std::filesystem::path(TANKMERGE_ASSET_DIR) /
                   "Resources/Textures/Common/GameIcon.svg");
  ASSERT_TRUE(in) << "the game's icon is among its pictures";
  const std::string svg((std::istreambuf_iterator<char>(in)), {});
  std::string error;
  EXPECT_TRUE(display->SetIcon(svg, error)) << error;
}

// The fault a player met: under an X server with no window manager, F11 left the game drawing
// (and keeping) the desktop's size in a window that never took it.
TEST_F(WindowInput, FullScreenNoWindowManagerTookIsTakenBack) {
  if (!std::getenv("DISPLAY"))
    GTEST_SKIP() << "no X display (the test script runs this under Xvfb)";
  Open("x11");
  int w = 0, h = 0;
  SDL_GetWindowSize(display->window(), &w, &h);
  const int screenW = Screen::Width(), screenH = Screen::Height();
  int serverW = 0, serverH = 0;
  ASSERT_TRUE(X11Connection::ServerSize(display->window(), serverW, serverH));
  EXPECT_EQ(serverW, w);

  Push(Key(SDL_KEYDOWN, SDLK_F11));
  display->PumpEvents();
  ASSERT_TRUE(FullScreen(*display));
  SDL_Delay(Display::kFullScreenAnswerMs + 100);
  display->PumpEvents();
  display->PumpEvents();
  ASSERT_TRUE(X11Connection::ServerSize(display->window(), serverW, serverH));
  int nowW = 0, nowH = 0;
  SDL_GetWindowSize(display->window(), &nowW, &nowH);
  // Either a window manager made it full screen, or it went back to the size it really has.
  if (!FullScreen(*display)) {
    EXPECT_EQ(nowW, w);
    EXPECT_EQ(nowH, h);
    EXPECT_EQ(Screen::Width(), screenW);
    EXPECT_EQ(Screen::Height(), screenH);
    ASSERT_TRUE(display->WindowPlace());
    EXPECT_EQ(display->WindowPlace()->width, w) << "the place kept is the one it has";
  }
  EXPECT_EQ(serverW, nowW);
  EXPECT_EQ(serverH, nowH);
}

}  // namespace
}  // namespace engine
