// The picture decoder on any bytes: a PNG, JPEG or SVG (or none) measured from its header, then
// decoded or rasterised only within the limit, as a downloaded advert or a cached copy is.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/assets/PictureDecoder.h"
#include "engine/assets/Sprite.h"
#include "engine/platform/Log.h"

namespace {
void Check(SDL_Surface* surface) {
  if (!surface) return;
  const long long pixels = static_cast<long long>(surface->w) * surface->h;
  if (surface->w > engine::PictureDecoder::kMaxSide ||
      surface->h > engine::PictureDecoder::kMaxSide ||
      pixels > engine::PictureDecoder::kMaxPixels) {
    std::abort();  // a picture past the limit was decoded
  }
  SDL_FreeSurface(surface);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using engine::PictureDecoder;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto header = PictureDecoder::Inspect(bytes, why);
  Check(PictureDecoder::Decode(bytes, why));
  if (header && header->format == PictureDecoder::Format::Svg) {
    // By width and by height, as the renderer asks for them, and a size far too large.
    Check(PictureDecoder::RasteriseSvg(bytes, 48, 0, why));
    Check(PictureDecoder::RasteriseSvg(bytes, 0, 300, why));
    Check(PictureDecoder::RasteriseSvg(bytes, 100000, 0, why));
  }
  engine::Sprite::FromBytes("fuzz", std::string(bytes), why);
  return 0;
}
