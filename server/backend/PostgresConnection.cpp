#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <cstring>
#include <memory>

namespace backend {

namespace {

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

SqlError errorOf(PGconn* conn, PGresult* result, const std::string& what) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  // Only the primary message: the detail line can quote key values, and those may be login secrets.
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  std::string message = what + ": " + (primary ? primary : PQerrorMessage(conn));
  SqlError::Kind kind = SqlError::Kind::Other;
  if (state && std::strcmp(state, "23505") == 0) kind = SqlError::Kind::UniqueViolation;
  else if (state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0)) kind = SqlError::Kind::Busy;
  else if (PQstatus(conn) != CONNECTION_OK) kind = SqlError::Kind::ConnectionLost;
  return SqlError(kind, message);
}

std::string numbered(const std::string& sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  bool quoted = false;
  for (char c : sql) {
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) out += "$" + std::to_string(++n);
    else out += c;
  }
  return out;
}

}  // namespace

PostgresConnection::PostgresConnection(const std::string& conninfo) {
  conn_ = PQconnectdb(conninfo.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string message = PQerrorMessage(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    throw SqlError(SqlError::Kind::ConnectionLost, "cannot connect to PostgreSQL: " + message);
  }
  script("SET client_min_messages = warning");
}

PostgresConnection::~PostgresConnection() {
  if (conn_) PQfinish(conn_);
}

void PostgresConnection::checkConnection() {
  if (PQstatus(conn_) == CONNECTION_OK) return;
  // A broken connection loses its prepared statements; the next call prepares them again.
  PQreset(conn_);
  statements_.clear();
  if (PQstatus(conn_) != CONNECTION_OK)
    throw SqlError(SqlError::Kind::ConnectionLost, std::string("PostgreSQL connection lost: ") + PQerrorMessage(conn_));
}

void PostgresConnection::script(const std::string& sql) {
  checkConnection();
  Result r(PQexec(conn_, sql.c_str()));
  auto status = PQresultStatus(r.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw errorOf(conn_, r.get(), "postgres");
}

const std::string& PostgresConnection::prepare(const std::string& sql, size_t paramCount) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  std::string name = "hb" + std::to_string(nextStatement_++);
  Result r(PQprepare(conn_, name.c_str(), numbered(sql).c_str(), static_cast<int>(paramCount), nullptr));
  if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw errorOf(conn_, r.get(), "prepare");
  return statements_.emplace(sql, name).first->second;
}

SqlRows PostgresConnection::run(const std::string& sql, const std::vector<SqlParam>& params) {
  checkConnection();
  const std::string& name = prepare(sql, params.size());
  std::vector<std::string> texts(params.size());
  std::vector<const char*> values(params.size(), nullptr);
  for (size_t i = 0; i < params.size(); ++i) {
    if (auto* n = std::get_if<int64_t>(&params[i])) texts[i] = std::to_string(*n), values[i] = texts[i].c_str();
    else if (auto* s = std::get_if<std::string>(&params[i])) values[i] = s->c_str();
  }
  Result r(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(), nullptr, nullptr, 0));
  auto status = PQresultStatus(r.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw errorOf(conn_, r.get(), "query");
  SqlRows rows;
  int count = PQntuples(r.get());
  int columns = PQnfields(r.get());
  rows.cells.resize(count);
  for (int i = 0; i < count; ++i) {
    rows.cells[i].reserve(columns);
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(r.get(), i, c)) rows.cells[i].emplace_back();
      else rows.cells[i].emplace_back(std::string(PQgetvalue(r.get(), i, c), PQgetlength(r.get(), i, c)));
    }
  }
  return rows;
}

void PostgresConnection::each(const std::string& sql, const std::vector<SqlParam>& params, const RowVisitor& visit) {
  SqlRows rows = run(sql, params);
  for (const auto& row : rows.cells) visit(row);
}

void PostgresConnection::begin(bool) { run("BEGIN", {}); }
void PostgresConnection::commit() { run("COMMIT", {}); }
void PostgresConnection::rollback() {
  if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
    Result r(PQexec(conn_, "ROLLBACK"));
  }
}

}  // namespace backend
