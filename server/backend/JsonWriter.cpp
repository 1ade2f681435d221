/*
 * Appends JSON to the caller's string as the calls come in, with no tree and no stack. The one
 * piece of state is needComma_: a finished value or container sets it, an opening bracket or a key
 * clears it, and separate() acts on it before the next item. Nesting is not checked, so callers
 * must pair each begin with its end and follow each key with one value.
 */
#include "JsonWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace backend {

namespace {

// Length of the valid UTF-8 sequence at `at`, or 0 when it is not one (overlong forms, surrogates and
// code points past U+10FFFF included, as nlohmann's decoder has them).
size_t sequenceAt(std::string_view s, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(at);
  size_t left = s.size() - at;
  // Also false past the end of the text, so a sequence cut short counts as invalid.
  auto follows = [&](size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return i < left && byte(at + i) >= lo && byte(at + i) <= hi;
  };
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  if (lead == 0xE0) return follows(1, 0xA0) && follows(2) ? 3 : 0;
  // Has to come before the E1 to EF test, which would accept ED with any continuation byte and so
  // let surrogates through.
  if (lead == 0xED) return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
  if (lead >= 0xE1 && lead <= 0xEF) return follows(1) && follows(2) ? 3 : 0;
  if (lead == 0xF0) return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
  if (lead >= 0xF1 && lead <= 0xF3) return follows(1) && follows(2) && follows(3) ? 4 : 0;
  if (lead == 0xF4) return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
  return 0;
}

}  // namespace

void JsonWriter::appendString(std::string& out, std::string_view text) {
  // Remembered so that a bad byte found midway can undo all that was appended for this string, and
  // nothing before it.
  size_t start = out.size();
  out.push_back('"');
  for (size_t i = 0; i < text.size();) {
    size_t n = sequenceAt(text, i);
    if (n == 0) {
      // Text from outside that is not UTF-8: nlohmann's own replacement rules decide what it becomes.
      out.resize(start);
      out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      return;
    }
    if (n > 1) {
      out.append(text.data() + i, n);
      i += n;
      continue;
    }
    char c = text[i++];
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out.push_back(kHex[(c >> 4) & 0xF]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

void JsonWriter::separate() {
  if (needComma_) out_.push_back(',');
}

JsonWriter& JsonWriter::beginObject() {
  separate();
  out_.push_back('{');
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  out_.push_back('}');
  // The closed object is itself a value in whatever encloses it, so a sibling after it needs a
  // comma.
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  separate();
  out_.push_back('[');
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  out_.push_back(']');
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  appendString(out_, name);
  out_.push_back(':');
  // Keeps the comma out between the colon and the value: key "a", value 1, key "b" gives
  // "a":1,"b": in turn.
  needComma_ = false;
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
  separate();
  appendString(out_, text);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(int64_t number) {
  separate();
  // The longest int64_t takes 20 characters, sign included, so to_chars cannot run out of room.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  out_.append(digits, end);
  needComma_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
  separate();
  out_ += flag ? "true" : "false";
  needComma_ = true;
  return *this;
}

}  // namespace backend
