#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "BackendServer.h"
#include "TempDir.h"
#include "TitleConfig.h"

namespace backendtest {

// PostgresRedis: PostgreSQL with the leaderboards that several services share in Redis.
enum class StoreKind { Sqlite, Postgres, PostgresRedis };
const char* nameOf(StoreKind kind);

// Where a store lives, so that a second service can be opened on the same data.
struct StoreLocation {
  StoreKind kind = StoreKind::Sqlite;
  std::string where;  // SQLite folder or PostgreSQL connection string
};

// The service library serving on a loopback port inside the test process, with a clock the test moves.
class InProcessBackend {
 public:
  // `redis`: HOST:PORT of the Redis holding the shared leaderboards (PostgresRedis).
  InProcessBackend(const StoreLocation& store, backend::TitleConfig config, const std::string& adminKey = "",
                   const std::string& redis = "");
  ~InProcessBackend();
  int port() const { return server_->port(); }
  void advance(int64_t ms) { offset_ += ms; }
  // The shipped title configuration with throttles loose enough for tests.
  static backend::TitleConfig testConfig();

 private:
  std::atomic<int64_t> offset_{0};
  std::unique_ptr<backend::BackendServer> server_;
};

}  // namespace backendtest
