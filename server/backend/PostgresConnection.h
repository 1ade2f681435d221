#pragma once
#include <string>
#include <unordered_map>

#include "SqlConnection.h"

struct pg_conn;

namespace backend {

// One libpq connection. Statements are prepared on first use under a generated name; `?`
// placeholders are rewritten to PostgreSQL's `$n` once, when preparing.
class PostgresConnection : public SqlConnection {
 public:
  explicit PostgresConnection(const std::string& conninfo);
  ~PostgresConnection() override;
  void script(const std::string& sql) override;
  SqlRows run(const std::string& sql, const std::vector<SqlParam>& params) override;
  void each(const std::string& sql, const std::vector<SqlParam>& params, const RowVisitor& visit) override;
  std::vector<SqlRows> runAll(const std::vector<SqlStatement>& statements) override;
  // BEGIN is not sent on its own: it goes out with the transaction's first statement.
  void begin(bool write) override;
  void commit() override;
  void rollback() override;
  std::string dialect() const override { return "postgres"; }

 private:
  const std::string& prepare(const std::string& sql, size_t paramCount);
  void checkConnection();
  void flushBegin();

  pg_conn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> statements_;  // sql -> prepared name
  int nextStatement_ = 1;
  bool beginPending_ = false;
};

}  // namespace backend
