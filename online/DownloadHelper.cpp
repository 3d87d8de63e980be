#include "online/DownloadHelper.h"

#include <fstream>

#include "engine/core/BehaviourRegistry.h"
#include "engine/net/LocalFileRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "online/OssManager.h"

ENGINE_REGISTER(DownloadHelper);

namespace {

// No prefix is added, so "1.jpg" here and the "blor1.jpg" that OssManager caches are different
// files.
std::string DataFile(const char* name) {
  return engine::Application::PersistentDataPath().string() + "/" + name;
}

void Fetch(const char* key, const char* file, const char* failureLine) {
  engine::ObjectStorage::Result result = OssManager::Client().GetObject(OssManager::PublicUrl(key));
  if (!result.ok) {
    engine::Log::Info(failureLine + result.error);
    return;
  }
  std::string error;
  if (!OssManager::WriteCache(DataFile(file), result.content, error)) {
    engine::Log::Info(failureLine + error);
  }
}

// The location is taken by value because the routine can be suspended after the caller's string is
// gone. The callback runs only on success; a failed read is just logged.
engine::Routine ReadText(std::string location, DownloadHelper::LoadTextBack callback) {
  engine::LocalFileRequest request(std::move(location));
  co_await request.Send();
  if (!request.ok()) {
    engine::Log::Info("本地加载文本报错:" + request.error());
  } else if (callback) {
    callback(request.text());
  }
}

engine::Routine ReadImage(std::string location, DownloadHelper::LoadImgBack callback) {
  engine::LocalFileRequest request(std::move(location));
  co_await request.Send();
  if (!request.ok()) {
    engine::Log::Info("本地加载图片报错:" + request.error());
  } else if (callback) {
    callback(request.Texture());
  }
}

}  // namespace

void DownloadHelper::StartLoad() {
  Fetch("http.txt", TextFile, "网络加载文本报错:");
  Fetch("1.jpg", ImageFile, "网络加载图片报错:");
}

void DownloadHelper::ReadHttpTxt(LoadTextBack callback) {
  StartRoutine(ReadText("file://" + DataFile(TextFile), std::move(callback)));
}

void DownloadHelper::ReadHttpImg(LoadImgBack callback) {
  StartRoutine(ReadImage("file://" + DataFile(ImageFile), std::move(callback)));
}

void DownloadHelper::Reflect(engine::Fields<DownloadHelper>&) {}
