#pragma once
// A picture asset: "Textures/X" is Assets/Resources/Textures/X.png or X.svg. Decoding and
// rasterising at the drawn size is the renderer's job; the sprite knows its file and its
// natural size.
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

  // Loads (and caches) the picture at an asset path such as "Textures/Coin"; nothing, with a
  // log line naming the path, when it is missing or does not decode.
  static std::shared_ptr<Sprite> Load(std::string_view assetPath);
  static void ClearCache();
};

}  // namespace engine
