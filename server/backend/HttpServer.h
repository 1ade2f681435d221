#pragma once
// The service's HTTP(S) server: event-driven, so that a connection costs a little memory and no
// thread while it waits. Whole requests go to a fixed pool of workers; the time a client may take
// for each part of a request, and the connections one address may hold, are bounded.
#include <functional>
#include <memory>
#include <string>

#include "HttpLimits.h"
#include "HttpMessage.h"

namespace backend {

class HttpServer {
 public:
  // `handler` answers every request, and every request refused as unreadable, on one of `workers`
  // threads. With `certFile` and `keyFile` the server speaks HTTPS only.
  using Handler = HttpHandler;
  HttpServer(const HttpLimits& limits, size_t workers, Handler handler, const std::string& certFile = "",
             const std::string& keyFile = "");
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on host:port (port 0: any free one) and returns the port; throws std::runtime_error.
  int bind(const std::string& host, int port);
  // Serves until stop(), which may come from any thread.
  void run();
  void stop();
  bool running() const;
  size_t openConnections() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace backend
