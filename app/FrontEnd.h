#pragma once
// The driver's view of the engine's window, renderer and audio backends.
#include <string>

#include "engine/core/Math.h"

namespace FrontEnd {
bool OpenWindow(const std::string& title, int width, int height);
bool OpenOffscreen(int width, int height);
void Close();
void PumpEvents();
void RenderAndPresent();
void WaitForNextFrame();
bool Screenshot(const std::string& file);
void SetHeadlessAudio(bool headless);
// A world point on the canvas to screen pixels (origin bottom-left).
engine::Vector2 WorldToScreen(engine::Vector3 world);
}  // namespace FrontEnd
