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
#include "online/DownloadBudget.h"
#include "online/OnlineLimits.h"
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
  // A budget, when given, bounds the download's time with the others drawing on it; once it is
  // spent the download fails at once.
  static void HttpLoadFile(const std::string& fileName, std::string path, CallResultEvent callback,
                           DownloadBudget* budget = nullptr);
  static void LoadFile(const std::string& fileName, const std::string& path,
                       CallResultEvent callback, DownloadBudget* budget = nullptr);
  void LoadTxt(const std::string& fileName, LoadTextBack ltbEvent);
  void LoadImg(const std::string& fileName, LoadImgBack libEvent);
  // Draws on the start's budget. A text longer than the limit counts as none; when the budget
  // runs out before the answer, the text the last run got serves instead.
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

  // A client for one operation, on the configured bucket, taking at most timeoutMs and bringing
  // at most maxBodyBytes (0: the HTTP limits).
  static engine::ObjectStorage Client(long timeoutMs = 0, size_t maxBodyBytes = 0);
  // Replaces a file whole, through a file beside it; false (with why) when it cannot.
  static bool WriteCache(const std::string& file, const std::string& content, std::string& error);

  // The version check and the advert list share it at start, so a slow bucket holds the first
  // frame back by this much at most.
  DownloadBudget startBudget{OnlineLimits::StartDownloadSeconds};

  void Awake() override;

  static void Reflect(engine::Fields<OssManager>& f);

 private:
  // Gets an object by URL, drawing on the budget when one is given.
  static engine::ObjectStorage::Result Get(const std::string& url, DownloadBudget* budget,
                                           size_t maxBodyBytes = 0);
  // A name that is a plain file name: no folders, nothing hidden.
  static bool IsPlainFileName(std::string_view fileName);
};
