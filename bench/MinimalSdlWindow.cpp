// The yardstick for the start-up and idle measures: a program that does nothing but open a
// window with SDL's default renderer and present one cleared frame, then exit at once; or, given
// a number of seconds, clear and present at 60 frames a second for that long (the idle
// yardstick).
//   MinimalSdlWindow [SECONDS]
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "MinimalSdlWindow: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        540, 960, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    std::fprintf(stderr, "MinimalSdlWindow: %s\n", SDL_GetError());
    return 1;
  }
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  const Uint64 start = SDL_GetPerformanceCounter();
  Uint64 next = start;
  for (;;) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    // The start-up yardstick ends with its first frame, as the game's measured run does.
    if (static_cast<double>(SDL_GetPerformanceCounter() - start) / static_cast<double>(frequency) >=
        seconds) {
      break;
    }
    next += frequency / 60;
    Uint64 now = SDL_GetPerformanceCounter();
    if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
