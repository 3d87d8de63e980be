#pragma once
// Font files found through fontconfig and fonts opened with SDL_ttf, shared by the renderer and
// the text measuring the game asks for. Each font file is mapped into memory once and every
// face reads from that one copy (the CJK collection is 20 MB, read otherwise in thousands of
// small seeks per opening). Each face is opened once and moved between sizes, styles and
// outlines: an opened CJK face costs megabytes and a change costs almost nothing (the renderer
// keeps what it rasterised, so settings rarely change back and forth). What fontconfig answered is
// kept in a file beside the raster cache, so a returning player's start does not load fontconfig at
// all; an answer whose font file has gone is asked again.
#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/FontMatch.h"

namespace engine {

class FontCache {
 public:
  static FontCache& Instance();
  ~FontCache();

  // The face fontconfig picks for a family name ("Arial" gives Liberation Sans, its metric
  // match); nothing when fontconfig has no font file at all.
  const FontFace* Face(std::string_view family);
  // The face the game's texts are drawn with: one that has Chinese characters (Noto Sans CJK SC,
  // else WenQuanYi Micro Hei, else whatever fontconfig has for Chinese); nothing, with a warning,
  // when the machine has none.
  const FontFace* TextFace();
  // The face at a pixel size with TTF_STYLE_* flags and an outline width in pixels; nullptr, with
  // a warning once per face, when it cannot be opened. Each face is opened once, and every size,
  // style and outline is a setting of that one font: it keeps the ones asked for until the next
  // Open of the same face, so a caller opens again before each use. It stays open until Clear.
  TTF_Font* Open(const FontFace& face, int pixelSize, int style = TTF_STYLE_NORMAL,
                 int outline = 0);
  // Fonts opened now (one per face).
  size_t OpenFonts() const { return open_.size(); }
  void Clear();
  // Forgets fontconfig's answers (the ones on disk stay): the next lookups ask again.
  void ForgetFaces();
  // Where fontconfig's answers are kept between runs; empty: nowhere (the default).
  static void SetAnswersFile(std::filesystem::path file);
  // How often fontconfig was asked since the start: tests see the answers kept.
  static int FontconfigLookups();
  // Font files mapped into memory now.
  size_t MappedFiles() const { return files_.size(); }

  static constexpr int kMaxPixelSize = 512;

 private:
  FontCache() = default;
  struct Opened {
    TTF_Font* font = nullptr;
    int pixelSize = 0;
    int style = TTF_STYLE_NORMAL;
    int outline = 0;
  };
  struct MappedFile;
  // fontconfig's answer for a pattern, from the answers file when it has a usable one.
  std::optional<FontFace> Lookup(const std::string& pattern, bool needChinese);
  std::map<std::string, std::shared_ptr<MappedFile>> files_;
  std::map<std::string, std::optional<FontFace>, std::less<>> faces_;
  std::optional<std::optional<FontFace>> textFace_;
  std::map<FontFace, Opened> open_;
  std::map<FontFace, bool> failed_;
};

}  // namespace engine
