#pragma once
// A static event: a list of listeners. Listeners may be added or removed while the event is being
// raised; a removed listener is never called again, one added during dispatch waits for the next.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  // Removes its listener when it goes away; components keep one per event while enabled.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(std::weak_ptr<char> list, Event* ev, int id) : ev_(ev), id_(id), alive_(std::move(list)) {}
    Subscription(Subscription&& o) noexcept { *this = std::move(o); }
    Subscription& operator=(Subscription&& o) noexcept {
      if (this != &o) {
        reset();
        ev_ = o.ev_;
        id_ = o.id_;
        alive_ = std::move(o.alive_);
        o.ev_ = nullptr;
      }
      return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }
    void reset() {
      if (ev_ && !alive_.expired()) ev_->remove(id_);
      ev_ = nullptr;
    }
    bool active() const { return ev_ && !alive_.expired(); }

   private:
    Event* ev_ = nullptr;
    int id_ = 0;
    std::weak_ptr<char> alive_;
  };

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  int add(Listener fn) {
    slots_.push_back({nextId_, std::move(fn), false});
    return nextId_++;
  }
  [[nodiscard]] Subscription subscribe(Listener fn) {
    int id = add(std::move(fn));
    return Subscription(token_, this, id);
  }
  void remove(int id) {
    for (auto& s : slots_)
      if (s.id == id) s.removed = true;
    if (depth_ == 0) compact();
  }
  void clear() {
    for (auto& s : slots_) s.removed = true;
    if (depth_ == 0) compact();
  }
  size_t count() const {
    size_t n = 0;
    for (auto& s : slots_) n += s.removed ? 0 : 1;
    return n;
  }
  void raise(Args... args) {
    ++depth_;
    const size_t n = slots_.size();
    for (size_t i = 0; i < n && i < slots_.size(); ++i) {
      if (slots_[i].removed) continue;
      // Copy: the listener may remove itself, and the vector may grow under us.
      Listener fn = slots_[i].fn;
      fn(args...);
    }
    if (--depth_ == 0) compact();
  }
  void operator()(Args... args) { raise(args...); }

 private:
  struct Slot {
    int id;
    Listener fn;
    bool removed;
  };
  void compact() {
    std::erase_if(slots_, [](const Slot& s) { return s.removed; });
  }
  std::vector<Slot> slots_;
  int nextId_ = 1;
  int depth_ = 0;
  // Lets a subscription outlive its event safely.
  std::shared_ptr<char> token_ = std::make_shared<char>(0);
};

}  // namespace engine
