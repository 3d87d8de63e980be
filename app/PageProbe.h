#pragma once
// The browser test's view into the page's game: where an object stands on the canvas, and the
// scripted driver's dumps (store, tree), asked from the page's script while the browser plays
// the game with its own input. Only the browser edition has it.
#include "app/ScriptHost.h"

class PageProbe {
 public:
  static void Attach(ScriptHost& host);
};
