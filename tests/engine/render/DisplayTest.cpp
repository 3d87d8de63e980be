/*
 * Runs Display against real SDL surfaces, both offscreen and in a window on the dummy driver, and
 * checks pixels, screen size and input. Scenes are built through the render fixture, drawn by
 * RenderFrame or SaveScreenshot and read back from PNG files. Input goes the other way: SDL events
 * are pushed by hand, PumpEvents turns them into key, quit, size and pointer state, and
 * EventSystem::ProcessEvents then hands pointers to the receivers, which write to a shared trace.
 * Pointer results can therefore be checked only after both calls, in that order.
 */
#include "engine/render/Display.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/input/EventSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Keyboard.h"
#include "engine/ui/BoxCollider2D.h"
#include "engine/ui/Camera.h"
#include "tests/engine/input/PointerFixture.h"
#include "tests/engine/render/RenderFixture.h"

namespace engine::test {
namespace {

// Binary mode keeps the bytes untouched. A file that cannot be opened gives an empty string, so
// two missing files would compare equal; the caller asserts first that both were written.
std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DisplayTest : public RenderFixture {
 protected:
  // Quit, headless mode and held keys are static and outlive a Display, so they are put back here
  // even for tests that did not touch them.
  void TearDown() override {
    Application::ResetQuit();
    Application::SetHeadless(true);
    Keyboard::SetKeyDown(KeyCode::Escape, false);
    Keyboard::SetKeyDown(KeyCode::Backspace, false);
    RenderFixture::TearDown();
  }
  // A picture, a plain rectangle and a Chinese text.
  void BuildScene() {
    // The picture file has to exist before Sprite::Load asks for it below.
    WriteQuadrants("Quadrants");
    Box("Back", nullptr, {0, 0}, {1080, 1920}, {0.2f, 0.3f, 0.4f, 1});
    Box("Picture", nullptr, {0, 300}, {400, 400}, {1, 1, 1, 1}, Sprite::Load("Textures/Quadrants"));
    GameObject* red = Box("Red", nullptr, {0, -300}, {300, 300}, {1, 0, 0, 1});
    // The square turns about its own centre, so the pixel checked there stays red at any angle.
    red->transform()->localEulerAngles.z = 30;
    Label("Title", {0, -700}, {900, 200}, "坦克合并 Tank Merge", 80);
  }
};

TEST_F(DisplayTest, OffscreenScreenshotsAreTheSameByteForByte) {
  BuildScene();
  std::string error;
  auto display = Display::OpenOffscreen(kWidth, kHeight, error);
  ASSERT_NE(display, nullptr) << error;
  EXPECT_TRUE(display->IsOffscreen());
  EXPECT_TRUE(display->IsSoftware());
  display->RenderFrame();
  auto first = folder.Path() / "first.png";
  auto second = folder.Path() / "second.png";
  ASSERT_TRUE(display->SaveScreenshot(first.string(), error)) << error;
  display->Close();
  EXPECT_FALSE(display->IsOpen());

  // RenderFrame is not called on this display, so SaveScreenshot has to draw the scene itself for
  // the two files to match.
  auto again = Display::OpenOffscreen(kWidth, kHeight, error);
  ASSERT_NE(again, nullptr) << error;
  ASSERT_TRUE(again->SaveScreenshot(second.string(), error)) << error;
  EXPECT_EQ(ReadBytes(first), ReadBytes(second));

  SDL_Surface* shot = IMG_Load(first.c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, kWidth);
  EXPECT_EQ(shot->h, kHeight);
  // In this format a pixel is a 32-bit value with red in bits 16 to 23, green in 8 to 15 and blue
  // in 0 to 7, which the shifts below rely on whatever format the PNG loaded as.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_RGB888, 0);
  auto pixel = [&](int x, int y) {
    // The pitch counts bytes, so the row is found on a byte pointer before x indexes whole pixels.
    Uint32 v = reinterpret_cast<Uint32*>(static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch)[x];
    return Rgb{static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF),
               static_cast<int>(v & 0xFF)};
  };
  // Canvas y grows upwards and pixel y downwards. With the centre at (108, 192) and five units to
  // a pixel, the square at y -300 lands on row 192 + 60 = 252. The picture at y 300 is centred on
  // row 132, so (88, 112) lies in its upper left quarter. The background is 0.2, 0.3 and 0.4 of
  // 255, rounded.
  EXPECT_TRUE(Near(pixel(108, 252), {255, 0, 0}));            // the turned red square's centre
  EXPECT_TRUE(Near(pixel(108 - 20, 192 - 80), {255, 0, 0}));  // the picture's red block
  EXPECT_TRUE(Near(pixel(5, 5), {51, 77, 102}));              // the background
  SDL_FreeSurface(rgb);
  SDL_FreeSurface(shot);
}

TEST_F(DisplayTest, ScreenshotThatCannotBeWrittenSaysWhere) {
  std::string error;
  auto display = Display::OpenOffscreen(kWidth, kHeight, error);
  ASSERT_NE(display, nullptr) << error;
  // The parent folder does not exist and SaveScreenshot must not create it; the error has to name
  // the full path.
  std::string path = (folder.Path() / "no such folder" / "shot.png").string();
  EXPECT_FALSE(display->SaveScreenshot(path, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

TEST_F(DisplayTest, OffscreenNeedsAtLeastOnePixel) {
  std::string error;
  EXPECT_EQ(Display::OpenOffscreen(0, 100, error), nullptr);
  // The message repeats the refused size as width x height.
  EXPECT_NE(error.find("0x100"), std::string::npos) << error;
}

TEST_F(DisplayTest, OffscreenSetsTheScreenSize) {
  std::string error;
  auto display = Display::OpenOffscreen(300, 500, error);
  ASSERT_NE(display, nullptr) << error;
  EXPECT_EQ(Screen::Width(), 300);
  EXPECT_EQ(Screen::Height(), 500);
}

// A window on SDL's dummy video driver: no display needed, events pushed by hand.
class WindowTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // SDL chooses its video driver when video starts, so the hint has to be set before the window
    // is opened.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::string error;
    display = Display::OpenWindow("Tank merge test", error);
    ASSERT_NE(display, nullptr) << error;
  }
  void TearDown() override {
    // The window goes first, while the state it was opened on still stands; the base class then
    // restores headless mode and the keys.
    display.reset();
    DisplayTest::TearDown();
  }
  // SDL copies the event into its queue, so a local may be passed. It returns 1 when the event was
  // queued, 0 when it was filtered out and a negative number on failure. A failed assertion leaves
  // Push but not the calling test.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
  }
  std::unique_ptr<Display> display;
};

TEST_F(WindowTest, OpensAtThePhoneSizeAndLeavesHeadlessMode) {
  EXPECT_FALSE(display->IsOffscreen());
  EXPECT_EQ(Screen::Width(), Display::kDefaultWidth);
  EXPECT_EQ(Screen::Height(), Display::kDefaultHeight);
  EXPECT_FALSE(Application::IsHeadless());
  Box("Back", nullptr, {0, 0}, {1080, 1920}, {1, 0, 0, 1});
  display->RenderFrame();
  std::string error;
  auto shot = folder.Path() / "window.png";
  ASSERT_TRUE(display->SaveScreenshot(shot.string(), error)) << error;
  SDL_Surface* picture = IMG_Load(shot.c_str());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->w, Display::kDefaultWidth);
  SDL_FreeSurface(picture);
}

TEST_F(WindowTest, AScreenThatStandsStillIsDrawnOnceAndThenLeftAlone) {
  // With the scene's own camera and without one (the renderer then fits the reference canvas
  // itself, and must not make anything that counts as a change doing so).
  for (bool withCamera : {false, true}) {
    if (withCamera) Scene::Current().CreateGameObject("Camera")->AddComponent<Camera>();
    BuildScene();
    // The first frames may still see changes, so up to ten are allowed before the scene counts as
    // never settling.
    int frames = 0;
    while (display->RenderFrame() != Redraw::Seen::Nothing && frames < 10) ++frames;
    EXPECT_LT(frames, 10) << (withCamera ? "camera" : "no camera") << ": never settles";
    // One quiet frame could be chance; five more show that drawing does not itself cause a change.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(display->RenderFrame(), Redraw::Seen::Nothing)
          << (withCamera ? "camera" : "no camera") << ", frame " << i;
    }
    // The second pass builds the same scene again and must not find the first one's objects still
    // in it.
    Scene::Current().Clear();
  }
}

TEST_F(WindowTest, KeysBecomeHeldKeysAndAndroidBackIsEscape) {
  Push(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK));
  Push(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
  display->PumpEvents();
  EXPECT_TRUE(Keyboard::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Keyboard::GetKey(KeyCode::Backspace));

  Push(KeyEvent(SDL_KEYUP, SDLK_AC_BACK));
  Push(KeyEvent(SDL_KEYUP, SDLK_BACKSPACE));
  // Another key going down in the same batch must not bring either released key back.
  Push(KeyEvent(SDL_KEYDOWN, SDLK_a));
  display->PumpEvents();
  EXPECT_FALSE(Keyboard::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Keyboard::GetKey(KeyCode::Backspace));

  // Android's back key and Escape share one KeyCode, so Escape can be tested only after back has
  // been released.
  Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  display->PumpEvents();
  EXPECT_TRUE(Keyboard::GetKey(KeyCode::Escape));
}

TEST_F(WindowTest, ClosingTheWindowQuits) {
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(display->window());
  Push(close);
  display->PumpEvents();
  EXPECT_TRUE(Application::QuitRequested());

  // Without this reset the second check would pass on the quit left by the window's close event,
  // and SDL_QUIT would go untested.
  Application::ResetQuit();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  display->PumpEvents();
  EXPECT_TRUE(Application::QuitRequested());
}

TEST_F(WindowTest, ResizingTheWindowResizesTheScreen) {
  SDL_SetWindowSize(display->window(), 600, 800);
  // The resize is taken in while pumping, so Screen is read after it.
  display->PumpEvents();
  EXPECT_EQ(Screen::Width(), 600);
  EXPECT_EQ(Screen::Height(), 800);
}

// Mouse and touch reach the event system in screen pixels from the bottom-left. Without a
// camera the event system's canvas is the screen (540 x 960) centred on the world origin.
TEST_F(WindowTest, MouseAndTouchBecomePointerInputFromTheBottomLeft) {
  Trace().clear();
  GameObject* target = Scene::Current().CreateGameObject("Target");
  target->transform()->sizeDelta = {1080,
                                    1920};  // the whole canvas, fitted into the 540 x 960 window
  target->AddComponent<BoxCollider2D>();
  auto* receiver = target->AddComponent<Receiver>();

  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  // Any id but SDL_TOUCH_MOUSEID marks a real mouse.
  down.button.which = 0;
  down.button.x = 100;
  down.button.y = 200;  // from the window's top
  Push(down);
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 77;
  // SDL gives finger positions as fractions of the window from its top left: 0.5 * 540 = 270
  // across, and 960 - 0.25 * 960 = 720 up from the bottom.
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  Push(finger);
  SDL_Event synthesised = down;  // the mouse event SDL makes from a touch counts once, as a touch
  synthesised.button.which = SDL_TOUCH_MOUSEID;
  Push(synthesised);
  display->PumpEvents();
  EventSystem::Instance().ProcessEvents();

  std::vector<PointerEventData> downs;
  // An entry's index in the trace is also its index in the receiver's events, which holds because
  // this scene has a single receiver.
  for (size_t i = 0; i < Trace().size(); ++i) {
    if (Trace()[i] == "receiver.Down") downs.push_back(receiver->events[i]);
  }
  ASSERT_EQ(downs.size(), 2u) << ::testing::PrintToString(Trace());
  // The mouse is pointer 0 and the first finger pointer 1, whatever id SDL gave the finger.
  EXPECT_EQ(downs[0].pointerId, 0);
  // A mouse position means the centre of its pixel, hence the half: 100 + 0.5 across and 960 -
  // (200 + 0.5) = 759.5 up.
  EXPECT_FLOAT_EQ(downs[0].position.x, 100.5f);
  EXPECT_FLOAT_EQ(downs[0].position.y, 960 - 200.5f);
  EXPECT_EQ(downs[1].pointerId, 1);
  EXPECT_NEAR(downs[1].position.x, 270, 1);
  EXPECT_NEAR(downs[1].position.y, 720, 1);
}

// Window points reach the canvas through the letterbox at any window shape: a tap on a button
// lands on it, and a tap in a bar on nothing, not even on a mask that reaches past the canvas.
TEST_F(WindowTest, TapsLandThroughTheLetterboxAtEveryWindowShape) {
  Scene::Current().CreateGameObject("UICamera")->AddComponent<Camera>();
  GameObject* mask = Scene::Current().CreateGameObject("Mask");
  // Larger than the 1080 x 1920 canvas both ways, so the mask would catch taps in the bars if they
  // were let through.
  mask->transform()->sizeDelta = {4000, 4000};
  mask->AddComponent<BoxCollider2D>();
  mask->AddComponent<Receiver>()->label = "mask";
  GameObject* button = Scene::Current().CreateGameObject("Button");
  button->transform()->localPosition = {300, -600, 0};
  button->transform()->sizeDelta = {200, 100};
  button->AddComponent<BoxCollider2D>();
  button->AddComponent<Receiver>()->label = "button";

  struct Case {
    int w, h;
    SDL_Point onButton;  // the button's centre, worked out from the fitted canvas
    std::vector<SDL_Point> inBars;
  };
  // At 1200 x 900 the scale is the smaller of 1200 / 1080 and 900 / 1920, 0.46875. The button's
  // centre is then at x 600 + 300 * 0.46875 = 740 and y 450 + 600 * 0.46875 = 731, fractions
  // dropped. The canvas is 506 pixels wide and starts near x 347, so the tap at x 340 falls just
  // inside the left bar.
  const Case cases[] = {
      {540, 960, {420, 780}, {}},
      {1200, 900, {740, 731}, {{100, 450}, {1150, 450}, {340, 100}}},
      {500, 1200, {388, 877}, {{250, 50}, {250, 1150}, {10, 150}}},
      {1920, 1080, {1128, 877}, {{300, 540}, {1700, 540}}},
  };
  auto tap = [&](SDL_Point at) {
    Trace().clear();
    // A click needs both a press and a release, so both are queued before the events are
    // processed.
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = at.x;
      e.button.y = at.y;
      Push(e);
    }
    display->PumpEvents();
    EventSystem::Instance().ProcessEvents();
    // Returns a copy, so the next tap can clear the trace without touching this result.
    return Trace();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(display->window(), c.w, c.h);
    // The display has to learn the new size before a tap, or the point would be mapped through the
    // previous letterbox.
    display->PumpEvents();
    ASSERT_EQ(Screen::Width(), c.w);
    ASSERT_EQ(Screen::Height(), c.h);
    const auto onButton = tap(c.onButton);
    EXPECT_NE(std::find(onButton.begin(), onButton.end(), "button.Click"), onButton.end())
        << ::testing::PrintToString(onButton);
    // The mask also lies under this point, so the button must keep the press from reaching it.
    EXPECT_EQ(std::find(onButton.begin(), onButton.end(), "mask.Down"), onButton.end());
    for (SDL_Point bar : c.inBars) {
      const auto inBar = tap(bar);
      EXPECT_TRUE(std::none_of(inBar.begin(), inBar.end(),
                               [](const std::string& t) { return t.ends_with(".Down"); }))
          << bar.x << "," << bar.y << ": " << ::testing::PrintToString(inBar);
    }
    // Just inside the canvas's corner the mask is there to be tapped.
    const float scale = std::min(c.w / 1080.0f, c.h / 1920.0f);
    // Rounding up and adding one puts the point inside the canvas even when its edge falls within
    // a pixel: at 1200 x 900 the left edge is 346.875, which gives 347 + 1 = 348.
    const SDL_Point corner{static_cast<int>(std::ceil((c.w - 1080 * scale) / 2)) + 1,
                           static_cast<int>(std::ceil((c.h - 1920 * scale) / 2)) + 1};
    const auto inCorner = tap(corner);
    // This shows that the silence in the bars comes from the letterbox and not from a mask that
    // cannot be hit.
    EXPECT_NE(std::find(inCorner.begin(), inCorner.end(), "mask.Click"), inCorner.end())
        << ::testing::PrintToString(inCorner);
  }
}

}  // namespace
}  // namespace engine::test
