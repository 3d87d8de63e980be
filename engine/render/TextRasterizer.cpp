#include "engine/render/TextRasterizer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/render/FontCache.h"
#include "engine/render/TextLayout.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

SDL_Color ToSdl(Color c) {
  return {c.R8(), c.G8(), c.B8(), c.A8()};
}

// Straight-alpha "over" of src onto dst at (x, y); both ARGB8888. SDL's own blend darkens
// edges over transparent pixels, which shows as a grey fringe once the text is drawn.
void BlendOver(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
  // The loops read pixels as 32-bit ARGB words, so a surface in another format is converted to a
  // temporary copy first.
  SDL_Surface* converted = src->format->format == SDL_PIXELFORMAT_ARGB8888
                               ? src
                               : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!converted) return;
  SDL_LockSurface(converted);
  SDL_LockSurface(dst);
  for (int sy = 0; sy < converted->h; ++sy) {
    int dy = y + sy;
    // Rows and columns outside dst are skipped, so x and y may be negative or reach past the edge.
    if (dy < 0 || dy >= dst->h) continue;
    auto* srcRow = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(converted->pixels) +
                                                   sy * converted->pitch);
    auto* dstRow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + dy * dst->pitch);
    for (int sx = 0; sx < converted->w; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= dst->w) continue;
      Uint32 s = srcRow[sx];
      Uint32 sa = s >> 24;
      if (sa == 0) continue;
      Uint32 d = dstRow[dx];
      Uint32 da = d >> 24;
      // An opaque source or an empty destination needs no mixing. Past this point sa is above 0,
      // so oa cannot be 0 in the division below.
      if (sa == 255 || da == 0) {
        dstRow[dx] = s;
        continue;
      }
      // out = s*sa + d*da*(1-sa), divided by the resulting alpha; all in 0..255 fixed point.
      Uint32 dw = da * (255 - sa) / 255;
      // Example: sa 128 over da 128 gives dw 63 and oa 191; a channel of 255 over 0 becomes
      // (255*128 + 95) / 191 = 171. Adding oa / 2 rounds to nearest.
      Uint32 oa = sa + dw;
      auto channel = [&](int shift) {
        Uint32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        return ((sc * sa + dc * dw + oa / 2) / oa) << shift;
      };
      dstRow[dx] = (oa << 24) | channel(16) | channel(8) | channel(0);
    }
  }
  SDL_UnlockSurface(dst);
  SDL_UnlockSurface(converted);
  // Only the temporary copy is freed; src stays the caller's.
  if (converted != src) SDL_FreeSurface(converted);
}

struct Segment {
  std::string text;
  // Index into the request's runs, from which Rasterize takes the colour.
  size_t run = 0;
  int width = 0;
};

}  // namespace

std::string TextRasterizer::Request::Key() const {
  std::string key;
  for (const auto& run : runs) {
    key += run.color.ToHex();
    key += std::to_string(run.text.size());
    key += ':';
    key += run.text;
  }
  key += '|' + std::to_string(pixelSize) + '|' + std::to_string(maxWidth) + '|' +
         std::to_string(maxHeight) + '|' + std::to_string(static_cast<int>(align)) + '|' +
         std::to_string(lineSpacing) + '|' + (bold ? 'b' : '-') + (italic ? 'i' : '-') + '|' +
         std::to_string(outline) + outlineColor.ToHex();
  return key;
}

namespace {

// A request broken into lines of one-colour segments, with the font settings to draw them.
struct Laid {
  const FontFace* face = nullptr;
  TTF_Font* font = nullptr;  // at the request's size and style, without outline
  int size = 0, style = 0;
  int outline = 0;
  std::vector<std::vector<Segment>> lines;
  std::vector<int> lineWidths;
  int widest = 0;
  int lineSkip = 0;
  int width = 0, height = 0;  // of the whole picture, outline included; 0: nothing to draw
};

Laid Lay(const TextRasterizer::Request& request) {
  Laid laid;
  FontCache& cache = FontCache::Instance();
  const FontFace* face = cache.TextFace();
  if (!face || request.pixelSize < 1) return laid;
  laid.face = face;
  laid.style = (request.bold ? TTF_STYLE_BOLD : 0) | (request.italic ? TTF_STYLE_ITALIC : 0);
  laid.size = std::min(request.pixelSize, FontCache::kMaxPixelSize);
  laid.outline = std::clamp(request.outline, 0, laid.size);
  laid.font = cache.Open(*face, laid.size, laid.style);
  if (!laid.font) return laid;

  // Only what can be shown is decoded: one code point more than the limit tells it was cut.
  constexpr size_t kLimit = TextRasterizer::kMaxCodePoints;
  std::u32string text;
  std::vector<size_t> runOf;
  for (size_t r = 0; r < request.runs.size() && text.size() <= kLimit; ++r) {
    std::string_view bytes = request.runs[r].text;
    const size_t room = kLimit + 1 - text.size();
    if (bytes.size() / 4 > room)
      bytes = bytes.substr(0, 4 * room);  // a code point is 4 bytes at most
    std::u32string part = Utf8::Decode(bytes);
    text += part;
    runOf.insert(runOf.end(), part.size(), r);
  }
  bool cut = text.size() > kLimit;
  if (cut) {
    text.resize(kLimit);
    runOf.resize(kLimit);
  }
  std::vector<int> advances(text.size(), 0);
  for (size_t i = 0; i < text.size(); ++i) {
    int minX, maxX, minY, maxY;
    if (text[i] != U'\n') {
      TTF_GlyphMetrics32(laid.font, text[i], &minX, &maxX, &minY, &maxY, &advances[i]);
    }
  }
  const int widthLimit = TextRasterizer::kMaxSide - 2 * laid.outline;
  const int wrapWidth = request.maxWidth > 0 ? std::min(request.maxWidth, widthLimit) : 0;

  // Lines past the box (half a line of grace, as a box sized to its lines is rounded) or past
  // the largest picture go, and are not even laid out; the first always stays.
  laid.lineSkip =
      std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(laid.font) * request.lineSpacing)));
  const int fontHeight = TTF_FontHeight(laid.font);
  long long room = TextRasterizer::kMaxSide - 2 * laid.outline;
  if (request.maxHeight > 0)
    room = std::min<long long>(room, request.maxHeight + laid.lineSkip / 2);
  const size_t shown =
      1 + static_cast<size_t>(std::max<long long>(0, room - fontHeight) / laid.lineSkip);
  auto lines = TextLayout::Break(text, advances, wrapWidth, shown + 1);
  if (lines.size() > shown) {
    lines.resize(shown);
    cut = true;
  }
  // The last line shown says that more follows; a line too wide for the picture says so too.
  const char32_t ellipsis = TTF_GlyphIsProvided32(laid.font, 0x2026) ? U'\u2026' : U'.';
  int ellipsisAdvance = 0;
  {
    int minX, maxX, minY, maxY;
    TTF_GlyphMetrics32(laid.font, ellipsis, &minX, &maxX, &minY, &maxY, &ellipsisAdvance);
    if (ellipsis == U'.') ellipsisAdvance *= 3;
  }
  std::vector<bool> ellipsed(lines.size(), false);
  for (size_t l = 0; l < lines.size(); ++l) {
    auto& line = lines[l];
    const bool last = l + 1 == lines.size();
    if (!(last && cut) && line.width <= widthLimit) continue;
    const int room = (wrapWidth > 0 ? wrapWidth : widthLimit) - ellipsisAdvance;
    while (line.end > line.begin &&
           (line.width > room || TextLayout::IsSpace(text[line.end - 1]))) {
      line.width -= advances[line.end - 1];
      --line.end;
    }
    ellipsed[l] = true;
  }

  // Each line in runs of one colour, measured by SDL_ttf itself so kerning is counted.
  laid.lines.resize(lines.size());
  laid.lineWidths.assign(lines.size(), 0);
  bool anyGlyph = false;
  for (size_t l = 0; l < lines.size(); ++l) {
    auto& segments = laid.lines[l];
    for (size_t i = lines[l].begin; i < lines[l].end; ++i) {
      if (segments.empty() || segments.back().run != runOf[i])
        segments.push_back({"", runOf[i], 0});
      Utf8::Append(segments.back().text, text[i]);
      if (!TextLayout::IsSpace(text[i])) anyGlyph = true;
    }
    if (ellipsed[l]) {
      const size_t run = lines[l].end > lines[l].begin   ? runOf[lines[l].end - 1]
                         : lines[l].begin < runOf.size() ? runOf[lines[l].begin]
                                                         : 0;
      if (segments.empty() || segments.back().run != run) segments.push_back({"", run, 0});
      for (int dots = ellipsis == U'.' ? 3 : 1; dots > 0; --dots) {
        Utf8::Append(segments.back().text, ellipsis);
      }
      anyGlyph = true;
    }
    for (auto& seg : segments) {
      int h = 0;
      TTF_SizeUTF8(laid.font, seg.text.c_str(), &seg.width, &h);
      laid.lineWidths[l] += seg.width;
    }
    laid.widest = std::max(laid.widest, laid.lineWidths[l]);
  }
  if (!anyGlyph || laid.widest <= 0) return laid;

  // Kerning may measure a cut line a pixel or two past the advances; the picture stays bounded.
  laid.width = std::min(laid.widest + 2 * laid.outline, TextRasterizer::kMaxSide);
  laid.height = static_cast<int>(lines.size() - 1) * laid.lineSkip + fontHeight + 2 * laid.outline;
  return laid;
}

}  // namespace

TextRasterizer::Size TextRasterizer::Measure(const Request& request) {
  Laid laid = Lay(request);
  return {laid.width, laid.height};
}

SDL_Surface* TextRasterizer::Rasterize(const Request& request) {
  Laid laid = Lay(request);
  if (laid.width <= 0 || laid.height <= 0) return nullptr;
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, laid.width, laid.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  // Starting fully transparent lets BlendOver copy the first pixels that land on a spot unchanged.
  SDL_FillRect(out, nullptr, 0);

  // The outline ring of every segment first, then the glyphs over all of them: the font changes
  // setting twice per text, not twice per segment, and no ring covers a neighbour's glyphs.
  FontCache& cache = FontCache::Instance();
  // Pass 1 draws the rings and pass 0 the glyphs; without an outline only pass 0 runs.
  for (int ring = laid.outline > 0 ? 1 : 0; ring >= 0; --ring) {
    TTF_Font* font = ring ? cache.Open(*laid.face, laid.size, laid.style, laid.outline)
                          : cache.Open(*laid.face, laid.size, laid.style);
    if (!font) break;
    // An outlined glyph picture is larger by the outline on each side, so the ring starts at the
    // corner and the plain glyphs move in by the outline to sit in its middle.
    const int inset = ring ? 0 : laid.outline;
    for (size_t l = 0; l < laid.lines.size(); ++l) {
      // With widest 200 and a line of 120, the line starts at 0, 40 or 80 for left, centre or
      // right.
      int x = request.align == HorizontalAlign::Left     ? 0
              : request.align == HorizontalAlign::Center ? (laid.widest - laid.lineWidths[l]) / 2
                                                         : laid.widest - laid.lineWidths[l];
      int y = static_cast<int>(l) * laid.lineSkip;
      for (const auto& seg : laid.lines[l]) {
        bool blank = std::all_of(seg.text.begin(), seg.text.end(), [](char c) { return c == ' '; });
        SDL_Color color = ToSdl(ring ? request.outlineColor : request.runs[seg.run].color);
        if (!blank) {
          if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, seg.text.c_str(), color)) {
            BlendOver(glyphs, out, x + inset, y + inset);
            SDL_FreeSurface(glyphs);
          }
        }
        // Advances for blank or failed segments too, and by the width measured without outline in
        // both passes, so rings and glyphs stay aligned.
        x += seg.width;
      }
    }
  }
  return out;
}

}  // namespace engine
