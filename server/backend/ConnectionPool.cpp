/*
 * Lends connections through leases, reusing an idle one before opening another and waiting when
 * size_ are open and none is idle. A lease's destructor returns its connection and wakes a waiter.
 */
#include "ConnectionPool.h"

namespace backend {

ConnectionPool::ConnectionPool(Factory factory, size_t size) : factory_(std::move(factory)), size_(size ? size : 1) {}

ConnectionPool::Lease::~Lease() {
  if (pool_) pool_->giveBack(std::move(c_));
}

ConnectionPool::Lease ConnectionPool::acquire() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [&] { return !idle_.empty() || open_ < size_; });
  if (!idle_.empty()) {
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(c));
  }
  ++open_;
  // The place is already counted in open_, so the factory can run unlocked without letting others
  // exceed size_.
  lock.unlock();
  try {
    return Lease(*this, factory_());
  } catch (...) {
    std::lock_guard relock(mutex_);
    --open_;
    available_.notify_one();
    throw;
  }
}

void ConnectionPool::giveBack(std::unique_ptr<SqlConnection> c) {
  std::lock_guard lock(mutex_);
  // Null after discard(): the place is freed, and a later acquire() can open a fresh connection.
  if (c)
    idle_.push_back(std::move(c));
  else
    --open_;
  available_.notify_one();
}

}  // namespace backend
