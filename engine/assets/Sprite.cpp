#include "engine/assets/Sprite.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "engine/assets/PictureDecoder.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Log.h"
#include "engine/text/NumberText.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<Sprite>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> cache;
  return cache;
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Size {
  int width = 0, height = 0;
};

std::uint32_t BigEndian32(const std::string& bytes, size_t at) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// The size from the PNG signature and its first chunk, IHDR; nothing when the header is not one.
std::optional<Size> PngHeaderSize(const std::string& bytes) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 ||
      bytes.compare(12, 4, "IHDR") != 0) {
    return std::nullopt;
  }
  std::uint32_t w = BigEndian32(bytes, 16), h = BigEndian32(bytes, 20);
  if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return std::nullopt;
  return Size{static_cast<int>(w), static_cast<int>(h)};
}

// The value of attribute `name` inside one element's text; nothing when absent.
std::optional<std::string> Attribute(std::string_view element, std::string_view name) {
  size_t at = 0;
  while ((at = element.find(name, at)) != std::string_view::npos) {
    bool startsWord = at > 0 && std::isspace(static_cast<unsigned char>(element[at - 1]));
    size_t p = at + name.size();
    while (p < element.size() && std::isspace(static_cast<unsigned char>(element[p]))) ++p;
    if (startsWord && p < element.size() && element[p] == '=') {
      ++p;
      while (p < element.size() && std::isspace(static_cast<unsigned char>(element[p]))) ++p;
      if (p < element.size() && (element[p] == '"' || element[p] == '\'')) {
        size_t end = element.find(element[p], p + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(element.substr(p + 1, end - p - 1));
      }
    }
    at = p;
  }
  return std::nullopt;
}

// A length in CSS pixels ("24", "24px", "18pt", "1in"...); nothing for percentages or text that
// is not a length, so the caller falls back to the viewBox.
std::optional<double> Length(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  double value = 0;
  const char* end = NumberText::ReadDouble(text.data(), text.data() + text.size(), value);
  if (!end || value <= 0) return std::nullopt;
  std::string unit(end, text.data() + text.size());
  unit.erase(
      std::remove_if(unit.begin(), unit.end(), [](unsigned char ch) { return std::isspace(ch); }),
      unit.end());
  static const std::map<std::string, double, std::less<>> kPixelsPer = {
      {"", 1},    {"px", 1},         {"pt", 96.0 / 72}, {"pc", 16},
      {"in", 96}, {"cm", 96 / 2.54}, {"mm", 96 / 25.4}};
  auto it = kPixelsPer.find(unit);
  if (it == kPixelsPer.end()) return std::nullopt;
  return value * it->second;
}

std::optional<Size> SvgSize(const std::string& text) {
  size_t open = text.find("<svg");
  if (open == std::string::npos) return std::nullopt;
  size_t close = text.find('>', open);
  if (close == std::string::npos) return std::nullopt;
  std::string_view element = std::string_view(text).substr(open, close - open);

  std::optional<double> w, h;
  if (auto a = Attribute(element, "width")) w = Length(*a);
  if (auto a = Attribute(element, "height")) h = Length(*a);
  if (auto box = Attribute(element, "viewBox"); box && (!w || !h)) {
    std::replace(box->begin(), box->end(), ',', ' ');
    std::istringstream in(*box);
    double minX, minY, bw, bh;
    if (in >> minX >> minY >> bw >> bh && bw > 0 && bh > 0) {
      // One side given: the other follows the viewBox's aspect.
      if (w) {
        h = *w * bh / bw;
      } else if (h) {
        w = *h * bw / bh;
      } else {
        w = bw;
        h = bh;
      }
    }
  }
  if (!w || !h) return std::nullopt;
  int iw = static_cast<int>(std::lround(*w)), ih = static_cast<int>(std::lround(*h));
  if (iw < 1 || ih < 1 || iw > 1 << 16 || ih > 1 << 16) return std::nullopt;
  return Size{iw, ih};
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Load(std::string_view assetPath) {
  auto& cache = Cache();
  if (auto it = cache.find(assetPath); it != cache.end()) return it->second;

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
  std::optional<Size> size = sprite->isSvg ? SvgSize(*bytes) : PngHeaderSize(*bytes);
  if (!size) {
    Log::Warning(std::string("picture does not decode: ") + file->string() +
                 (sprite->isSvg ? ": no <svg> element with a width, height or viewBox"
                                : ": not a PNG file (bad signature or header)"));
    return nullptr;
  }
  sprite->width = size->width;
  sprite->height = size->height;
  if (sprite->isSvg) sprite->bytes = std::make_shared<const std::string>(std::move(*bytes));
  cache.emplace(sprite->assetPath, sprite);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromBytes(std::string name, std::string bytes, std::string& error) {
  static const char kJpeg[] = "\xFF\xD8\xFF";
  bool png = PngHeaderSize(bytes).has_value();
  bool jpeg = bytes.size() > 3 && bytes.compare(0, 3, kJpeg, 3) == 0;
  if (!png && !jpeg) {
    error = bytes.empty() ? "the file is empty" : "not a PNG or JPEG picture";
    return nullptr;
  }
  SDL_Surface* surface = PictureDecoder::Decode(bytes, error);
  if (!surface) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->width = surface->w;
  sprite->height = surface->h;
  SDL_FreeSurface(surface);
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
