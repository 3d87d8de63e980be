/*
 * Reads a whole local file into memory during Send and returns a zero-second wait for the caller
 * to await. A failure leaves ok_ false, the bytes empty and a reason in error_. Texture decodes
 * the bytes kept by the last Send, so a later change on disk does not show.
 */
#include "engine/net/LocalFileRequest.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/net/HttpClient.h"
#include "engine/platform/Log.h"

namespace engine {

WaitForSeconds LocalFileRequest::Send() {
  ok_ = false;
  bytes_.clear();
  std::filesystem::path file = path();
  if (file.empty()) {
    error_ = "not a file:// location: " + Log::Quote(location_);
    return WaitForSeconds{0};
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error_ = "no such file: " + file.string();
    return WaitForSeconds{0};
  }
  auto size = std::filesystem::file_size(file, ec);
  if (ec || size > HttpClient::CurrentLimits().maxBodyBytes) {
    error_ = ec ? "cannot read " + file.string() + ": " + ec.message()
                : file.string() + " is larger than " +
                      std::to_string(HttpClient::CurrentLimits().maxBodyBytes) + " bytes";
    return WaitForSeconds{0};
  }
  std::ifstream in(file, std::ios::binary);
  bytes_.assign(std::istreambuf_iterator<char>(in), {});
  // A file that cannot be opened sets failbit without eofbit, so it is reported here instead of
  // passing for an empty file.
  if (!in && !in.eof()) {
    bytes_.clear();
    error_ = "cannot read " + file.string();
    return WaitForSeconds{0};
  }
  ok_ = true;
  error_.clear();
  return WaitForSeconds{0};
}

std::filesystem::path LocalFileRequest::path() const {
  static constexpr std::string_view kScheme = "file://";
  if (!std::string_view(location_).starts_with(kScheme)) return {};
  return location_.substr(kScheme.size());
}

std::shared_ptr<Sprite> LocalFileRequest::Texture() const {
  if (!ok_) return nullptr;
  std::string error;
  std::string name = path().string();
  auto sprite = Sprite::FromBytes(name, bytes_, error);
  if (!sprite) Log::Warning("picture does not decode: " + name + ": " + error);
  return sprite;
}

}  // namespace engine
