/*
 * Decodes a byte frame from front to back into numbers, texts and containers. Every read passes
 * through need(), which checks the bytes left before the position moves. A short frame, an
 * oversized count or a bad value clears ok_, after which no read takes another byte: numbers come
 * back as zero and texts empty.
 */
#include "online/FrameReader.h"

#include <bit>
#include <cmath>

#include "online/RealtimeProtocol.h"

namespace online {

bool FrameReader::need(size_t n) {
  // Comparing with what is left avoids pos_ + n, which could wrap for a huge n.
  if (!ok_ || size_ - pos_ < n) {
    ok_ = false;
    return false;
  }
  return true;
}

uint8_t FrameReader::u8() { return need(1) ? data_[pos_++] : 0; }

uint16_t FrameReader::u16() {
  if (!need(2)) return 0;
  // Low byte first: 0x34 0x12 reads as 0x1234.
  const uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

uint32_t FrameReader::u32() {
  if (!need(4)) return 0;
  uint32_t v = 0;
  // Widened before the shift, since a byte of 0x80 or more moved up 24 bits would not fit an int.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return v;
}

int32_t FrameReader::i32() { return static_cast<int32_t>(u32()); }

float FrameReader::f32() {
  const float v = std::bit_cast<float>(u32());
  // NaN and infinities have no meaning in any call of the game; refusing them keeps receivers simple.
  if (!std::isfinite(v)) ok_ = false;
  return ok_ ? v : 0.0f;
}

bool FrameReader::boolean() {
  const uint8_t v = u8();
  if (v > 1) ok_ = false;
  return v == 1;
}

std::string FrameReader::text(size_t maxBytes) {
  const uint16_t n = u16();
  // Clearing ok_ makes the need() below fail, so an overlong text is never copied.
  if (n > maxBytes) ok_ = false;
  if (!need(n)) return {};
  std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n;
  return s;
}

TextArray FrameReader::textArray() {
  const uint16_t n = u16();
  if (n > limits::kMaxTextArrayItems) ok_ = false;
  TextArray out;
  // The loop ends at the first failure, but the entry that failed is still added, as an empty
  // text.
  for (uint16_t i = 0; ok_ && i < n; ++i) out.push_back(text(limits::kMaxTextBytes));
  return out;
}

Value FrameReader::value() {
  switch (static_cast<ValueType>(u8())) {
    case ValueType::Int32: return i32();
    case ValueType::Bool: return boolean();
    case ValueType::Float32: return f32();
    case ValueType::Text: return text(limits::kMaxTextBytes);
    case ValueType::TextArray: return textArray();
    case ValueType::Participant: return Participant{i32()};
  }
  // An unknown tag gives no length to skip, so nothing after it could be read.
  ok_ = false;
  return int32_t{0};
}

std::vector<Value> FrameReader::values(size_t maxCount) {
  const uint8_t n = u8();
  if (n > maxCount) ok_ = false;
  std::vector<Value> out;
  for (uint8_t i = 0; ok_ && i < n; ++i) out.push_back(value());
  return out;
}

Properties FrameReader::properties() {
  const uint8_t n = u8();
  if (n > limits::kMaxProperties) ok_ = false;
  Properties out;
  for (uint8_t i = 0; ok_ && i < n; ++i) {
    std::string key = text(limits::kMaxNameBytes);
    Value v = value();
    if (ok_ && !out.emplace(std::move(key), std::move(v)).second) ok_ = false;  // duplicate key
  }
  return out;
}

std::vector<std::string> FrameReader::names(size_t maxCount) {
  const uint8_t n = u8();
  if (n > maxCount) ok_ = false;
  std::vector<std::string> out;
  for (uint8_t i = 0; ok_ && i < n; ++i) out.push_back(text(limits::kMaxNameBytes));
  return out;
}

}  // namespace online
