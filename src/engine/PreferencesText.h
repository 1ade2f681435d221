#pragma once
// The text of the preferences file, apart from the file, so that any bytes can be read the same
// way: a sound file, a damaged one, or a fuzzer's input.
//
// One entry a line, so the file can be read by eye and diffed:
//   hearts-preferences 1
//   i<TAB>key<TAB>42
//   f<TAB>key<TAB>0.25
//   s<TAB>key<TAB>text with \n, \t, \r, \0 and \\ escaped
//   end<TAB><number of entries>
// The closing line makes a cut-off file detectable; any other byte goes through unchanged. A raw
// carriage return is never written, so one at the end of a line means the line ends were converted.
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using PreferenceValue = std::variant<int, float, std::string>;
using PreferenceValues = std::map<std::string, PreferenceValue>;

class PreferencesText {
 public:
  static std::string serialise(const PreferenceValues& values);

  // What a file's text holds, damaged or not. A sound text has an empty `problem` and every entry
  // in `values`; a damaged one keeps every whole line that still reads as an entry.
  struct Reading {
    PreferenceValues values;
    // What is wrong, for a diagnostic ("is corrupt at line 12: bad escape in text"); empty when sound.
    std::string problem;
    // Keys whose line is there but does not read (or is cut off, or appears twice).
    std::set<std::string> damagedKeys;
    // Entries may be missing without a trace: the file is cut off, a line lost its key, or the
    // entry count disagrees. Then no key that is not in `values` can be said to be deleted.
    bool unknownLosses = false;
    size_t damagedLines = 0;
  };
  static Reading read(std::string_view text);

  // The values of a sound text, or what is wrong with it (empty when nothing is).
  static std::string parse(std::string_view text, PreferenceValues& values);
};

}  // namespace engine
