/*
 * Opens a store and serves it from a BackendServer inside the test process. The server's clock is
 * real time plus offset_, which advance changes while server threads may be reading it, hence the
 * atomic. The server is started by the constructor and stopped by the destructor.
 */
#include "InProcessBackend.h"

#include "IsoTime.h"
#include "SqlStore.h"

namespace backendtest {

const char* nameOf(StoreKind kind) {
  switch (kind) {
    case StoreKind::Sqlite: return "Sqlite";
    case StoreKind::Postgres: return "Postgres";
    case StoreKind::PostgresRedis: return "PostgresRedis";
  }
  return "";
}

InProcessBackend::InProcessBackend(const StoreLocation& store, backend::TitleConfig config, const std::string& adminKey,
                                   const std::string& redis) {
  backend::BackendOptions options;
  options.port = 0;
  options.quiet = true;
  options.threads = 8;
  options.adminKey = adminKey;
  options.redis = redis;
  // PostgresRedis takes the PostgreSQL branch too; Redis comes in only through options.redis.
  std::unique_ptr<backend::Store> s = store.kind == StoreKind::Sqlite
                                          ? backend::SqlStore::openSqlite(store.where, "NORMAL", 8)
                                          : backend::SqlStore::openPostgres(store.where, 8);
  // The clock captures this, so offset_ has to outlive the server; it is declared first and
  // therefore destroyed last.
  server_ = std::make_unique<backend::BackendServer>(options, std::move(config), std::move(s),
                                                     [this] { return backend::IsoTime::nowMs() + offset_.load(); });
  server_->bind();
  server_->start();
}

InProcessBackend::~InProcessBackend() { server_->stop(); }

backend::TitleConfig InProcessBackend::testConfig() {
  auto c = backend::TitleConfig::load(HEARTS_BACKEND_CONFIG);
  // Set on the returned copy, so a test can tighten a limit before passing it on.
  c.limits.loginsPerAddress = {100000, 100000};
  c.limits.loginsPerIdentity = {100000, 100000};
  c.limits.callsPerPlayer = {100000, 100000};
  return c;
}

}  // namespace backendtest
