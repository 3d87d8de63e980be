// tankmerge: the game in a window, or headless under a script.
#include <iostream>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/Options.h"
#include "app/PageProbe.h"

#include "engine/platform/Application.h"

namespace {
// The player's data folder and an installed copy's assets are named after this.
constexpr const char* kProductName = "tankmerge";
}  // namespace

int main(int argc, char** argv) {
  engine::Application::SetProductName(kProductName);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = Options::Parse(args, error);
  if (!options) {
    if (!error.empty()) std::cerr << "tankmerge: " << error << "\n";
    std::cerr << Options::Usage();
    return error.empty() ? 0 : 2;
  }
#ifdef __EMSCRIPTEN__
  // In the browser main returns while the game goes on in the page's animation frames: the host
  // stays for the page's whole life.
  auto* host = new GameHost(std::move(*options));
  PageProbe::Attach(*host);
  return host->Main();
#else
  GameHost host(std::move(*options));
  return host.Main();
#endif
}
