#include "GroupCommit.h"

namespace backend {

GroupCommit::GroupCommit(ConnectionPool& writers) : writers_(writers) {}

void GroupCommit::run(const Work& work) {
  Job job{&work, nullptr};
  std::unique_lock lock(mutex_);
  queue_.push_back(&job);
  while (!job.done) {
    if (committing_) {
      finished_.wait(lock);
      continue;
    }
    // No commit is under way: this writer commits everything queued, its own write among it.
    committing_ = true;
    std::vector<Job*> batch;
    batch.swap(queue_);
    lock.unlock();
    try {
      commitBatch(batch);
    } catch (...) {
      // Only running out of memory gets here; none of the batch may be reported as stored.
      for (Job* j : batch)
        if (!j->error) j->error = std::current_exception();
    }
    lock.lock();
    for (Job* j : batch) j->done = true;
    ++batches_;
    committing_ = false;
    finished_.notify_all();
  }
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
