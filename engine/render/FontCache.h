#pragma once
// Font files found through fontconfig and fonts opened with SDL_ttf, shared by the renderer and
// the text measuring the game asks for. Each font file is mapped into memory once and every
// face, style and outline reads from that one copy (the CJK collection is 20 MB, read otherwise
// in thousands of small seeks per opening). Each face is opened once per style and outline and
// moved between sizes: a new size costs almost nothing (the renderer keeps what it rasterised,
// so sizes rarely change back and forth). What fontconfig answered is kept in a file beside the
// raster cache, so a returning player's start does not load fontconfig at all; an answer whose
// font file has gone is asked again.
#include <SDL2/SDL_ttf.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace engine {

struct FontFace {
  std::string file;
  int index = 0;       // face inside a collection (.ttc)
  std::string family;  // the family fontconfig chose
  friend auto operator<=>(const FontFace&, const FontFace&) = default;
};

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
  // a warning once per face, when it cannot be opened. It stays at that size until the next Open
  // of the same face, style and outline, and open until Clear.
  TTF_Font* Open(const FontFace& face, int pixelSize, int style = TTF_STYLE_NORMAL,
                 int outline = 0);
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
  };
  using Key = std::tuple<FontFace, int, int>;  // face, style, outline
  struct MappedFile;
  // fontconfig's answer for a pattern, from the answers file when it has a usable one.
  std::optional<FontFace> Lookup(const std::string& pattern, bool needChinese);
  std::map<std::string, std::shared_ptr<MappedFile>> files_;
  std::map<std::string, std::optional<FontFace>, std::less<>> faces_;
  std::optional<std::optional<FontFace>> textFace_;
  std::map<Key, Opened> open_;
  std::map<FontFace, bool> failed_;
};

}  // namespace engine
