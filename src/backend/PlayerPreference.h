#pragma once
// Every locally kept profile and settings key, with its default, over the device's preferences.
// Flags are stored as 1 and 0 and read true only when the stored integer is exactly 1.
#include <string>

#include "engine/Event.h"

namespace engine {
class Preferences;
}

namespace hearts {

enum class LoginType : int { None = 0, Facebook = 1, Guest = 2 };

class PlayerPreference {
 public:
  static engine::Event<int, int>& OnPlayerOfflineCoinsUpdatedEvent();

  static std::string playerName();
  static void setPlayerName(const std::string& v);
  static int avatarIndex();
  static void setAvatarIndex(int v);
  static int coins();
  static void setCoins(int v);
  static int playerXP();
  static void setPlayerXP(int v);
  static int gamesPlayed();
  static void setGamesPlayed(int v);
  static int gamesWon();
  static void setGamesWon(int v);
  static int launchCount();
  static void setLaunchCount(int v);
  static bool didRate();
  static void setDidRate(bool v);
  static bool defaultLangSelected();
  static void setDefaultLangSelected(bool v);
  static std::string defaultSelectedLangCode();
  static void setDefaultSelectedLangCode(const std::string& v);
  static bool isSFXEnabled();
  static void setIsSFXEnabled(bool v);
  static bool isMusicEnabled();
  static void setIsMusicEnabled(bool v);
  static bool isLoggedIn();
  static void setIsLoggedIn(bool v);
  static LoginType loginType();
  static void setLoginType(LoginType v);

  // On the first launch of this preference set: every stored key goes, then sound and music on,
  // 1000 coins, the first avatar. Later launches change nothing.
  static void SetupGamePreferenceOnFirstLaunch();
  static constexpr const char* kFirstLaunchKey = "1";

  // The largest device balance: far beyond what play earns, every balance up to it fits the coin
  // boxes of the HUD and the menu, and a full pot on top of it is still an int. Kept balances stop here.
  static constexpr int kMaxCoins = 9'999'999;
  // The largest experience and game counts kept, for the same reasons.
  static constexpr int kMaxCount = 9'999'999;
  // What the profile's stored values must hold when the file is read: coins and counts from 0 to
  // the above, the stakes remembered per mode from 0 to the largest stake. Anything else there was
  // not written by the game and is refused as damage. The app sets them before it opens the file.
  static void declareSavedRanges(engine::Preferences& prefs);

  // Whether the offline coin event may be raised now; the backend manager answers.
  static bool (*offlineCoinsEventAllowed)();
};

const char* toString(LoginType t);

}  // namespace hearts
