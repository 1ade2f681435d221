#include "RedisClient.h"

#include <hiredis/hiredis.h>

#include <cstdlib>

namespace backend {

namespace {

RedisReply flatten(const redisReply* r) {
  RedisReply out;
  switch (r->type) {
    case REDIS_REPLY_ERROR: throw RedisError("Redis refused a command: " + std::string(r->str, r->len));
    case REDIS_REPLY_INTEGER: out.integer = r->integer; break;
    case REDIS_REPLY_STRING:
    case REDIS_REPLY_STATUS: out.text = std::string(r->str, r->len); break;
    case REDIS_REPLY_ARRAY:
      for (size_t i = 0; i < r->elements; ++i) out.items.push_back(flatten(r->element[i]));
      break;
    default: break;  // nil
  }
  return out;
}

void append(redisContext* c, const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  for (const auto& a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  if (redisAppendCommandArgv(c, static_cast<int>(args.size()), argv.data(), lengths.data()) != REDIS_OK)
    throw RedisError("cannot queue a Redis command");
}

}  // namespace

void RedisClient::Closer::operator()(redisContext* c) const { redisFree(c); }

std::optional<std::pair<std::string, int>> RedisClient::parseAddress(const std::string& address) {
  size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == address.size()) return std::nullopt;
  std::string host = address.substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return std::nullopt;
    host = host.substr(1, host.size() - 2);
  }
  std::string port = address.substr(colon + 1);
  char* end = nullptr;
  long n = std::strtol(port.c_str(), &end, 10);
  if (*end || n < 1 || n > 65535 || port.front() == '-' || port.front() == '+') return std::nullopt;
  return std::pair{host, static_cast<int>(n)};
}

RedisClient::RedisClient(std::string host, int port, size_t connections, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), size_(connections), timeout_(timeout) {
  giveBack(open());  // an unreachable Redis stops the service at start, not at its first player
}

RedisClient::~RedisClient() = default;

RedisClient::Connection RedisClient::open() {
  timeval tv{static_cast<time_t>(timeout_.count() / 1000), static_cast<suseconds_t>(timeout_.count() % 1000 * 1000)};
  Connection c(redisConnectWithTimeout(host_.c_str(), port_, tv));
  if (!c) throw RedisError("cannot allocate a Redis connection");
  if (c->err) throw RedisError("cannot reach Redis at " + address() + ": " + c->errstr);
  redisSetTimeout(c.get(), tv);
  return c;
}

RedisClient::Connection RedisClient::take() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      Connection c = std::move(idle_.back());
      idle_.pop_back();
      return c;
    }
  }
  return open();
}

void RedisClient::giveBack(Connection c) {
  std::lock_guard lock(mutex_);
  if (idle_.size() < size_) idle_.push_back(std::move(c));
}

RedisReply RedisClient::run(const std::vector<std::string>& args) { return pipeline({args}).front(); }

std::vector<RedisReply> RedisClient::pipeline(const std::vector<std::vector<std::string>>& commands) {
  // Every command the service sends may be sent twice (ZADD sets, NX adds what is missing, the rest
  // read), so a connection found dead is replaced and the batch sent again, once: after a Redis
  // restart the idle connections are all dead, and none of that should reach the players.
  for (int attempt = 0;; ++attempt) {
    Connection c = attempt == 0 ? take() : open();
    std::vector<RedisReply> out;
    bool alive = false;
    try {
      alive = exchange(c.get(), commands, out);
    } catch (const RedisError&) {
      giveBack(std::move(c));  // refused, but in step: still good for the next caller
      throw;
    }
    if (alive) {
      giveBack(std::move(c));
      return out;
    }
    if (attempt == 1) throw RedisError("lost Redis at " + address() + ": " + c->errstr);
    std::lock_guard lock(mutex_);
    idle_.clear();
  }
}

bool RedisClient::exchange(redisContext* c, const std::vector<std::vector<std::string>>& commands,
                           std::vector<RedisReply>& out) {
  for (const auto& args : commands) append(c, args);
  std::optional<RedisError> refused;
  for (size_t i = 0; i < commands.size(); ++i) {
    void* raw = nullptr;
    if (redisGetReply(c, &raw) != REDIS_OK || !raw) return false;
    std::unique_ptr<redisReply, void (*)(void*)> reply(static_cast<redisReply*>(raw), freeReplyObject);
    try {
      out.push_back(flatten(reply.get()));
    } catch (const RedisError& e) {
      // Every answer is still read, so that the connection stays in step for the next caller.
      if (!refused) refused = e;
      out.emplace_back();
    }
  }
  if (refused) throw *refused;
  return true;
}

}  // namespace backend
