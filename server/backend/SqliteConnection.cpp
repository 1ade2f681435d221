#include "SqliteConnection.h"

#include <sqlite3.h>

#include <charconv>

namespace backend {

SqliteConnection::SqliteConnection(const std::string& path, const std::string& synchronous,
                                   std::shared_ptr<std::mutex> writeLock)
    : writeLock_(std::move(writeLock)), writing_(*writeLock_, std::defer_lock) {
  int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw SqlError(SqlError::Kind::ConnectionLost, "cannot open " + path + ": " + message);
  }
  sqlite3_busy_timeout(db_, 10000);
  const std::string sync = synchronous == "NORMAL" ? "NORMAL" : "FULL";
  // A checkpoint every 8000 pages (about 32 MB of log) instead of SQLite's 1000: each one syncs the log
  // and the database while the writer waits, and the pages that every login touches (the indexes'
  // right edges, the sessions table) are copied back once per checkpoint instead of eight times.
  script("PRAGMA journal_mode=WAL; PRAGMA synchronous=" + sync +
         "; PRAGMA foreign_keys=ON; PRAGMA wal_autocheckpoint=8000;");
}

SqliteConnection::~SqliteConnection() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  if (db_) sqlite3_close(db_);
}

void SqliteConnection::fail(int rc, const std::string& what) {
  int base = rc & 0xff;
  SqlError::Kind kind = SqlError::Kind::Other;
  if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
    kind = SqlError::Kind::UniqueViolation;
  else if (base == SQLITE_BUSY || base == SQLITE_LOCKED)
    kind = SqlError::Kind::Busy;
  throw SqlError(kind, what + ": " + sqlite3_errmsg(db_));
}

void SqliteConnection::script(const std::string& sql) {
  char* error = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
  if (rc != SQLITE_OK) {
    std::string message = error ? error : "error";
    sqlite3_free(error);
    throw SqlError(SqlError::Kind::Other, "sqlite: " + message);
  }
}

sqlite3_stmt* SqliteConnection::prepare(const std::string& sql) {
  auto it = statements_.find(sql);
  if (it != statements_.end()) return it->second;
  sqlite3_stmt* stmt = nullptr;
  int rc =
      sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) fail(rc, "prepare");
  statements_.emplace(sql, stmt);
  return stmt;
}

namespace {

// Fills `row` in place: a row handed to a visitor again and again keeps its strings' buffers.
void readRow(sqlite3_stmt* stmt, std::vector<std::optional<std::string>>& row) {
  int columns = sqlite3_column_count(stmt);
  row.resize(static_cast<size_t>(columns));
  for (int c = 0; c < columns; ++c) {
    auto& cell = row[static_cast<size_t>(c)];
    int type = sqlite3_column_type(stmt, c);
    if (type == SQLITE_NULL) {
      cell.reset();
      continue;
    }
    if (type == SQLITE_INTEGER) {
      // Written here as SQLite would write it ("%lld"), without the buffer SQLite allocates to convert it.
      char digits[24];
      auto end = std::to_chars(digits, digits + sizeof digits, sqlite3_column_int64(stmt, c)).ptr;
      if (cell)
        cell->assign(digits, end);
      else
        cell.emplace(digits, end);
      continue;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
    auto size = static_cast<size_t>(sqlite3_column_bytes(stmt, c));
    if (cell)
      cell->assign(text, size);
    else
      cell.emplace(text, size);
  }
}

}  // namespace

SqlRows SqliteConnection::run(const std::string& sql, const std::vector<SqlParam>& params) {
  SqlRows rows;
  execute(sql, params, [&](sqlite3_stmt* stmt) { readRow(stmt, rows.cells.emplace_back()); });
  return rows;
}

void SqliteConnection::each(const std::string& sql, const std::vector<SqlParam>& params, const RowVisitor& visit) {
  std::vector<std::optional<std::string>> row;
  execute(sql, params, [&](sqlite3_stmt* stmt) {
    readRow(stmt, row);
    visit(row);
  });
}

void SqliteConnection::execute(const std::string& sql, const std::vector<SqlParam>& params,
                               const std::function<void(sqlite3_stmt*)>& onRow) {
  sqlite3_stmt* stmt = prepare(sql);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  for (size_t i = 0; i < params.size(); ++i) {
    int index = static_cast<int>(i + 1);
    const SqlParam& p = params[i];
    if (auto* n = std::get_if<int64_t>(&p))
      sqlite3_bind_int64(stmt, index, *n);
    else if (auto* s = std::get_if<std::string>(&p))
      // The parameters outlive the statement's run, so SQLite need not copy them.
      sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
    else
      sqlite3_bind_null(stmt, index);
  }
  while (true) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      int code = sqlite3_extended_errcode(db_);
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      fail(code, "step");
    }
    try {
      onRow(stmt);
    } catch (...) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
      throw;
    }
  }
  sqlite3_reset(stmt);
  // No binding may point into `params` once they are gone.
  sqlite3_clear_bindings(stmt);
}

void SqliteConnection::begin(bool write) {
  if (write) {
    writing_.lock();
    try {
      run("BEGIN IMMEDIATE", {});
    } catch (...) {
      writing_.unlock();
      throw;
    }
  } else {
    run("BEGIN", {});
  }
}

void SqliteConnection::commit() {
  run("COMMIT", {});
  if (writing_.owns_lock()) writing_.unlock();
}

void SqliteConnection::rollback() {
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (writing_.owns_lock()) writing_.unlock();
}

}  // namespace backend
