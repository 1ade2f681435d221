/*
 * Turns a map of typed values into line-based text and back. Writing emits a header, one tagged
 * line per entry and a closing count. Reading takes the text line by line, has readLine classify
 * each one, and sorts the outcome into values, damaged keys and a loss flag. Only the first
 * problem found is reported, but reading goes on to keep what still parses. parse is the strict
 * form on top of read and gives out values only when no problem was noted.
 */
#include "engine/PreferencesText.h"

#include <charconv>
#include <system_error>

namespace engine {

namespace {

constexpr std::string_view kHeader = "hearts-preferences 1";

// Tab and newline separate fields and lines, so a raw one inside a key or text would split the
// entry. The backslash is doubled so that unescape can tell a literal one from the start of an
// escape.
void escapeInto(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\0': out += "\\0"; break;
      default: out += c;
    }
  }
}

bool unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the very end has nothing to escape, so the text is refused.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      default: return false;
    }
  }
  return true;
}

template <typename T>
bool parseNumber(std::string_view text, T& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "12x" stops before the x and is refused, as is an empty
  // text.
  return ec == std::errc() && end == text.data() + text.size();
}

template <typename T>
void appendNumber(std::string& out, T value) {
  // Without a precision, to_chars writes the shortest form that reads back to the same float,
  // whatever the locale; 64 characters are ample for an int or a float.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

// One line after the header.
struct Line {
  enum class Kind { Entry, End, Bad } kind = Kind::Bad;
  std::string key;
  bool keyRead = false;  // a bad line whose key still reads tells which entry it held
  PreferenceValue value;
  size_t count = 0;  // of an end line
  const char* problem = "";
};

Line readLine(std::string_view line) {
  Line out;
  const size_t tab1 = line.find('\t');
  if (tab1 == std::string_view::npos) {
    out.problem = "no tab";
    return out;
  }
  const std::string_view kind = line.substr(0, tab1);
  if (kind == "end") {
    if (parseNumber(line.substr(tab1 + 1), out.count))
      out.kind = Line::Kind::End;
    else
      out.problem = "bad entry count";
    return out;
  }
  // Only the first two tabs separate fields. A further raw tab stays in the value, where text
  // accepts it and a number fails on it.
  const size_t tab2 = line.find('\t', tab1 + 1);
  if (tab2 == std::string_view::npos) {
    out.problem = "no value";
    return out;
  }
  if (!unescape(line.substr(tab1 + 1, tab2 - tab1 - 1), out.key)) {
    out.problem = "bad escape in key";
    return out;
  }
  // Set before the value is parsed, so that a line with a bad value can still name its key.
  out.keyRead = true;
  const std::string_view raw = line.substr(tab2 + 1);
  if (kind == "i") {
    int v = 0;
    if (parseNumber(raw, v))
      out.value = v;
    else
      out.problem = "bad integer";
  } else if (kind == "f") {
    float v = 0;
    if (parseNumber(raw, v))
      out.value = v;
    else
      out.problem = "bad number";
  } else if (kind == "s") {
    std::string v;
    if (unescape(raw, v))
      out.value = std::move(v);
    else
      out.problem = "bad escape in text";
  } else {
    out.problem = "unknown entry type";
  }
  // The branches above set a problem only on failure, so an untouched one means the value parsed.
  if (*out.problem == '\0') out.kind = Line::Kind::Entry;
  return out;
}

}  // namespace

std::string PreferencesText::serialise(const PreferenceValues& values) {
  std::string out;
  out.reserve(64 + values.size() * 32);
  out += kHeader;
  out += '\n';
  for (const auto& [key, value] : values) {
    // The index follows the order of the alternatives in PreferenceValue (int, float, string);
    // reordering them would change the tags written.
    out += "ifs"[value.index()];
    out += '\t';
    escapeInto(out, key);
    out += '\t';
    if (auto* i = std::get_if<int>(&value))
      appendNumber(out, *i);
    else if (auto* f = std::get_if<float>(&value))
      appendNumber(out, *f);
    else
      escapeInto(out, std::get<std::string>(value));
    out += '\n';
  }
  out += "end\t";
  out += std::to_string(values.size());
  out += '\n';
  return out;
}

PreferencesText::Reading PreferencesText::read(std::string_view text) {
  Reading r;
  auto damage = [&r](std::string problem) {
    if (r.problem.empty()) r.problem = std::move(problem);
  };
  if (text.empty()) {
    r.problem = "is empty";
    r.unknownLosses = true;
    return r;
  }
  // Keys already met twice. Their value has been erased, so without this set a third line for the
  // key would be stored as if it were the first.
  std::set<std::string> twice;
  size_t lineNumber = 0;
  size_t entryLines = 0;  // after the header and before the end line, read or not
  bool ended = false;
  while (!text.empty()) {
    ++lineNumber;
    const size_t eol = text.find('\n');
    const bool whole = eol != std::string_view::npos;
    std::string_view line = text.substr(0, whole ? eol : text.size());
    text.remove_prefix(whole ? eol + 1 : text.size());
    // Built only when there is something to say: a sound file of thousands of lines makes none.
    auto damageHere = [&](const std::string& what) {
      if (r.problem.empty()) damage("is corrupt at line " + std::to_string(lineNumber) + ": " + what);
    };
    if (!whole) {
      // A line cut short may still parse, as a shorter number or text: it is never believed.
      damage("is cut off at line " + std::to_string(lineNumber));
      // Parsed for its key alone. A cut end line does not set ended, so the check after the loop
      // still marks the losses as unknown.
      Line cut = readLine(line);
      if (cut.keyRead) r.damagedKeys.insert(cut.key);
      ++r.damagedLines;
      break;
    }
    if (!line.empty() && line.back() == '\r') {
      damageHere("a CR LF line end");
      // The problem is noted, yet the line is stripped and read as usual, so converted line ends
      // cost no values.
      line.remove_suffix(1);
    }
    if (ended) {
      damageHere("text after the end line");
      ++r.damagedLines;
      continue;
    }
    if (lineNumber == 1 && line == kHeader) continue;
    Line l = readLine(line);
    if (lineNumber == 1) {
      // A hit header alone costs nothing: the entries under it still read.
      damage("is not a preferences file (unexpected first line)");
      // A first line that reads as an entry falls through and is kept and counted. Anything else
      // is skipped without touching entryLines, so a garbled header does not upset the closing
      // count.
      if (l.kind != Line::Kind::Entry) {
        ++r.damagedLines;
        continue;
      }
    }
    switch (l.kind) {
      case Line::Kind::End:
        // Bad lines count as entries too, so only lines gone or added cause a mismatch: with three
        // entries written and one line lost, the end line says 3 and entryLines is 2.
        if (l.count != entryLines) {
          damageHere("says " + std::to_string(l.count) + " entries, found " + std::to_string(entryLines));
          r.unknownLosses = true;
        }
        ended = true;
        break;
      case Line::Kind::Entry:
        ++entryLines;
        if (twice.count(l.key)) break;
        if (!r.values.emplace(l.key, std::move(l.value)).second) {
          // Two values for one key: neither can be told to be the saved one.
          damageHere("a second entry for one key");
          r.values.erase(l.key);
          twice.insert(l.key);
          r.damagedKeys.insert(l.key);
          ++r.damagedLines;
        }
        break;
      case Line::Kind::Bad:
        ++entryLines;
        ++r.damagedLines;
        damageHere(l.problem);
        if (l.keyRead)
          r.damagedKeys.insert(l.key);
        else
          r.unknownLosses = true;
        break;
    }
  }
  if (!ended) {
    damage("is cut off (its end line is missing)");
    r.unknownLosses = true;
  }
  return r;
}

std::string PreferencesText::parse(std::string_view text, PreferenceValues& values) {
  Reading r = read(text);
  // On a problem the caller's map is left as it was, even if some entries could be read.
  if (!r.problem.empty()) return r.problem;
  values = std::move(r.values);
  return {};
}

}  // namespace engine
