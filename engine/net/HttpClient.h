#pragma once
// Plain HTTP(S) requests on libcurl, blocking until they finish. libcurl is loaded by the first
// request; without it every request fails at once with the reason (logged once), as when the
// server cannot be reached. Every request is bounded: it cannot take longer than the limits below,
// nor bring back more than the body cap, so a stalled or hostile server ends in a failure the
// caller sees, never in a hang.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Signs a request with AWS Signature Version 4 (S3 and every S3-compatible store speak it).
struct SigV4Signing {
  std::string region;  // "us-east-1"
  std::string service = "s3";
  std::string accessKeyId;
  std::string accessKeySecret;  // never logged
};

struct HttpRequest {
  std::string method = "GET";  // GET or PUT
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;  // sent for PUT, with its length given explicitly
  std::optional<SigV4Signing> signing;
  // The longest this request may take, when shorter than the limits' (a caller sharing one time
  // budget between several requests); 0: the limits' total timeout.
  long timeoutMs = 0;
  // The largest answer taken, when smaller than the limits' body cap (a caller that knows its
  // text is short); 0: the body cap.
  size_t maxBodyBytes = 0;
};

struct HttpResponse {
  bool ok = false;        // a 2xx status with the whole body received
  long status = 0;        // 0 when no answer came
  std::string body;       // what arrived, at most the body cap
  std::string error;      // why it failed, for the log; empty when ok
  bool tooLarge = false;  // it failed for an answer larger than the body cap
};

class HttpClient {
 public:
  struct Limits {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 15000;
    size_t maxBodyBytes = 8u << 20;
  };

  static HttpResponse Send(const HttpRequest& request);
  static HttpResponse Get(std::string url);

  static const Limits& CurrentLimits();
  // Tests shorten the limits; the game keeps the defaults.
  static void SetLimits(Limits limits);
  // Certificates are always verified. A CA file replaces the system's authorities with the ones
  // in it (a private server's own); empty goes back to the system's.
  static void SetCaFile(std::filesystem::path caFile);
  // The libcurl file the next request loads (tests name one that is not there); empty: the
  // system's. A library already loaded stays loaded.
  static void UseLibrary(std::string file);
};

}  // namespace engine
