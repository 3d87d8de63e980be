#include "engine/net/HttpClient.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace engine {

namespace {

struct ClientState {
  HttpClient::Limits limits;
  std::filesystem::path caFile;
};

ClientState& State() {
  static ClientState state;
  return state;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Sha256Hex(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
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

// What a storage server says went wrong: the <Code> of its XML error, when there is one.
std::string ErrorCode(const std::string& body) {
  size_t open = body.find("<Code>");
  if (open == std::string::npos) return {};
  open += 6;
  size_t close = body.find("</Code>", open);
  if (close == std::string::npos || close - open > 64) return {};
  return body.substr(open, close - open);
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

}  // namespace

const HttpClient::Limits& HttpClient::CurrentLimits() {
  return State().limits;
}

void HttpClient::SetLimits(Limits limits) {
  State().limits = limits;
}

void HttpClient::SetCaFile(std::filesystem::path caFile) {
  State().caFile = std::move(caFile);
}

HttpResponse HttpClient::Get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return Send(request);
}

HttpResponse HttpClient::Send(const HttpRequest& request) {
  GlobalInit();
  HttpResponse response;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    response.error = "cannot start an HTTP request";
    return response;
  }
  CURL* c = curl.get();
  const Limits& limits = State().limits;
  char errorText[CURL_ERROR_SIZE] = {};
  Sink sink{&response.body, limits.maxBodyBytes};

  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // Loopback never goes through a proxy from the environment.
  curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  const std::string caFile = State().caFile.string();
  if (!caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());

  curl_slist* rawHeaders = nullptr;
  for (const auto& [name, value] : request.headers) {
    rawHeaders = curl_slist_append(rawHeaders, (name + ": " + value).c_str());
  }
  std::string userPassword, sigv4;
  if (request.signing) {
    // libcurl signs the headers it is given but does not hash a body it sends as a PUT, so the
    // payload's hash goes in by hand; the server checks it against what arrives.
    rawHeaders =
        curl_slist_append(rawHeaders, ("x-amz-content-sha256: " + Sha256Hex(request.body)).c_str());
    sigv4 = "aws:amz:" + request.signing->region + ":" + request.signing->service;
    userPassword = request.signing->accessKeyId + ":" + request.signing->accessKeySecret;
    curl_easy_setopt(c, CURLOPT_AWS_SIGV4, sigv4.c_str());
    curl_easy_setopt(c, CURLOPT_USERPWD, userPassword.c_str());
  }
  std::unique_ptr<curl_slist, ListDeleter> headers(rawHeaders);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

  if (request.method == "PUT") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  } else if (request.method != "GET") {
    response.error = "unsupported HTTP method " + request.method;
    return response;
  }

  CURLcode code = curl_easy_perform(c);
  // The secret leaves memory that curl no longer needs.
  std::fill(userPassword.begin(), userPassword.end(), '\0');
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
  if (sink.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    response.error = "the answer is larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
    response.body.clear();
    return response;
  }
  if (code != CURLE_OK) {
    response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    if (code == CURLE_OPERATION_TIMEDOUT) response.error = "timed out: " + response.error;
    return response;
  }
  if (response.status < 200 || response.status >= 300) {
    response.error = "HTTP " + std::to_string(response.status);
    if (std::string code = ErrorCode(response.body); !code.empty()) response.error += " " + code;
    return response;
  }
  response.ok = true;
  return response;
}

}  // namespace engine
