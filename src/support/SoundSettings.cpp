/*
 * Reads and writes both switches straight through the preferences without a cached copy, so a
 * change shows at the next read. A missing key reads as off.
 */
#include "support/SoundSettings.h"

#include "engine/Preferences.h"

namespace hearts {

bool SoundSettings::musicEnabled() { return engine::Preferences::instance().getInt(kMusicKey, 0) == 1; }
bool SoundSettings::sfxEnabled() { return engine::Preferences::instance().getInt(kSfxKey, 0) == 1; }
void SoundSettings::setMusicEnabled(bool on) { engine::Preferences::instance().setInt(kMusicKey, on ? 1 : 0); }
void SoundSettings::setSfxEnabled(bool on) { engine::Preferences::instance().setInt(kSfxKey, on ? 1 : 0); }

}  // namespace hearts
