// Statement batches (SqlConnection::runAll), which PostgreSQL sends as one pipeline: answers in
// order, a failure part-way through, and the connection afterwards.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

#include "BackendFixture.h"
#include "PostgresConnection.h"
#include "SqliteConnection.h"

namespace backendtest {
namespace {

using backend::SqlConnection;
using backend::SqlError;
using backend::SqlRows;

// Every test runs once per store kind, against a fresh items table. Because db belongs to the
// derived class, the connection closes before the members of BackendFixture are destroyed.
class SqlBatch : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    // A skip inside the base SetUp only returns from that function, so without this check the code
    // below would still open a connection to a store that was not prepared.
    if (IsSkipped()) return;
    if (GetParam() == StoreKind::Postgres)
      db = std::make_unique<backend::PostgresConnection>(location.where);
    else
      db = std::make_unique<backend::SqliteConnection>(dir.file("batch.sqlite"), "NORMAL",
                                                       std::make_shared<std::mutex>());
    db->script("CREATE TABLE items(k TEXT PRIMARY KEY, v BIGINT NOT NULL)");
  }
  // Sorting in SQL makes the result independent of storage order, so tests can compare it with a
  // literal vector.
  std::vector<std::string> keys() {
    SqlRows rows = db->run("SELECT k FROM items ORDER BY k", {});
    std::vector<std::string> out;
    for (size_t r = 0; r < rows.size(); ++r) out.push_back(rows.text(r, 0));
    return out;
  }
  std::unique_ptr<SqlConnection> db;
};

TEST_P(SqlBatch, AnswersComeInOrderAndSeeTheBatchsOwnWrites) {
  db->begin(true);
  auto results = db->runAll({{"INSERT INTO items(k, v) VALUES(?, ?)", {std::string("a"), int64_t(1)}},
                             {"INSERT INTO items(k, v) VALUES(?, ?)", {std::string("b"), int64_t(2)}},
                             {"SELECT k, v FROM items ORDER BY k", {}},
                             {"UPDATE items SET v = v + ? WHERE k = ? RETURNING v", {int64_t(10), std::string("b")}},
                             {"SELECT v FROM items WHERE k = ?", {std::string("zz")}}});
  db->commit();
  // One result per statement, in statement order, including those that yield no rows. The index of
  // a statement in the batch is therefore the index of its answer.
  ASSERT_EQ(results.size(), 5u);
  EXPECT_TRUE(results[0].empty());
  ASSERT_EQ(results[2].size(), 2u);
  EXPECT_EQ(results[2].text(0, 0), "a");
  // The SELECT ran before the UPDATE, so b still shows 2 here, while RETURNING gives 2 + 10 = 12
  // in results[3].
  EXPECT_EQ(results[2].integer(1, 1), 2);
  ASSERT_EQ(results[3].size(), 1u);
  EXPECT_EQ(results[3].integer(0, 0), 12);
  // A SELECT that matches nothing is an empty result, not an error, and does not end the batch.
  EXPECT_TRUE(results[4].empty());
  EXPECT_EQ(keys(), (std::vector<std::string>{"a", "b"}));
}

TEST_P(SqlBatch, AFailureStopsTheBatchAndTheTransactionRollsBack) {
  // Committed on its own before the transaction opens, so this row has to survive the rollback and
  // makes the second insert of the batch collide.
  db->run("INSERT INTO items(k, v) VALUES(?, ?)", {std::string("a"), int64_t(1)});
  db->begin(true);
  try {
    db->runAll({{"INSERT INTO items(k, v) VALUES(?, ?)", {std::string("c"), int64_t(3)}},
                {"INSERT INTO items(k, v) VALUES(?, ?)", {std::string("a"), int64_t(9)}},
                {"INSERT INTO items(k, v) VALUES(?, ?)", {std::string("d"), int64_t(4)}}});
    FAIL() << "a duplicate key went through";
  } catch (const SqlError& e) {
    EXPECT_EQ(e.kind(), SqlError::Kind::UniqueViolation) << e.what();
  }
  // The insert of c succeeded before the duplicate a failed, so only the rollback removes it. It
  // also has to come before the next begin, as the failed transaction is still open.
  db->rollback();
  EXPECT_EQ(keys(), (std::vector<std::string>{"a"})) << "nothing of the failed transaction stays";

  // The connection serves the next transactions, including one that sends nothing.
  db->begin(true);
  db->commit();
  db->begin(true);
  db->run("INSERT INTO items(k, v) VALUES(?, ?)", {std::string("x"), int64_t(5)});
  db->rollback();
  db->begin(true);
  db->runAll({{"INSERT INTO items(k, v) VALUES(?, ?)", {std::string("e"), int64_t(5)}}});
  db->commit();
  // x went with its rollback and e was committed, which shows that neither the failed batch nor
  // the empty transaction leaked into later ones.
  EXPECT_EQ(keys(), (std::vector<std::string>{"a", "e"}));
}

INSTANTIATE_TEST_SUITE_P(Stores, SqlBatch, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

}  // namespace
}  // namespace backendtest
