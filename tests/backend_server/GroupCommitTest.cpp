// Writes sharing one transaction (GroupCommit) over real connections: each writer gets its own result,
// a write that fails is undone alone, and one that only fails at the commit does not take the others'
// writes with it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "BackendFixture.h"
#include "GroupCommit.h"
#include "PostgresConnection.h"
#include "SqliteConnection.h"

namespace backendtest {
namespace {

using backend::ConnectionPool;
using backend::GroupCommit;
using backend::SqlConnection;
using backend::SqlError;
using backend::SqlRows;

class GroupCommitTest : public BackendFixture {
 protected:
  void SetUp() override {
    BackendFixture::SetUp();
    if (IsSkipped()) return;
    std::string where = location.kind == StoreKind::Postgres ? location.where : dir.file("group.sqlite");
    auto lock = std::make_shared<std::mutex>();
    ConnectionPool::Factory factory;
    if (location.kind == StoreKind::Postgres)
      factory = [where] { return std::make_unique<backend::PostgresConnection>(where); };
    else
      factory = [where, lock] { return std::make_unique<backend::SqliteConnection>(where, "FULL", lock); };
    writers = std::make_unique<ConnectionPool>(factory, 1);
    reader = factory();
    reader->script(
        "CREATE TABLE owners(k TEXT PRIMARY KEY);"
        "CREATE TABLE items(k TEXT PRIMARY KEY, v BIGINT NOT NULL, owner TEXT REFERENCES owners(k) "
        "DEFERRABLE INITIALLY DEFERRED)");
    group = std::make_unique<GroupCommit>(*writers);
  }
  void TearDown() override {
    group.reset();
    writers.reset();
  }
  std::vector<std::string> keys() {
    SqlRows rows = reader->run("SELECT k FROM items ORDER BY k", {});
    std::vector<std::string> out;
    for (size_t r = 0; r < rows.size(); ++r) out.push_back(rows.text(r, 0));
    return out;
  }
  // Holds the writer inside a first write until `count` more are queued behind it, so that those
  // are sure to make up the next batch together.
  template <class Writes>
  void asOneBatch(size_t count, Writes startWrites) {
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::thread blocker([&] {
      group->run([&](SqlConnection&) {
        entered.set_value();
        released.wait();
      });
    });
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    ASSERT_EQ(entered.get_future().wait_until(deadline), std::future_status::ready);
    std::vector<std::thread> threads = startWrites();
    while (group->waiting() < count && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(group->waiting(), count);
    size_t before = group->batches();
    release.set_value();
    blocker.join();
    for (auto& t : threads) t.join();
    EXPECT_EQ(group->batches(), before + 2) << "the queued writes shared one batch";
  }

  std::unique_ptr<ConnectionPool> writers;
  std::unique_ptr<SqlConnection> reader;
  std::unique_ptr<GroupCommit> group;
};

TEST_P(GroupCommitTest, ConcurrentWritersEachGetTheirOwnResult) {
  constexpr int kWriters = 12;
  std::vector<int64_t> results(kWriters, -1);
  asOneBatch(kWriters, [&] {
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
      threads.emplace_back([&, w] {
        group->run([&, w](SqlConnection& c) {
          SqlRows rows = c.run("INSERT INTO items(k, v) VALUES(?, ?) RETURNING v * 10",
                               {"w" + std::to_string(100 + w), int64_t(w)});
          results[w] = rows.integer(0, 0);
        });
      });
    return threads;
  });
  for (int w = 0; w < kWriters; ++w) EXPECT_EQ(results[w], w * 10) << "writer " << w;
  EXPECT_EQ(keys().size(), size_t(kWriters));

  // Many more writers than one batch holds, in whatever batches they fall into: all are stored.
  std::vector<std::thread> threads;
  std::atomic<int> stored{0};
  for (int w = 0; w < 8; ++w)
    threads.emplace_back([&, w] {
      for (int i = 0; i < 40; ++i) {
        group->run([&](SqlConnection& c) {
          c.run("INSERT INTO items(k, v) VALUES(?, ?)", {"m" + std::to_string(w * 1000 + i), int64_t(i)});
        });
        ++stored;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(stored.load(), 320);
  EXPECT_EQ(keys().size(), size_t(kWriters + 320));
}

// Bad writes in the middle of a batch, each failing another way: a statement error after a first
// insert (undone with it), an exception of the caller's own, and a constraint that only the commit
// checks. Each fails alone, with its own error; the others are stored and told so.
TEST_P(GroupCommitTest, BadWritesFailAloneAndTheOthersAreStored) {
  reader->run("INSERT INTO items(k, v) VALUES('taken', 0)", {});
  struct Refused {};
  enum Outcome { kPending, kStored, kSqlError, kRefused };
  const std::vector<std::string> kinds = {"good", "duplicate", "good", "refused", "dangling", "good"};
  std::vector<Outcome> outcomes(kinds.size(), kPending);
  asOneBatch(kinds.size(), [&] {
    std::vector<std::thread> threads;
    for (size_t i = 0; i < kinds.size(); ++i)
      threads.emplace_back([&, i] {
        std::string key = kinds[i] + std::to_string(i);
        try {
          group->run([&](SqlConnection& c) {
            c.run("INSERT INTO items(k, v) VALUES(?, 1)", {key});
            if (kinds[i] == "duplicate") c.run("INSERT INTO items(k, v) VALUES('taken', 1)", {});
            if (kinds[i] == "refused") throw Refused{};
            if (kinds[i] == "dangling") c.run("UPDATE items SET owner = 'nobody' WHERE k = ?", {key});
          });
          outcomes[i] = kStored;
        } catch (const SqlError&) {
          outcomes[i] = kSqlError;
        } catch (const Refused&) {
          outcomes[i] = kRefused;
        }
      });
    return threads;
  });
  EXPECT_EQ(outcomes, (std::vector<Outcome>{kStored, kSqlError, kStored, kRefused, kSqlError, kStored}));
  EXPECT_EQ(keys(), (std::vector<std::string>{"good0", "good2", "good5", "taken"}));

  // The writer goes on after the failures.
  group->run([](SqlConnection& c) { c.run("INSERT INTO items(k, v) VALUES('after', 2)", {}); });
  EXPECT_EQ(keys().front(), "after");
}

INSTANTIATE_TEST_SUITE_P(Stores, GroupCommitTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeName);

}  // namespace
}  // namespace backendtest
