#pragma once
// A small pool of blocking hiredis connections, lent to one request thread at a time. A connection
// that fails at the transport level is dropped, with the idle ones, and the call is tried once more on
// a new one, so a Redis restart costs only the calls made while it is down.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct redisContext;

namespace backend {

class RedisError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One reply, flattened: a number, a text, nothing (nil), or a list of them.
struct RedisReply {
  std::optional<long long> integer;
  std::optional<std::string> text;
  std::vector<RedisReply> items;
};

class RedisClient {
 public:
  // "HOST:PORT" (or "[V6]:PORT"); nullopt when it is neither.
  static std::optional<std::pair<std::string, int>> parseAddress(const std::string& address);
  RedisClient(std::string host, int port, size_t connections, std::chrono::milliseconds timeout);
  ~RedisClient();
  // Throws RedisError when Redis cannot be reached or answers with an error.
  RedisReply run(const std::vector<std::string>& args);
  // Sends every command before reading any answer: one round trip for the lot.
  std::vector<RedisReply> pipeline(const std::vector<std::vector<std::string>>& commands);
  std::string address() const { return host_ + ":" + std::to_string(port_); }

 private:
  struct Closer {
    void operator()(redisContext* c) const;
  };
  using Connection = std::unique_ptr<redisContext, Closer>;
  Connection open();
  Connection take();
  void giveBack(Connection c);
  // Sends the commands and reads every answer into `out`; false when the connection failed.
  static bool exchange(redisContext* c, const std::vector<std::vector<std::string>>& commands,
                       std::vector<RedisReply>& out);

  std::string host_;
  int port_;
  size_t size_;
  std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  std::vector<Connection> idle_;
};

}  // namespace backend
