// libFuzzer target: any bytes as the preferences file. Reading must never fail hard, whatever is
// kept must save as a sound file that reads back the same, and a text read as sound carries no
// mark of damage.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/PreferencesText.h"

using engine::PreferencesText;
using engine::PreferenceValues;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const PreferencesText::Reading reading = PreferencesText::read(text);
  if (reading.problem.empty() && (reading.damagedLines != 0 || reading.unknownLosses || !reading.damagedKeys.empty()))
    __builtin_trap();

  const std::string saved = PreferencesText::serialise(reading.values);
  PreferenceValues back;
  if (!PreferencesText::parse(saved, back).empty()) __builtin_trap();
  // Compared as text: a NaN is not equal to itself, its text is.
  if (PreferencesText::serialise(back) != saved) __builtin_trap();
  return 0;
}
