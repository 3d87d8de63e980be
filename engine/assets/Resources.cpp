/*
 * Finds asset files under a single root folder and reads them as text. The root is picked on first
 * use and can be replaced through SetAssetsRoot. LoadText relies on Find for the path check and
 * the extension search, and logs a warning when it returns nothing.
 */
#include "engine/assets/Resources.h"

#include "engine/platform/Application.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"

namespace engine {

namespace {
std::filesystem::path& RootStorage() {
  // Runs once, so later changes to the environment variable have no effect. An empty variable
  // counts as unset.
  static std::filesystem::path root = [] {
    if (const char* env = std::getenv("TANKMERGE_ASSETS"); env && *env) {
      return std::filesystem::path(env);
    }
    // An installed copy keeps its assets beside the program (bin/../share/<product>/Assets); a
    // program in the build tree uses the source folder's.
    std::error_code error;
    // With the error code, an unreadable link falls through to the compiled-in folder instead of
    // throwing.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
      std::filesystem::path installed =
          program.parent_path().parent_path() / "share" / Application::ProductName() / "Assets";
      if (std::filesystem::is_directory(installed / "Resources", error)) return installed;
    }
    return std::filesystem::path(TANKMERGE_ASSET_DIR);
  }();
  return root;
}

bool IsSafeAssetPath(std::string_view assetPath) {
  // Joining an absolute path with operator/ would discard the root in front of it.
  if (assetPath.empty() || assetPath.front() == '/' || assetPath.front() == '\\') return false;
  std::filesystem::path p{std::string(assetPath)};
  for (const auto& part : p) {
    // Whole components are compared: "a..b" passes, while "a/../b" is refused even though it stays
    // inside.
    if (part == "..") return false;
  }
  return true;
}
}  // namespace

const std::filesystem::path& Resources::AssetsRoot() {
  return RootStorage();
}
void Resources::SetAssetsRoot(std::filesystem::path root) {
  RootStorage() = std::move(root);
}

std::optional<std::filesystem::path> Resources::Find(std::string_view assetPath,
                                                     std::initializer_list<std::string_view> exts) {
  if (!IsSafeAssetPath(assetPath)) return std::nullopt;
  std::filesystem::path base = ResourcesRoot() / std::string(assetPath);
  // The order of exts is the priority: the first existing file wins.
  for (std::string_view ext : exts) {
    std::filesystem::path candidate = base;
    // Plain appending keeps dots in the name: "icon.v2" with ".png" gives "icon.v2.png", where
    // replace_extension would drop ".v2".
    candidate += std::string(ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view assetPath,
                                               std::initializer_list<std::string_view> exts) {
  auto file = Find(assetPath, exts);
  if (!file) {
    Log::Warning("resource not found: " + std::string(assetPath));
    return std::nullopt;
  }
  std::ifstream in(*file, std::ios::binary);
  if (!in) {
    Log::Warning("resource unreadable: " + file->string());
    return std::nullopt;
  }
  std::ostringstream ss;
  // An empty file yields an empty string, not nullopt.
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace engine
