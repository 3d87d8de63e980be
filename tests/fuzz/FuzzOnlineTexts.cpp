// What the bucket sends and the storage settings: the advert list, the version text and a
// storage configuration file, on any text.
#include <cstdint>
#include <string>
#include <string_view>

#include "online/AdbManager.h"
#include "online/OssConfig.h"
#include "online/VersionVerify.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto list = AdbManager::SplitHttpList(text);
  AdbManager::IsSameList(list, AdbManager::SplitHttpList(text.substr(text.size() / 2)));
  VersionVerify::IsUpdateText(text);
  std::string error;
  OssConfig::Parse(text, "", error);
  return 0;
}
