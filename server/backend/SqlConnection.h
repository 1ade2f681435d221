#pragma once
// The storage code speaks to SQLite and PostgreSQL through this one small interface, so the queries
// and their transactions are written once. Every statement is prepared and cached per connection;
// values only ever travel as bound parameters.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace backend {

using SqlParam = std::variant<std::monostate, int64_t, std::string>;

class SqlError : public std::runtime_error {
 public:
  enum class Kind { Other, UniqueViolation, Busy, ConnectionLost };
  SqlError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// Results come back as text cells (NULL as nullopt); both drivers can produce that cheaply.
class SqlRows {
 public:
  std::vector<std::vector<std::optional<std::string>>> cells;
  size_t size() const { return cells.size(); }
  bool empty() const { return cells.empty(); }
  bool isNull(size_t row, size_t col) const { return !cells.at(row).at(col).has_value(); }
  std::string text(size_t row, size_t col) const { return cells.at(row).at(col).value_or(std::string()); }
  int64_t integer(size_t row, size_t col) const;
};

// One statement of a batch for SqlConnection::runAll.
struct SqlStatement {
  std::string sql;
  std::vector<SqlParam> params;
};

class SqlConnection {
 public:
  virtual ~SqlConnection() = default;
  // Runs statements without parameters (schema migrations only).
  virtual void script(const std::string& sql) = 0;
  // Runs one statement with `?` placeholders; the statement is prepared once per connection.
  virtual SqlRows run(const std::string& sql, const std::vector<SqlParam>& params = {}) = 0;
  // Like run(), handing each row to `visit` instead of keeping them all (bulk reads).
  using RowVisitor = std::function<void(const std::vector<std::optional<std::string>>&)>;
  virtual void each(const std::string& sql, const std::vector<SqlParam>& params, const RowVisitor& visit) = 0;
  // Inside a transaction: runs the statements in order as run() would, stopping at the first failure,
  // which it throws. A driver may send them together: PostgreSQL pipelines them in one round trip.
  virtual std::vector<SqlRows> runAll(const std::vector<SqlStatement>& statements) {
    std::vector<SqlRows> out;
    out.reserve(statements.size());
    for (const auto& s : statements) out.push_back(run(s.sql, s.params));
    return out;
  }
  virtual void begin(bool write) = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  // "sqlite" or "postgres": the schema differs in a few column definitions.
  virtual std::string dialect() const = 0;
};

}  // namespace backend
