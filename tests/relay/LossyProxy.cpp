#include "LossyProxy.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace relaytest {
namespace {

// A table's burst must not overflow a socket between two polls: the kernel would lose datagrams
// the counters never saw.
constexpr int kSocketBuffer = 1 << 20;

int udpSocket() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd >= 0) {
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kSocketBuffer, sizeof kSocketBuffer);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kSocketBuffer, sizeof kSocketBuffer);
  }
  return fd;
}

sockaddr_in loopback(uint16_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(port);
  return a;
}

bool sameAddress(const sockaddr_in& a, const sockaddr_in& b) {
  return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

}  // namespace

LossyProxy::LossyProxy(uint16_t relayPort, double loss, uint64_t seed)
    : loss_(std::clamp(loss, 0.0, 1.0)), relay_(loopback(relayPort)), random_(seed) {
  listenFd_ = udpSocket();
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (listenFd_ < 0 || wakeFd_ < 0) return;
  sockaddr_in any = loopback(0);
  socklen_t size = sizeof any;
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
      getsockname(listenFd_, reinterpret_cast<sockaddr*>(&any), &size) != 0)
    return;
  port_ = ntohs(any.sin_port);
  thread_ = std::thread([this] { run(); });
}

LossyProxy::~LossyProxy() {
  stop();
  if (listenFd_ >= 0) close(listenFd_);
  if (wakeFd_ >= 0) close(wakeFd_);
}

void LossyProxy::stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  const uint64_t one = 1;
  (void)!write(wakeFd_, &one, sizeof one);
  thread_.join();
  for (Client& c : clients_)
    if (c.fd >= 0) close(c.fd);
  clients_ = {};
}

std::optional<double> LossyProxy::lossFromEnvironment(std::string& error) {
  const char* text = std::getenv("HEARTS_TEST_LOSS");
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double loss = std::strtod(text, &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(loss) || loss < 0 || loss > 1) {
    error = "HEARTS_TEST_LOSS=\"" + std::string(text) + "\" is no number from 0 to 1";
    return std::nullopt;
  }
  return loss;
}

std::string LossyProxy::summary() const {
  const Counts up = towardsRelay(), down = towardsClients();
  return std::to_string(clients()) + " clients; towards the relay " + std::to_string(up.forwarded) + " forwarded, " +
         std::to_string(up.dropped) + " dropped; back " + std::to_string(down.forwarded) + " forwarded, " +
         std::to_string(down.dropped) + " dropped";
}

bool LossyProxy::lostTooLittle() const {
  for (const Counts& c : {towardsRelay(), towardsClients()})
    if (loss_ * static_cast<double>(c.forwarded + c.dropped) >= 30 && c.dropped == 0) return true;
  return false;
}

bool LossyProxy::lose() {
  // 53 random bits as a fraction in [0, 1): a loss of 0 never drops, a loss of 1 always does.
  return static_cast<double>(random_() >> 11) * 0x1.0p-53 < loss_;
}

void LossyProxy::run() {
  std::array<pollfd, kMaxClients + 2> fds{};
  while (!stopping_) {
    fds[0] = {wakeFd_, POLLIN, 0};
    fds[1] = {listenFd_, POLLIN, 0};
    const int known = clientCount_.load();
    for (int i = 0; i < known; ++i) fds[2 + i] = {clients_[i].fd, POLLIN, 0};
    if (poll(fds.data(), static_cast<nfds_t>(2 + known), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents) return;
    if (fds[1].revents) fromClients();
    for (int i = 0; i < known; ++i)
      if (fds[2 + i].revents) fromRelay(clients_[i]);
  }
}

LossyProxy::Client* LossyProxy::clientFor(const sockaddr_in& from) {
  const int known = clientCount_.load();
  for (int i = 0; i < known; ++i)
    if (sameAddress(clients_[i].address, from)) return &clients_[i];
  if (known == kMaxClients) return nullptr;
  Client& c = clients_[known];
  c.fd = udpSocket();
  if (c.fd < 0) return nullptr;
  if (connect(c.fd, reinterpret_cast<const sockaddr*>(&relay_), sizeof relay_) != 0) {
    close(c.fd);
    c.fd = -1;
    return nullptr;
  }
  c.address = from;
  clientCount_ = known + 1;
  return &c;
}

void LossyProxy::fromClients() {
  while (true) {
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const ssize_t n = recvfrom(listenFd_, buffer_.data(), buffer_.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
    if (n < 0) return;  // drained (or an error the next poll reports again)
    const Client* c = clientFor(from);
    if (!c || lose() || send(c->fd, buffer_.data(), static_cast<size_t>(n), 0) != n)
      ++upDropped_;
    else
      ++upForwarded_;
  }
}

void LossyProxy::fromRelay(const Client& client) {
  while (true) {
    // A relay that is gone answers with "connection refused" here: that datagram was lost anyway.
    const ssize_t n = recv(client.fd, buffer_.data(), buffer_.size(), 0);
    if (n < 0) {
      if (errno == ECONNREFUSED) continue;
      return;
    }
    if (lose() || sendto(listenFd_, buffer_.data(), static_cast<size_t>(n), 0,
                         reinterpret_cast<const sockaddr*>(&client.address), sizeof client.address) != n)
      ++downDropped_;
    else
      ++downForwarded_;
  }
}

}  // namespace relaytest
