#pragma once
// A web request for a "file:///" location: the local file is read when the request is sent, and
// the routine that awaits it resumes on a later frame, as any web request does. Reading at once
// keeps what the file held at that moment, even if a download replaces it before the answer is
// looked at.
//
//   engine::LocalFileRequest request("file://" + path);
//   co_await request.Send();
//   if (!request.ok()) Log::Warning(request.error()); else use(request.text());
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/time/Routine.h"

namespace engine {

class LocalFileRequest {
 public:
  explicit LocalFileRequest(std::string location) : location_(std::move(location)) {}

  WaitForSeconds Send();

  bool ok() const { return ok_; }
  // Why the read failed ("no such file: ..."); empty when it worked.
  const std::string& error() const { return error_; }
  const std::string& text() const { return bytes_; }
  // The file the location names.
  std::filesystem::path path() const;
  // The file decoded as a PNG or JPEG picture; null (with a warning naming the file) when it
  // does not decode.
  std::shared_ptr<Sprite> Texture() const;

 private:
  std::string location_;
  bool ok_ = false;
  std::string error_;
  std::string bytes_;
};

}  // namespace engine
