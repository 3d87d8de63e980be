/*
 * Makes sprites from resource files and from encoded bytes in memory. Load looks in the cache,
 * then finds and reads the file, checks its header and shares one sprite per asset path until
 * ClearCache. FromBytes decodes once as a test and bypasses the cache, so each success is a new
 * sprite. Neither keeps decoded pixels.
 */
#include "engine/assets/Sprite.h"

#include <SDL2/SDL.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "engine/assets/PictureDecoder.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> cache;
  return cache;
}

// Only a failed open gives nothing; an empty file gives an empty string.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Load(std::string_view assetPath) {
  auto& cache = Cache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;

  // The order decides: with both X.png and X.svg present, the .png is used.
  auto file = Resources::Find(assetPath, {".png", ".svg"});
  if (!file) {
    Log::Warning("picture not found: " + std::string(assetPath) + " (no .png or .svg under " +
                 Resources::ResourcesRoot().string() + ")");
    return nullptr;
  }
  auto bytes = ReadFile(*file);
  if (!bytes) {
    Log::Warning("picture unreadable: " + file->string());
    return nullptr;
  }

  auto sprite = std::make_shared<Sprite>();
  sprite->assetPath = std::string(assetPath);
  sprite->file = *file;
  sprite->isSvg = file->extension() == ".svg";
  std::string why;
  std::optional<PictureDecoder::Header> header = PictureDecoder::Inspect(*bytes, why);
  const auto expected = sprite->isSvg ? PictureDecoder::Format::Svg : PictureDecoder::Format::Png;
  // The extension must agree with the content: JPEG data in a .png file has a good header but is
  // refused here. Without a header, the reason from Inspect stands.
  if (header && header->format != expected) {
    header.reset();
    why = sprite->isSvg ? "no <svg> element with a width, height or viewBox"
                        : "not a PNG file (bad signature or header)";
  }
  // An SVG is rasterised at its drawn size, which the decoder bounds when it draws it.
  if (!header ||
      (!sprite->isSvg && !PictureDecoder::WithinLimits(header->width, header->height, why))) {
    Log::Warning("picture does not decode: " + file->string() + ": " + why);
    return nullptr;
  }
  sprite->width = header->width;
  sprite->height = header->height;
  if (sprite->isSvg) sprite->bytes = std::make_shared<const std::string>(std::move(*bytes));
  // Only successes are cached, so a failing path is searched and logged again at each call.
  cache.emplace(sprite->assetPath, sprite);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromBytes(std::string name, std::string bytes, std::string& error) {
  std::optional<PictureDecoder::Header> header = PictureDecoder::Inspect(bytes, error);
  if (!header) return nullptr;
  if (header->format == PictureDecoder::Format::Svg) {
    error = "not a PNG or JPEG picture";
    return nullptr;
  }
  SDL_Surface* surface = PictureDecoder::Decode(bytes, error);
  if (!surface) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->width = surface->w;
  sprite->height = surface->h;
  SDL_FreeSurface(surface);
  // The counter keeps keys apart: two pictures named "ad.png" get "memory:1:ad.png" and
  // "memory:2:ad.png".
  static unsigned serial = 0;
  sprite->file = name;
  sprite->assetPath = std::move(name);
  sprite->cacheKey_ = "memory:" + std::to_string(++serial) + ":" + sprite->assetPath;
  sprite->bytes = std::make_shared<const std::string>(std::move(bytes));
  return sprite;
}

void Sprite::ClearCache() {
  Cache().clear();
}

}  // namespace engine
