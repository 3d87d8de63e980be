#pragma once
// Pictures decoded from their files' bytes with SDL_image, which is loaded when the first picture
// is decoded: a returning player's first frame comes from the raster cache and needs neither it
// nor the JPEG, TIFF and WebP libraries it pulls in. Without SDL_image every decode fails with
// the reason (logged once) and the picture draws as nothing.
#include <filesystem>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

class PictureDecoder {
 public:
  // A PNG or JPEG picture in whatever pixel format it decodes to; null with the reason.
  static SDL_Surface* Decode(std::string_view bytes, std::string& why);
  static SDL_Surface* DecodeFile(const std::filesystem::path& file, std::string& why);
  // An SVG rasterised `width` pixels wide with the height following its aspect, or, given a
  // width of 0, `height` pixels high; null with the reason.
  static SDL_Surface* RasteriseSvg(std::string_view bytes, int width, int height, std::string& why);
  // The SDL_image file the next decode loads (tests name one that is not there); empty: the
  // system's. A library already loaded stays loaded.
  static void UseLibrary(std::string file);
};

}  // namespace engine
