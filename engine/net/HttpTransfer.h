#pragma once
// One HTTP exchange for HttpClient, on the platform's own means: libcurl on the desktop, the
// browser's own requests in the page. It fills the answer's status and body, or its error when
// no whole answer within the limits came; HttpClient judges the status.
#include <filesystem>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine {

class HttpTransfer {
 public:
  static void Perform(const HttpRequest& request, const HttpClient::Limits& limits,
                      const std::filesystem::path& caFile, HttpResponse& response);
  // The libcurl file the next exchange loads (see HttpClient::UseLibrary).
  static void UseLibrary(std::string file);
};

}  // namespace engine
