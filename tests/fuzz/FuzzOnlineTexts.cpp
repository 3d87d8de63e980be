// What the bucket sends and the storage settings, on any text: the advert list, the version text
// and a storage configuration file; and the version text and the list end to end, served from a
// bucket folder into the cache and read back as the game reads them. Whatever arrives, the game
// keeps no more than its limits.
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/net/LocalFileRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "online/AdbManager.h"
#include "online/OnlineLimits.h"
#include "online/OssConfig.h"
#include "online/OssManager.h"
#include "online/VersionVerify.h"

namespace {
std::filesystem::path folder;

void Put(const std::string& key, std::string_view content) {
  std::ofstream(folder / "bucket" / key, std::ios::binary | std::ios::trunc) << content;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetQuiet(true);
  folder = std::filesystem::temp_directory_path() /
           ("tankmerge-fuzz-online-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "bucket" / "adb");
  std::filesystem::create_directories(folder / "bucket" / "config");
  std::filesystem::create_directories(folder / "data");
  engine::Application::SetPersistentDataPath(folder / "data");
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  OssConfig config = OssConfig::Embedded();
  config.localFolder = folder / "bucket";
  OssManager::Configure(config);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto list = AdbManager::SplitHttpList(text);
  if (list.size() > OnlineLimits::MaxAdbEntries) std::abort();
  for (const auto& entry : list) {
    if (entry.empty() || entry.size() > OnlineLimits::MaxAdbEntryBytes) std::abort();
  }
  AdbManager::IsSameList(list, AdbManager::SplitHttpList(text.substr(text.size() / 2)));
  if (VersionVerify::IsUpdateText(text)) {
    const std::string link = VersionVerify::LinkIn(text);
    if (link.size() > text.size()) std::abort();
  }
  std::string error;
  OssConfig::Parse(text, "", error);

  // End to end: the text as this edition's version text and as the advert list.
  Put("config/AndroidTest.txt", text);
  Put("adb/http.txt", text);
  OssManager::GetVersionInfo([&](const std::string& version) {
    if (version.size() > OnlineLimits::MaxVersionTextBytes) std::abort();
    if (!version.empty() && version != text) std::abort();
  });
  bool downloaded = false;
  OssManager::HttpLoadFile("http.txt", "adb", [&](bool ok) { downloaded = ok; });
  if (downloaded) {
    engine::LocalFileRequest cached("file://" + OssManager::CachePath("http.txt"));
    cached.Send();
    if (!cached.ok() || AdbManager::SplitHttpList(cached.text()) != list) std::abort();
  }
  engine::Journal::Clear();
  return 0;
}
