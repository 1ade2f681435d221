#pragma once
// The typed values that travel in realtime calls and properties. The set is closed on purpose: every
// value has one compact wire form and the receiver can check it without knowing the call.
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace online {

// A room participant, carried on the wire as its actor number.
struct Participant {
  int32_t actor = 0;
  bool operator==(const Participant&) const = default;
};

using TextArray = std::vector<std::string>;
using Value = std::variant<int32_t, bool, float, std::string, TextArray, Participant>;
using Properties = std::map<std::string, Value>;

// Wire tags of the value kinds; a tag outside this set makes a frame malformed.
enum class ValueType : uint8_t { Int32 = 1, Bool = 2, Float32 = 3, Text = 4, TextArray = 5, Participant = 6 };

}  // namespace online
