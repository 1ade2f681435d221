#pragma once
#include <string>
#include <vector>

namespace backendtest {

// A bare TCP connection to a service on loopback, from a chosen loopback address, for clients that
// send by halves or not at all. Reads wait at most the seconds they are given.
class RawConnection {
 public:
  // Throws std::runtime_error when it cannot connect.
  RawConnection(int port, const std::string& from = "127.0.0.1");
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;
  RawConnection& operator=(RawConnection&& other) noexcept;

  // False once the service has closed the connection.
  bool send(const std::string& bytes);
  // What arrives until it holds `responses` whole HTTP answers (header and Content-Length of body;
  // an interim 100 Continue counts), the service closes, or `seconds` pass.
  std::string receive(double seconds, int responses = 1);
  // Whether the service closed the connection (an end of stream or a reset) within `seconds`;
  // whatever arrives before that is read and dropped.
  bool closedWithin(double seconds);
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// The whole HTTP answers in `text`, in order; the status of one (0 when it has no status line) and
// its body.
std::vector<std::string> responsesIn(const std::string& text);
int statusOf(const std::string& response);
std::string bodyOf(const std::string& response);

}  // namespace backendtest
