#pragma once
// Which font file draws a family name: fontconfig's choice on the desktop, the fonts packed with
// the page in the browser.
#include <optional>
#include <string>
#include <tuple>

namespace engine {

struct FontFace {
  std::string file;
  int index = 0;       // face inside a collection (.ttc)
  std::string family;  // the family chosen
  friend bool operator<(const FontFace& a, const FontFace& b) {
    return std::tie(a.file, a.index, a.family) < std::tie(b.file, b.index, b.family);
  }
  friend bool operator==(const FontFace& a, const FontFace& b) {
    return std::tie(a.file, a.index, a.family) == std::tie(b.file, b.index, b.family);
  }
};

class FontMatch {
 public:
  // The best face for a pattern such as "Arial" or "sans-serif:lang=zh-cn"; with needChinese,
  // only one that has Chinese characters. Nothing when no font answers.
  static std::optional<FontFace> Find(const std::string& pattern, bool needChinese);
  // How often a choice was looked up since the start.
  static int Lookups();
  // Lets the font lookup's own state go, at exit.
  static void Finish();
};

}  // namespace engine
