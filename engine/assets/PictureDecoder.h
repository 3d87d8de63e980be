#pragma once
// Pictures decoded from their files' bytes with SDL_image, which is loaded when the first picture
// is decoded: a returning player's first frame comes from the raster cache and needs neither it
// nor the JPEG, TIFF and WebP libraries it pulls in. Without SDL_image every decode fails with
// the reason (logged once) and the picture draws as nothing.
//
// Every picture is measured from its header before it is decoded: one larger than the limit
// (a downloaded advert may declare any size) is refused with the reason, never handed to a
// decoder that would try to allocate it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace engine {

class PictureDecoder {
 public:
  // Well above any picture the game draws (its largest are 900 x 1350), far below what would
  // exhaust a phone's memory: 64 MB decoded at most.
  static constexpr int kMaxSide = 4096;
  static constexpr long long kMaxPixels = 4096LL * 4096;

  enum class Format { Png, Jpeg, Svg };
  struct Header {
    Format format = Format::Png;
    int width = 0, height = 0;  // declared in pixels (an SVG's in CSS pixels, rounded)
  };

  // The format and declared size of a PNG (its IHDR), a JPEG (its frame header) or an SVG (the
  // root element's width, height or viewBox); nothing, with the reason, when it is none of these
  // or declares no usable size.
  static std::optional<Header> Inspect(std::string_view bytes, std::string& why);
  // Whether a picture of this size may be decoded; the reason when not.
  static bool WithinLimits(int width, int height, std::string& why);

  // A PNG or JPEG picture in whatever pixel format it decodes to; null with the reason.
  static SDL_Surface* Decode(std::string_view bytes, std::string& why);
  static SDL_Surface* DecodeFile(const std::filesystem::path& file, std::string& why);
  // An SVG rasterised `width` pixels wide with the height following its aspect, or, given a
  // width of 0, `height` pixels high; null with the reason.
  static SDL_Surface* RasteriseSvg(std::string_view bytes, int width, int height, std::string& why);
  // Rows [top, top + rows) of the SVG rasterised at exactly width x height (its drawing stretched
  // to that size, whatever its aspect): a band of a large picture, so that the bands are made side
  // by side. Null with the reason, also for an SVG whose root gives no size to map.
  static SDL_Surface* RasteriseSvgRows(std::string_view bytes, int width, int height, int top,
                                       int rows, std::string& why);
  // The SDL_image file the next decode loads (tests name one that is not there); empty: the
  // system's. A library already loaded stays loaded.
  static void UseLibrary(std::string file);
};

}  // namespace engine
