#include "engine/render/RasterCache.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>
#include <tuple>
#include <vector>

namespace engine {

namespace {

constexpr char kMagic[4] = {'T', 'M', 'R', '1'};

// Reads exactly `size` bytes; false at an error or the end of the file.
bool ReadAll(int fd, void* into, size_t size) {
  auto* p = static_cast<char*>(into);
  while (size > 0) {
    ssize_t got = read(fd, p, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

struct CacheState {
  std::mutex mutex;
  std::filesystem::path folder;
  bool trimmed = false;  // the folder was brought within the budget this run
  std::atomic<std::uintmax_t> budget{RasterCache::kBudgetBytes};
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

// Drops the least recently used files (a file's time is set when it is read) while the folder
// holds more than the budget: texts that changed from run to run (a gold total) would otherwise
// pile up.
void TrimOnce(const std::filesystem::path& folder) {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().trimmed) return;
    State().trimmed = true;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  // (when written, seconds and nanoseconds; size; file), from one stat a file: the folder
  // holds hundreds, and this runs in the first frame of every start that stores a text.
  std::vector<std::tuple<std::pair<long, long>, std::uintmax_t, fs::path>> files;
  std::uintmax_t total = 0;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".raw") continue;
    struct stat st {};
    if (stat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    files.emplace_back(std::pair<long, long>{st.st_mtim.tv_sec, st.st_mtim.tv_nsec}, size,
                       entry.path());
    total += size;
  }
  const std::uintmax_t budget = RasterCache::Budget();
  if (total <= budget) return;
  std::sort(files.begin(), files.end());
  for (const auto& [when, size, path] : files) {
    if (total <= budget * 3 / 4) break;
    if (fs::remove(path, ec)) total -= size;
  }
}

}  // namespace

void RasterCache::SetFolder(std::filesystem::path folder) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().folder = std::move(folder);
  State().trimmed = false;
}

void RasterCache::SetBudget(std::uintmax_t bytes) {
  State().budget.store(std::max(bytes, kBudgetBytes), std::memory_order_relaxed);
}

std::uintmax_t RasterCache::Budget() {
  return State().budget.load(std::memory_order_relaxed);
}

const std::filesystem::path& RasterCache::Folder() {
  return State().folder;
}

namespace {

// The cached file of this source at width x height, open at its first pixel, with the size it
// holds (for 0 x 0, whatever size it was stored at); -1 when there is none that fits. Read with
// plain system calls, the pixels in one go: a full-screen picture is 8 MB, which a stream would
// fetch in a thousand small reads.
int OpenCached(std::string_view source, int& width, int& height) {
  std::filesystem::path folder = CurrentFolder();
  const bool anySize = width == 0 && height == 0;
  if (folder.empty() || ((width <= 0 || height <= 0) && !anySize)) return -1;
  int fd = open(FileFor(folder, source, width, height).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char header[12];
  std::uint32_t w = 0, h = 0;
  struct stat st {};
  bool ok = ReadAll(fd, header, sizeof header) && fstat(fd, &st) == 0 &&
            std::memcmp(header, kMagic, 4) == 0;
  if (ok) {
    std::memcpy(&w, header + 4, sizeof w);
    std::memcpy(&h, header + 8, sizeof h);
    if (anySize && w > 0 && h > 0 && w <= 1u << 14 && h <= 1u << 14) {
      width = static_cast<int>(w);
      height = static_cast<int>(h);
    }
  }
  // A file that is not what this size should be (cut short, another version) is ignored.
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(width) * 4 * static_cast<unsigned>(height);
  ok = ok && w == static_cast<std::uint32_t>(width) && h == static_cast<std::uint32_t>(height) &&
       static_cast<std::uint64_t>(st.st_size) == sizeof header + pixels;
  if (!ok) {
    close(fd);
    return -1;
  }
  // Used now: the budget drops it after the ones not used for longer (a failure only makes it
  // look older).
  futimens(fd, nullptr);
  return fd;
}

// Reads the rows into a picture `pitch` bytes a row, and closes the file.
bool ReadRows(int fd, void* pixels, int pitch, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 4;
  bool ok = true;
  if (static_cast<size_t>(pitch) == row) {
    ok = ReadAll(fd, pixels, row * static_cast<size_t>(height));
  } else {
    for (int y = 0; y < height && ok; ++y) {
      ok = ReadAll(fd, static_cast<char*>(pixels) + static_cast<size_t>(y) * pitch, row);
    }
  }
  close(fd);
  return ok;
}

}  // namespace

SDL_Surface* RasterCache::Load(std::string_view source, int width, int height) {
  int fd = OpenCached(source, width, height);
  if (fd < 0) return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    close(fd);
    return nullptr;
  }
  if (!ReadRows(fd, s->pixels, s->pitch, width, height)) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

bool RasterCache::Has(std::string_view source, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  int fd = OpenCached(source, width, height);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool RasterCache::LoadInto(std::string_view source, int width, int height, void* pixels,
                           int pitch) {
  if (width <= 0 || height <= 0 || !pixels || pitch < width * 4) return false;
  int fd = OpenCached(source, width, height);
  return fd >= 0 && ReadRows(fd, pixels, pitch, width, height);
}

void RasterCache::Store(std::string_view source, int width, int height, SDL_Surface* raster) {
  std::filesystem::path folder = CurrentFolder();
  const bool anySize = width == 0 && height == 0;
  if (folder.empty() || !raster || raster->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      (!anySize && (raster->w != width || raster->h != height))) {
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  TrimOnce(folder);
  std::filesystem::path file = FileFor(folder, source, width, height);
  width = raster->w;
  height = raster->h;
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
