#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace backend {

// One SQLite connection in WAL mode. SQLite admits one writer at a time; the connections of one
// file share `writeLock` so that writers queue in-process instead of spinning on SQLITE_BUSY.
class SqliteConnection : public SqlConnection {
 public:
  // synchronous: "FULL" makes every commit durable against power loss, "NORMAL" against process crash.
  SqliteConnection(const std::string& path, const std::string& synchronous, std::shared_ptr<std::mutex> writeLock);
  ~SqliteConnection() override;
  void script(const std::string& sql) override;
  SqlRows run(const std::string& sql, const std::vector<SqlParam>& params) override;
  void each(const std::string& sql, const std::vector<SqlParam>& params, const RowVisitor& visit) override;
  void begin(bool write) override;
  void commit() override;
  void rollback() override;
  std::string dialect() const override { return "sqlite"; }

 private:
  sqlite3_stmt* prepare(const std::string& sql);
  void execute(const std::string& sql, const std::vector<SqlParam>& params,
               const std::function<void(sqlite3_stmt*)>& onRow);
  [[noreturn]] void fail(int rc, const std::string& what);

  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  std::shared_ptr<std::mutex> writeLock_;
  std::unique_lock<std::mutex> writing_;
};

}  // namespace backend
