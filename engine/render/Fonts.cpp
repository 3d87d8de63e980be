/*
 * Measures text with the fonts FontCache opens. Single characters are measured in a named font
 * with the text face as fallback, whole lines in the text face alone, and laid-out texts through
 * TextRasterizer, which InstallTextMeasure hooks into ContentSizeFitter and Gui. Fonts are asked
 * for again in every call, because an opened face is moved between sizes and keeps only the
 * latest.
 */
#include "engine/render/Fonts.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/input/Gui.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextRasterizer.h"
#include "engine/text/Utf8.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// A missing font or failed metrics count as 0, so callers can pass a null font on.
int Advance(TTF_Font* font, char32_t cp) {
  int minX, maxX, minY, maxY, advance = 0;
  if (!font || TTF_GlyphMetrics32(font, cp, &minX, &maxX, &minY, &maxY, &advance) != 0) return 0;
  return advance;
}

}  // namespace

int Fonts::CharacterAdvance(std::string_view fontName, char32_t codepoint, int size) {
  // Control characters take no width: a line feed (0x0A) lies below 0x20 and gives 0.
  if (size < 1 || codepoint < 0x20 || codepoint == 0x7F) return 0;
  FontCache& cache = FontCache::Instance();
  const FontFace* face = cache.Face(fontName);
  TTF_Font* font = face ? cache.Open(*face, size) : nullptr;
  if (font && TTF_GlyphIsProvided32(font, codepoint)) return Advance(font, codepoint);
  const FontFace* cjk = cache.TextFace();
  // If both faces are the same, this gives the same font at the same size, so the earlier pointer
  // still measures correctly below.
  TTF_Font* fallback = cjk ? cache.Open(*cjk, size) : nullptr;
  if (fallback && TTF_GlyphIsProvided32(fallback, codepoint)) return Advance(fallback, codepoint);
  // No font has it: the rasteriser draws the missing-glyph box, and that is what it advances.
  if (font) return Advance(font, codepoint);
  return Advance(fallback, codepoint);
}

// Adds up advances without kerning or line breaks: advances of 10, 0 for a line feed and 11 give
// 21.
int Fonts::MeasureText(std::string_view fontName, std::string_view utf8, int size) {
  int width = 0;
  for (char32_t cp : Utf8::Decode(utf8)) width += CharacterAdvance(fontName, cp, size);
  return width;
}

int Fonts::TextWidth(std::string_view utf8, int size) {
  FontCache& cache = FontCache::Instance();
  const FontFace* face = cache.TextFace();
  // Sizes below 1 are turned away here, since Open would raise them to 1 and a width would come
  // back.
  TTF_Font* font = face && size >= 1 ? cache.Open(*face, size) : nullptr;
  int w = 0, h = 0;
  if (!font || utf8.empty()) return 0;
  // SDL_ttf needs a terminated string, which a string_view does not promise.
  std::string text(utf8);
  if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

int Fonts::LineHeight(int size) {
  FontCache& cache = FontCache::Instance();
  const FontFace* face = cache.TextFace();
  TTF_Font* font = face && size >= 1 ? cache.Open(*face, size) : nullptr;
  return font ? TTF_FontLineSkip(font) : 0;
}

void Fonts::KeepFontChoicesIn(std::filesystem::path file) {
  FontCache::SetAnswersFile(std::move(file));
}

// Replaces both hooks, so it has to run before layout or GUI code relies on measured sizes.
void Fonts::InstallTextMeasure() {
  ContentSizeFitter::measure = [](const Text& text) {
    TextRasterizer::Request request;
    request.runs = text.Runs();
    request.pixelSize = text.fontSize;
    request.bold = text.bold;
    request.italic = text.italic;
    request.lineSpacing = text.lineSpacing;
    // Measured before maxWidth is set, so this is the unwrapped width. A text 300 wide in a box
    // 120 wide reports 300, with the height it has when wrapped at 120.
    float width = static_cast<float>(TextRasterizer::Measure(request).width);
    if (text.wrap && text.transform()) {
      // Rounded to the nearest pixel: 119.6 wraps at 120.
      request.maxWidth = static_cast<int>(std::lround(text.transform()->sizeDelta.x));
    }
    float height = static_cast<float>(TextRasterizer::Measure(request).height);
    return Vector2{width, height};
  };
  Gui::measure = [](const std::string& text, const GuiStyle& style) {
    TextRasterizer::Request request;
    // The whole string is a single run in one colour, and no maxWidth is set, so width and height
    // come from one measurement.
    request.runs = {{text, {1, 1, 1, 1}}};
    request.pixelSize = style.fontSize;
    request.bold = style.bold;
    request.italic = style.italic;
    const TextRasterizer::Size size = TextRasterizer::Measure(request);
    return Vector2{static_cast<float>(size.width), static_cast<float>(size.height)};
  };
}

}  // namespace engine
