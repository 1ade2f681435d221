/*
 * Appends each field's bytes to one growing buffer and returns the writer, so chained calls lay
 * fields down in the order they travel. Larger shapes are built from smaller ones: signed and
 * float values go through u32, and lists write a count and then their elements.
 */
#include "online/FrameWriter.h"

#include <bit>
#include <cstring>

namespace online {

FrameWriter& FrameWriter::u8(uint8_t v) {
  bytes_.push_back(v);
  return *this;
}

FrameWriter& FrameWriter::u16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
  return *this;
}

// Shifting rather than copying memory fixes the order whatever the host's endianness: 0x01020304
// goes out as 04 03 02 01.
FrameWriter& FrameWriter::u32(uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<uint8_t>(v >> shift));
  return *this;
}

FrameWriter& FrameWriter::i32(int32_t v) { return u32(static_cast<uint32_t>(v)); }

// Sends the bit pattern, not a rounded number: 1.0f travels as 0x3F800000.
FrameWriter& FrameWriter::f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }

FrameWriter& FrameWriter::text(const std::string& v) {
  // Longer text cannot be represented; the reader's bounds are far below this anyway.
  const size_t n = v.size() > 0xFFFF ? 0xFFFF : v.size();
  // The prefix is the length after the cut, so it matches the bytes that follow: 70000 bytes go
  // out as 65535.
  u16(static_cast<uint16_t>(n));
  bytes_.insert(bytes_.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n));
  return *this;
}

FrameWriter& FrameWriter::textArray(const TextArray& v) {
  u16(static_cast<uint16_t>(v.size()));
  for (const auto& s : v) text(s);
  return *this;
}

// The tag byte precedes the payload because a participant and an int share the same four-byte form
// and only the tag tells them apart.
FrameWriter& FrameWriter::value(const Value& v) {
  struct Visitor {
    FrameWriter& w;
    void operator()(int32_t x) { w.u8(uint8_t(ValueType::Int32)).i32(x); }
    void operator()(bool x) { w.u8(uint8_t(ValueType::Bool)).boolean(x); }
    void operator()(float x) { w.u8(uint8_t(ValueType::Float32)).f32(x); }
    void operator()(const std::string& x) { w.u8(uint8_t(ValueType::Text)).text(x); }
    void operator()(const TextArray& x) { w.u8(uint8_t(ValueType::TextArray)).textArray(x); }
    void operator()(Participant x) { w.u8(uint8_t(ValueType::Participant)).i32(x.actor); }
  };
  std::visit(Visitor{*this}, v);
  return *this;
}

FrameWriter& FrameWriter::values(const std::vector<Value>& v) {
  u8(static_cast<uint8_t>(v.size()));
  for (const auto& x : v) value(x);
  return *this;
}

// Keys go out as bare text without a tag; only the values carry one.
FrameWriter& FrameWriter::properties(const Properties& v) {
  u8(static_cast<uint8_t>(v.size()));
  for (const auto& [key, x] : v) {
    text(key);
    value(x);
  }
  return *this;
}

}  // namespace online
