#include "engine/Preferences.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/DataFolder.h"

namespace engine {
namespace fs = std::filesystem;

// The file is plain text, one entry a line, so it can be read by eye and diffed:
//   hearts-preferences 1
//   i<TAB>key<TAB>42
//   f<TAB>key<TAB>0.25
//   s<TAB>key<TAB>text with \n, \t, \r, \0 and \\ escaped
//   end<TAB><number of entries>
// The closing line makes a cut-off file detectable; any other byte goes through unchanged.
namespace {

constexpr std::string_view kHeader = "hearts-preferences 1";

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
  return ec == std::errc() && end == text.data() + text.size();
}

template <typename T>
void appendNumber(std::string& out, T value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? end : buffer);
}

// Returns an empty string on success, else what is wrong with the text.
template <typename Map>
std::string parse(std::string_view text, Map& values) {
  size_t lineNumber = 0;
  size_t entries = 0;
  bool ended = false;
  while (!text.empty()) {
    ++lineNumber;
    size_t eol = text.find('\n');
    if (eol == std::string_view::npos) return "is cut off at line " + std::to_string(lineNumber);
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol + 1);
    const std::string where = "is corrupt at line " + std::to_string(lineNumber) + ": ";
    if (ended) return where + "text after the end line";
    if (lineNumber == 1) {
      if (line != kHeader) return "is not a preferences file (unexpected first line)";
      continue;
    }
    size_t tab1 = line.find('\t');
    if (tab1 == std::string_view::npos) return where + "no tab";
    std::string_view kind = line.substr(0, tab1);
    if (kind == "end") {
      size_t count = 0;
      if (!parseNumber(line.substr(tab1 + 1), count)) return where + "bad entry count";
      if (count != entries)
        return where + "says " + std::to_string(count) + " entries, found " + std::to_string(entries);
      ended = true;
      continue;
    }
    size_t tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos) return where + "no value";
    std::string key;
    if (!unescape(line.substr(tab1 + 1, tab2 - tab1 - 1), key)) return where + "bad escape in key";
    std::string_view raw = line.substr(tab2 + 1);
    if (kind == "i") {
      int v = 0;
      if (!parseNumber(raw, v)) return where + "bad integer";
      values[key] = v;
    } else if (kind == "f") {
      float v = 0;
      if (!parseNumber(raw, v)) return where + "bad number";
      values[key] = v;
    } else if (kind == "s") {
      std::string v;
      if (!unescape(raw, v)) return where + "bad escape in text";
      values[key] = std::move(v);
    } else {
      return where + "unknown entry type";
    }
    ++entries;
  }
  if (lineNumber == 0) return "is empty";
  if (!ended) return "is cut off (its end line is missing)";
  return {};
}

template <typename Map>
std::string serialise(const Map& values) {
  std::string out;
  out.reserve(64 + values.size() * 32);
  out += kHeader;
  out += '\n';
  for (const auto& [key, value] : values) {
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

bool readWhole(const fs::path& file, std::string& text, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = std::string("cannot be read (") + std::strerror(errno) + ")";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = std::string("cannot be read (") + std::strerror(errno) + ")";
    return false;
  }
  text = std::move(buffer).str();
  return true;
}

}  // namespace

Preferences& Preferences::instance() {
  static Preferences prefs;
  return prefs;
}

bool Preferences::open(const fs::path& file) {
  ++revision_;
  values_.clear();
  file_ = file;
  opened_ = true;
  dirty_ = false;
  writes_ = 0;
  DataFolder::removeStaleTemporaries(file);

  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file, ec))) return true;
  std::string text;
  std::string problem;
  if (fs::is_directory(file, ec))
    problem = "is a folder, not a file";
  else if (readWhole(file, text, problem))
    problem = parse(text, values_);
  if (problem.empty()) return true;

  values_.clear();
  fs::path aside = file;
  aside += ".corrupt";
  fs::remove_all(aside, ec);
  fs::rename(file, aside, ec);
  std::cerr << "preferences: " << file.string() << " " << problem << "; "
            << (ec ? "could not move it aside (" + ec.message() + ")" : "kept it as " + aside.string())
            << " and starting with empty preferences\n";
  return false;
}

void Preferences::ensureOpen() const {
  if (!opened_) const_cast<Preferences*>(this)->open(DataFolder::path() / kFileName);
}

int Preferences::getInt(const std::string& key, int def) const {
  ensureOpen();
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  if (auto* f = std::get_if<float>(&it->second)) {
    // A plain cast of an out-of-range float is undefined behaviour.
    if (std::isnan(*f)) return def;
    if (*f >= 2147483648.f) return std::numeric_limits<int>::max();
    if (*f <= -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(*f);
  }
  return def;
}

float Preferences::getFloat(const std::string& key, float def) const {
  ensureOpen();
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return def;
}

std::string Preferences::getString(const std::string& key, const std::string& def) const {
  ensureOpen();
  auto it = values_.find(key);
  if (it == values_.end()) return def;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return def;
}

bool Preferences::hasKey(const std::string& key) const {
  ensureOpen();
  return values_.count(key) != 0;
}

void Preferences::setInt(const std::string& key, int value) {
  ensureOpen();
  values_[key] = value;
  ++revision_;
  changed();
}

void Preferences::setFloat(const std::string& key, float value) {
  ensureOpen();
  values_[key] = value;
  ++revision_;
  changed();
}

void Preferences::setString(const std::string& key, const std::string& value) {
  ensureOpen();
  values_[key] = value;
  ++revision_;
  changed();
}

void Preferences::deleteKey(const std::string& key) {
  ensureOpen();
  if (values_.erase(key) == 0) return;
  ++revision_;
  changed();
}

void Preferences::deleteAll() {
  ensureOpen();
  values_.clear();
  ++revision_;
  changed();
}

void Preferences::reset() {
  values_.clear();
  ++revision_;
  file_.clear();
  opened_ = false;
  dirty_ = false;
  writes_ = 0;
}

void Preferences::changed() {
  dirty_ = true;
  if (batchDepth_ == 0) save();
}

void Preferences::save() {
  dirty_ = false;
  std::string error;
  if (DataFolder::writeAtomically(file_, serialise(values_), error)) {
    ++writes_;
    return;
  }
  // The values stay in memory and the previous file stays whole; the next change tries again.
  dirty_ = true;
  std::cerr << "preferences: could not save " << file_.string() << ": " << error
            << " (the previous file is unchanged)\n";
}

Preferences::Batch::~Batch() {
  if (--prefs_.batchDepth_ == 0 && prefs_.dirty_ && prefs_.opened_) prefs_.save();
}

}  // namespace engine
