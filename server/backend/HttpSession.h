#pragma once
// One client connection of HttpServer (internal to it). A request is read in three timed parts: the
// wait for its first byte, its header, its body; each part has a deadline that more bytes do not
// push back, so a client that sends slowly is closed as surely as one that sends nothing.
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "ConnectionLimiter.h"
#include "HttpLimits.h"
#include "WorkerPool.h"

namespace backend {

// What every connection of one server shares.
struct HttpShared {
  HttpShared(const HttpLimits& l, size_t workerCount, HttpHandler h)
      : limits(l),
        handler(std::move(h)),
        workers(workerCount),
        connections(l.maxConnections, l.connectionsPerAddress) {}
  HttpLimits limits;
  HttpHandler handler;
  WorkerPool workers;
  ConnectionLimiter connections;
};

using PlainStream = boost::beast::tcp_stream;
using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;

template <class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>> {
 public:
  template <class... StreamArgs>
  HttpSession(HttpShared& shared, ConnectionLimiter::Slot slot, std::string remote, StreamArgs&&... args)
      : shared_(shared),
        slot_(std::move(slot)),
        remote_(std::move(remote)),
        stream_(std::forward<StreamArgs>(args)...),
        buffer_(shared.limits.maxHeaderBytes + kReadChunk) {}
  // Runs the connection on its own strand until it closes; the session lives as long as that.
  void start();

 private:
  static constexpr size_t kReadChunk = 8192;
  enum class Phase { Idle, Header, Body, Busy };

  boost::beast::tcp_stream& lowest() { return boost::beast::get_lowest_layer(stream_); }
  void begin();
  void nextRequest();
  void read();
  void onRead(boost::beast::error_code ec, size_t bytes);
  void feed();
  void sendContinue();
  void dispatch();
  void refuse(int status);
  void handOver(std::shared_ptr<HttpRequest> request);
  void write(const std::shared_ptr<HttpResponse>& response);
  void finish();
  void drain();
  void close();

  HttpShared& shared_;
  ConnectionLimiter::Slot slot_;
  std::string remote_;
  Stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  Phase phase_ = Phase::Idle;
  int served_ = 0;
  unsigned version_ = 11;
  bool head_ = false;
  bool keepAlive_ = false;
  bool gzip_ = false;  // the client accepts gzip
  size_t drained_ = 0;
  std::array<char, 4096> sink_{};
};

extern template class HttpSession<PlainStream>;
extern template class HttpSession<TlsStream>;

}  // namespace backend
