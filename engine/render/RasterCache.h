#pragma once
// Pictures rasterised from SVG, kept on disk between runs: a returning player's first frame
// copies them in instead of rasterising them again. A file is named after a hash of the SVG's
// bytes and the drawn size, so an edited picture or a new size simply makes a new file. Off until
// a folder is set.
#include <filesystem>
#include <string_view>

struct SDL_Surface;

namespace engine {

class RasterCache {
 public:
  static void SetFolder(std::filesystem::path folder);  // empty: off
  static const std::filesystem::path& Folder();

  // The cached picture of these SVG bytes at width x height (ARGB8888), or null.
  static SDL_Surface* Load(std::string_view svgBytes, int width, int height);
  // Keeps a copy of the picture; a failed write is only a lost chance to be quicker next time.
  static void Store(std::string_view svgBytes, int width, int height, SDL_Surface* raster);
};

}  // namespace engine
