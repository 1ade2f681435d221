/*
 * Gives typed access to the player's profile and settings in the shared engine::Preferences store;
 * nothing is cached here, so each getter asks the store and supplies a default for an absent key.
 * Coin and count setters cap what they write at the limits declareSavedRanges registers, and
 * setting coins can raise an event with the old and new balance. First-launch setup wipes the
 * store and writes starting values behind a marker key.
 */
#include "PlayerPreference.h"

#include <algorithm>
#include <climits>

#include "engine/Preferences.h"
#include "game/GameConsts.h"
#include "match/Stakes.h"
#include "ui/GameSkinData.h"

namespace hearts {

namespace {
engine::Preferences& prefs() { return engine::Preferences::instance(); }
bool flag(const char* key) { return prefs().getInt(key, 0) == 1; }
void setFlag(const char* key, bool v) { prefs().setInt(key, v ? 1 : 0); }
bool defaultOfflineCoinsEventAllowed() { return GameSkinData::currentGameData().gameMode == GameMode::Offline; }
// What is stored is what a later read accepts: counts stop at their largest.
int counted(int v) { return std::min(v, PlayerPreference::kMaxCount); }
// Written as a subtraction because the sum of balance and pot could itself overflow while being
// checked.
static_assert(PlayerPreference::kMaxCoins <= INT_MAX - match::MAX_POT);
}  // namespace

// Works on the store it is handed, since the ranges must be in place before the file is read. The
// coin and count limits are the constants the setters cap with; lowering a limit here alone would
// get values the game wrote refused.
void PlayerPreference::declareSavedRanges(engine::Preferences& p) {
  p.setRange("coins", 0, kMaxCoins);
  for (const char* key : {"playerXP", "gamesPlayed", "gamesWon", "launchCount"}) p.setRange(key, 0, kMaxCount);
  for (const PrefInt* bet : {&GameConsts::onlineBetAmount, &GameConsts::PWFbetAmount, &GameConsts::POfbetAmount})
    p.setRange(bet->key(), 0, match::MAX_STAKE);
}

bool (*PlayerPreference::offlineCoinsEventAllowed)() = defaultOfflineCoinsEventAllowed;

engine::Event<int, int>& PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent() {
  static engine::Event<int, int> e;
  return e;
}

std::string PlayerPreference::playerName() { return prefs().getString("playerName", "Player"); }
void PlayerPreference::setPlayerName(const std::string& v) { prefs().setString("playerName", v); }
int PlayerPreference::avatarIndex() { return prefs().getInt("avatarIndex", 0); }
void PlayerPreference::setAvatarIndex(int v) { prefs().setInt("avatarIndex", v); }
int PlayerPreference::coins() { return prefs().getInt("coins", 0); }
// Capping comes first so that the store and the event agree: 10,000,005 is stored and reported as
// 9,999,999. The old balance has to be read before the write replaces it.
void PlayerPreference::setCoins(int v) {
  v = std::min(v, kMaxCoins);
  int old = coins();
  prefs().setInt("coins", v);
  // A null offlineCoinsEventAllowed counts as a refusal; the coins are stored either way.
  if (OnPlayerOfflineCoinsUpdatedEvent().count() > 0 && offlineCoinsEventAllowed && offlineCoinsEventAllowed())
    OnPlayerOfflineCoinsUpdatedEvent().raise(old, v);
}
int PlayerPreference::playerXP() { return prefs().getInt("playerXP", 0); }
void PlayerPreference::setPlayerXP(int v) { prefs().setInt("playerXP", counted(v)); }
int PlayerPreference::gamesPlayed() { return prefs().getInt("gamesPlayed", 0); }
void PlayerPreference::setGamesPlayed(int v) { prefs().setInt("gamesPlayed", counted(v)); }
int PlayerPreference::gamesWon() { return prefs().getInt("gamesWon", 0); }
void PlayerPreference::setGamesWon(int v) { prefs().setInt("gamesWon", counted(v)); }
int PlayerPreference::launchCount() { return prefs().getInt("launchCount", 0); }
void PlayerPreference::setLaunchCount(int v) { prefs().setInt("launchCount", counted(v)); }
bool PlayerPreference::didRate() { return flag("didRate"); }
void PlayerPreference::setDidRate(bool v) { setFlag("didRate", v); }
bool PlayerPreference::defaultLangSelected() { return flag("defaultLangSelected"); }
void PlayerPreference::setDefaultLangSelected(bool v) { setFlag("defaultLangSelected", v); }
std::string PlayerPreference::defaultSelectedLangCode() { return prefs().getString("defaultSelectedLangCode", "en"); }
void PlayerPreference::setDefaultSelectedLangCode(const std::string& v) {
  prefs().setString("defaultSelectedLangCode", v);
}
bool PlayerPreference::isSFXEnabled() { return flag("isSFXEnabled"); }
void PlayerPreference::setIsSFXEnabled(bool v) { setFlag("isSFXEnabled", v); }
bool PlayerPreference::isMusicEnabled() { return flag("isMusicEnabled"); }
void PlayerPreference::setIsMusicEnabled(bool v) { setFlag("isMusicEnabled", v); }
bool PlayerPreference::isLoggedIn() { return flag("isLoggedIn"); }
void PlayerPreference::setIsLoggedIn(bool v) { setFlag("isLoggedIn", v); }

// setLoginType stores these texts and loginType compares against them, so changing one here alone
// would make saved logins read as None.
const char* toString(LoginType t) {
  switch (t) {
    case LoginType::Facebook: return "Facebook";
    case LoginType::Guest: return "Guest";
    default: return "None";
  }
}

LoginType PlayerPreference::loginType() {
  std::string v = prefs().getString("loginType", "None");
  // A text that names no value reads as the default.
  if (v == "Facebook") return LoginType::Facebook;
  if (v == "Guest") return LoginType::Guest;
  return LoginType::None;
}
void PlayerPreference::setLoginType(LoginType v) { prefs().setString("loginType", toString(v)); }

void PlayerPreference::SetupGamePreferenceOnFirstLaunch() {
  // The marker is written in the same batch as the defaults, so finding it means setup was
  // completed.
  if (prefs().hasKey(kFirstLaunchKey)) return;
  // One atomic replacement: a crash here leaves either the old store or the fresh one.
  engine::Preferences::Batch batch;
  // Must precede the writes below: a later wipe would take the marker too, and the next launch
  // would erase the profile again.
  prefs().deleteAll();
  prefs().setInt(kFirstLaunchKey, 1);
  // Flags read false when their key is absent, so sound and music have to be stored as on.
  setIsSFXEnabled(true);
  setIsMusicEnabled(true);
  // Bypasses setCoins, so setup raises no coin event.
  prefs().setInt("coins", 1000);
  setAvatarIndex(0);
}

}  // namespace hearts
