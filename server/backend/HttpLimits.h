#pragma once
// What the HTTP server allows a client, and what answers its requests: shared by the server and
// its connections.
#include <cstddef>
#include <functional>
#include <string_view>

#include "HttpMessage.h"

namespace backend {

struct HttpLimits {
  size_t maxHeaderBytes = 16384;
  size_t maxBodyBytes = 65536;
  // Requests `largeBody` picks by method and target may carry up to `maxLargeBodyBytes` instead.
  size_t maxLargeBodyBytes = 0;
  std::function<bool(std::string_view method, std::string_view target)> largeBody;
  int idleSeconds = 5;     // a connection with no request begun
  int headerSeconds = 10;  // from a request's first byte to the end of its header
  int bodySeconds = 10;    // from the end of the header to the end of the body
  int writeSeconds = 10;   // for an answer to be taken by the client
  size_t maxConnections = 10000;
  size_t connectionsPerAddress = 64;
  int requestsPerConnection = 1000;
};

// Answers every request, and every request refused as unreadable.
using HttpHandler = std::function<void(HttpRequest&, HttpResponse&)>;

}  // namespace backend
