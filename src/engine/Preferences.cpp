/*
 * Holds the settings in a map and mirrors it to one text file. Getters and setters open the
 * default file on first use; a setter changes the map, moves the revision on and goes through
 * changed(), which saves unless a Batch is alive. open() parses the file and applies the ranges
 * set beforehand, and on damage hands what still reads to recover(), which fills the gaps from the
 * last good copy and saves. save() first keeps the old file as that copy, provided the store knows
 * it to be sound.
 */
#include "engine/Preferences.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <system_error>

#include "engine/DataFolder.h"
#include "engine/Time.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Sets `text` only on success. The error is worded to follow a file name in the message recover()
// prints.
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

// "<file>.damaged-20250131T120000Z" at the wall clock's second, "-2", "-3"... after it when taken.
fs::path freeDamagedName(const fs::path& file) {
  const std::time_t now = static_cast<std::time_t>(Time::wallClockMs() / 1000);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  fs::path base = file;
  base += Preferences::kDamagedTag;
  base += stamp;
  fs::path name = base;
  std::error_code ec;
  // symlink_status looks at the name itself, so a link that points nowhere also counts as taken.
  // With the plain name and "-2" in use, the result ends in "-3".
  for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) {
    name = base;
    name += "-" + std::to_string(n);
  }
  return name;
}

}  // namespace

Preferences& Preferences::instance() {
  static Preferences prefs;
  return prefs;
}

bool Preferences::open(const fs::path& file) {
  // Everything tied to the former file is cleared, but not the ranges, which must apply to this
  // read, nor the batch depth, which living Batch objects still have to count down.
  ++revision_;
  values_.clear();
  file_ = file;
  opened_ = true;
  dirty_ = false;
  fileSound_ = false;
  damageNotice_ = false;
  writes_ = 0;
  DataFolder::removeStaleTemporaries(file);
  DataFolder::removeStaleTemporaries(lastGoodFileOf(file));

  std::error_code ec;
  // A link that points nowhere is not a missing file: it goes on to fail the read and is treated
  // as damage. For a missing file fileSound_ stays false, so the first save has no old file to
  // keep.
  if (!fs::exists(fs::symlink_status(file, ec))) return true;
  std::string text;
  PreferencesText::Reading reading;
  bool bytesRead = false;
  if (fs::is_directory(file, ec)) {
    reading.problem = "is a folder, not a file";
  } else if (readWhole(file, text, reading.problem)) {
    bytesRead = true;
    reading = PreferencesText::read(text);
  }
  // With no bytes to parse, nothing tells which entries the file held, so each one in the last
  // good copy is a candidate for recovery.
  if (!bytesRead) reading.unknownLosses = true;
  std::string refused = refuseOutOfRange(reading);
  if (reading.problem.empty() && refused.empty()) {
    values_ = std::move(reading.values);
    fileSound_ = true;
    return true;
  }
  if (reading.problem.empty()) reading.problem = "holds values no game can reach";
  if (!refused.empty()) reading.problem += "; refused " + refused;
  recover(std::move(reading), text, bytesRead);
  return false;
}

// A refused entry moves from the values to the damaged keys, where recover() looks for a
// replacement. With a range of 0 to 10, a stored 12 is removed and noted as "12 (allowed 0 to
// 10)". A key that is absent is no damage.
std::string Preferences::refuseOutOfRange(PreferencesText::Reading& reading) const {
  std::string notes;
  for (const auto& [key, range] : ranges_) {
    auto it = reading.values.find(key);
    if (it == reading.values.end()) continue;
    const int* i = std::get_if<int>(&it->second);
    if (i && *i >= range.first && *i <= range.second) continue;
    if (!notes.empty()) notes += ", ";
    notes += key + " " + (i ? std::to_string(*i) : std::string("of another type")) + " (allowed " +
             std::to_string(range.first) + " to " + std::to_string(range.second) + ")";
    reading.values.erase(it);
    reading.damagedKeys.insert(key);
  }
  return notes;
}

// Relies on open() having set fileSound_ to false: that is what stops the save at the end from
// copying the damaged file over the last good one. That save is direct, so it happens even while a
// Batch is alive.
void Preferences::recover(PreferencesText::Reading current, const std::string& bytes, bool bytesRead) {
  const fs::path lastGood = lastGoodFileOf(file_);
  PreferencesText::Reading previous;
  std::string previousText;
  std::string unused;
  std::error_code ec;
  const bool havePrevious = fs::is_regular_file(lastGood, ec) && readWhole(lastGood, previousText, unused);
  if (havePrevious) {
    // The last good file may have been hit too: it gives what still reads in it.
    previous = PreferencesText::read(previousText);
    // Old values outside their range must not come back either; the notes about them are dropped.
    refuseOutOfRange(previous);
  }
  values_ = std::move(current.values);
  const size_t kept = values_.size();
  size_t restored = 0;
  // emplace never replaces an entry, so what was read from the current file wins over the older
  // copy, and just the entries really added are counted.
  auto restore = [&](const std::string& key, const Value& value) { restored += values_.emplace(key, value).second; };
  // Say the copy holds a and b, and the current file has a damaged and b absent. If entries may
  // have vanished unseen, both come back; otherwise only a does, since b may have been deleted on
  // purpose.
  if (current.unknownLosses) {
    for (const auto& [key, value] : previous.values) restore(key, value);
  } else {
    for (const auto& key : current.damagedKeys)
      if (auto it = previous.values.find(key); it != previous.values.end()) restore(key, it->second);
  }
  std::string lost;
  for (const auto& key : current.damagedKeys)
    if (!values_.count(key)) lost += (lost.empty() ? "" : ", ") + key;

  // The damaged bytes stay as they were found, for whoever wants to look; the name is new each time.
  // What could not be read at all (a folder in the way, a file without read rights) moves aside.
  const fs::path aside = freeDamagedName(file_);
  std::string error;
  bool keptCopy = false;
  // Writing a copy leaves the original in place until save() replaces it, whereas what could not
  // be read has no bytes to copy and can only be renamed.
  if (bytesRead) {
    keptCopy = DataFolder::writeAtomically(aside, bytes, error);
  } else {
    fs::rename(file_, aside, ec);
    keptCopy = !ec;
    error = ec.message();
  }
  const std::string keptAs = keptCopy ? "kept it as " + aside.string() : "could not keep a copy (" + error + ")";
  std::cerr << "preferences: " << file_.string() << " " << current.problem << "; " << keptAs << "; recovered " << kept
            << " entries from it and " << restored << " from "
            << (havePrevious ? lastGood.string() : std::string("no last good file"))
            << (lost.empty() ? std::string() : "; lost " + lost) << "\n";
  damageNotice_ = true;
  // The damaged file must not become the last good one: this write replaces it without keeping it.
  save();
}

void Preferences::ensureOpen() const {
  // The getters are const yet must load the file on first use, hence the cast. The result of
  // open() is dropped here; damage is still reported through takeDamageNotice().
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
    // The limit is 2^31 because a float holds it exactly, while the largest int would round up to
    // it. The next float below is 2147483520, which casts without overflow.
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
  // Large integers lose precision here: 16777217 comes back as 16777216.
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
  // Deleting an absent key changes nothing, so it neither moves the revision nor writes the file.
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

// Writes nothing: changes still waiting in a Batch are dropped. The batch depth stays, since
// living Batch objects will still lower it.
void Preferences::reset() {
  values_.clear();
  ++revision_;
  file_.clear();
  opened_ = false;
  dirty_ = false;
  fileSound_ = false;
  damageNotice_ = false;
  writes_ = 0;
}

void Preferences::setRange(const std::string& key, int lo, int hi) { ranges_[key] = {lo, hi}; }

bool Preferences::takeDamageNotice() { return std::exchange(damageNotice_, false); }

fs::path Preferences::lastGoodFileOf(const fs::path& file) {
  fs::path copy = file;
  copy += kLastGoodSuffix;
  return copy;
}

void Preferences::changed() {
  dirty_ = true;
  if (batchDepth_ == 0) save();
}

void Preferences::save() {
  // Cleared up front and set again if the write fails, so unsaved changes stay marked. Failing to
  // keep the old copy is only reported and does not stop the new file from being written.
  dirty_ = false;
  std::string error;
  // The file about to be replaced was sound: it becomes the last good one, so damage to the new
  // file costs no more than the changes since.
  if (fileSound_ && !DataFolder::keepCopy(file_, lastGoodFileOf(file_), error))
    std::cerr << "preferences: could not keep the last good copy of " << file_.string() << ": " << error << "\n";
  // From here the file on disk is this store's own work, so the next save may keep it as the last
  // good one.
  if (DataFolder::writeAtomically(file_, PreferencesText::serialise(values_), error)) {
    fileSound_ = true;
    ++writes_;
    return;
  }
  // The values stay in memory and the previous file stays whole; the next change tries again.
  dirty_ = true;
  std::cerr << "preferences: could not save " << file_.string() << ": " << error
            << " (the previous file is unchanged)\n";
}

Preferences::Batch::~Batch() {
  // The depth is lowered first, whatever follows: an inner Batch takes it from 2 to 1 and writes
  // nothing, the outermost from 1 to 0 and saves if changes are waiting. The opened_ test covers a
  // reset() inside the Batch, after which there is no file to write to.
  if (--prefs_.batchDepth_ == 0 && prefs_.dirty_ && prefs_.opened_) prefs_.save();
}

}  // namespace engine
