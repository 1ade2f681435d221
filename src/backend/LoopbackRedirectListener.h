#pragma once
// The address a browser login comes back to: a small HTTP server on 127.0.0.1 at a port of the
// system's choosing, serving from a thread of its own while the game's main thread asks for the
// outcome each frame. It answers one login: the one whose `state` it was made with.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace hearts {

class LoopbackRedirectListener {
 public:
  struct Outcome {
    std::string accessToken;  // set when the player signed in
    long expiresIn = 0;       // seconds, 0 when the answer named none
    std::string error;        // set when the login was refused or cancelled ("access_denied")
  };
  static constexpr const char* kPath = "/facebook/login";

  // Throws std::runtime_error when no loopback port can be had.
  explicit LoopbackRedirectListener(std::string state);
  ~LoopbackRedirectListener();
  LoopbackRedirectListener(const LoopbackRedirectListener&) = delete;
  LoopbackRedirectListener& operator=(const LoopbackRedirectListener&) = delete;

  int port() const { return port_; }
  std::string redirectUri() const;
  // The answer once it came, handed out once.
  std::optional<Outcome> take();

 private:
  void handle(const httplib::Request& req, httplib::Response& res);

  const std::string state_;
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::optional<Outcome> outcome_;
  bool answered_ = false;
};

}  // namespace hearts
