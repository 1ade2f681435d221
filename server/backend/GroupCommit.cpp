#include "GroupCommit.h"

namespace backend {

GroupCommit::GroupCommit(ConnectionPool& writers) : writers_(writers), thread_([this] { loop(); }) {}

GroupCommit::~GroupCommit() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_one();
  thread_.join();
}

void GroupCommit::run(const Work& work) {
  Job job{&work, nullptr};
  std::unique_lock lock(mutex_);
  queue_.push_back(&job);
  queued_.notify_one();
  finished_.wait(lock, [&] { return job.done; });
  if (job.error) std::rethrow_exception(job.error);
}

size_t GroupCommit::waiting() {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

size_t GroupCommit::batches() {
  std::lock_guard lock(mutex_);
  return batches_;
}

void GroupCommit::loop() {
  std::vector<Job*> batch;
  while (true) {
    {
      std::unique_lock lock(mutex_);
      queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nobody waits
      batch.swap(queue_);
    }
    commitBatch(batch);
    {
      std::lock_guard lock(mutex_);
      for (Job* job : batch) job->done = true;
      ++batches_;
    }
    finished_.notify_all();
    batch.clear();
  }
}

void GroupCommit::runInSavepoint(SqlConnection& c, Job& job) {
  // A lost race on a unique key (two new accounts drawing one id) is tried again, as a lone write is.
  for (int attempt = 0;; ++attempt) {
    c.run("SAVEPOINT batch_write", {});
    try {
      (*job.work)(c);
      c.run("RELEASE batch_write", {});
      job.error = nullptr;
      return;
    } catch (const SqlError& e) {
      if (e.kind() == SqlError::Kind::ConnectionLost) throw;  // the whole batch is gone
      job.error = std::current_exception();
      if (attempt >= 3 || e.kind() == SqlError::Kind::Other) break;
    } catch (...) {
      job.error = std::current_exception();
      break;
    }
    c.run("ROLLBACK TO batch_write", {});
    c.run("RELEASE batch_write", {});
  }
  c.run("ROLLBACK TO batch_write", {});
  c.run("RELEASE batch_write", {});
}

void GroupCommit::commitBatch(std::vector<Job*>& batch) {
  for (int attempt = 0;; ++attempt) {
    std::exception_ptr failure;
    try {
      auto lease = writers_.acquire();
      try {
        lease->begin(true);
        for (Job* job : batch) runInSavepoint(*lease, *job);
        std::this_thread::sleep_for(commitDelay_.load());
        lease->commit();
        return;
      } catch (const SqlError& e) {
        lease->rollback();
        if (e.kind() == SqlError::Kind::ConnectionLost) lease.discard();
        throw;
      } catch (...) {
        lease->rollback();
        throw;
      }
    } catch (const SqlError& e) {
      failure = std::current_exception();
      // A lost connection takes the whole transaction with it: the batch starts again on a new one.
      if (e.kind() == SqlError::Kind::ConnectionLost && attempt < 3) continue;
    } catch (...) {
      failure = std::current_exception();
    }
    if (batch.size() > 1) {
      for (Job* job : batch) {
        std::vector<Job*> alone{job};
        commitBatch(alone);
      }
      return;
    }
    // Nothing of it is stored, so it may not be reported as stored.
    batch.front()->error = failure;
    return;
  }
}

}  // namespace backend
