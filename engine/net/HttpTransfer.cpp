#include "engine/net/HttpTransfer.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "engine/platform/Log.h"
#include "engine/platform/SharedLibrary.h"

namespace engine {

namespace {

// libcurl and the TLS, Kerberos, LDAP and other libraries it pulls in (some twenty-five) are
// loaded by the first request, not before the game starts: most sessions open no connection
// until well after the first frame, and some never do. The payload hash comes from the libcrypto
// that libcurl brought along.
#define TANKMERGE_CURL_FUNCTIONS(X) \
  X(global_init);                   \
  X(easy_init);                     \
  X(easy_setopt);                   \
  X(easy_perform);                  \
  X(easy_getinfo);                  \
  X(easy_cleanup);                  \
  X(easy_strerror);                 \
  X(slist_append);                  \
  X(slist_free_all);
#define TANKMERGE_CRYPTO_FUNCTIONS(X) \
  X(EVP_Digest);                      \
  X(EVP_sha256);

constexpr const char* kDefaultLibrary = "libcurl.so.4";

struct CurlLibrary {
  // Named without their prefix: curl.h makes some of the prefixed names type-checking macros.
#define TANKMERGE_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr
  TANKMERGE_CURL_FUNCTIONS(TANKMERGE_CURL_POINTER)
#undef TANKMERGE_CURL_POINTER
#define TANKMERGE_CRYPTO_POINTER(name) decltype(&::name) name = nullptr
  TANKMERGE_CRYPTO_FUNCTIONS(TANKMERGE_CRYPTO_POINTER)
#undef TANKMERGE_CRYPTO_POINTER
  FirstUse firstUse{"online", "online features are off this run"};
  std::string chosenFile;  // tests point the loader elsewhere; empty: the system's libcurl

  bool Load(std::string& reason) {
    return firstUse.Ready(reason, [this](std::string& why) { return Open(why); });
  }

 private:
  bool Open(std::string& why) {
    SharedLibrary curl, crypto;
    std::string error;
    const std::string file = chosenFile.empty() ? kDefaultLibrary : chosenFile;
    if (!curl.Open({file.c_str()}, error)) {
      why = "libcurl cannot be loaded: " + error;
      return false;
    }
#define TANKMERGE_CURL_LOOKUP(name) \
  if (!curl.Bind(name, "curl_" #name, why)) return false;
    TANKMERGE_CURL_FUNCTIONS(TANKMERGE_CURL_LOOKUP)
#undef TANKMERGE_CURL_LOOKUP
    if (!crypto.Open({"libcrypto.so.3"}, error)) {
      why = "libcrypto cannot be loaded: " + error;
      return false;
    }
#define TANKMERGE_CRYPTO_LOOKUP(name) \
  if (!crypto.Bind(name, #name, why)) return false;
    TANKMERGE_CRYPTO_FUNCTIONS(TANKMERGE_CRYPTO_LOOKUP)
#undef TANKMERGE_CRYPTO_LOOKUP
    // Kept for the whole run. Not thread-safe in libcurl, hence under the lock, before any
    // request.
    if (global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
      why = "libcurl does not start";
      return false;
    }
    return true;
  }
};

CurlLibrary& Curl() {
  static CurlLibrary library;
  return library;
}

std::string Sha256Hex(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  CurlLibrary& lib = Curl();
  lib.EVP_Digest(data.data(), data.size(), digest, &length, lib.EVP_sha256(), nullptr);
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

struct Sink {
  std::string* body;
  size_t cap;
  bool overflow = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  size_t bytes = size * count;
  if (sink->body->size() + bytes > sink->cap) {
    sink->overflow = true;
    return 0;  // ends the transfer
  }
  sink->body->append(data, bytes);
  return bytes;
}

struct CurlDeleter {
  void operator()(CURL* c) const { Curl().easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};

}  // namespace

void HttpTransfer::Perform(const HttpRequest& request, const HttpClient::Limits& limits,
                           const std::filesystem::path& caFilePath, HttpResponse& response) {
  CurlLibrary& lib = Curl();
  if (!lib.Load(response.error)) return;
  std::unique_ptr<CURL, CurlDeleter> curl(lib.easy_init());
  if (!curl) {
    response.error = "cannot start an HTTP request";
    return;
  }
  CURL* c = curl.get();
  char errorText[CURL_ERROR_SIZE] = {};
  Sink sink{&response.body, limits.maxBodyBytes};

  lib.easy_setopt(c, CURLOPT_URL, request.url.c_str());
  lib.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  lib.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  lib.easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  lib.easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  lib.easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  lib.easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  lib.easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
  lib.easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  lib.easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  lib.easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // Loopback never goes through a proxy from the environment.
  lib.easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  const std::string caFile = caFilePath.string();
  if (!caFile.empty()) lib.easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());

  curl_slist* rawHeaders = nullptr;
  for (const auto& [name, value] : request.headers) {
    rawHeaders = lib.slist_append(rawHeaders, (name + ": " + value).c_str());
  }
  std::string userPassword, sigv4;
  if (request.signing) {
    // libcurl signs the headers it is given but does not hash a body it sends as a PUT, so the
    // payload's hash goes in by hand; the server checks it against what arrives.
    rawHeaders =
        lib.slist_append(rawHeaders, ("x-amz-content-sha256: " + Sha256Hex(request.body)).c_str());
    sigv4 = "aws:amz:" + request.signing->region + ":" + request.signing->service;
    userPassword = request.signing->accessKeyId + ":" + request.signing->accessKeySecret;
    lib.easy_setopt(c, CURLOPT_AWS_SIGV4, sigv4.c_str());
    lib.easy_setopt(c, CURLOPT_USERPWD, userPassword.c_str());
  }
  std::unique_ptr<curl_slist, ListDeleter> headers(rawHeaders);
  lib.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  if (request.method == "PUT") {
    lib.easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
    lib.easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    lib.easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }

  CURLcode code = lib.easy_perform(c);
  // The secret leaves memory that curl no longer needs.
  std::fill(userPassword.begin(), userPassword.end(), '\0');
  lib.easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = "the answer is larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
    response.tooLarge = true;
    response.body.clear();
    return;
  }
  if (code != CURLE_OK) {
    response.error = errorText[0] ? errorText : lib.easy_strerror(code);
    if (code == CURLE_OPERATION_TIMEDOUT) response.error = "timed out: " + response.error;
  }
}

void HttpTransfer::UseLibrary(std::string file) {
  // A library already loaded stays mapped: only the next request's choice changes.
  Curl().chosenFile = std::move(file);
  Curl().firstUse.Retry();
}

}  // namespace engine
