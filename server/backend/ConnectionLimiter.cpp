/*
 * Hands out and takes back connection places under one mutex. take() counts a place for the whole
 * service and for its key, and the Slot it returns gives that place back when destroyed or
 * overwritten.
 */
#include "ConnectionLimiter.h"

namespace backend {

ConnectionLimiter::Slot& ConnectionLimiter::Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    if (owner_) owner_->give(key_);
    owner_ = other.owner_;
    key_ = std::move(other.key_);
    // Without this, the moved-from slot would give back the same place again.
    other.owner_ = nullptr;
  }
  return *this;
}

ConnectionLimiter::Slot::~Slot() {
  if (owner_) owner_->give(key_);
}

ConnectionLimiter::Slot ConnectionLimiter::take(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (open_ >= total_) return {};
  size_t& mine = byAddress_[key];
  if (mine >= perAddress_) return {};
  ++mine;
  ++open_;
  return Slot(this, key);
}

size_t ConnectionLimiter::open() const {
  std::lock_guard lock(mutex_);
  return open_;
}

void ConnectionLimiter::give(const std::string& key) {
  std::lock_guard lock(mutex_);
  --open_;
  auto it = byAddress_.find(key);
  // An address that closes its last connection leaves no entry behind.
  if (it != byAddress_.end() && --it->second == 0) byAddress_.erase(it);
}

}  // namespace backend
