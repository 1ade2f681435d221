#pragma once
// JSON text written straight into a string, byte for byte as nlohmann's dump() (compact, UTF-8 kept,
// invalid UTF-8 replaced) writes the same values: a hot answer (the login's) is cheaper written than
// built as a tree of values and then dumped. nlohmann keeps an object's members sorted by name, so a
// caller that must match it writes the names in that order.
#include <cstdint>
#include <string>
#include <string_view>

namespace backend {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  // A member's name; its value follows.
  JsonWriter& key(std::string_view name);
  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
  JsonWriter& value(int64_t number);
  JsonWriter& value(int number) { return value(static_cast<int64_t>(number)); }
  JsonWriter& value(bool flag);
  // An empty object or array, as a value.
  JsonWriter& emptyObject() { return beginObject().endObject(); }
  JsonWriter& emptyArray() { return beginArray().endArray(); }

  // `text` as a JSON string, quotes included.
  static void appendString(std::string& out, std::string_view text);

 private:
  void separate();

  std::string& out_;
  bool needComma_ = false;
};

}  // namespace backend
