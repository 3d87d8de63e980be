#include "engine/render/Renderer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "engine/assets/PictureDecoder.h"
#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Gui.h"
#include "engine/platform/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/Fonts.h"
#include "engine/render/RasterCache.h"
#include "engine/render/RasterWorkers.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Pictures and texts not drawn for this many frames (five seconds at 60 fps) are dropped: a
// window closed long ago, or the in-between sizes of a scale tween.
constexpr unsigned long kKeepFrames = 300;
constexpr unsigned long kSweepFrames = 15;
constexpr int kMaxPictureSide = 4096;
// New sizes rasterised in one frame: a scale tween on many pictures at once asks for a new
// size of each every frame; past this many, the nearest size already made is drawn scaled, and
// the exact sizes follow in the next frames.
constexpr int kRasterisationsPerFrame = 4;
// A picture whose drawn size changed within this many frames (a pulse, a scale tween) is drawn
// scaled from the next size of a coarse ladder above it, as texts are: rasterising a large
// picture at each new size costs a whole frame.
constexpr unsigned long kHoldFrames = 3;
// The time a frame of the window loop spends rasterising texts it has not drawn before.
constexpr double kNewTextSecondsPerFrame = 0.004;
// Pictures not drawn for this many frames (a second) are dropped.
constexpr unsigned long kKeepPictureFrames = 60;
// Texts of at least this many bytes go after as few frames as pictures.
constexpr size_t kLargeTextBytes = 256u << 10;
// Pictures kept beyond this many screens' worth at the output's size (the main screen, a window
// over it, a battle over both, and room for what comes in) are dropped, least recently drawn
// first; never less than kMinPictureBytes.
constexpr size_t kPictureScreens = 4;
constexpr size_t kMinPictureBytes = 16u << 20;
// The raster cache holds this many screens at the window's size: the pictures of every window
// of the game, with room for texts.
constexpr std::uintmax_t kRasterCacheScreens = 16;
constexpr size_t kMaxRasterThreads = 8;
// How long a frame waits for the new pictures it shows: past that it is drawn without the ones
// not done yet, and they show in the next frames (a window opening with an empty raster cache).
constexpr std::chrono::microseconds kNewPictureWait{6000};
// Pictures of at least this many pixels are made in bands of at least this many rows, side by
// side on the threads: a backdrop at 1080 x 1920 comes up in a fifth of the time.
constexpr long kPixelsToBand = 512 * 512;
constexpr int kRowsPerBand = 256;

// The sizes a text under a scale tween is rasterised at: each some 15 % above the one before, so
// a picture is never drawn more than that much smaller than it was made.
int SizeRungAtOrAbove(int size) {
  int rung = 4;
  while (rung < size) rung = std::max(rung + 1, static_cast<int>(std::lround(rung * 1.15)));
  return rung;
}

Uint8 To8(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A 32-bit copy scaled to width x height: halving steps (each a 2x2 average) while the
// picture is more than twice too big, so a large picture drawn small does not sparkle, then one
// bilinear step to the exact size.
SDL_Surface* Stretch(SDL_Surface* source, int width, int height) {
  SDL_Surface* current = source;
  while (current->w >= 2 * width && current->h >= 2 * height && current->w > 1 && current->h > 1) {
    SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, current->w / 2, current->h / 2, 32,
                                                       SDL_PIXELFORMAT_ARGB8888);
    if (!half || SDL_SoftStretchLinear(current, nullptr, half, nullptr) != 0) {
      SDL_FreeSurface(half);
      break;
    }
    if (current != source) SDL_FreeSurface(current);
    current = half;
  }
  if (current->w == width && current->h == height) {
    return current == source ? SDL_DuplicateSurface(source) : current;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out && SDL_SoftStretchLinear(current, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    out = nullptr;
  }
  if (current != source) SDL_FreeSurface(current);
  return out;
}

SDL_Surface* ToArgb(SDL_Surface* surface) {
  if (!surface) return nullptr;
  if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  return converted;
}

const std::string& SvgText(const Sprite& sprite, std::string& read) {
  if (sprite.bytes) return *sprite.bytes;
  std::ifstream in(sprite.file, std::ios::binary);
  read.assign(std::istreambuf_iterator<char>(in), {});
  return read;
}

// The SVG made afresh into `out` (ARGB8888 at the drawn size): rasterised at the scale of the
// larger side, so it is sharp, brought to the exact size (another aspect than its own stretches
// it, as any picture does), and kept in the raster cache. False when it does not rasterise.
bool RasteriseSvgAnew(const Sprite& sprite, const std::string& bytes, SDL_Surface* out) {
  const int width = out->w, height = out->h;
  bool byWidth =
      static_cast<double>(width) * sprite.height >= static_cast<double>(height) * sprite.width;
  std::string why;
  SDL_Surface* raster = PictureDecoder::RasteriseSvg(bytes, byWidth ? width : 0, height, why);
  if (!raster) return false;
  SDL_Surface* exact = raster;
  if (raster->w != width || raster->h != height) {
    SDL_Surface* argb = ToArgb(raster);
    exact = argb ? Stretch(argb, width, height) : nullptr;
    SDL_FreeSurface(argb);
  }
  // Converted straight into the picture: no whole copy of it in between.
  bool ok =
      exact && SDL_ConvertPixels(width, height, exact->format->format, exact->pixels, exact->pitch,
                                 SDL_PIXELFORMAT_ARGB8888, out->pixels, out->pitch) == 0;
  SDL_FreeSurface(exact);
  if (ok) RasterCache::Store(bytes, width, height, out);
  return ok;
}

// The SVG at width x height, from the raster cache when it has it.
SDL_Surface* RasteriseSvg(const Sprite& sprite, int width, int height) {
  std::string read;
  const std::string& bytes = SvgText(sprite, read);
  if (SDL_Surface* cached = RasterCache::Load(bytes, width, height)) return cached;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (out && !RasteriseSvgAnew(sprite, bytes, out)) {
    SDL_FreeSurface(out);
    out = nullptr;
  }
  return out;
}

// The same, into pixels the caller holds (ARGB8888, width x height, `pitch` bytes a row).
bool RasteriseSvgInto(const Sprite& sprite, int width, int height, void* pixels, int pitch) {
  std::string read;
  const std::string& bytes = SvgText(sprite, read);
  if (RasterCache::LoadInto(bytes, width, height, pixels, pitch)) return true;
  SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                         SDL_PIXELFORMAT_ARGB8888);
  bool ok = view && RasteriseSvgAnew(sprite, bytes, view);
  SDL_FreeSurface(view);
  return ok;
}

// True when no pixel of 32-bit pixels lets anything behind it show through.
bool OpaquePixels(const void* pixels, int pitch, int width, int height, Uint32 alphaMask) {
  for (int y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + y * pitch);
    for (int x = 0; x < width; ++x) {
      if ((row[x] & alphaMask) != alphaMask) return false;
    }
  }
  return true;
}

bool Opaque(SDL_Surface* surface) {
  if (!surface->format->Amask) return true;
  if (surface->format->BytesPerPixel != 4) return false;
  return OpaquePixels(surface->pixels, surface->pitch, surface->w, surface->h,
                      surface->format->Amask);
}

void Release(auto& cached) {
  if (cached.texture) SDL_DestroyTexture(cached.texture);
}

size_t Bytes(const auto& cached) {
  return cached.texture ? static_cast<size_t>(cached.width) * cached.height * 4 : 0;
}

// A picture's colour under an Image's tint, as the renderer tints its pixels.
Color Tinted(Color picture, Color tint) {
  return {picture.r * tint.r, picture.g * tint.g, picture.b * tint.b, picture.a * tint.a};
}

bool Upright(const Affine2D& m) {
  const float eps = 1e-4f * (std::fabs(m.a) + std::fabs(m.d));
  return std::fabs(m.b) <= eps && std::fabs(m.c) <= eps && m.a > 0 && m.d < 0;
}

// Where an Image lands: its rectangle (fitted to the picture's aspect when asked) and its size
// in output pixels.
struct ImagePlacement {
  RectTransform::Rect rect;
  int width = 0, height = 0;
  float fill = 1;
};

std::optional<ImagePlacement> Place(const Image& image, const Affine2D& toOutput,
                                    const RectTransform::Rect& rect) {
  ImagePlacement p{rect, 0, 0, std::clamp(image.fillAmount, 0.0f, 1.0f)};
  if (image.color.a <= 0 || p.fill <= 0) return std::nullopt;
  const Sprite* sprite = image.sprite.get();
  RectTransform::Rect& r = p.rect;
  if (image.preserveAspect && sprite && sprite->width > 0 && sprite->height > 0 && r.width > 0 &&
      r.height > 0) {
    float aspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.xMin += (r.width - w) / 2;
      r.width = w;
    } else {
      float h = r.width / aspect;
      r.yMin += (r.height - h) / 2;
      r.height = h;
    }
  }
  float sx = std::hypot(toOutput.a, toOutput.b), sy = std::hypot(toOutput.c, toOutput.d);
  p.width = static_cast<int>(std::lround(std::fabs(r.width) * sx));
  p.height = static_cast<int>(std::lround(std::fabs(r.height) * sy));
  if (p.width < 1 || p.height < 1) return std::nullopt;
  return p;
}

// SDL's software renderer keeps a triangle's texture coordinate times its area (in its fixed
// point, four times the area in pixels) in 32 bits: past 2^31 the coordinates wrap, and a large
// picture drawn turned comes out as grey stripes, or reads beyond its texture. A turned picture
// is drawn as a grid of cells each small enough to stay well under that: one cell up to about
// 640 pixels square, 4 x 4 for 1500.
constexpr double kMaxCoordinateTimesArea = 1 << 30;
constexpr int kMaxCells = 32;

void DrawTurnedInCells(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex (&quad)[4]) {
  int texW = 0, texH = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH) != 0) return;
  const SDL_FPoint o = quad[0].position, a = quad[1].position, b = quad[3].position;
  // The quad is a parallelogram (an affine map of a rectangle): its area is one cross product.
  const double area = std::fabs(static_cast<double>(a.x - o.x) * (b.y - o.y) -
                                static_cast<double>(a.y - o.y) * (b.x - o.x));
  const double product = 4.0 * area * std::max(texW, texH);
  const int n =
      std::max(1, static_cast<int>(std::ceil(std::sqrt(product / kMaxCoordinateTimesArea))));
  // Only past the largest picture drawn some 8000 pixels square: nothing beats garbage.
  if (n > kMaxCells) return;
  // Shared corners are computed once, so neighbouring cells meet without seams or overlaps.
  SDL_Vertex vertices[(kMaxCells + 1) * (kMaxCells + 1)];
  int indices[kMaxCells * kMaxCells * 6];
  const SDL_FPoint du{quad[1].tex_coord.x - quad[0].tex_coord.x,
                      quad[1].tex_coord.y - quad[0].tex_coord.y};
  const SDL_FPoint dv{quad[3].tex_coord.x - quad[0].tex_coord.x,
                      quad[3].tex_coord.y - quad[0].tex_coord.y};
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(n);
      const float t = static_cast<float>(j) / static_cast<float>(n);
      SDL_Vertex& v = vertices[j * (n + 1) + i];
      v.position = {o.x + (a.x - o.x) * s + (b.x - o.x) * t,
                    o.y + (a.y - o.y) * s + (b.y - o.y) * t};
      v.color = quad[0].color;
      v.tex_coord = {quad[0].tex_coord.x + du.x * s + dv.x * t,
                     quad[0].tex_coord.y + du.y * s + dv.y * t};
    }
  }
  int count = 0;
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const int k = j * (n + 1) + i;
      for (int corner : {0, 1, 2, 0, 2, 3}) {
        const int cell[4] = {k, k + 1, k + n + 2, k + n + 1};
        indices[count++] = cell[corner];
      }
    }
  }
  SDL_RenderGeometry(renderer, texture, vertices, (n + 1) * (n + 1), indices, count);
}

TextRasterizer::HorizontalAlign HorizontalOf(TextAnchor anchor) {
  float share = AnchorShareOf(anchor).x;
  return share < 0.25f   ? TextRasterizer::HorizontalAlign::Left
         : share < 0.75f ? TextRasterizer::HorizontalAlign::Center
                         : TextRasterizer::HorizontalAlign::Right;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer) : renderer_(renderer), newPictureWait_(kNewPictureWait) {
#if defined(__GLIBC__)
  // Picture buffers (a full-screen one is 8 MB) are made and freed on several threads. By
  // default glibc raises its mapping threshold at the first such free, and later buffers then
  // come from per-thread arenas that keep what is freed: a fixed threshold maps each large buffer
  // by itself and gives it back when freed, and two arenas hold the threads' small allocations.
  static const bool tuned = [] {
    mallopt(M_MMAP_THRESHOLD, 256 << 10);
    mallopt(M_ARENA_MAX, 2);
    return true;
  }();
  (void)tuned;
#endif
  Fonts::InstallTextMeasure();
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
}

Renderer::~Renderer() {
  ClearCaches();
}

size_t Renderer::TextBytes() const {
  size_t bytes = 0;
  for (const auto& [key, c] : texts_) bytes += Bytes(c);
  return bytes;
}

void Renderer::ClearCaches() {
  if (workers_) workers_->WaitForAll();
  for (auto& job : makingPictures_) SDL_FreeSurface(job->surface);
  makingPictures_.clear();
  for (auto& [key, c] : pictures_) Release(c);
  for (auto& [key, c] : texts_) Release(c);
  for (auto& [key, d] : decoded_) SDL_FreeSurface(d.surface);
  pictures_.clear();
  pictureBytes_ = 0;
  texts_.clear();
  textMemos_.clear();
  imageMemos_.clear();
  labelMemos_.clear();
  ++dropped_;
  decoded_.clear();
}

void Renderer::Draw() {
  Render(true);
}

bool Renderer::DrawIfChanged() {
  return Render(false);
}

bool Renderer::Render(bool always) {
  ++frame_;
  rasterisedThisFrame_ = 0;
  // A frame drawn whole on request (the first, a screenshot) shows every text at once.
  spreadNewTexts_ = !always;
  newTextSeconds_ = 0;
  standInsLeft_ = false;
  commands_.clear();
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  pictureBudget_ = std::max(kMinPictureBytes, kPictureScreens * static_cast<size_t>(outW) *
                                                  static_cast<size_t>(outH) * 4);
  RasterCache::SetBudget(kRasterCacheScreens * static_cast<std::uintmax_t>(outW) *
                         static_cast<std::uintmax_t>(outH) * 4);

  // Without a camera, the reference canvas (no Camera made for it: a new component would mark
  // the canvas changed every frame).
  const Camera* camera = Camera::FirstEnabled();
  const Camera::Viewport vp =
      camera ? camera->ViewportFor(outW, outH) : Camera::Fit(Camera::kDefaultReference, outW, outH);
  // World (origin at the canvas centre, y up) to output pixels (origin top-left, y down).
  Affine2D canvasToOutput{vp.scale,
                          0,
                          0,
                          -vp.scale,
                          vp.x + vp.width / 2,
                          static_cast<float>(outH) - (vp.y + vp.height / 2)};
  int left = static_cast<int>(std::lround(vp.x));
  int top = static_cast<int>(std::lround(static_cast<float>(outH) - vp.y - vp.height));
  SDL_Rect canvas{left, top, static_cast<int>(std::lround(vp.x + vp.width)) - left,
                  static_cast<int>(std::lround(static_cast<float>(outH) - vp.y)) - top};
  drawables_.clear();
  for (const auto& root : Scene::Current().Roots()) Gather(*root, canvasToOutput);
  // What lies wholly outside the canvas (a scroller's pages beside the one shown) would be
  // clipped away whole: it is not drawn, so its pictures and texts are not made either.
  std::erase_if(drawables_, [&](const Drawable& d) { return OutsideCanvas(d, canvas); });
  const bool covered = RasteriseNewSvgs(canvas, outW, outH, always);
  // Whatever lies outside the canvas stays in the bars, as it would off a phone's screen.
  clip_ = canvas;
  clipped_ = true;
  for (size_t i = 0; i < drawables_.size(); ++i) {
    const Drawable& d = drawables_[i];
    if (d.image) {
      DrawImage(*d.image, d.toOutput, d.rect);
    } else {
      DrawText(*d.text, d.toOutput, d.rect);
    }
  }
  // The GUI's labels: on top of the scene, in the canvas, clipped to it like the scene.
  const std::vector<GuiLabel>& labels = Gui::Labels();
  for (size_t i = 0; i < labels.size(); ++i) DrawLabel(labels[i], i, vp, outH);
  clipped_ = false;

  // The same output, clip and clearing as the frame drawn last: then only the commands can
  // differ, and only where they differ does the output change.
  const bool sameSetting = !always && outW == lastW_ && outH == lastH_ &&
                           covered == !lastCleared_ &&
                           std::memcmp(&clip_, &lastClip_, sizeof clip_) == 0;
  const bool same =
      sameSetting && commands_.size() == previous_.size() &&
      (commands_.empty() ||  // two empty lists may have no storage to compare
       std::memcmp(commands_.data(), previous_.data(), commands_.size() * sizeof(Command)) == 0);
  bool drawn = !same;
  if (same) {
    ++stats_.unchangedFrames;
  } else {
    bounds_.clear();
    for (const Command& c : commands_) bounds_.push_back(Bounds(c));
    MarkHidden();
    changed_.clear();
    // A software target keeps the frame drawn last: what did not change need not be drawn.
    const Change change = sameSetting && software_ ? FindChangedAreas(outW, outH) : Change::Whole;
    if (change == Change::None) {
      // Only what a window hides changed (the board under a battle): the output stays.
      ++stats_.unchangedFrames;
      drawn = false;
    } else if (change == Change::Parts) {
      ++stats_.partialFrames;
      for (const SDL_Rect& area : changed_) {
        if (!covered) {
          SDL_RenderSetClipRect(renderer_, &area);
          SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
          SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
          SDL_RenderFillRect(renderer_, &area);
        }
        Replay(&area);
      }
    } else {
      changed_.clear();
      SDL_RenderSetClipRect(renderer_, nullptr);
      if (covered) {
        ++stats_.clearsSkipped;
      } else {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
      }
      Replay();
    }
    std::swap(commands_, previous_);
    std::swap(bounds_, previousBounds_);
    std::swap(hidden_, previousHidden_);
    lastW_ = outW;
    lastH_ = outH;
    lastCleared_ = !covered;
    lastClip_ = clip_;
  }
  Evict();
  return drawn;
}

bool Renderer::OutsideCanvas(const Drawable& d, const SDL_Rect& canvas) {
  const RectTransform::Rect& r = d.rect;
  const Vector2 corners[4] = {d.toOutput.Apply({r.xMin, r.yMin}),
                              d.toOutput.Apply({r.xMin + r.width, r.yMin}),
                              d.toOutput.Apply({r.xMin, r.yMin + r.height}),
                              d.toOutput.Apply({r.xMin + r.width, r.yMin + r.height})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vector2& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  // A text may overflow its rectangle: it is given as much room again on every side, and some.
  const float margin = d.text ? std::max({x1 - x0, y1 - y0, 256.0f}) : 0.0f;
  return x1 + margin < static_cast<float>(canvas.x) ||
         x0 - margin > static_cast<float>(canvas.x + canvas.w) ||
         y1 + margin < static_cast<float>(canvas.y) ||
         y0 - margin > static_cast<float>(canvas.y + canvas.h);
}

SDL_Rect Renderer::Bounds(const Command& c) const {
  SDL_Rect r = c.dst;
  if (c.geometry) {
    float x0 = c.vertices[0].position.x, x1 = x0, y0 = c.vertices[0].position.y, y1 = y0;
    for (const SDL_Vertex& v : c.vertices) {
      x0 = std::min(x0, v.position.x);
      x1 = std::max(x1, v.position.x);
      y0 = std::min(y0, v.position.y);
      y1 = std::max(y1, v.position.y);
    }
    // A pixel of room for how the rasteriser rounds the edges.
    const int left = static_cast<int>(std::floor(x0)) - 1;
    const int top = static_cast<int>(std::floor(y0)) - 1;
    r = {left, top, static_cast<int>(std::ceil(x1)) + 1 - left,
         static_cast<int>(std::ceil(y1)) + 1 - top};
  }
  if (c.clipped && !SDL_IntersectRect(&r, &clip_, &r)) r = {};
  return r;
}

namespace {
// Names a command's bytes, so equal commands of two frames find each other quickly.
std::uint64_t DigestOf(const Renderer::Command& c) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(&c);
  std::uint64_t h = 0x243F6A8885A308D3ull;
  size_t i = 0;
  for (; i + 8 <= sizeof c; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < sizeof c; ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
  return h;
}

long long AreaOf(const SDL_Rect& r) {
  return static_cast<long long>(r.w) * r.h;
}
}  // namespace

Renderer::Change Renderer::FindChangedAreas(int outW, int outH) {
  const int m = static_cast<int>(previous_.size()), n = static_cast<int>(commands_.size());
  // Each command of this frame is matched with an equal one of the last frame, the first not
  // yet taken, so repeated equal commands pair off in order.
  previousByDigest_.clear();
  for (int i = 0; i < m; ++i) previousByDigest_.push_back({DigestOf(previous_[i]), i});
  std::sort(previousByDigest_.begin(), previousByDigest_.end());
  previousKept_.assign(static_cast<size_t>(m), 0);
  match_.assign(static_cast<size_t>(n), -1);
  for (int j = 0; j < n; ++j) {
    const std::uint64_t digest = DigestOf(commands_[j]);
    auto it = std::lower_bound(previousByDigest_.begin(), previousByDigest_.end(),
                               std::pair<std::uint64_t, int>{digest, -1});
    for (; it != previousByDigest_.end() && it->first == digest; ++it) {
      const int i = it->second;
      if (!previousKept_[i] && std::memcmp(&previous_[i], &commands_[j], sizeof(Command)) == 0) {
        previousKept_[i] = 1;
        match_[j] = i;
        break;
      }
    }
  }
  // Matched commands keep their pixels only if they are drawn in the same order relative to each
  // other: the longest run of matches in rising order stays, every other command is a change.
  // A pixel outside every changed command is then covered by the same commands, in the same
  // order, in both frames.
  tails_.clear();
  links_.assign(static_cast<size_t>(n), -1);
  for (int j = 0; j < n; ++j) {
    if (match_[j] < 0) continue;
    auto at = std::lower_bound(tails_.begin(), tails_.end(), match_[j],
                               [&](int t, int value) { return match_[t] < value; });
    if (at != tails_.begin()) links_[j] = *(at - 1);
    if (at == tails_.end()) {
      tails_.push_back(j);
    } else {
      *at = j;
    }
  }
  kept_.assign(static_cast<size_t>(n), 0);
  std::fill(previousKept_.begin(), previousKept_.end(), 0);
  for (int j = tails_.empty() ? -1 : tails_.back(); j >= 0; j = links_[j]) {
    kept_[j] = 1;
    previousKept_[match_[j]] = 1;
  }

  const SDL_Rect output{0, 0, outW, outH};
  changed_.clear();
  auto add = [&](const SDL_Rect& r) {
    SDL_Rect inside;
    if (SDL_IntersectRect(&r, &output, &inside)) changed_.push_back(inside);
  };
  // What a later opaque picture hides showed in neither frame: its changes need no drawing.
  for (int j = 0; j < n; ++j) {
    if (!kept_[j] && !hidden_[j]) add(bounds_[j]);
  }
  for (int i = 0; i < m; ++i) {
    if (!previousKept_[i] && !previousHidden_[i]) add(previousBounds_[i]);
  }
  // Areas that overlap or nearly touch are drawn as one: each area replays its commands.
  constexpr long long kMergeSlack = 48 * 48;
  constexpr size_t kMaxAreas = 16;
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t a = 0; a < changed_.size() && !merged; ++a) {
      for (size_t b = a + 1; b < changed_.size(); ++b) {
        SDL_Rect both;
        SDL_UnionRect(&changed_[a], &changed_[b], &both);
        if (AreaOf(both) <= AreaOf(changed_[a]) + AreaOf(changed_[b]) + kMergeSlack) {
          changed_[a] = both;
          changed_[b] = changed_.back();
          changed_.pop_back();
          merged = true;
          break;
        }
      }
    }
  }
  // A volley scatters many small changes: past kMaxAreas, the two areas whose union adds the
  // least are merged, until few enough are left.
  while (changed_.size() > kMaxAreas) {
    size_t bestA = 0, bestB = 1;
    long long bestWaste = -1;
    for (size_t a = 0; a < changed_.size(); ++a) {
      for (size_t b = a + 1; b < changed_.size(); ++b) {
        SDL_Rect both;
        SDL_UnionRect(&changed_[a], &changed_[b], &both);
        const long long waste = AreaOf(both) - AreaOf(changed_[a]) - AreaOf(changed_[b]);
        if (bestWaste < 0 || waste < bestWaste) {
          bestWaste = waste;
          bestA = a;
          bestB = b;
        }
      }
    }
    SDL_UnionRect(&changed_[bestA], &changed_[bestB], &changed_[bestA]);
    changed_[bestB] = changed_.back();
    changed_.pop_back();
  }
  long long total = 0;
  for (const SDL_Rect& r : changed_) total += AreaOf(r);
  // Past three quarters of what the game shows, one whole draw costs less than the areas one by
  // one.
  SDL_Rect shown;  // the bars beside a letterboxed canvas never change
  if (!SDL_IntersectRect(&clip_, &output, &shown)) shown = output;
  if (changed_.empty()) return Change::None;
  return total * 4 <= AreaOf(shown) * 3 ? Change::Parts : Change::Whole;
}

void Renderer::MarkHidden() {
  // The pictures that hide what lies under them: opaque ones copied without blending, and plain
  // colours without transparency, upright, large enough to be worth looking for (a window's
  // background, a battle's field).
  const long long minArea = 64 * 64;
  hidden_.assign(commands_.size(), 0);
  covering_.clear();
  for (size_t i = commands_.size(); i-- > 0;) {
    const SDL_Rect& b = bounds_[i];
    if (b.w <= 0 || b.h <= 0) {
      hidden_[i] = 1;  // draws nothing
      continue;
    }
    for (const SDL_Rect& cover : covering_) {
      if (b.x >= cover.x && b.y >= cover.y && b.x + b.w <= cover.x + cover.w &&
          b.y + b.h <= cover.y + cover.h) {
        hidden_[i] = 1;
        break;
      }
    }
    if (hidden_[i]) continue;
    const Command& c = commands_[i];
    const bool covers = !c.geometry && (c.texture ? !c.blend : c.a == 255);
    if (covers && AreaOf(b) >= minArea) covering_.push_back(b);
  }
}

void Renderer::Replay(const SDL_Rect* area) {
  SDL_Rect canvasInArea{};
  const bool canvasReached = !area || SDL_IntersectRect(area, &clip_, &canvasInArea);
  const SDL_Rect* canvasClip = area ? &canvasInArea : &clip_;
  int clipOn = -1;  // 0: the area (none when whole), 1: the canvas's clip within it
  for (size_t i = 0; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    if (hidden_[i]) continue;
    if (area && (!SDL_HasIntersection(&bounds_[i], area) || (c.clipped && !canvasReached))) {
      continue;
    }
    const int want = c.clipped ? 1 : 0;
    if (want != clipOn) {
      SDL_RenderSetClipRect(renderer_, want ? canvasClip : area);
      clipOn = want;
    }
    if (c.geometry) {
      static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
      if (c.texture) {
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
      }
      if (c.texture && software_) {
        DrawTurnedInCells(renderer_, c.texture, c.vertices);
      } else {
        SDL_RenderGeometry(renderer_, c.texture, c.vertices, 4, kIndices, 6);
      }
    } else if (c.texture) {
      SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(c.texture, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(c.texture, c.a);
      SDL_RenderCopy(renderer_, c.texture, &c.src, &c.dst);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(renderer_, &c.dst);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void Renderer::DrawImage(const Image& image, const Affine2D& toOutput,
                         const RectTransform::Rect& rect) {
  auto place = Place(image, toOutput, rect);
  if (!place) return;
  bool vertical = image.fillMethod == Image::FillMethod::Vertical;
  if (!image.sprite) {
    DrawRect(toOutput, place->rect, vertical, place->fill, nullptr, image.color);
    return;
  }
  if (const Color* plain = PlainColour(*image.sprite)) {
    DrawRect(toOutput, place->rect, vertical, place->fill, nullptr, Tinted(*plain, image.color));
    return;
  }
  const auto [madeWidth, madeHeight] = MadeSize(image, place->width, place->height);
  Cached* picture = RememberedPicture(image, madeWidth, madeHeight);
  bool standIn = false;
  if (!picture) picture = Picture(*image.sprite, madeWidth, madeHeight, &standIn);
  ImageMemo& memo = imageMemos_[&image];
  if (memo.sprite != image.sprite) memo = {image.sprite};
  if (picture && !standIn) {
    memo.width = madeWidth;
    memo.height = madeHeight;
    memo.picture = picture;
    memo.dropped = dropped_;
  }
  if (memo.shownWidth != place->width || memo.shownHeight != place->height) {
    if (memo.shownWidth > 0) memo.movedFrame = frame_;  // not when first shown
    memo.shownWidth = place->width;
    memo.shownHeight = place->height;
  }
  memo.lastFrame = frame_;
  // Drawn from a rung above its size: once the size holds, a later frame draws it exactly.
  if (madeWidth != place->width || madeHeight != place->height) standInsLeft_ = true;
  if (picture) DrawRect(toOutput, place->rect, vertical, place->fill, picture, image.color);
}

std::pair<int, int> Renderer::MadeSize(const Image& image, int width, int height) const {
  auto it = imageMemos_.find(&image);
  if (it == imageMemos_.end() || it->second.sprite != image.sprite) return {width, height};
  const ImageMemo& memo = it->second;
  // A size that changes once (a layout, the window) is drawn exactly at once; one that changed
  // a few frames before too is moving, and stays on its rung until it holds.
  const bool recent = memo.movedFrame > 0 && frame_ < memo.movedFrame + kHoldFrames;
  const bool changed = memo.shownWidth != width || memo.shownHeight != height;
  const bool onRung = memo.width != width || memo.height != height;
  if (!recent || (!changed && !onRung)) return {width, height};
  return {SizeRungAtOrAbove(width), SizeRungAtOrAbove(height)};
}

Renderer::Cached* Renderer::RememberedPicture(const Image& image, int width, int height) {
  auto it = imageMemos_.find(&image);
  if (it == imageMemos_.end()) return nullptr;
  ImageMemo& memo = it->second;
  if (!memo.picture || memo.dropped != dropped_ || memo.sprite != image.sprite ||
      memo.width != width || memo.height != height) {
    return nullptr;
  }
  memo.lastFrame = frame_;
  memo.picture->lastFrame = frame_;
  return memo.picture;
}

void Renderer::Gather(const GameObject& object, const Affine2D& parentToOutput) {
  if (!object.activeSelf()) return;
  const RectTransform* rt = object.transform();
  const Affine2D toOutput = rt ? parentToOutput * rt->LocalMatrix() : parentToOutput;
  if (rt) {
    const RectTransform::Rect rect = rt->rect();
    for (const auto& component : object.components()) {
      if (auto* image = ComponentAs<Image>(component.get())) {
        drawables_.push_back({image, nullptr, toOutput, rect});
      } else if (auto* text = ComponentAs<Text>(component.get())) {
        drawables_.push_back({nullptr, text, toOutput, rect});
      }
    }
  }
  const auto& children = object.children();
  for (const auto& child : children) Gather(*child, toOutput);
}

bool Renderer::RasteriseNewSvgs(const SDL_Rect& canvas, int outW, int outH, bool waitForAll) {
  // What the threads finished since the frame before is kept first: those pictures draw now.
  if (waitForAll && workers_) workers_->WaitForAll();
  KeepFinishedPictures();
  std::vector<std::unique_ptr<NewPicture>>& jobs = newPictures_;
  jobs.clear();
  int budget = 0;
  // Images drawn untinted, unfaded and whole over the entire canvas: an opaque one (a window's
  // backdrop) hides all drawn before it, which then needs neither drawing nor pictures; over
  // the entire output it leaves nothing to clear either.
  const bool canvasIsOutput =
      canvas.x <= 0 && canvas.y <= 0 && canvas.x + canvas.w >= outW && canvas.y + canvas.h >= outH;
  std::vector<Cover>& covers = covers_;
  covers.clear();
  for (size_t i = 0; i < drawables_.size(); ++i) {
    const Drawable& d = drawables_[i];
    const Image* image = d.image;
    if (!image || image->color.a < 1 || image->fillAmount < 1 || image->preserveAspect ||
        !Upright(d.toOutput)) {
      continue;
    }
    const Color* plainColour = image->sprite ? PlainColour(*image->sprite) : nullptr;
    if (plainColour && plainColour->a < 1) continue;
    const bool plain = !image->sprite || plainColour;
    // The same whole pixels DrawRect fills.
    const RectTransform::Rect& rect = d.rect;
    Vector2 topLeft = d.toOutput.Apply({rect.xMin, rect.yMin + rect.height});
    long x = std::lround(topLeft.x), y = std::lround(topLeft.y);
    long w = std::lround(rect.width * d.toOutput.a);
    long h = std::lround(rect.height * -d.toOutput.d);
    if (plain) {  // a plain colour's edges are rounded, not its size
      w = std::lround(topLeft.x + rect.width * d.toOutput.a) - x;
      h = std::lround(topLeft.y + rect.height * -d.toOutput.d) - y;
    }
    if (x > canvas.x || y > canvas.y || x + w < canvas.x + canvas.w ||
        y + h < canvas.y + canvas.h) {
      continue;
    }
    if (plain) {
      covers.push_back({i, {}, true});
    } else if (auto place = Place(*image, d.toOutput, rect)) {
      covers.push_back({i, KeyViewFor(*image->sprite, place->width, place->height), false});
    }
  }
  HideBeneathCovers();
  for (size_t i = 0; i < drawables_.size(); ++i) {
    const Drawable& d = drawables_[i];
    const Image* image = d.image;
    if (!image) continue;
    const Affine2D& toOutput = d.toOutput;
    const RectTransform::Rect& rect = d.rect;
    const bool plain = !image->sprite || PlainColour(*image->sprite);
    if (plain || !image->sprite->isSvg) continue;
    auto place = Place(*image, toOutput, rect);
    if (!place) continue;
    const auto [madeWidth, madeHeight] = MadeSize(*image, place->width, place->height);
    if (RememberedPicture(*image, madeWidth, madeHeight) ||
        pictures_.contains(KeyViewFor(*image->sprite, madeWidth, madeHeight))) {
      continue;
    }
    PictureKey key = KeyFor(*image->sprite, madeWidth, madeHeight);
    if (Making(key) ||
        std::any_of(jobs.begin(), jobs.end(), [&](const auto& j) { return j->key == key; })) {
      continue;
    }
    bool standIn = NearestPicture(std::get<0>(key), 0, 0) != nullptr;
    if (standIn && budget >= kRasterisationsPerFrame) {
      standInsLeft_ = true;  // the exact size comes in a later frame
      continue;
    }
    budget += standIn ? 1 : 0;
    jobs.push_back(std::make_unique<NewPicture>());
    jobs.back()->cover =
        std::any_of(covers.begin(), covers.end(), [&](const Cover& c) { return c.index == i; });
    jobs.back()->sprite = image->sprite;
    jobs.back()->key = std::move(key);
  }
  // On the software renderer a texture is plain memory: a picture the raster cache has is read
  // straight into its locked texture, with no copy of it beside. Pictures made afresh keep
  // their own buffers until they are done, so their textures do not wait, empty, beside them.
  if (software_) {
    for (auto& job : jobs) {
      const int w = std::get<1>(job->key), h = std::get<2>(job->key);
      std::string read;
      if (!RasterCache::Has(SvgText(*job->sprite, read), w, h)) continue;
      job->texture =
          SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
      if (job->texture && SDL_LockTexture(job->texture, nullptr, &job->pixels, &job->pitch) != 0) {
        SDL_DestroyTexture(job->texture);
        job->texture = nullptr;
      }
    }
  }
  // The largest first, so that the threads finish together.
  std::stable_sort(jobs.begin(), jobs.end(), [](const auto& a, const auto& b) {
    return static_cast<long>(std::get<1>(a->key)) * std::get<2>(a->key) >
           static_cast<long>(std::get<1>(b->key)) * std::get<2>(b->key);
  });
  if (!jobs.empty() && !workers_) {
    // Asking for the number of cores reads files: only once there is something to share out.
    size_t threads =
        std::min<size_t>(kMaxRasterThreads, std::max(1u, std::thread::hardware_concurrency()));
#ifdef __EMSCRIPTEN__
    threads = 0;  // the page has one thread: every picture is made where it is asked for
#endif
    workers_ = std::make_unique<RasterWorkers>(threads);
  }
  // nanosvg keeps no shared state: the pictures a new window shows come up side by side, and a
  // large one (a backdrop) in bands side by side.
  for (auto& job : jobs) {
    NewPicture* made = job.get();
    const int w = std::get<1>(made->key), h = std::get<2>(made->key);
    // As many bands on every machine, so that a picture comes out the same on all of them.
    const int bands = h / kRowsPerBand;
    if (!made->texture && workers_->Threads() > 1 && bands > 1 &&
        static_cast<long>(w) * h >= kPixelsToBand) {
      std::string read;
      if (!RasterCache::Has(SvgText(*made->sprite, read), w, h)) {
        made->surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (made->surface) {
          made->bandsLeft = bands;
          for (int band = 0; band < bands; ++band) {
            workers_->Add([made, band, bands] { RasteriseBand(*made, band, bands); });
          }
          continue;
        }
      }
    }
    workers_->Add([made] {
      const int w = std::get<1>(made->key), h = std::get<2>(made->key);
      if (made->texture) {
        made->made = RasteriseSvgInto(*made->sprite, w, h, made->pixels, made->pitch);
        made->opaque = made->made && OpaquePixels(made->pixels, made->pitch, w, h, 0xFF000000u);
      } else {
        made->surface = RasteriseSvg(*made->sprite, w, h);
      }
      made->done.store(true, std::memory_order_release);
    });
  }
  // The frame waits for its new pictures only so long. Those read from the raster cache into
  // their textures are always waited for, as a texture is drawn only once it is unlocked, and
  // so are backdrops over the whole canvas, whose absence would flash what lies behind. A
  // frame drawn whole on request waits for all.
  auto finished = [&](bool onlyMustHave) {
    return std::all_of(jobs.begin(), jobs.end(), [&](const auto& job) {
      return (onlyMustHave && !job->texture && !job->cover) ||
             job->done.load(std::memory_order_acquire);
    });
  };
  if (!jobs.empty()) {
    const auto now = std::chrono::steady_clock::now();
    const auto never = std::chrono::steady_clock::time_point::max();
    workers_->WaitFor([&] { return finished(false); }, waitForAll ? never : now + newPictureWait_);
    workers_->WaitFor([&] { return finished(true); }, never);
  }
  for (auto& job : jobs) {
    if (job->done.load(std::memory_order_acquire)) {
      KeepNewPicture(*job);
    } else {
      standInsLeft_ = true;  // it shows in a later frame
      ++stats_.picturesLate;
      makingPictures_.push_back(std::move(job));
    }
  }
  jobs.clear();
  rasterisedThisFrame_ += budget;
  HideBeneathCovers();
  return canvasIsOutput && !covers.empty() && covers.front().index == 0 &&
         OpaqueCover(covers.front());
}

bool Renderer::OpaqueCover(const Cover& cover) const {
  if (cover.plain) return true;
  auto it = pictures_.find(cover.picture);
  return it != pictures_.end() && it->second.texture && it->second.opaque;
}

void Renderer::HideBeneathCovers() {
  auto top = std::find_if(covers_.rbegin(), covers_.rend(),
                          [&](const Cover& c) { return OpaqueCover(c); });
  if (top == covers_.rend() || top->index == 0) return;
  const size_t hidden = top->index;
  drawables_.erase(drawables_.begin(), drawables_.begin() + static_cast<long>(hidden));
  covers_.erase(covers_.begin(), std::prev(top.base()));
  for (Cover& c : covers_) c.index -= hidden;
}

void Renderer::RasteriseBand(NewPicture& job, int band, int bands) {
  const int w = job.surface->w, h = job.surface->h;
  const int top = h * band / bands, rows = h * (band + 1) / bands - top;
  std::string read, why;
  const std::string& bytes = SvgText(*job.sprite, read);
  SDL_Surface* part = PictureDecoder::RasteriseSvgRows(bytes, w, h, top, rows, why);
  bool ok = part && SDL_ConvertPixels(w, rows, part->format->format, part->pixels, part->pitch,
                                      SDL_PIXELFORMAT_ARGB8888,
                                      static_cast<Uint8*>(job.surface->pixels) +
                                          static_cast<size_t>(top) * job.surface->pitch,
                                      job.surface->pitch) == 0;
  SDL_FreeSurface(part);
  if (!ok) job.bandFailed.store(true);
  if (job.bandsLeft.fetch_sub(1) != 1) return;
  // The last band: the picture is whole, or made whole again the usual way.
  if (job.bandFailed.load() && !RasteriseSvgAnew(*job.sprite, bytes, job.surface)) {
    SDL_FreeSurface(job.surface);
    job.surface = nullptr;
  } else if (!job.bandFailed.load()) {
    RasterCache::Store(bytes, w, h, job.surface);
  }
  job.done.store(true, std::memory_order_release);
}

void Renderer::KeepNewPicture(NewPicture& job) {
  if (job.texture) {
    SDL_UnlockTexture(job.texture);
    if (!job.made) {
      SDL_DestroyTexture(job.texture);
      job.texture = nullptr;
    }
  }
  if (!job.texture && !job.surface) {
    Log::Warning("picture does not rasterise: " + job.sprite->file.string());
  }
  if (job.texture) {
    Keep(job.key, job.texture, std::get<1>(job.key), std::get<2>(job.key), job.opaque);
  } else {
    Store(job.key, job.surface, true);
  }
  job.texture = nullptr;
  job.surface = nullptr;
}

void Renderer::KeepFinishedPictures() {
  std::erase_if(makingPictures_, [&](std::unique_ptr<NewPicture>& job) {
    if (!job->done.load(std::memory_order_acquire)) return false;
    KeepNewPicture(*job);
    return true;
  });
}

bool Renderer::Making(const PictureKey& key) const {
  return std::any_of(makingPictures_.begin(), makingPictures_.end(),
                     [&](const auto& job) { return job->key == key; });
}

void Renderer::DrawText(const Text& text, const Affine2D& toOutput,
                        const RectTransform::Rect& rect) {
  if (text.color.a <= 0 || text.text.empty()) return;
  float sx = std::hypot(toOutput.a, toOutput.b), sy = std::hypot(toOutput.c, toOutput.d);
  if (sx <= 0 || sy <= 0) return;
  const int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * sy));
  if (pixelSize < 1) return;
  const int maxWidth = text.wrap ? static_cast<int>(std::lround(rect.width * sx)) : 0;
  // A text drawn as it was last time is found by the key it had then, without splitting it
  // into runs and spelling its key out again.
  TextMemo& memo = textMemos_[&text];
  memo.lastFrame = frame_;
  const Cached* picture = nullptr;
  Color tint = text.color;
  bool found = false;
  float shrink = 1;  // drawn at this share of its picture's size
  const bool same = memo.Matches(text, pixelSize, maxWidth);
  // Growing while it fades in (a battle's "Start"), a text changes its alpha too: its pictures
  // are made with the alpha taken out, so the rung's picture serves whatever the alpha.
  const bool resized = !same && memo.valid && memo.lastSize != pixelSize &&
                       (memo.maxWidth != 0) == (maxWidth != 0) && memo.SameLookButAlpha(text);
  memo.lastSize = pixelSize;
  if (resized) {
    const int rung = SizeRungAtOrAbove(pixelSize);
    if (memo.rungPicture && memo.rungSize == rung && memo.rungDropped == dropped_) {
      memo.rungPicture->lastFrame = frame_;
    } else {
      const int rungWidth = static_cast<int>(
          std::lround(static_cast<double>(maxWidth) * rung / static_cast<double>(pixelSize)));
      std::string key;
      memo.rungPicture = TextTexture(text, rung, rungWidth, memo.rungTint, key);
      memo.rungColour = text.color;
      memo.rungSize = rung;
      memo.rungDropped = dropped_;
    }
    if (memo.rungPicture) {
      picture = memo.rungPicture;
      tint = memo.rungTint == memo.rungColour ? text.color : Color{1, 1, 1, text.color.a};
      shrink = static_cast<float>(pixelSize) / static_cast<float>(rung);
      // Once the size holds, the next frame draws the text at it exactly.
      standInsLeft_ = true;
      found = true;
    }
  } else if (!same && memo.valid && memo.picture && memo.dropped == dropped_ &&
             memo.pixelSize == pixelSize && memo.maxWidth == maxWidth &&
             memo.SameLookButAlpha(text)) {
    // Fading: the picture is made with the text's alpha taken out of it (every run's alpha is a
    // share of it), so only the tint it is drawn with follows the alpha.
    const bool plain = memo.tint == memo.color;
    memo.color = text.color;
    memo.tint = plain ? text.color : Color{1, 1, 1, text.color.a};
    memo.picture->lastFrame = frame_;
    picture = memo.picture;
    tint = memo.tint;
    found = true;
  } else if (same) {
    if (memo.picture && memo.dropped == dropped_) {
      memo.picture->lastFrame = frame_;
      picture = memo.picture;
      tint = memo.tint;
      found = true;
    } else if (auto it = texts_.find(memo.key); it != texts_.end()) {
      it->second.lastFrame = frame_;
      picture = it->second.texture ? &it->second : nullptr;
      memo.picture = it->second.texture ? &it->second : nullptr;
      memo.dropped = dropped_;
      tint = memo.tint;
      found = true;
    }
  }
  if (!found) {
    std::string key;
    Cached* made = TextTexture(text, pixelSize, maxWidth, tint, key);
    memo.Remember(text, pixelSize, maxWidth, tint, std::move(key));
    memo.picture = made;
    memo.dropped = dropped_;
    picture = made;
  }
  if (!picture) return;

  // The picture sits in the rectangle by the alignment, overflowing it evenly when larger.
  float bw = static_cast<float>(picture->width) * shrink / sx;
  float bh = static_cast<float>(picture->height) * shrink / sy;
  AnchorShare share = AnchorShareOf(text.alignment);
  RectTransform::Rect box{rect.xMin + (rect.width - bw) * share.x, 0, bw, bh};
  float boxTop = rect.yMin + rect.height - (rect.height - bh) * share.y;
  box.yMin = boxTop - bh;
  DrawRect(toOutput, box, false, 1.0f, picture, tint);
}

bool Renderer::TextMemo::Matches(const Text& t, int size, int width) const {
  return valid && pixelSize == size && maxWidth == width && SameLook(t);
}

bool Renderer::TextMemo::SameLook(const Text& t) const {
  return color.a == t.color.a && SameLookButAlpha(t);
}

bool Renderer::TextMemo::SameLookButAlpha(const Text& t) const {
  return text == t.text && color.r == t.color.r && color.g == t.color.g && color.b == t.color.b &&
         richText == t.richText && outline == t.outline && outlineColor == t.outlineColor &&
         alignment == t.alignment && lineSpacing == t.lineSpacing && bold == t.bold &&
         italic == t.italic;
}

void Renderer::TextMemo::Remember(const Text& t, int size, int width, Color drawnTint,
                                  std::string cacheKey) {
  valid = true;
  text = t.text;
  color = t.color;
  outlineColor = t.outlineColor;
  pixelSize = size;
  maxWidth = width;
  alignment = t.alignment;
  lineSpacing = t.lineSpacing;
  richText = t.richText;
  bold = t.bold;
  italic = t.italic;
  outline = t.outline;
  tint = drawnTint;
  key = std::move(cacheKey);
}

Renderer::Cached* Renderer::TextTexture(const Text& text, int pixelSize, int maxWidth, Color& tint,
                                        std::string& key) {
  TextRasterizer::Request request;
  request.pixelSize = pixelSize;
  request.runs = text.Runs();
  if (request.runs.empty()) return nullptr;
  // The text's own colour is applied when drawing, so a fade or a colour tween reuses the one
  // rasterised picture. Runs already carry the text's alpha; it is taken out again here.
  tint = text.color;
  bool plain = !text.outline && std::all_of(request.runs.begin(), request.runs.end(),
                                            [&](const Text::Run& r) { return r.color == tint; });
  for (auto& run : request.runs) {
    if (plain) {
      run.color = {1, 1, 1, 1};
    } else {
      run.color.a = std::min(1.0f, run.color.a / tint.a);
    }
  }
  if (!plain) tint = {1, 1, 1, text.color.a};
  request.maxWidth = maxWidth;
  // Lines past the box are cut, not drawn over the window around it.
  if (text.fontSize > 0) {
    request.maxHeight = static_cast<int>(
        std::lround(text.transform()->rect().height * static_cast<float>(pixelSize) /
                    static_cast<float>(text.fontSize)));
  }
  request.align = HorizontalOf(text.alignment);
  request.lineSpacing = text.lineSpacing;
  request.bold = text.bold;
  request.italic = text.italic;
  if (text.outline) {
    request.outline = std::max(1, static_cast<int>(std::lround(request.pixelSize / 16.0f)));
    request.outlineColor = text.outlineColor;
  }
  key = request.Key();
  return TextTexture(request, key);
}

void Renderer::DrawLabel(const GuiLabel& label, size_t index, const Camera::Viewport& canvas,
                         int outH) {
  if (label.text.empty() || label.style.textColor.a <= 0) return;
  const float k = canvas.scale;
  // A label as it was last frame has the picture it had then, without its key spelt out again.
  if (labelMemos_.size() <= index) labelMemos_.resize(index + 1);
  LabelMemo& memo = labelMemos_[index];
  Cached* picture = nullptr;
  if (memo.picture && memo.dropped == dropped_ && memo.scale == k && memo.rect == label.rect &&
      memo.style == label.style && memo.text == label.text) {
    picture = memo.picture;
    picture->lastFrame = frame_;
  } else {
    TextRasterizer::Request request;
    request.runs = {{label.text, {1, 1, 1, 1}}};
    request.pixelSize = static_cast<int>(std::lround(static_cast<float>(label.style.fontSize) * k));
    request.maxWidth = static_cast<int>(std::lround(label.rect.width * k));
    request.bold = label.style.bold;
    request.italic = label.style.italic;
    if (request.pixelSize < 1) return;
    picture = TextTexture(request, request.Key());
    memo = {label.rect, label.text, label.style, k, picture, dropped_};
  }
  if (!picture) return;
  // GUI rectangles are canvas pixels from the canvas's top-left corner.
  const float canvasTop = static_cast<float>(outH) - canvas.y - canvas.height;
  Affine2D toOutput{1, 0, 0, -1, canvas.x + label.rect.x * k, canvasTop + label.rect.y * k};
  RectTransform::Rect box{0, -static_cast<float>(picture->height),
                          static_cast<float>(picture->width), static_cast<float>(picture->height)};
  DrawRect(toOutput, box, false, 1.0f, picture, label.style.textColor);
}

void Renderer::DrawRect(const Affine2D& m, const RectTransform::Rect& rect, bool vertical,
                        float fill, const Cached* texture, Color tint) {
  SDL_Texture* tex = texture ? texture->texture : nullptr;
  if (texture && !tex) return;
  Uint8 r = To8(tint.r), g = To8(tint.g), b = To8(tint.b), a = To8(tint.a);
  if (a == 0) return;
  Command c{};
  c.texture = tex;
  c.serial = texture ? texture->serial : 0;
  c.clipped = clipped_;

  if (Upright(m)) {
    // Whole pixels, so a picture rasterised at its drawn size is copied one to one. A plain
    // colour has no picture to keep whole: its edges are rounded instead of its size, so bands
    // that meet in the canvas (a dimmer around a spotlight) meet in the window too.
    Vector2 topLeft = m.Apply({rect.xMin, rect.yMin + rect.height});
    const int left = static_cast<int>(std::lround(topLeft.x));
    const int top = static_cast<int>(std::lround(topLeft.y));
    int w = static_cast<int>(std::lround(rect.width * m.a));
    int h = static_cast<int>(std::lround(rect.height * -m.d));
    if (!tex) {
      w = static_cast<int>(std::lround(topLeft.x + rect.width * m.a)) - left;
      h = static_cast<int>(std::lround(topLeft.y + rect.height * -m.d)) - top;
    }
    SDL_Rect dst{left, top, w, h};
    SDL_Rect src{0, 0, texture ? texture->width : 0, texture ? texture->height : 0};
    if (fill < 1) {
      if (vertical) {
        dst.h = static_cast<int>(std::lround(static_cast<float>(h) * fill));
        dst.y += h - dst.h;
        int sh = static_cast<int>(std::lround(static_cast<float>(src.h) * fill));
        src.y = src.h - sh;
        src.h = sh;
      } else {
        dst.w = static_cast<int>(std::lround(static_cast<float>(w) * fill));
        src.w = static_cast<int>(std::lround(static_cast<float>(src.w) * fill));
      }
    }
    if (dst.w <= 0 || dst.h <= 0) return;
    if (tex && (src.w <= 0 || src.h <= 0)) return;
    c.src = src;
    c.dst = dst;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    // An opaque picture drawn unfaded is a plain copy: blending it would change nothing.
    c.blend = !(tex && texture->opaque && a == 255);
    commands_.push_back(c);
    return;
  }

  // Turned, mirrored or skewed: two triangles carry the tint in their vertex colours.
  RectTransform::Rect q = rect;
  float u1 = 1, v0 = 0;
  if (vertical) {
    q.height *= fill;
    v0 = 1 - fill;
  } else {
    q.width *= fill;
    u1 = fill;
  }
  const Vector2 corners[4] = {{q.xMin, q.yMin + q.height},
                              {q.xMin + q.width, q.yMin + q.height},
                              {q.xMin + q.width, q.yMin},
                              {q.xMin, q.yMin}};
  const SDL_FPoint uv[4] = {{0, v0}, {u1, v0}, {u1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    Vector2 p = m.Apply(corners[i]);
    c.vertices[i] = {{p.x, p.y}, {r, g, b, a}, uv[i]};
  }
  c.geometry = true;
  commands_.push_back(c);
}

SDL_Surface* Renderer::DecodedPng(const Sprite& sprite) {
  const std::string file = sprite.CacheKey();
  auto it = decoded_.find(file);
  if (it == decoded_.end()) {
    std::string why;
    SDL_Surface* surface = ToArgb(sprite.bytes ? PictureDecoder::Decode(*sprite.bytes, why)
                                               : PictureDecoder::DecodeFile(sprite.file, why));
    if (!surface) Log::Warning("picture does not decode: " + file + ": " + why);
    it = decoded_.emplace(file, Decoded{surface, frame_}).first;
  }
  it->second.lastFrame = frame_;
  return it->second.surface;
}

const Color* Renderer::PlainColour(const Sprite& sprite) {
  // Only pictures this small are looked at. An SVG is looked at 64 pixels on its longer side: a
  // tiny drawing (a dot 2 pixels wide) can look even at its own size.
  constexpr int kSide = 64;
  if (static_cast<long>(sprite.width) * sprite.height > kSide * kSide) return nullptr;
  auto it = plain_.find(sprite.CacheKeyView());
  if (it == plain_.end()) {
    it = plain_.emplace(sprite.CacheKey(), std::nullopt).first;
    const double scale = static_cast<double>(kSide) / std::max({sprite.width, sprite.height, 1});
    SDL_Surface* own =
        sprite.isSvg ? RasteriseSvg(sprite, std::max(1, static_cast<int>(sprite.width * scale)),
                                    std::max(1, static_cast<int>(sprite.height * scale)))
                     : nullptr;
    SDL_Surface* surface = sprite.isSvg ? own : DecodedPng(sprite);
    if (surface && surface->w > 0 && surface->h > 0 &&
        surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
      const Uint32 first = *static_cast<const Uint32*>(surface->pixels);
      bool same = true;
      for (int y = 0; same && y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        same = std::all_of(row, row + surface->w, [&](Uint32 p) { return p == first; });
      }
      if (same) {
        it->second = Color{((first >> 16) & 0xFF) / 255.0f, ((first >> 8) & 0xFF) / 255.0f,
                           (first & 0xFF) / 255.0f, (first >> 24) / 255.0f};
      }
    }
    SDL_FreeSurface(own);
  }
  return it->second ? &*it->second : nullptr;
}

Renderer::PictureKeyView Renderer::KeyViewFor(const Sprite& sprite, int width, int height) const {
  // A GPU scales for free and well: PNGs stay one texture at their natural size there.
  if (!sprite.isSvg && !software_) return {sprite.CacheKeyView(), 0, 0};
  return {sprite.CacheKeyView(), std::min(width, kMaxPictureSide),
          std::min(height, kMaxPictureSide)};
}

Renderer::PictureKey Renderer::KeyFor(const Sprite& sprite, int width, int height) const {
  const PictureKeyView view = KeyViewFor(sprite, width, height);
  return {std::string(std::get<0>(view)), std::get<1>(view), std::get<2>(view)};
}

Renderer::Cached* Renderer::Picture(const Sprite& sprite, int width, int height, bool* standIn) {
  // Found without copying the file's name: the drawn pictures are looked up every frame.
  if (auto it = pictures_.find(KeyViewFor(sprite, width, height)); it != pictures_.end()) {
    it->second.lastFrame = frame_;
    return it->second.texture ? &it->second : nullptr;
  }
  PictureKey key = KeyFor(sprite, width, height);
  width = std::get<1>(key);
  height = std::get<2>(key);
  bool atDrawnSize = width > 0;
  const bool making = Making(key);  // on the threads: it shows when done
  if (making) standInsLeft_ = true;
  if (making || (atDrawnSize && rasterisedThisFrame_ >= kRasterisationsPerFrame)) {
    if (Cached* nearest = NearestPicture(std::get<0>(key), width, height)) {
      nearest->lastFrame = frame_;
      standInsLeft_ = true;
      if (standIn) *standIn = true;
      return nearest;
    }
    if (making) return nullptr;
  }

  SDL_Surface* surface = nullptr;
  bool owned = true;  // false: the decoded PNG itself, which its own cache keeps
  if (sprite.isSvg) {
    surface = RasteriseSvg(sprite, width, height);
    if (!surface) Log::Warning("picture does not rasterise: " + sprite.file.string());
  } else if (SDL_Surface* decoded = DecodedPng(sprite)) {
    owned = atDrawnSize;
    surface = atDrawnSize ? Stretch(decoded, width, height) : decoded;
  }
  if (surface) ++rasterisedThisFrame_;
  return Store(key, surface, owned);
}

Renderer::Cached* Renderer::Store(const PictureKey& key, SDL_Surface* surface, bool owned) {
  if (!surface) return Keep(key, nullptr, 0, 0, false);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
  Cached* kept = Keep(key, texture, surface->w, surface->h, Opaque(surface));
  if (owned) SDL_FreeSurface(surface);
  return kept;
}

Renderer::Cached* Renderer::Keep(const PictureKey& key, SDL_Texture* texture, int width, int height,
                                 bool opaque) {
  Cached cached{nullptr, 0, 0, frame_};
  if (texture) {
    cached.texture = texture;
    cached.width = width;
    cached.height = height;
    cached.opaque = opaque;
    cached.serial = ++serials_;
    // Drawn one to one this changes nothing; scaled (a GPU, or a stand-in size) it is smooth.
    SDL_SetTextureScaleMode(cached.texture, SDL_ScaleModeLinear);
    ++stats_.pictureRasterisations;
    pictureBytes_ += Bytes(cached);
  }
  auto& slot = pictures_[key] = cached;
  return slot.texture ? &slot : nullptr;
}

Renderer::Cached* Renderer::NearestPicture(const std::string& file, int width, int height) {
  Cached* best = nullptr;
  long bestDistance = 0;
  for (auto it = pictures_.lower_bound({file, 0, 0});
       it != pictures_.end() && std::get<0>(it->first) == file; ++it) {
    if (!it->second.texture) continue;
    long distance = std::labs(static_cast<long>(it->second.width) * it->second.height -
                              static_cast<long>(width) * height);
    if (!best || distance < bestDistance) {
      best = &it->second;
      bestDistance = distance;
    }
  }
  return best;
}

Renderer::Cached* Renderer::TextTexture(const TextRasterizer::Request& request,
                                        const std::string& key) {
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    // A window opening brings all its texts at once: past this frame's share, the rest come in
    // the next frames, under its opening tween, so the tap's frame keeps its time.
    if (spreadNewTexts_ && newTextSeconds_ >= kNewTextSecondsPerFrame) {
      standInsLeft_ = true;
      return nullptr;
    }
    const auto start = std::chrono::steady_clock::now();
    Cached cached{nullptr, 0, 0, frame_};
    // The first frame's texts (the labels a returning player sees first) are kept on disk with
    // the font they were drawn in; later texts come and go too often to be worth a file.
    std::string source;
    SDL_Surface* surface = nullptr;
    if (frame_ <= 1) {
      const FontFace* face = FontCache::Instance().TextFace();
      if (face) source = "text|" + face->file + '|' + std::to_string(face->index) + '|' + key;
      if (!source.empty()) surface = RasterCache::Load(source, 0, 0);
    }
    if (!surface) {
      surface = TextRasterizer::Rasterize(request);
      if (surface) {
        ++stats_.textRasterisations;
        if (!source.empty()) RasterCache::Store(source, 0, 0, surface);
      }
    }
    if (surface) {
      cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
      cached.width = surface->w;
      cached.height = surface->h;
      cached.serial = ++serials_;
      SDL_FreeSurface(surface);
    }
    newTextSeconds_ +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    it = texts_.emplace(key, cached).first;
  }
  it->second.lastFrame = frame_;
  return it->second.texture ? &it->second : nullptr;
}

void Renderer::Evict() {
  // Looking through every entry each frame would cost an idle frame more than drawing it: the
  // old ones are looked for a few times a second, the budget is kept every frame.
  const bool sweep = frame_ % kSweepFrames == 0;
  if (!sweep && pictureBytes_ <= pictureBudget_) return;
  auto stale = [&](unsigned long lastFrame) { return sweep && lastFrame + kKeepFrames < frame_; };
  // A closed window's pictures go soon (the raster cache has them again at once); its texts,
  // small and slower to make again, stay as long as the rest.
  std::erase_if(pictures_, [&](auto& entry) {
    if (!sweep || entry.second.lastFrame + kKeepPictureFrames >= frame_) return false;
    pictureBytes_ -= Bytes(entry.second);
    Release(entry.second);
    ++dropped_;
    return true;
  });
  if (pictureBytes_ > pictureBudget_) {
    std::vector<std::pair<unsigned long, PictureKey>> byAge;
    for (const auto& [key, c] : pictures_) {
      if (c.lastFrame < frame_) byAge.emplace_back(c.lastFrame, key);
    }
    std::sort(byAge.begin(), byAge.end());
    for (const auto& [age, key] : byAge) {
      if (pictureBytes_ <= pictureBudget_) break;
      auto it = pictures_.find(key);
      pictureBytes_ -= Bytes(it->second);
      Release(it->second);
      pictures_.erase(it);
      ++dropped_;
    }
  }
  std::erase_if(texts_, [&](auto& entry) {
    // A large one (a title growing in) is a picture's worth: it goes as soon as one.
    const bool large = Bytes(entry.second) >= kLargeTextBytes;
    if (!stale(entry.second.lastFrame) &&
        !(large && sweep && entry.second.lastFrame + kKeepPictureFrames < frame_)) {
      return false;
    }
    Release(entry.second);
    ++dropped_;
    return true;
  });
  std::erase_if(textMemos_, [&](auto& entry) { return stale(entry.second.lastFrame); });
  std::erase_if(imageMemos_, [&](auto& entry) { return stale(entry.second.lastFrame); });
  std::erase_if(decoded_, [&](auto& entry) {
    if (!stale(entry.second.lastFrame)) return false;
    SDL_FreeSurface(entry.second.surface);
    return true;
  });
}

}  // namespace engine
