#pragma once
// Local key-value preferences (int, float, text) kept in one file in the data folder.
//
// Every change is on disk when the call returns, replacing the file atomically, so a crash or a
// kill at any moment leaves either the old set or the new one. Inside a Batch the writes wait
// until the outermost Batch ends and then go out as one replacement, so a multi-key save is atomic.
//
// Reading a key with another type than it was stored with: getInt of a float truncates toward zero
// (clamped to the int range, NaN gives the default), getFloat of an int converts, and getInt or
// getFloat of a text, and getString of a number, return the default.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "engine/PreferencesText.h"

namespace engine {

class Preferences {
 public:
  // The process-wide store; it opens DataFolder::path()/"preferences.txt" on first use.
  static Preferences& instance();
  static constexpr const char* kFileName = "preferences.txt";

  Preferences() = default;
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Loads `file`; a missing file is an empty store. Damage costs at most the damaged entries:
  // every entry that still reads is kept, the ones that do not (and, when the damage may have
  // swallowed entries without a trace, every one it lacks) come from the last good file kept
  // beside it, the damaged bytes are kept aside under a name with the time in it (an earlier copy
  // is never overwritten), the recovered set is saved at once, and one line on stderr says what
  // happened. Returns false then, and takeDamageNotice() tells the player's side once.
  bool open(const std::filesystem::path& file);

  // An integer entry whose value must lie in [lo, hi]. Checked as a file is read: a value outside
  // (or of another type) is damage like a line that does not read. Set before open(); kept by reset().
  void setRange(const std::string& key, int lo, int hi);

  // Whether the last open() found damage; true once, so the player is told once.
  bool takeDamageNotice();

  // The copy of the last sound file, replaced on every save by the file the save replaces.
  static std::filesystem::path lastGoodFileOf(const std::filesystem::path& file);
  static constexpr const char* kLastGoodSuffix = ".last-good";
  // Damaged files are kept as "<file><kDamagedTag><UTC time>", with "-2", "-3"... when taken.
  static constexpr const char* kDamagedTag = ".damaged-";

  int getInt(const std::string& key, int def = 0) const;
  float getFloat(const std::string& key, float def = 0.f) const;
  std::string getString(const std::string& key, const std::string& def = "") const;
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();

  // Forgets the values in memory and the open file; the next use opens the default file again.
  void reset();

  std::filesystem::path file() const { return file_; }
  // Moves on whenever the values in memory may have changed (open, set, delete, reset): a reader
  // polling one key every frame reads it again only when this differs from what it last saw.
  std::uint64_t revision() const { return revision_; }
  // How many times the file was replaced since open(); lets tests see that a Batch wrote once.
  int writeCount() const { return writes_; }

  // While any Batch is alive, changes stay in memory; the outermost one writes them all at once.
  class Batch {
   public:
    Batch() : Batch(Preferences::instance()) {}
    explicit Batch(Preferences& prefs) : prefs_(prefs) { ++prefs_.batchDepth_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Preferences& prefs_;
  };

 private:
  using Value = PreferenceValue;

  void ensureOpen() const;
  void changed();
  void save();
  // Out-of-range entries leave `reading.values` for its damaged keys; returns one note for each.
  std::string refuseOutOfRange(PreferencesText::Reading& reading) const;
  void recover(PreferencesText::Reading current, const std::string& bytes, bool bytesRead);

  std::map<std::string, Value> values_;
  std::map<std::string, std::pair<int, int>> ranges_;
  std::filesystem::path file_;
  bool opened_ = false;
  bool dirty_ = false;
  // The file on disk is one this store read whole or wrote, so a save may keep it as the last good one.
  bool fileSound_ = false;
  bool damageNotice_ = false;
  int batchDepth_ = 0;
  int writes_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace engine
