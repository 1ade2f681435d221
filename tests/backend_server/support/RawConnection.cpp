/*
 * Opens a TCP connection from a chosen loopback address, sends raw bytes and reads until enough
 * HTTP answers, a close or a timeout. The object owns one descriptor, with -1 meaning none, and
 * moving hands it over. receive() and responsesIn() both find the end of an answer with
 * wholeResponse(), so they agree on where one stops and the next begins. Waits run against a
 * steady-clock deadline fixed at entry, so bytes that trickle in do not extend them.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace backendtest {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll() takes a negative timeout as "wait without limit"; a passed deadline
// then still allows one look at data already there.
int msLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The bytes a response holds when it is whole: header plus Content-Length; 0 while the header is not in.
size_t wholeResponse(const std::string& text) {
  size_t end = text.find("\r\n\r\n");
  if (end == std::string::npos) return 0;
  size_t length = 0;
  // Each step starts at the CRLF before a header line and stops at the one that opens the blank
  // line. For "HTTP/1.1 200 OK", "Content-Length: 5" and body "hello", the header ends at 34, so
  // the result is 34 + 4 + 5 = 43. Without a Content-Length the answer ends with its header.
  for (size_t at = text.find("\r\n"); at < end; at = text.find("\r\n", at + 2)) {
    std::string line = text.substr(at + 2, text.find("\r\n", at + 2) - at - 2);
    if (line.size() > 15 && strncasecmp(line.c_str(), "Content-Length:", 15) == 0)
      length = std::strtoul(line.c_str() + 15, nullptr, 10);
  }
  return end + 4 + length;
}

}  // namespace

RawConnection::RawConnection(int port, const std::string& from) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) throw std::runtime_error("no socket");
  int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  // Binding before connecting fixes the source address the service sees; the local port stays 0,
  // so the kernel picks one.
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    ::close(fd_);
    // A constructor that throws gets no destructor call, so the descriptor is closed here by hand.
    fd_ = -1;
    throw std::runtime_error("cannot connect from " + from + " to port " + std::to_string(port));
  }
}

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

RawConnection& RawConnection::operator=(RawConnection&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

bool RawConnection::send(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE would
    // end the test program. The kernel may take only part of the bytes, hence the loop.
    ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

std::string RawConnection::receive(double seconds, int responses) {
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  std::string got;
  for (;;) {
    size_t at = 0;
    int whole = 0;
    // Counts afresh from the start of the buffer on each pass. wholeResponse() gives the full
    // length as soon as the header is in, so the size check is what holds back an answer whose
    // body is still arriving.
    for (size_t n; whole < responses && (n = wholeResponse(got.substr(at))) > 0 && at + n <= got.size(); ++whole)
      at += n;
    if (whole >= responses) return got;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, msLeft(deadline)) <= 0) return got;
    char buffer[8192];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return got;
    got.append(buffer, static_cast<size_t>(n));
  }
}

bool RawConnection::closedWithin(double seconds) {
  auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    int ready = ::poll(&p, 1, msLeft(deadline));
    if (ready <= 0) return false;
    char buffer[4096];
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    // Data just read goes round again, and so do EAGAIN and EINTR; an end of stream or another
    // error, such as a reset, counts as closed.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
  }
}

std::vector<std::string> responsesIn(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = 0, n; at < text.size() && (n = wholeResponse(text.substr(at))) > 0 && at + n <= text.size(); at += n)
    out.push_back(text.substr(at, n));
  return out;
}

int statusOf(const std::string& response) {
  // "HTTP/1.1 200" is 12 characters with the code at offset 9, so anything shorter has no full
  // status.
  if (response.rfind("HTTP/1.", 0) != 0 || response.size() < 12) return 0;
  return std::atoi(response.c_str() + 9);
}

std::string bodyOf(const std::string& response) {
  size_t end = response.find("\r\n\r\n");
  return end == std::string::npos ? std::string() : response.substr(end + 4);
}

}  // namespace backendtest
