#pragma once
// Reads one relay frame and checks every bound while it goes. The first failure sticks: callers read
// the whole message, then look at ok() once, so a short or lying frame can never be half-applied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "online/RealtimeValue.h"

namespace online {

class FrameReader {
 public:
  FrameReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  int32_t i32();
  float f32();
  bool boolean();
  std::string text(size_t maxBytes);
  TextArray textArray();
  Value value();
  std::vector<Value> values(size_t maxCount);
  Properties properties();
  std::vector<std::string> names(size_t maxCount);

  // Marks the frame bad from outside, for checks the reader cannot know (a value out of range).
  void fail() { ok_ = false; }
  bool ok() const { return ok_; }
  // The whole frame was read without error and nothing trails it.
  bool done() const { return ok_ && pos_ == size_; }
  // Nothing left to read: where a frame may end before an optional trailing field.
  bool atEnd() const { return pos_ == size_; }

 private:
  bool need(size_t n);

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace online
