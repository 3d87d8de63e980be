// The browser's side of an HTTP exchange: the page's own request (XMLHttpRequest), so the bucket
// is reached the way any page reaches a server, through the browser's connections, proxies and
// certificate checks. The game asks for its objects synchronously; a page may only wait that way
// on a request of its own thread, and the browser then takes no time limit from the page: the
// body cap is checked, the time limits are the browser's own. A bucket on another host than the
// page's must allow the page's origin (CORS).
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "engine/net/HttpTransfer.h"

namespace engine {

namespace {

// Sends the request and waits for the answer. 0: an answer came (status and body given; the
// body, when not empty, in memory the caller frees); 1: no answer (the reason in the body);
// 2: an answer larger than the cap.
EM_JS(int, tankmerge_http_exchange,
      (const char* method, const char* url, const char* headers, const char* body, int bodyLength,
       int maxBytes, int* status, char** out, int* outLength),
      {
        const give = function(text, binary) {
          const n = binary ? text.length : lengthBytesUTF8(text) + 1;
          const p = _malloc(n);
          if (binary) {
            for (let i = 0; i < n; ++i) HEAPU8[p + i] = text.charCodeAt(i) & 0xff;
          } else {
            stringToUTF8(text, p, n);
          }
          HEAPU32[out >> 2] = p;
          HEAP32[outLength >> 2] = binary ? n : n - 1;
        };
        try {
          const xhr = new XMLHttpRequest();
          xhr.open(UTF8ToString(method), UTF8ToString(url), false);
          // Bytes as they came, one character each, instead of decoded text.
          xhr.overrideMimeType("text/plain; charset=x-user-defined");
          for (const line of UTF8ToString(headers).split("\n")) {
            const colon = line.indexOf(":");
            if (colon > 0) xhr.setRequestHeader(line.slice(0, colon), line.slice(colon + 1).trim());
          }
          xhr.send(bodyLength > 0 ? HEAPU8.slice(body, body + bodyLength) : null);
          HEAP32[status >> 2] = xhr.status;
          if (xhr.status == 0) {
            give("the browser got no answer from the server (unreachable, or refused by CORS)",
                 false);
            return 1;
          }
          const text = xhr.responseText;
          if (text.length > maxBytes) return 2;
          if (text.length > 0) give(text, true);
          return 0;
        } catch (e) {
          give(String(e && e.message ? e.message : e), false);
          return 1;
        }
      });

}  // namespace

void HttpTransfer::Perform(const HttpRequest& request, const HttpClient::Limits& limits,
                           const std::filesystem::path&, HttpResponse& response) {
  if (request.signing) {
    // Signing needs the bucket's key secret in the page, where every player could read it.
    response.error = "signed uploads are not made from the browser";
    return;
  }
  std::string headers;
  for (const auto& [name, value] : request.headers) headers += name + ": " + value + "\n";
  int status = 0, length = 0;
  char* body = nullptr;
  const int outcome =
      tankmerge_http_exchange(request.method.c_str(), request.url.c_str(), headers.c_str(),
                              request.body.data(), static_cast<int>(request.body.size()),
                              static_cast<int>(limits.maxBodyBytes), &status, &body, &length);
  response.status = status;
  if (body) {
    (outcome == 0 ? response.body : response.error).assign(body, static_cast<size_t>(length));
    std::free(body);
  }
  if (outcome == 2) {
    response.error = "the answer is larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
    response.tooLarge = true;
  } else if (outcome == 1 && response.error.empty()) {
    response.error = "no answer";
  }
}

void HttpTransfer::UseLibrary(std::string) {}

}  // namespace engine
