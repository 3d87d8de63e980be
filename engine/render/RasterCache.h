#pragma once
// Pictures rasterised from SVG, and the texts of the first frame, kept on disk between runs: a
// returning player's first frame copies them in instead of rasterising them again. A file is
// named after a hash of its source (the SVG's bytes; a text's request and font) and the drawn
// size, so an edited picture or a new size simply makes a new file, and a file is trusted by
// that name and the size written in it. Past a budget the oldest files are dropped. Off until a
// folder is set.
#include <cstdint>
#include <filesystem>
#include <string_view>

struct SDL_Surface;

namespace engine {

class RasterCache {
 public:
  static void SetFolder(std::filesystem::path folder);  // empty: off
  static const std::filesystem::path& Folder();

  // The cached picture of this source at width x height (ARGB8888), or null. A size of 0 x 0
  // stands for whatever size the picture was stored at (a text's size follows from its source).
  static SDL_Surface* Load(std::string_view source, int width, int height);
  // The same picture read into pixels the caller holds (ARGB8888, `pitch` bytes a row, width
  // x height, no other size); false, with the pixels in any state, when there is none.
  static bool LoadInto(std::string_view source, int width, int height, void* pixels, int pitch);
  // Whether Load would find the picture at that size.
  static bool Has(std::string_view source, int width, int height);
  // Keeps a copy of the picture (width x height, or 0 x 0 as above); a failed write is only a
  // lost chance to be quicker next time.
  static void Store(std::string_view source, int width, int height, SDL_Surface* raster);

  // The folder is kept within a budget, the files used longest ago dropped first (at most once a
  // run). It follows the window: a larger window's pictures are larger, and a cache that cannot
  // hold one round of the game's windows would rasterise backdrops again at every start.
  static constexpr std::uintmax_t kBudgetBytes = 64u << 20;  // the least it is
  static void SetBudget(std::uintmax_t bytes);               // never below kBudgetBytes
  static std::uintmax_t Budget();
};

}  // namespace engine
