#pragma once
// A picture asset: "Textures/X" is Assets/Resources/Textures/X.png or X.svg. Decoding and
// rasterising at the drawn size is the renderer's job; the sprite knows its file and its
// natural size, read from the file's header. Loading reads no further: a picture whose data is
// broken behind a good header is reported, with its file, where it is first drawn, and draws as
// nothing.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Sprite {
 public:
  std::string assetPath;       // "Textures/Common/Star"
  std::filesystem::path file;  // the file behind it
  bool isSvg = false;
  int width = 0, height = 0;  // natural size in pixels
  // A picture that came from memory (a download) rather than the resource folder: its encoded
  // bytes, PNG or JPEG. The file then only names it. An SVG keeps its text here too (read once
  // at load, it is small), so drawing it at a new size does not read the file again.
  std::shared_ptr<const std::string> bytes;

  // What the renderer keys its decoded copies by: the file, or for a picture from memory a name
  // of its own, so a newer download under the same file name is never drawn as the older one.
  std::string CacheKey() const { return cacheKey_.empty() ? file.string() : cacheKey_; }
  // The same, without a copy (valid while the sprite lives): the renderer looks it up every frame.
  std::string_view CacheKeyView() const {
    return cacheKey_.empty() ? std::string_view(file.native()) : std::string_view(cacheKey_);
  }

  // Loads (and caches) the picture at an asset path such as "Textures/Coin"; nothing, with a
  // log line naming the path, when it is missing or its header is not a picture's.
  static std::shared_ptr<Sprite> Load(std::string_view assetPath);
  static void ClearCache();
  // A PNG or JPEG picture from its bytes; nothing, with the reason in error, when they do not
  // decode. `name` (the file it was read from) appears in log lines.
  static std::shared_ptr<Sprite> FromBytes(std::string name, std::string bytes, std::string& error);

 private:
  std::string cacheKey_;
};

}  // namespace engine
