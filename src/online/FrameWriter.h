#pragma once
// Builds one relay frame: little-endian integers, length-prefixed text and tagged values. Writers
// never check bounds; the reader on the other side does, so a bad sender only hurts itself.
#include <cstdint>
#include <string>
#include <vector>

#include "online/RealtimeValue.h"

namespace online {

class FrameWriter {
 public:
  explicit FrameWriter(uint8_t code) { u8(code); }

  FrameWriter& u8(uint8_t v);
  FrameWriter& u16(uint16_t v);
  FrameWriter& u32(uint32_t v);
  FrameWriter& i32(int32_t v);
  FrameWriter& f32(float v);
  FrameWriter& boolean(bool v) { return u8(v ? 1 : 0); }
  FrameWriter& text(const std::string& v);
  FrameWriter& textArray(const TextArray& v);
  FrameWriter& value(const Value& v);
  FrameWriter& values(const std::vector<Value>& v);
  FrameWriter& properties(const Properties& v);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace online
