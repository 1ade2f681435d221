#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "ConnectionPool.h"

namespace backend {

// Writes that arrive while a commit is syncing to disk wait for the next one and then share it: one
// transaction, one sync, for all of them. The commit runs on the thread of one of its writers (the
// first to find no commit under way), so that a batch costs no hand-off to a thread of its own. Each write runs in a
// savepoint of its own, so one that fails is undone alone and its caller gets its error, while the others' commit goes
// on. run() returns only once its write is committed (durable as far as the connection's sync setting makes it). A
// commit that fails is tried again with each write of the batch alone, so a write that only fails at its commit (a
// deferred constraint) fails alone too; none is ever reported as stored when it was not.
class GroupCommit {
 public:
  using Work = std::function<void(SqlConnection&)>;
  explicit GroupCommit(ConnectionPool& writers);
  GroupCommit(const GroupCommit&) = delete;
  GroupCommit& operator=(const GroupCommit&) = delete;

  // Runs `work` in the next batch; throws what `work` threw, or its commit's failure.
  void run(const Work& work);
  // Tests only: each batch waits this long before its commit (see SqlStore::delayCommits).
  void delayCommits(std::chrono::milliseconds delay) { commitDelay_ = delay; }
  // Writes waiting for the next batch, and batches committed or failed so far (tests, diagnostics).
  size_t waiting();
  size_t batches();

 private:
  struct Job {
    const Work* work;
    std::exception_ptr error;
    bool done = false;
  };
  void commitBatch(std::vector<Job*>& batch);
  static void runInSavepoint(SqlConnection& c, Job& job);

  ConnectionPool& writers_;
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<Job*> queue_;
  bool committing_ = false;
  size_t batches_ = 0;
  std::atomic<std::chrono::milliseconds> commitDelay_{std::chrono::milliseconds(0)};
};

}  // namespace backend
