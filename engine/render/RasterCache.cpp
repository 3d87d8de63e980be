#include "engine/render/RasterCache.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

namespace engine {

namespace {

constexpr char kMagic[4] = {'T', 'M', 'R', '1'};

struct CacheState {
  std::mutex mutex;
  std::filesystem::path folder;
};
CacheState& State() {
  static CacheState state;
  return state;
}

std::uint64_t Hash(std::string_view bytes, int width, int height) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  auto mix = [&h](const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  mix(bytes.data(), bytes.size());
  mix(&width, sizeof width);
  mix(&height, sizeof height);
  return h;
}

std::filesystem::path FileFor(const std::filesystem::path& folder, std::string_view bytes,
                              int width, int height) {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.raw",
                static_cast<unsigned long long>(Hash(bytes, width, height)));
  return folder / name;
}

std::filesystem::path CurrentFolder() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().folder;
}

}  // namespace

void RasterCache::SetFolder(std::filesystem::path folder) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().folder = std::move(folder);
}

const std::filesystem::path& RasterCache::Folder() {
  return State().folder;
}

SDL_Surface* RasterCache::Load(std::string_view svgBytes, int width, int height) {
  std::filesystem::path folder = CurrentFolder();
  if (folder.empty() || width <= 0 || height <= 0) return nullptr;
  std::ifstream in(FileFor(folder, svgBytes, width, height), std::ios::binary);
  if (!in) return nullptr;
  char magic[4];
  std::uint32_t w = 0, h = 0;
  in.read(magic, 4);
  in.read(reinterpret_cast<char*>(&w), sizeof w);
  in.read(reinterpret_cast<char*>(&h), sizeof h);
  // A file that is not what this size should be (cut short, another version) is ignored.
  if (!in || std::memcmp(magic, kMagic, 4) != 0 || w != static_cast<std::uint32_t>(width) ||
      h != static_cast<std::uint32_t>(height)) {
    return nullptr;
  }
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const size_t row = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height && in; ++y) {
    in.read(static_cast<char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
            static_cast<std::streamsize>(row));
  }
  if (!in) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

void RasterCache::Store(std::string_view svgBytes, int width, int height, SDL_Surface* raster) {
  std::filesystem::path folder = CurrentFolder();
  if (folder.empty() || !raster || raster->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      raster->w != width || raster->h != height) {
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::path file = FileFor(folder, svgBytes, width, height);
  // Written aside and renamed, so a reader never sees half a picture.
  std::filesystem::path temp = file;
  temp += ".tmp" + std::to_string(reinterpret_cast<std::uintptr_t>(raster));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    std::uint32_t w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    out.write(kMagic, 4);
    out.write(reinterpret_cast<const char*>(&w), sizeof w);
    out.write(reinterpret_cast<const char*>(&h), sizeof h);
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
      out.write(static_cast<const char*>(raster->pixels) + static_cast<size_t>(y) * raster->pitch,
                static_cast<std::streamsize>(row));
    }
    if (!out) {
      out.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, file, ec);
  if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace engine
