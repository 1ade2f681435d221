#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "SqlConnection.h"

namespace backend {

// A fixed number of connections lent to one request thread at a time; connections are opened lazily.
class ConnectionPool {
 public:
  using Factory = std::function<std::unique_ptr<SqlConnection>()>;
  ConnectionPool(Factory factory, size_t size);

  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<SqlConnection> c) : pool_(&pool), c_(std::move(c)) {}
    Lease(Lease&& other) noexcept : pool_(other.pool_), c_(std::move(other.c_)) { other.pool_ = nullptr; }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    SqlConnection& operator*() { return *c_; }
    SqlConnection* operator->() { return c_.get(); }
    // A connection that failed at the transport level is not handed out again.
    void discard() { c_.reset(); }

   private:
    ConnectionPool* pool_;
    std::unique_ptr<SqlConnection> c_;
  };

  Lease acquire();

 private:
  void giveBack(std::unique_ptr<SqlConnection> c);

  Factory factory_;
  size_t size_;
  size_t open_ = 0;
  std::vector<std::unique_ptr<SqlConnection>> idle_;
  std::mutex mutex_;
  std::condition_variable available_;
};

}  // namespace backend
