// tankmerge: the game in a window, or headless under a script.
#include <iostream>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/Options.h"
#include "app/PageProbe.h"

#include "engine/platform/Application.h"
#include "engine/platform/Signals.h"

namespace {
// The player's data folder and an installed copy's assets are named after this.
constexpr const char* kProductName = "tankmerge";
}  // namespace

int main(int argc, char** argv) {
  engine::Signals::Catch();
  engine::Application::SetProductName(kProductName);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = Options::Parse(args, error);
  if (!options) {
    std::cerr << "tankmerge: " << error << " (tankmerge --help lists the options)\n";
    return 2;
  }
  if (options->showHelp) {
    std::cout << Options::Help();
    return 0;
  }
  if (options->showVersion) {
    std::cout << kProductName << ' ' << engine::Application::Version() << '\n';
    return 0;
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
