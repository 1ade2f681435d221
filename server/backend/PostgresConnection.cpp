/*
 * Runs SQL over one libpq connection, preparing a statement the first time its text is seen and
 * copying results into text cells. begin() only sets a flag, and the next call settles it: run()
 * hands over to runAll(), which puts BEGIN at the head of its pipeline, script() sends it
 * separately, and commit() or rollback() just drops it. Failures leave as SqlError, with a kind
 * that separates a lost connection from a conflict or a plain error.
 */
#include "PostgresConnection.h"

#include <libpq-fe.h>

#include <cstring>
#include <memory>
#include <optional>

namespace backend {

namespace {

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A null result means the failure has no server answer behind it, as when entering pipeline mode;
// the text and the kind then come from the connection alone.
SqlError errorOf(PGconn* conn, PGresult* result, const std::string& what) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  // Only the primary message: the detail line can quote key values, and those may be login secrets.
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  std::string message = what + ": " + (primary ? primary : PQerrorMessage(conn));
  SqlError::Kind kind = SqlError::Kind::Other;
  // 23505 is a unique violation, 40001 a serialization failure and 40P01 a deadlock. The last two
  // share Busy because the same transaction may succeed when run again.
  if (state && std::strcmp(state, "23505") == 0)
    kind = SqlError::Kind::UniqueViolation;
  else if (state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0))
    kind = SqlError::Kind::Busy;
  else if (PQstatus(conn) != CONNECTION_OK)
    kind = SqlError::Kind::ConnectionLost;
  return SqlError(kind, message);
}

// Numbers the placeholders from left to right and leaves a ? inside single quotes alone: "a = ?
// AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2". A doubled quote flips the flag
// twice and so changes nothing.
std::string numbered(const std::string& sql) {
  std::string out;
  out.reserve(sql.size() + 16);
  int n = 0;
  bool quoted = false;
  for (char c : sql) {
    if (c == '\'') quoted = !quoted;
    if (c == '?' && !quoted) {
      out += '$';
      out += std::to_string(++n);
    } else {
      out += c;
    }
  }
  return out;
}

// The text cells of a result, as SqlRows holds them.
SqlRows rowsOf(PGresult* r) {
  SqlRows rows;
  int count = PQntuples(r);
  int columns = PQnfields(r);
  rows.cells.resize(count);
  for (int i = 0; i < count; ++i) {
    rows.cells[i].reserve(columns);
    for (int c = 0; c < columns; ++c) {
      if (PQgetisnull(r, i, c))
        rows.cells[i].emplace_back();
      else
        rows.cells[i].emplace_back(std::string(PQgetvalue(r, i, c), PQgetlength(r, i, c)));
    }
  }
  return rows;
}

// Parameters as libpq takes them: text, with NULL for an absent value.
struct TextParams {
  // The pointers in values lead into texts or, for strings, straight into the caller's parameters,
  // so both must outlive the libpq call. texts gets its full size up front, because growing it
  // later could move the strings and leave pointers dangling.
  std::vector<std::string> texts;
  std::vector<const char*> values;
  explicit TextParams(const std::vector<SqlParam>& params) : texts(params.size()), values(params.size(), nullptr) {
    for (size_t i = 0; i < params.size(); ++i) {
      if (auto* n = std::get_if<int64_t>(&params[i]))
        texts[i] = std::to_string(*n), values[i] = texts[i].c_str();
      else if (auto* s = std::get_if<std::string>(&params[i]))
        values[i] = s->c_str();
    }
  }
  int count() const { return static_cast<int>(values.size()); }
};

}  // namespace

PostgresConnection::PostgresConnection(const std::string& conninfo) {
  conn_ = PQconnectdb(conninfo.c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The message belongs to the connection, so it is copied before PQfinish frees it.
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
  // A pending BEGIN has to go first, or the script would run outside the transaction the caller
  // opened.
  flushBegin();
  Result r(PQexec(conn_, sql.c_str()));
  auto status = PQresultStatus(r.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw errorOf(conn_, r.get(), "postgres");
}

// The returned reference stays valid while further statements are added, since an unordered_map
// does not move its elements on rehash; runAll() relies on this when it collects names. A text is
// entered only after the server has accepted it, so a failed prepare is tried afresh next time.
const std::string& PostgresConnection::prepare(const std::string& sql, size_t paramCount) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  std::string name = "hb" + std::to_string(nextStatement_++);
  Result r(PQprepare(conn_, name.c_str(), numbered(sql).c_str(), static_cast<int>(paramCount), nullptr));
  if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw errorOf(conn_, r.get(), "prepare");
  return statements_.emplace(sql, name).first->second;
}

SqlRows PostgresConnection::run(const std::string& sql, const std::vector<SqlParam>& params) {
  // runAll() returns no row set for BEGIN, so the front one belongs to this statement.
  if (beginPending_) return std::move(runAll({{sql, params}}).front());
  checkConnection();
  const std::string& name = prepare(sql, params.size());
  TextParams p(params);
  Result r(PQexecPrepared(conn_, name.c_str(), p.count(), p.values.data(), nullptr, nullptr, 0));
  auto status = PQresultStatus(r.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw errorOf(conn_, r.get(), "query");
  return rowsOf(r.get());
}

std::vector<SqlRows> PostgresConnection::runAll(const std::vector<SqlStatement>& statements) {
  checkConnection();
  // PQprepare waits for its answer, so any statement new to this connection is prepared first.
  std::vector<const std::string*> names;
  names.reserve(statements.size());
  for (const auto& s : statements) names.push_back(&prepare(s.sql, s.params.size()));
  if (PQenterPipelineMode(conn_) != 1) throw errorOf(conn_, nullptr, "pipeline");
  bool begin = beginPending_;
  beginPending_ = false;
  bool sent = !begin || PQsendQueryParams(conn_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
  for (size_t i = 0; sent && i < statements.size(); ++i) {
    TextParams p(statements[i].params);
    sent = PQsendQueryPrepared(conn_, names[i]->c_str(), p.count(), p.values.data(), nullptr, nullptr, 0) == 1;
  }
  // The sync point ends the batch: after an error the server skips the remaining statements up to
  // here, then accepts commands again.
  sent = sent && PQpipelineSync(conn_) == 1;
  if (!sent) {
    SqlError e = errorOf(conn_, nullptr, "pipeline");
    // A connection left with part of a pipeline in flight is not used again.
    throw SqlError(SqlError::Kind::ConnectionLost, e.what());
  }
  // Every result is read, up to the sync point, before the first failure is thrown: the connection
  // is then ready for the rollback.
  std::vector<SqlRows> out;
  out.reserve(statements.size());
  std::optional<SqlError> failure;
  // With a pending BEGIN, two statements give three results; the one at index 0 is BEGIN's and is
  // not passed on.
  size_t expected = statements.size() + (begin ? 1 : 0);
  for (size_t i = 0; i < expected; ++i) {
    Result r(PQgetResult(conn_));
    if (!r) {
      failure = SqlError(SqlError::Kind::ConnectionLost, std::string("PostgreSQL pipeline: ") + PQerrorMessage(conn_));
      break;
    }
    auto status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      // Statements skipped after an error come back as PGRES_PIPELINE_ABORTED and say nothing of
      // the cause, so the error that set them off is the one kept.
      if (!failure && status != PGRES_PIPELINE_ABORTED) failure = errorOf(conn_, r.get(), "query");
    } else if (!begin || i > 0) {
      out.push_back(rowsOf(r.get()));
    }
    while (PGresult* rest = PQgetResult(conn_)) PQclear(rest);  // the end of this statement's results
  }
  // The sync result must be read before pipeline mode can be left. After a lost connection there
  // is none to wait for.
  if (!failure || failure->kind() != SqlError::Kind::ConnectionLost) {
    Result sync(PQgetResult(conn_));
    if (PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC || PQexitPipelineMode(conn_) != 1)
      failure = SqlError(SqlError::Kind::ConnectionLost, std::string("PostgreSQL pipeline: ") + PQerrorMessage(conn_));
  }
  if (failure) {
    // With conn_ null, later calls end in ConnectionLost from checkConnection(), while rollback()
    // and the destructor do nothing.
    if (failure->kind() == SqlError::Kind::ConnectionLost) PQfinish(conn_), conn_ = nullptr;
    throw *failure;
  }
  return out;
}

// The whole result is in memory before the first visit, so the connection is free again and visit
// may run statements on it.
void PostgresConnection::each(const std::string& sql, const std::vector<SqlParam>& params, const RowVisitor& visit) {
  SqlRows rows = run(sql, params);
  for (const auto& row : rows.cells) visit(row);
}

void PostgresConnection::flushBegin() {
  if (!beginPending_) return;
  beginPending_ = false;
  Result r(PQexec(conn_, "BEGIN"));
  if (PQresultStatus(r.get()) != PGRES_COMMAND_OK) throw errorOf(conn_, r.get(), "begin");
}

// The argument makes no difference here: reading and writing transactions both open with a plain
// BEGIN.
void PostgresConnection::begin(bool) { beginPending_ = true; }

void PostgresConnection::commit() {
  // A transaction that never sent a statement has nothing to commit.
  if (beginPending_) {
    beginPending_ = false;
    return;
  }
  run("COMMIT", {});
}

void PostgresConnection::rollback() {
  beginPending_ = false;
  // The server's own transaction state decides, so a rollback after a BEGIN that was never sent,
  // or on a lost connection, sends nothing.
  if (conn_ && PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
    Result r(PQexec(conn_, "ROLLBACK"));
  }
}

}  // namespace backend
