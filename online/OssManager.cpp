#include "online/OssManager.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/DDD.h"
#include "base/VersionTypeOnOff.h"
#include "engine/assets/Resources.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LocalFileRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/time/WallClock.h"

ENGINE_REGISTER(OssManager);

namespace {

// The callback is not called when the file cannot be read, so a caller must not count on an
// answer. The arguments are copies because the routine can outlive the call that started it.
engine::Routine ReadText(std::string location, OssManager::LoadTextBack callback) {
  engine::LocalFileRequest request(std::move(location));
  co_await request.Send();
  if (!request.ok()) {
    engine::Log::Info("本地加载文本报错:" + request.error());
    co_return;
  }
  if (callback) callback(request.text());
}

engine::Routine ReadImage(std::string location, OssManager::LoadImgBack callback) {
  engine::LocalFileRequest request(std::move(location));
  co_await request.Send();
  if (!request.ok()) {
    engine::Log::Info("本地加载图片报错:" + request.error());
    co_return;
  }
  // A file that is there but is no picture (or one too large to decode) arrives as an empty
  // picture, and goes: the next download of it starts from nothing, and no later read meets it.
  std::shared_ptr<engine::Sprite> picture = request.Texture();
  if (!picture) {
    std::error_code ec;
    std::filesystem::remove(request.path(), ec);
    DDD::DD("kv OssManager: removed the cached picture that does not decode:", request.path());
  }
  if (callback) callback(std::move(picture));
}

}  // namespace

// Replaces the cache file whole: a crash or a full disk mid-write leaves the old file, never a
// cut one that would later read as a broken picture or a shorter list.
bool OssManager::WriteCache(const std::string& file, const std::string& content,
                            std::string& error) {
  // The part file lies in the same folder, so the rename stays within one file system and can
  // replace the old file in one step.
  std::string part = file + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Buffered data may reach the disk only now, so a full disk can go unnoticed until after this
    // call. The block then closes the stream before the rename.
    out.flush();
    if (!out) {
      error = "cannot write " + part;
      std::remove(part.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, file, ec);
  if (ec) {
    error = "cannot replace " + file + ": " + ec.message();
    std::remove(part.c_str());
    return false;
  }
  return true;
}

void OssManager::Configure(OssConfig settings) {
  config = std::move(settings);
  // The client's options have no field for the certificate file, so it has to be handed over here.
  engine::HttpClient::SetCaFile(config.caFile);
}

engine::ObjectStorage OssManager::Client(long timeoutMs, size_t maxBodyBytes) {
  engine::ObjectStorage::Options options;
  options.timeoutMs = timeoutMs;
  options.maxBodyBytes = maxBodyBytes;
  options.endpoint = config.endPoint;
  options.accessKeyId = config.accessKeyID;
  options.accessKeySecret = config.accessKeySecret;
  options.region = config.region;
  options.scheme = config.scheme;
  options.localRoot = config.localFolder;
  if (options.endpoint.empty() && options.localRoot.empty()) {
    options.localRoot = engine::Resources::AssetsRoot() / "Bucket";
  }
  return engine::ObjectStorage(std::move(options));
}

std::string OssManager::PublicUrl(std::string_view key) {
  return config.scheme + "://" + config.bucketName + "." + config.storageDomain + "/" +
         engine::ObjectStorage::EncodeKey(key);
}

// Joins without a separator, so path must end in its own slash: "adb/" and "1.jpg" give
// "adb/1.jpg", while "adb" would give "adb1.jpg". HttpLoadFile adds that slash.
std::string OssManager::ObjectKey(std::string_view path, std::string_view fileName) {
  return std::string(path) + std::string(fileName);
}

// The bucket folder is not part of the name, so files of the same name from two folders share one
// cache file.
std::string OssManager::CachePath(std::string_view fileName) {
  return engine::Application::PersistentDataPath().string() + "/blor" + std::string(fileName);
}

// Fourteen zero-padded digits that change every second, so an HTTP cache keyed on the whole
// address does not answer with an earlier copy.
std::string OssManager::DateTimeQuery() {
  engine::LocalDateTime t = engine::WallClock::NowLocal();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::string OssManager::EditionName(VersionType edition) {
  switch (edition) {
    case VersionType::LocalTest:
      return "LocalTest";
    case VersionType::AndroidTest:
      return "AndroidTest";
    case VersionType::IOSTest:
      return "IOSTest";
    case VersionType::Android:
      return "Android";
    case VersionType::IOS:
      return "IOS";
    case VersionType::Steam:
      return "Steam";
    case VersionType::AndroidTap:
      return "AndroidTap";
  }
  // Reached only by a value outside the enumerators above; GetVersionInfo takes the empty name as
  // having no version text to fetch.
  return {};
}

bool OssManager::IsPlainFileName(std::string_view fileName) {
  // The length 3 is given because the set contains a null character, at which a view made from the
  // bare literal would stop. Refusing a leading dot also rules out "..".
  return !fileName.empty() && fileName.front() != '.' &&
         fileName.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

void OssManager::UploadingTxt(const std::string& fileName, const std::string& content,
                              const std::string& path) {
  engine::ObjectStorage::Result result =
      Client().PutObject(config.bucketName, path + "/" + fileName, content, {{"myfied", "test"}});
  if (result.ok) {
    DDD::DD("kv :上传成功", path, fileName);
  } else {
    DDD::DD("kv :上传失败", path, fileName, content, result.error);
  }
}

void OssManager::HttpLoadFile(const std::string& fileName, std::string path,
                              CallResultEvent callback, DownloadBudget* budget) {
  if (!path.empty()) path += "/";
  LoadFile(fileName, path, std::move(callback), budget);
}

engine::ObjectStorage::Result OssManager::Get(const std::string& url, DownloadBudget* budget,
                                              size_t maxBodyBytes) {
  if (!budget) return Client(0, maxBodyBytes).GetObject(url);
  if (budget->Spent()) {
    engine::ObjectStorage::Result late;
    late.error = "not tried: the time for these downloads is spent";
    return late;
  }
  DownloadBudget::Use use(*budget);
  return Client(budget->RemainingMs(), maxBodyBytes).GetObject(url);
}

void OssManager::LoadFile(const std::string& fileName, const std::string& path,
                          CallResultEvent callback, DownloadBudget* budget) {
  std::string error;
  if (!IsPlainFileName(fileName)) {
    error = "not a plain file name: " + engine::Log::Quote(fileName);
  } else {
    std::string url = PublicUrl(ObjectKey(path, fileName)) + "?" + DateTimeQuery();
    engine::ObjectStorage::Result result = Get(url, budget);
    if (!result.ok) {
      error = result.error;
    } else if (WriteCache(CachePath(fileName), result.content, error)) {
      if (callback) callback(true);
      DDD::DD("kv 加载网络文件成功", fileName);
      return;
    }
  }
  if (callback) callback(false);
  DDD::DD("kv 加载网络文件失败:", fileName, error);
}

void OssManager::LoadTxt(const std::string& fileName, LoadTextBack ltbEvent) {
  StartRoutine(ReadText("file://" + CachePath(fileName), std::move(ltbEvent)));
}

void OssManager::LoadImg(const std::string& fileName, LoadImgBack libEvent) {
  StartRoutine(ReadImage("file://" + CachePath(fileName), std::move(libEvent)));
}

void OssManager::GetVersionInfo(LoadTextBack ltbEvent) {
  std::string edition = EditionName(VersionTypeOnOff::versionType);
  if (edition.empty()) {
    if (ltbEvent) ltbEvent("");
    return;
  }
  OssManager* self = instance.get();
  DownloadBudget* budget = self ? &self->startBudget : nullptr;
  // The last answer, kept for a start whose bucket answers too late.
  const std::string copy = CachePath(edition + ".txt");
  // The download stops at the limit: a longer text is not fetched, and is no text (no window).
  engine::ObjectStorage::Result result =
      Get(PublicUrl("config/" + edition + ".txt"), budget, OnlineLimits::MaxVersionTextBytes);
  if (result.tooLarge) {
    result.error = "the version text is more than " +
                   std::to_string(OnlineLimits::MaxVersionTextBytes) + " bytes";
  }
  std::string text;
  if (result.ok) {
    text = std::move(result.content);
    std::string error;
    if (!WriteCache(copy, text, error)) DDD::DD("kv OssManager: version text not kept:", error);
  } else if (!result.tooLarge && budget && budget->Spent()) {
    DDD::DD("kv OssManager: the version text came too late, the last one serves:", result.error);
    engine::LocalFileRequest cached("file://" + copy);
    cached.Send();
    if (cached.ok() && cached.text().size() <= OnlineLimits::MaxVersionTextBytes) {
      text = cached.text();
    }
  } else {
    DDD::DD("kv OssManager: no version text:", result.error);
    std::error_code ec;
    std::filesystem::remove(copy, ec);
  }
  if (ltbEvent) ltbEvent(text);
}

void OssManager::Awake() {
  // AdbManager::Start gives up for the whole run if it finds no instance, so this has to be set
  // before then.
  instance = SelfAs<OssManager>();
}

void OssManager::Reflect(engine::Fields<OssManager>&) {}
