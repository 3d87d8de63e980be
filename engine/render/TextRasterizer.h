#pragma once
// Lays out and rasterises a text into one picture: coloured runs, lines broken at newlines and at
// a width, each line aligned left, centred or right within the widest one, an optional outline.
// The renderer caches the result per request, so this runs once per distinct text.
//
// A text never becomes a larger picture than kMaxSide on either side, nor runs past its box's
// height: what does not fit is cut, and the last line shown ends in an ellipsis. However long a
// text the game is handed (a version text from the bucket), drawing it costs a bounded picture.
#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"

namespace engine {

class TextRasterizer {
 public:
  enum class HorizontalAlign { Left, Center, Right };

  static constexpr int kMaxSide = 4096;
  // Code points laid out at most: more than a kMaxSide square holds at any readable size.
  static constexpr size_t kMaxCodePoints = 32768;

  struct Request {
    std::vector<Text::Run> runs;
    int pixelSize = 36;
    int maxWidth = 0;  // pixels; 0 or less: lines break only at newlines
    // The box's height in pixels: lines past it (by more than half a line) are cut; 0 or less:
    // only kMaxSide bounds it. The first line always shows.
    int maxHeight = 0;
    HorizontalAlign align = HorizontalAlign::Left;
    float lineSpacing = 1.0f;
    bool bold = false;
    bool italic = false;
    int outline = 0;  // pixels around each glyph; 0: none
    Color outlineColor{0, 0, 0, 1};

    // Every field that changes the picture, as one text (the cache key).
    std::string Key() const;
  };

  // A new ARGB8888 surface (the caller frees it), or nullptr when there is nothing to draw or no
  // font to draw it with.
  static SDL_Surface* Rasterize(const Request& request);

  // The size in pixels the picture of Rasterize would have (0 x 0 for nothing to draw).
  struct Size {
    int width = 0, height = 0;
  };
  static Size Measure(const Request& request);
};

}  // namespace engine
