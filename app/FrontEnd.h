#pragma once
// The driver's view of the engine's window, renderer and audio backends.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Redraw.h"

namespace FrontEnd {
// A window of that size (0 x 0: as large as the display allows); with remembered, at the place and
// size the window had when the last run closed it, when that still fits a display. The place is
// kept in the data folder on closing.
bool OpenWindow(const std::string& title, int width, int height, bool remembered,
                std::string& error);
void SetTitle(const std::string& title);
// The sound device may open from now on: a window holds it until then (see OpenWindow).
void LetSoundOpen();
// Once the window's first frame is on the screen: the sound device opens, and the game's icon
// goes on the window (decoding it loads the picture library); the start waits for neither.
void FirstFrameShown();
// SDL's video driver ("x11", "wayland", "dummy", ...; empty before a window).
std::string VideoDriver();
// A message box for an error that ends the game, when there is a display to show it on.
void ShowError(const std::string& title, const std::string& message);
bool OpenOffscreen(int width, int height);
// Closes the window (or offscreen picture) and then the sound device.
void Close();
void StopSound();
// False for a window on a video driver that shows nothing (SDL's dummy or offscreen driver).
bool WindowIsSeen();
// Closes only the window, so the player sees the game gone at once.
void CloseDisplay();
// True when input or a window event came.
bool PumpEvents();
// Draws and shows the frame when something visible changed; says what changed.
engine::Redraw::Seen RenderAndPresent();
// Waits up to seconds for input or a window event; true when one came.
bool WaitForEvent(double seconds);
// Real seconds from a steady clock.
double Now();
bool Screenshot(const std::string& file);
void SetHeadlessAudio(bool headless);
// A world point on the canvas to screen pixels (origin bottom-left).
engine::Vector2 WorldToScreen(engine::Vector3 world);
}  // namespace FrontEnd
