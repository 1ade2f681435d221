#pragma once
// An encoded event held once however many peers it goes to: a room's call, or a kept call that
// every later joiner gets. Each peer's packet points into it instead of copying it, and the last
// one to let go frees it.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "server/relay/HeldBytes.h"

namespace relay {

class SharedFrame {
 public:
  // A frame holding a copy of `bytes`, counted in `held` while it lives; its one reference is the caller's.
  static SharedFrame* make(const std::vector<uint8_t>& bytes, HeldBytes& held);
  // The frame whose bytes start at `data` (a pointer handed out by data()).
  static SharedFrame* fromData(const uint8_t* data);

  const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(this + 1); }
  size_t size() const { return size_; }
  void retain() { ++refs_; }
  void release();

 private:
  SharedFrame(size_t size, HeldBytes& held) : size_(size), held_(&held) {}

  size_t refs_ = 1;
  size_t size_;
  HeldBytes* held_;
};

// Holds one reference to a frame.
class FrameRef {
 public:
  FrameRef() = default;
  FrameRef(const std::vector<uint8_t>& bytes, HeldBytes& held) : frame_(SharedFrame::make(bytes, held)) {}
  FrameRef(const FrameRef& o) : frame_(o.frame_) {
    if (frame_) frame_->retain();
  }
  FrameRef(FrameRef&& o) noexcept : frame_(std::exchange(o.frame_, nullptr)) {}
  FrameRef& operator=(FrameRef o) noexcept {
    std::swap(frame_, o.frame_);
    return *this;
  }
  ~FrameRef() {
    if (frame_) frame_->release();
  }

  SharedFrame& operator*() const { return *frame_; }
  SharedFrame* operator->() const { return frame_; }

 private:
  SharedFrame* frame_ = nullptr;
};

}  // namespace relay
