// Text layout and rasterising on any text: rich-text runs, line breaking, and the picture at a
// small, a usual and a large size, wrapped and not, in a box and not. The picture never
// passes the rasteriser's limit, however long or odd the text.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRasterizer.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetQuiet(true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  // Breaking with advances of the input's own bytes, as uneven as glyphs get.
  std::u32string text = engine::Utf8::Decode(input);
  std::vector<int> advances(text.size());
  for (size_t i = 0; i < text.size(); ++i) advances[i] = static_cast<int>(data[i % size] % 40);
  for (int width : {0, 1, 37, 600}) {
    for (const auto& line : engine::TextLayout::Break(text, advances, width)) {
      if (line.begin > line.end || line.end > text.size()) std::abort();
    }
  }

  engine::Text widget;
  widget.text = std::string(input);
  struct Look {
    int pixelSize, maxWidth, maxHeight;
  } looks[] = {{9, 0, 0}, {36, 300, 120}, {160, 1000, 700}};
  for (const Look& look : looks) {
    engine::TextRasterizer::Request request;
    request.runs = widget.Runs();
    request.pixelSize = look.pixelSize;
    request.maxWidth = look.maxWidth;
    request.maxHeight = look.maxHeight;
    request.outline = look.pixelSize / 16;
    const auto measured = engine::TextRasterizer::Measure(request);
    if (SDL_Surface* picture = engine::TextRasterizer::Rasterize(request)) {
      if (picture->w > engine::TextRasterizer::kMaxSide ||
          picture->h > engine::TextRasterizer::kMaxSide || picture->w != measured.width ||
          picture->h != measured.height) {
        std::abort();
      }
      SDL_FreeSurface(picture);
    }
  }
  return 0;
}
