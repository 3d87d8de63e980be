/*
 * Checks a request's method, hands it to HttpTransfer and turns the outcome into either ok or an
 * error text. The limits and the CA file live in one process-wide state that Send reads as a
 * transfer starts, so a setter affects only later requests. Failures come back in the response's
 * error.
 */
#include "engine/net/HttpClient.h"

#include <algorithm>

#include "engine/net/HttpTransfer.h"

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

// What a storage server says went wrong: the <Code> of its XML error, when there is one.
std::string ErrorCode(const std::string& body) {
  size_t open = body.find("<Code>");
  if (open == std::string::npos) return {};
  // Past the six characters of the opening tag, so close - open is the length of the code alone.
  open += 6;
  size_t close = body.find("</Code>", open);
  if (close == std::string::npos || close - open > 64) return {};
  return body.substr(open, close - open);
}

// The client's limits, narrowed by what the request asks for itself.
HttpClient::Limits LimitsFor(const HttpRequest& request) {
  HttpClient::Limits limits = State().limits;
  if (request.timeoutMs > 0) {
    limits.totalTimeoutMs = std::min(limits.totalTimeoutMs, request.timeoutMs);
    // Uses the total just narrowed: with the default limits, a timeoutMs of 3000 gives 3000 for
    // both, while 8000 leaves connecting at 5000.
    limits.connectTimeoutMs = std::min(limits.connectTimeoutMs, limits.totalTimeoutMs);
  }
  if (request.maxBodyBytes > 0) {
    limits.maxBodyBytes = std::min(limits.maxBodyBytes, request.maxBodyBytes);
  }
  return limits;
}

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

void HttpClient::UseLibrary(std::string file) {
  HttpTransfer::UseLibrary(std::move(file));
}

HttpResponse HttpClient::Get(std::string url) {
  HttpRequest request;
  request.url = std::move(url);
  return Send(request);
}

HttpResponse HttpClient::Send(const HttpRequest& request) {
  HttpResponse response;
  if (request.method != "GET" && request.method != "PUT") {
    response.error = "unsupported HTTP method " + request.method;
    return response;
  }
  HttpTransfer::Perform(request, LimitsFor(request), State().caFile, response);
  // Checked before the status, which can be 2xx even when the transfer broke off midway through
  // the body.
  if (!response.error.empty()) return response;
  if (response.status < 200 || response.status >= 300) {
    response.error = "HTTP " + std::to_string(response.status);
    if (std::string code = ErrorCode(response.body); !code.empty()) response.error += " " + code;
    return response;
  }
  response.ok = true;
  return response;
}

}  // namespace engine
