/*
 * Adapts this device's preferences to the record store that a saved game is read from and written
 * to. Every call goes straight to the one shared Preferences instance, so the class holds no state
 * or cache of its own.
 */
#pragma once
// The saved game's keys in this device's preferences.
#include "engine/Preferences.h"
#include "match/SavedGame.h"

namespace hearts {

class PrefsRecordStore final : public match::RecordStore {
 public:
  int getInt(const std::string& key, int def) const override { return prefs().getInt(key, def); }
  std::string getText(const std::string& key) const override { return prefs().getString(key, ""); }
  void setInt(const std::string& key, int value) override { prefs().setInt(key, value); }
  void setText(const std::string& key, const std::string& value) override { prefs().setString(key, value); }

 private:
  static engine::Preferences& prefs() { return engine::Preferences::instance(); }
};

}  // namespace hearts
