/*
 * Accepts connections on a small event loop and turns each one the limiter admits into an
 * HttpSession, over TLS when a certificate was given. Impl holds the listener, the loop and the
 * state its sessions share. bind() has to come before run(), which blocks its caller until stop()
 * and then closes the listener and stops the workers. The loop is not restarted, so a stop() that
 * comes before run() makes run() return at once.
 */
#include "HttpServer.h"

#include <sys/resource.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "HttpSession.h"

namespace backend {

namespace net = boost::asio;
namespace beast = boost::beast;
using tcp = net::ip::tcp;

namespace {

// Descriptors kept back from client connections: the store's connections, files, the listener.
constexpr rlim_t kReservedDescriptors = 128;
// Two threads keep TLS handshakes from holding up everyone else's reads; the work is elsewhere.
constexpr int kIoThreads = 2;

// Raises the soft descriptor limit as far as the hard one allows and bounds `wanted` by it.
size_t connectionsTheProcessCanHold(size_t wanted) {
  // With a soft limit of 1024, a hard one of 4096 and 10000 wanted, the limit rises to 4096 and
  // 3968 connections fit. At 256 descriptors or fewer the reserve would take half or more, so half
  // is given out instead: 200 allow 100.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return wanted;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > wanted + kReservedDescriptors) return wanted;
  size_t fits = limit.rlim_cur > kReservedDescriptors * 2 ? limit.rlim_cur - kReservedDescriptors : limit.rlim_cur / 2;
  std::fprintf(stderr, "hearts-backend: %zu descriptors allow %zu connections, not %zu\n",
               static_cast<size_t>(limit.rlim_cur), fits, wanted);
  return fits;
}

// Has to run before HttpShared is built, because the limiter there takes its maximum in the
// constructor.
HttpLimits fitted(HttpLimits limits) {
  limits.maxConnections = connectionsTheProcessCanHold(limits.maxConnections);
  return limits;
}

}  // namespace

struct HttpServer::Impl {
  Impl(const HttpLimits& limits, size_t workers, Handler handler)
      : shared(fitted(limits), workers, std::move(handler)) {}
  void accept();
  void admit(tcp::socket socket);

  // Destroyed in reverse: the connections that the I/O context still holds go before the TLS
  // context they use and give their slots back to `shared`.
  HttpShared shared;
  // Empty means plain HTTP; admit() picks the session type by it.
  std::optional<net::ssl::context> tls;
  net::io_context io{kIoThreads};
  tcp::acceptor acceptor{io};
  net::steady_timer pause{io};
  std::atomic<bool> running{false};
};

void HttpServer::Impl::accept() {
  // The strand made here becomes the new socket's executor, so one connection's handlers do not
  // overlap although two threads run the loop.
  acceptor.async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (!acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors, most likely: waiting a moment beats spinning on the same failure.
      pause.expires_after(std::chrono::milliseconds(100));
      pause.async_wait([this](beast::error_code e) {
        if (!e) accept();
      });
      return;
    }
    admit(std::move(socket));
    accept();
  });
}

void HttpServer::Impl::admit(tcp::socket socket) {
  beast::error_code ec;
  auto endpoint = socket.remote_endpoint(ec);
  if (ec) return;
  net::ip::address address = endpoint.address();
  // A dual-stack listener shows IPv4 clients as mapped IPv6 addresses. Left so, they would all
  // fall under the one key ::/64 below and share a single allowance.
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  std::string shown = address.to_string();
  std::string key = shown;
  if (address.is_v6()) {
    auto bytes = address.to_v6().to_bytes();
    // Only the first 64 bits count for IPv6, since one client usually has a whole /64 to pick
    // from; the session still gets the full address.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    key = net::ip::address_v6(bytes).to_string() + "/64";
  }
  ConnectionLimiter::Slot slot = shared.connections.take(key);
  if (!slot) return;  // the socket closes as it goes out of scope
  socket.set_option(tcp::no_delay(true), ec);
  if (tls)
    std::make_shared<HttpSession<TlsStream>>(shared, std::move(slot), shown, std::move(socket), *tls)->start();
  else
    std::make_shared<HttpSession<PlainStream>>(shared, std::move(slot), shown, std::move(socket))->start();
}

HttpServer::HttpServer(const HttpLimits& limits, size_t workers, Handler handler, const std::string& certFile,
                       const std::string& keyFile)
    : impl_(std::make_unique<Impl>(limits, workers, std::move(handler))) {
  if (certFile.empty()) return;
  try {
    auto& tls = impl_->tls.emplace(net::ssl::context::tls_server);
    tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 | net::ssl::context::no_sslv3 |
                    net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1);
    tls.use_certificate_chain_file(certFile);
    tls.use_private_key_file(keyFile, net::ssl::context::pem);
  } catch (const boost::system::system_error&) {
    throw std::runtime_error("cannot use the certificate " + certFile + " and its key");
  }
}

// run() must have returned before this, since it uses impl_ after the loop ends. It has then
// stopped the workers already, so WorkerPool::stop() has to bear a second call.
HttpServer::~HttpServer() {
  stop();
  impl_->shared.workers.stop();
}

int HttpServer::bind(const std::string& host, int port) {
  auto& a = impl_->acceptor;
  try {
    tcp::resolver resolver(impl_->io);
    auto found = resolver.resolve(host, std::to_string(port), tcp::resolver::passive | tcp::resolver::numeric_service);
    if (found.empty()) throw std::runtime_error("no address");
    tcp::endpoint endpoint = found.begin()->endpoint();
    a.open(endpoint.protocol());
    a.set_option(tcp::acceptor::reuse_address(true));
    a.bind(endpoint);
    a.listen(1024);
    return a.local_endpoint().port();
  } catch (const std::exception&) {
    // Closed so that a later bind() can try again: open() fails on an acceptor that is already
    // open.
    beast::error_code ec;
    a.close(ec);
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port));
  }
}

void HttpServer::run() {
  Impl& s = *impl_;
  // The pending accept gives the loop work; without it io.run() would return at once.
  s.accept();
  s.running = true;
  std::vector<std::thread> more;
  for (int i = 1; i < kIoThreads; ++i) more.emplace_back([&s] { s.io.run(); });
  s.io.run();
  for (auto& t : more) t.join();
  beast::error_code ec;
  // With the other threads joined, no handler can be using the acceptor any more.
  s.acceptor.close(ec);
  s.running = false;
  s.shared.workers.stop();
}

void HttpServer::stop() { impl_->io.stop(); }

bool HttpServer::running() const { return impl_->running; }

size_t HttpServer::openConnections() const { return impl_->shared.connections.open(); }

}  // namespace backend
