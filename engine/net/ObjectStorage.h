#pragma once
// An object-storage client in the S3 protocol: get an object by its public URL (anonymous), put
// an object with user metadata (signed with Signature Version 4, virtual-host style
// "{scheme}://{bucket}.{endpoint}/{key}"). Every call blocks until the store answers or the HTTP
// client's limits end it.
//
// With a local root and no endpoint, a folder laid out like the bucket stands in for it: a get
// reads the file at the URL's path under the folder, and a put is refused.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ObjectStorage {
 public:
  struct Options {
    std::string endpoint;  // "s3.example.com" or "s3.localhost:9000"
    std::string accessKeyId;
    std::string accessKeySecret;  // never logged
    std::string region = "us-east-1";
    std::string scheme = "https";
    std::filesystem::path localRoot;
    long timeoutMs = 0;       // the longest one operation may take; 0: the HTTP client's limits
    size_t maxBodyBytes = 0;  // the largest object a get takes; 0: the HTTP client's body cap
  };

  struct Result {
    bool ok = false;
    std::string content;    // the object's bytes
    std::string error;      // why it failed, without any secret
    bool tooLarge = false;  // it failed for an object larger than the cap
  };

  using Metadata = std::vector<std::pair<std::string, std::string>>;

  explicit ObjectStorage(Options options) : options_(std::move(options)) {}

  Result GetObject(std::string_view url) const;
  Result PutObject(std::string_view bucket, std::string_view key, std::string_view content,
                   const Metadata& userMetadata,
                   std::string_view contentType = "text/plain; charset=utf-8") const;

  // The key's path part of a URL ("adb/1.jpg" of "https://b.host/adb/1.jpg?x"), or empty when
  // it is not a plain relative key (empty segments, "." or "..", backslashes, escapes).
  static std::string KeyOfUrl(std::string_view url);
  // Each byte outside the unreserved set and '/' as %XX, as the signature expects.
  static std::string EncodeKey(std::string_view key);

 private:
  Result GetLocal(std::string_view url) const;
  Options options_;
};

}  // namespace engine
