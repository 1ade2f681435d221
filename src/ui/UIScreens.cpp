/*
 * Turns screen and window values into names by using the enum value as an index into a fixed
 * table. The returned strings are literals, so they stay valid and must not be freed.
 */
#include "ui/UIScreens.h"

#include <iterator>

namespace hearts {

const char* toString(UIScreens s) {
  // The order must follow UIScreens value for value, as nothing checks one against the other.
  static const char* names[] = {"SplashScreen", "LoginScreen",    "MainMenuScreen", "SettingsScreen",
                                "PauseScreen",  "GameplayScreen", "GameOverScreen"};
  auto i = static_cast<int>(s);
  // The limit is written by hand: an eighth screen needs both a name and a higher limit, or it
  // comes out as "Unknown".
  return i >= 0 && i < 7 ? names[i] : "Unknown";
}

const char* toString(UIWindows w) {
  static const char* names[] = {"GuestLoginWindow",
                                "StoreWindow",
                                "ProfileWindow",
                                "AchievementsWindow",
                                "LeaderboardWindow",
                                "UpdateProfileWindow",
                                "InviteFacebookFriendsWindow",
                                "FriendsWindow",
                                "HowToPlayWindow",
                                "DailyRewardWindow",
                                "GameRulesWindow",
                                "MoreGamesWindow",
                                "ChatWindow",
                                "TitleNewsWindow",
                                "VarnoAdsWindow",
                                "GameModeSelWindow",
                                "PlayWithFrndsWindow",
                                "BetSelectionWindow",
                                "ScoreSheetWindow",
                                "TermsWindow"};
  auto i = static_cast<int>(w);
  // Here the limit follows the table. Its 20 names serve 0 to 19, so TermsWindow (19) is the last
  // and 20 gives "Unknown".
  return i >= 0 && i < static_cast<int>(std::size(names)) ? names[i] : "Unknown";
}

}  // namespace hearts
