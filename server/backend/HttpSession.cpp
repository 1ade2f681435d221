/*
 * Drives one connection as a chain of asynchronous steps, one at a time, on the connection's
 * strand. nextRequest() sets up a parser, read() and feed() fill it, and dispatch() or refuse()
 * builds the request that handOver() gives to a worker. The worker's answer is posted back to
 * write(), which either starts the next request or ends the connection through finish(). Each
 * pending step holds a shared pointer to the session, so the session, and with it the connection's
 * slot, goes when no step is left.
 */
#include "HttpSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <chrono>
#include <exception>
#include <type_traits>

#include "Gzip.h"

namespace backend {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using std::chrono::seconds;

namespace {

template <class Stream>
constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

// What a client that is being closed may still send before the socket goes, so that it reads the
// answer rather than a reset.
constexpr size_t kMaxDrainBytes = 256 * 1024;
constexpr int kDrainSeconds = 2;

bool sameText(beast::string_view a, beast::string_view b) { return beast::iequals(a, b); }

}  // namespace

template <class Stream>
void HttpSession<Stream>::start() {
  // The accept handler that calls this is not on the connection's strand, so even the first step
  // has to be moved there.
  net::dispatch(lowest().get_executor(), [self = this->shared_from_this()] { self->begin(); });
}

template <class Stream>
void HttpSession<Stream>::begin() {
  if constexpr (kTls<Stream>) {
    // The handshake counts as the start of the first request.
    lowest().expires_after(seconds(shared_.limits.headerSeconds));
    stream_.async_handshake(net::ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code ec) {
      if (ec) return self->close();
      self->nextRequest();
    });
  } else {
    nextRequest();
  }
}

template <class Stream>
void HttpSession<Stream>::nextRequest() {
  // A Beast parser reads one message only, so each request gets a new one.
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(shared_.limits.maxHeaderBytes));
  // The header is read alone: only it tells which body limit applies.
  parser_->body_limit(std::max(shared_.limits.maxBodyBytes, shared_.limits.maxLargeBodyBytes));
  // Makes put() stop at the end of the header, so that feed() can set the limits before any of the
  // body is parsed.
  parser_->eager(false);
  if (buffer_.size() > 0) {  // a pipelined request has begun already
    phase_ = Phase::Header;
    lowest().expires_after(seconds(shared_.limits.headerSeconds));
    return feed();
  }
  phase_ = Phase::Idle;
  lowest().expires_after(seconds(shared_.limits.idleSeconds));
  read();
}

template <class Stream>
void HttpSession<Stream>::read() {
  // A full buffer means the parser could not use what it holds, and prepare() throws when asked
  // for more than max_size(); hence the refusal and the min() below.
  size_t room = buffer_.max_size() - buffer_.size();
  if (room == 0) return refuse(431);
  stream_.async_read_some(buffer_.prepare(std::min(room, kReadChunk)),
                          beast::bind_front_handler(&HttpSession::onRead, this->shared_from_this()));
}

template <class Stream>
void HttpSession<Stream>::onRead(beast::error_code ec, size_t bytes) {
  // A time-out, a reset or the client's end: there is no one left to answer.
  if (ec) return close();
  buffer_.commit(bytes);
  if (phase_ == Phase::Idle) {
    phase_ = Phase::Header;
    lowest().expires_after(seconds(shared_.limits.headerSeconds));
  }
  feed();
}

template <class Stream>
void HttpSession<Stream>::feed() {
  // Bytes beyond the end of this request stay in the buffer, where nextRequest() finds them.
  while (buffer_.size() > 0 && !parser_->is_done()) {
    beast::error_code ec;
    size_t used = parser_->put(buffer_.data(), ec);
    buffer_.consume(used);
    if (ec == http::error::need_more) break;
    if (ec) return refuse(ec == http::error::body_limit ? 413 : ec == http::error::header_limit ? 431 : 400);
    // Entered once per request, as the phase moves on to Body; feed() can therefore be called
    // again after sendContinue().
    if (parser_->is_header_done() && phase_ == Phase::Header) {
      phase_ = Phase::Body;
      lowest().expires_after(seconds(shared_.limits.bodySeconds));
      const auto& head = parser_->get();
      size_t limit = shared_.limits.maxBodyBytes;
      auto view = [](beast::string_view v) { return std::string_view(v.data(), v.size()); };
      if (shared_.limits.largeBody && shared_.limits.largeBody(view(head.method_string()), view(head.target())))
        limit = std::max(limit, shared_.limits.maxLargeBodyBytes);
      // A declared length is refused before the body is read. A chunked body declares none, so the
      // limit set below stops it as it arrives.
      if (auto length = parser_->content_length(); length && *length > limit) return refuse(413);
      parser_->body_limit(limit);
      parser_->eager(true);
      if (!parser_->is_done() && head.version() == 11 && sameText(head[http::field::expect], "100-continue"))
        return sendContinue();
    }
    // No progress without an error: more bytes are needed, and looping would spin.
    if (used == 0) break;
  }
  if (parser_->is_done()) return dispatch();
  read();
}

template <class Stream>
void HttpSession<Stream>::sendContinue() {
  // Static because the buffer given to async_write must outlive the call. The body's deadline
  // keeps running during this write.
  static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
  net::async_write(stream_, net::buffer(kContinue), [self = this->shared_from_this()](beast::error_code ec, size_t) {
    if (ec) return self->close();
    self->feed();
  });
}

template <class Stream>
void HttpSession<Stream>::dispatch() {
  auto& message = parser_->get();
  auto request = std::make_shared<HttpRequest>();
  request->method = std::string(message.method_string());
  request->setTarget(std::string(message.target()));
  for (const auto& field : message)
    request->headers.emplace(std::string(field.name_string()), std::string(field.value()));
  request->body = std::move(message.body());
  request->remoteAddress = remote_;
  version_ = message.version();
  head_ = message.method() == http::verb::head;
  gzip_ = Gzip::accepted(request->header("Accept-Encoding"));
  // Counts only requests whose client wants to go on. With 100 requests per connection, the first
  // 99 keep it open and the 100th is answered with a close.
  keepAlive_ = message.keep_alive() && ++served_ < shared_.limits.requestsPerConnection;
  handOver(std::move(request));
}

// Sends the failure through the same handler as a good request, with `refused` set, so that the
// handler writes these answers too. Method and target are filled in only if the header was
// complete. The connection cannot be kept, because where the next request would begin is unknown.
template <class Stream>
void HttpSession<Stream>::refuse(int status) {
  auto request = std::make_shared<HttpRequest>();
  request->refused = status;
  request->remoteAddress = remote_;
  if (parser_ && parser_->is_header_done()) {
    const auto& message = parser_->get();
    request->method = std::string(message.method_string());
    request->setTarget(std::string(message.target()));
    version_ = message.version();
    head_ = message.method() == http::verb::head;
  }
  keepAlive_ = false;
  gzip_ = false;
  handOver(std::move(request));
}

template <class Stream>
void HttpSession<Stream>::handOver(std::shared_ptr<HttpRequest> request) {
  // The client owes nothing while its request is being answered, however long the store takes.
  phase_ = Phase::Busy;
  // No read is pending from here until the answer is written, so a client that leaves meanwhile is
  // noticed at the write at the earliest.
  lowest().expires_never();
  if (buffer_.size() == 0) buffer_.shrink_to_fit();
  // Runs on a worker thread, off the strand: it may use the request, the response and the shared
  // handler, but not the stream or the parser.
  shared_.workers.post([self = this->shared_from_this(), request = std::move(request)] {
    auto response = std::make_shared<HttpResponse>();
    try {
      self->shared_.handler(*request, *response);
    } catch (const std::exception&) {
      *response = HttpResponse{};
      response->status = 500;
    }
    // Back to the strand, where the stream may be used again.
    net::post(self->lowest().get_executor(), [self, response] { self->write(response); });
  });
}

template <class Stream>
void HttpSession<Stream>::write(const std::shared_ptr<HttpResponse>& response) {
  auto message = std::make_shared<http::response<http::string_body>>();
  message->version(version_ == 10 ? 10 : 11);
  message->result(static_cast<unsigned>(response->status));
  // insert() adds a field even if the name is there already, so repeated headers survive; set()
  // would replace them.
  for (const auto& [name, value] : response->headers) message->insert(name, value);
  message->keep_alive(keepAlive_);
  if (keepAlive_)
    message->set("Keep-Alive", "timeout=" + std::to_string(shared_.limits.idleSeconds) +
                                   ", max=" + std::to_string(shared_.limits.requestsPerConnection - served_));
  auto type = response->headers.find("Content-Type");
  // A HEAD answer is not compressed, so it states the length of the plain body. If compress()
  // yields nothing, the body goes out as it is.
  if (gzip_ && !head_ && type != response->headers.end() && Gzip::worthIt(type->second, response->body.size())) {
    if (auto packed = Gzip::compress(response->body)) {
      response->body = std::move(*packed);
      message->set(http::field::content_encoding, "gzip");
      message->set(http::field::vary, "Accept-Encoding");
    }
  }
  // Taken before the body is moved away, and needed for HEAD as well: a 1200-byte answer gives
  // Content-Length 1200 and no body.
  size_t length = response->body.size();
  if (!head_) message->body() = std::move(response->body);
  message->content_length(length);
  lowest().expires_after(seconds(shared_.limits.writeSeconds));
  // The lambda holds `message` because async_write only refers to it until the write completes.
  http::async_write(stream_, *message, [self = this->shared_from_this(), message](beast::error_code ec, size_t) {
    if (ec) return self->close();
    if (self->keepAlive_) return self->nextRequest();
    self->finish();
  });
}

template <class Stream>
void HttpSession<Stream>::finish() {
  // Set once for the whole ending; drain() does not renew it.
  lowest().expires_after(seconds(kDrainSeconds));
  if constexpr (kTls<Stream>) {
    stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) { self->close(); });
  } else {
    beast::error_code ec;
    // Ends only the sending side: the client sees the end of the answer while its remaining bytes
    // can still be read.
    lowest().socket().shutdown(net::ip::tcp::socket::shutdown_send, ec);
    if (ec) return close();
    drain();
  }
}

// Reads what the client still sends until it closes its side, for a bounded time and amount.
template <class Stream>
void HttpSession<Stream>::drain() {
  lowest().async_read_some(net::buffer(sink_), [self = this->shared_from_this()](beast::error_code ec, size_t n) {
    self->drained_ += n;
    if (ec || self->drained_ > kMaxDrainBytes) return self->close();
    self->drain();
  });
}

template <class Stream>
void HttpSession<Stream>::close() {
  lowest().close();
}

// The member templates are defined only in this file, so a further stream type needs its own line
// here and in the header.
template class HttpSession<PlainStream>;
template class HttpSession<TlsStream>;

}  // namespace backend
