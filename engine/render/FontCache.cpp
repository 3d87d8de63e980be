#include "engine/render/FontCache.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr FcChar32 kChineseProbe = 0x4E2D;  // 中

// The best match fontconfig has for a pattern such as "Arial" or "sans-serif:lang=zh-cn".
bool fontconfigStarted = false;

std::optional<FontFace> Match(const std::string& pattern, bool needChinese) {
  if (!FcInit()) return std::nullopt;
  fontconfigStarted = true;
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) return std::nullopt;
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!match) return std::nullopt;

  std::optional<FontFace> face;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  FcCharSet* charset = nullptr;
  bool hasChinese = FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
                    FcCharSetHasChar(charset, kChineseProbe);
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
      (!needChinese || hasChinese)) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    face = FontFace{reinterpret_cast<const char*>(file), index, ""};
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch) {
      face->family = reinterpret_cast<const char*>(family);
    }
  }
  FcPatternDestroy(match);
  return face;
}

}  // namespace

FontCache& FontCache::Instance() {
  static FontCache cache;
  return cache;
}

FontCache::~FontCache() {
  // After TTF_Quit the fonts' FreeType library is gone; closing them then would touch freed
  // memory, and the process is ending anyway.
  if (TTF_WasInit()) Clear();
  // Fontconfig keeps its configuration until told to let go; a leak checker counts it otherwise.
  if (fontconfigStarted) FcFini();
}

const FontFace* FontCache::Face(std::string_view family) {
  auto it = faces_.find(family);
  if (it == faces_.end()) {
    auto face = Match(std::string(family), false);
    if (!face) Log::Warning("fonts: fontconfig has no font for \"" + std::string(family) + "\"");
    it = faces_.emplace(std::string(family), std::move(face)).first;
  }
  return it->second ? &*it->second : nullptr;
}

const FontFace* FontCache::TextFace() {
  if (!textFace_) {
    std::optional<FontFace> face;
    for (const char* pattern : {"Noto Sans CJK SC", "WenQuanYi Micro Hei"}) {
      face = Match(pattern, true);
      if (face) break;
    }
    if (!face) {
      face = Match("sans-serif:lang=zh-cn", true);
      if (face) {
        Log::Warning(
            "fonts: neither Noto Sans CJK SC nor WenQuanYi Micro Hei is installed; "
            "drawing texts with " +
            face->family + " (" + face->file + ")");
      } else {
        Log::Warning(
            "fonts: no font with Chinese characters is installed; texts are not drawn "
            "(install fonts-noto-cjk)");
      }
    }
    textFace_ = std::move(face);
  }
  return *textFace_ ? &**textFace_ : nullptr;
}

TTF_Font* FontCache::Open(const FontFace& face, int pixelSize, int style, int outline) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  Key key{face, style, outline};
  if (auto it = open_.find(key); it != open_.end()) {
    Opened& opened = it->second;
    if (opened.pixelSize != pixelSize && TTF_SetFontSize(opened.font, pixelSize) == 0) {
      opened.pixelSize = pixelSize;
    }
    return opened.pixelSize == pixelSize ? opened.font : nullptr;
  }
  if (failed_.count(face)) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Warning(std::string("fonts: SDL_ttf does not start: ") + TTF_GetError());
    failed_[face] = true;
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
  if (!font) {
    Log::Warning("fonts: cannot open " + face.file + " (face " + std::to_string(face.index) +
                 "): " + TTF_GetError());
    failed_[face] = true;
    return nullptr;
  }
  // Styles and outlines are fixed per opened font: switching them on a shared font would throw
  // away SDL_ttf's glyph cache every time.
  TTF_SetFontStyle(font, style);
  TTF_SetFontOutline(font, outline);
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  open_.emplace(key, Opened{font, pixelSize});
  return font;
}

void FontCache::Clear() {
  for (auto& [key, opened] : open_) TTF_CloseFont(opened.font);
  open_.clear();
  failed_.clear();
}

}  // namespace engine
