#pragma once
// The game's one gateway to its cloud bucket: downloads objects from the bucket's public host
// into cache files in the data folder ("blor" + file name), reads those back across frames,
// fetches this edition's version text and can upload a text. Downloads block until the store
// answers or the HTTP limits end them; the caller always hears how it went.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/VersionType.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/net/ObjectStorage.h"
#include "online/OssConfig.h"

namespace engine {
template <class T>
class Fields;
}

// One success flag; it may be empty.
using CallResultEvent = std::function<void(bool)>;

class OssManager : public engine::Behaviour {
 public:
  using LoadTextBack = std::function<void(const std::string&)>;
  // The picture, or null when the file is not one.
  using LoadImgBack = std::function<void(std::shared_ptr<engine::Sprite>)>;

  static inline engine::Handle<OssManager> instance;
  // Set once at start from the storage configuration.
  static inline OssConfig config = OssConfig::Embedded();

  static void Configure(OssConfig settings);

  static void UploadingTxt(const std::string& fileName, const std::string& content,
                           const std::string& path);
  static void HttpLoadFile(const std::string& fileName, std::string path, CallResultEvent callback);
  static void LoadFile(const std::string& fileName, const std::string& path,
                       CallResultEvent callback);
  void LoadTxt(const std::string& fileName, LoadTextBack ltbEvent);
  void LoadImg(const std::string& fileName, LoadImgBack libEvent);
  static void GetVersionInfo(LoadTextBack ltbEvent);

  // "{scheme}://{bucket}.{domain}/{key}".
  static std::string PublicUrl(std::string_view key);
  // The object key of a file under a path that ends in a slash or is empty.
  static std::string ObjectKey(std::string_view path, std::string_view fileName);
  // The cache file of a file name: the data folder, then "/blor", then the name.
  static std::string CachePath(std::string_view fileName);
  // The text after "?" that makes each second's request a new URL.
  static std::string DateTimeQuery();
  static std::string EditionName(VersionType edition);

  // A client for one operation, on the configured bucket.
  static engine::ObjectStorage Client();
  // Replaces a file whole, through a file beside it; false (with why) when it cannot.
  static bool WriteCache(const std::string& file, const std::string& content, std::string& error);

  void Awake() override;

  static void Reflect(engine::Fields<OssManager>& f);

 private:
  // A name that is a plain file name: no folders, nothing hidden.
  static bool IsPlainFileName(std::string_view fileName);
};
