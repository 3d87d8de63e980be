/*
 * Turns object gets and puts into HttpClient requests, or serves gets from a folder when only
 * localRoot is configured. A get sends the caller's URL as it stands and unsigned; a put builds
 * its URL from bucket, endpoint and encoded key, and attaches the credentials for signing. Input
 * that is refused comes back as a Result with ok false and a reason, before any request is sent.
 */
#include "engine/net/ObjectStorage.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/net/HttpClient.h"

namespace engine {

namespace {

// Explicit ASCII ranges keep the answer independent of the locale; bytes from 0x80 up are outside
// the set, so EncodeKey escapes them.
bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

// A metadata name is an HTTP token; its value one line of visible text.
bool IsMetadataName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (!IsUnreserved(c)) return false;
  }
  return true;
}

bool IsMetadataValue(std::string_view value) {
  for (unsigned char c : value) {
    // A CR or LF would end the header line and let the rest of the value pass as another header.
    // Tabs are refused too, while an empty value and bytes from 0x80 up are accepted.
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string ObjectStorage::EncodeKey(std::string_view key) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: a negative char would make c >> 4 a negative index into kHex. A
  // space (0x20) becomes "%20", and '%' itself becomes "%25", so a key must be encoded only once.
  for (unsigned char c : key) {
    if (IsUnreserved(c) || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ObjectStorage::KeyOfUrl(std::string_view url) {
  size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = url.substr(scheme + 3);
  size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return {};
  std::string_view path = rest.substr(slash + 1);
  path = path.substr(0, path.find_first_of("?#"));
  if (path.empty() || path.find_first_of("\\%") != std::string_view::npos) return {};
  // The <= gives a trailing slash its empty last segment: "adb/" yields "adb", then "" at start 4,
  // and is refused.
  for (size_t start = 0; start <= path.size();) {
    size_t end = std::min(path.find('/', start), path.size());
    std::string_view segment = path.substr(start, end - start);
    // GetLocal joins the key to localRoot, so ".." could climb out of the folder, and a key
    // starting with '/' would replace the root altogether.
    if (segment.empty() || segment == "." || segment == "..") return {};
    start = end + 1;
  }
  return std::string(path);
}

ObjectStorage::Result ObjectStorage::GetObject(std::string_view url) const {
  // A configured endpoint wins over localRoot when both are set.
  if (options_.endpoint.empty() && !options_.localRoot.empty()) return GetLocal(url);
  HttpRequest request;
  request.url = std::string(url);
  request.timeoutMs = options_.timeoutMs;
  request.maxBodyBytes = options_.maxBodyBytes;
  HttpResponse response = HttpClient::Send(request);
  Result result;
  result.ok = response.ok;
  if (response.ok) {
    result.content = std::move(response.body);
  } else {
    result.error = std::move(response.error);
    result.tooLarge = response.tooLarge;
  }
  return result;
}

ObjectStorage::Result ObjectStorage::GetLocal(std::string_view url) const {
  Result result;
  std::string key = KeyOfUrl(url);
  if (key.empty()) {
    result.error = "not an object key: " + std::string(url);
    return result;
  }
  std::filesystem::path file = options_.localRoot / key;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    result.error = "no such object: " + key;
    return result;
  }
  auto size = std::filesystem::file_size(file, ec);
  // The smaller cap applies: an option of 9000 under a client limit of 5000 gives 5000, and an
  // option of 0 leaves the client's limit.
  const size_t cap = options_.maxBodyBytes > 0
                         ? std::min(options_.maxBodyBytes, HttpClient::CurrentLimits().maxBodyBytes)
                         : HttpClient::CurrentLimits().maxBodyBytes;
  if (ec || size > cap) {
    // When the size could not be read, the failure is not marked as too large.
    result.tooLarge = !ec;
    result.error = ec ? "cannot read " + key + ": " + ec.message()
                      : "the object " + key + " is larger than " + std::to_string(cap) + " bytes";
    return result;
  }
  std::ifstream in(file, std::ios::binary);
  result.content.assign(std::istreambuf_iterator<char>(in), {});
  if (in.bad()) {
    result.content.clear();
    result.error = "cannot read " + key;
    return result;
  }
  result.ok = true;
  return result;
}

ObjectStorage::Result ObjectStorage::PutObject(std::string_view bucket, std::string_view key,
                                               std::string_view content,
                                               const Metadata& userMetadata,
                                               std::string_view contentType) const {
  Result result;
  if (options_.endpoint.empty()) {
    result.error = "no storage endpoint is configured, so nothing can be uploaded";
    return result;
  }
  if (bucket.empty() || key.empty() || key.front() == '/') {
    result.error = "an upload needs a bucket and a key";
    return result;
  }
  HttpRequest request;
  request.method = "PUT";
  request.url = options_.scheme + "://" + std::string(bucket) + "." + options_.endpoint + "/" +
                EncodeKey(key);
  request.body = std::string(content);
  request.headers.emplace_back("Content-Type", std::string(contentType));
  for (const auto& [name, value] : userMetadata) {
    // One unfit entry refuses the whole upload, so an object is not stored with part of its
    // metadata.
    if (!IsMetadataName(name) || !IsMetadataValue(value)) {
      result.error = "metadata '" + name + "' cannot be sent as a header";
      return result;
    }
    request.headers.emplace_back("x-amz-meta-" + name, value);
  }
  // The browser's HttpTransfer refuses a request that has signing set, so puts fail there with an
  // error.
  request.signing =
      SigV4Signing{options_.region, "s3", options_.accessKeyId, options_.accessKeySecret};
  request.timeoutMs = options_.timeoutMs;
  HttpResponse response = HttpClient::Send(request);
  result.ok = response.ok;
  if (!response.ok) result.error = std::move(response.error);
  return result;
}

}  // namespace engine
