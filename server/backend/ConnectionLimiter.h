#pragma once
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace backend {

// Counts the open connections of the whole service and of each client address, so that one
// address cannot hold every connection the service can keep.
class ConnectionLimiter {
 public:
  ConnectionLimiter(size_t total, size_t perAddress) : total_(total), perAddress_(perAddress) {}

  // A connection's place, given back when it is destroyed.
  class Slot {
   public:
    Slot() = default;
    Slot(ConnectionLimiter* owner, std::string key) : owner_(owner), key_(std::move(key)) {}
    Slot(Slot&& other) noexcept : owner_(other.owner_), key_(std::move(other.key_)) { other.owner_ = nullptr; }
    Slot& operator=(Slot&& other) noexcept;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    ~Slot();
    explicit operator bool() const { return owner_ != nullptr; }

   private:
    ConnectionLimiter* owner_ = nullptr;
    std::string key_;
  };

  // An empty slot when the service or the address is full. `key` is the address, or its network
  // for IPv6, where one client holds a whole /64.
  Slot take(const std::string& key);
  size_t open() const;

 private:
  void give(const std::string& key);

  const size_t total_;
  const size_t perAddress_;
  mutable std::mutex mutex_;
  size_t open_ = 0;
  std::unordered_map<std::string, size_t> byAddress_;
};

}  // namespace backend
