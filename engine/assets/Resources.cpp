#include "engine/assets/Resources.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"

namespace engine {

namespace {
// A program inside the build folder is a developer's: it plays the source folder's assets.
bool InBuildTree(const std::filesystem::path& program) {
  const std::filesystem::path build = std::filesystem::path(TANKMERGE_BUILD_DIR).lexically_normal();
  auto [b, p] = std::mismatch(build.begin(), build.end(), program.begin(), program.end());
  return b == build.end() || (std::next(b) == build.end() && b->empty());
}

std::filesystem::path FindAssetsRoot() {
  if (const char* env = std::getenv("TANKMERGE_ASSETS"); env && *env) {
    return std::filesystem::path(env);
  }
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::path(TANKMERGE_ASSET_DIR);
  // An installed copy keeps its assets where the install put them, the same way from the
  // program's folder (bin/../share/tankmerge/Assets, games/../share/games/tankmerge/Assets).
  std::filesystem::path installed =
      (program.parent_path() / TANKMERGE_INSTALLED_ASSETS).lexically_normal();
  if (std::filesystem::is_directory(installed / "Resources", error)) return installed;
  if (InBuildTree(program.lexically_normal())) return std::filesystem::path(TANKMERGE_ASSET_DIR);
  // An installed copy without its assets is told where they should be, rather than quietly
  // playing whatever the machine that built it left in its source folder.
  return installed;
}

std::filesystem::path& RootStorage() {
  static std::filesystem::path root = FindAssetsRoot();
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
