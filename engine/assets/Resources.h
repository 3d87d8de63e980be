#pragma once
// Resources by asset path: "Prefabs/X" is Assets/Resources/Prefabs/X.json, "Textures/X" a .png or
// .svg, "Music/X" an .ogg or .wav, "DataAssets/JT/X" an .asset file (JSON).
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
 public:
  // The folder that holds "Resources/" (and "LocalizeInfo/"): $TANKMERGE_ASSETS when that is
  // set, else the installed assets as the install laid them out from the program's folder,
  // else, for a program in the build folder, the source folder's Assets. An installed program
  // whose assets are missing gets their install place, which the start reports as missing.
  static const std::filesystem::path& AssetsRoot();
  static void SetAssetsRoot(std::filesystem::path root);
  static std::filesystem::path ResourcesRoot() { return AssetsRoot() / "Resources"; }

  // The file behind an asset path, trying the extensions in order; nothing when none exists.
  // Paths that climb out of the resource folder ("..") or are absolute are refused.
  static std::optional<std::filesystem::path> Find(std::string_view assetPath,
                                                   std::initializer_list<std::string_view> exts);
  // The whole file as text, or nothing (with a log line naming the path) when missing.
  static std::optional<std::string> LoadText(std::string_view assetPath,
                                             std::initializer_list<std::string_view> exts);
};

}  // namespace engine
