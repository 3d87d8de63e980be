// In the browser there is no fontconfig and no system font folder: the page packs two fonts cut
// down at build time to the characters the game's texts use, a CJK face for every text and the
// Latin face the desktop's "Arial" resolves to, so the texts measure as they do there.
#include "engine/render/FontMatch.h"

#include <string_view>

namespace engine {

namespace {

constexpr const char* kChineseFont = "/fonts/text.otf";
constexpr const char* kLatinFont = "/fonts/latin.ttf";
int lookups = 0;

bool AsksForChinese(std::string_view pattern) {
  return pattern.find("CJK") != std::string_view::npos ||
         pattern.find("WenQuanYi") != std::string_view::npos ||
         pattern.find("lang=zh") != std::string_view::npos;
}

}  // namespace

std::optional<FontFace> FontMatch::Find(const std::string& pattern, bool needChinese) {
  ++lookups;
  if (needChinese || AsksForChinese(pattern)) return FontFace{kChineseFont, 0, "Noto Sans CJK SC"};
  return FontFace{kLatinFont, 0, "Liberation Sans"};
}

int FontMatch::Lookups() {
  return lookups;
}

void FontMatch::Finish() {}

}  // namespace engine
