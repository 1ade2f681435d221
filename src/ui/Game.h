#pragma once
// Process-wide interface state shared by every scene: the current UI state and the one before,
// the transition lock, the panels last asked to show, text look-up, and the skin switches.
#include <memory>
#include <string>

#include "engine/Event.h"
#include "ui/LKeys.h"
#include "ui/UIScreens.h"

namespace hearts {

class UIScreen;
class UIWindow;

class Game {
 public:
  static inline UIScreens uiScreen = UIScreens::SplashScreen;
  static inline UIScreens prevUIScreen = UIScreens::SplashScreen;
  // One lock for every screen and window of the process: while set, show and close requests are
  // dropped together with their callbacks.
  static inline bool tweeningUI = false;

  // Kept across scene loads; a panel that was destroyed with its scene reads as none.
  static UIScreen* activeScreen();
  static UIWindow* activeWindow();
  static void setActiveScreen(UIScreen* screen);
  static void setActiveWindow(UIWindow* window);

  static engine::Event<UIScreens>& onUIStateChangedEvent();
  // A chat line reached this device (its own lines too): the sender's backend id and the payload.
  static engine::Event<const std::string&, const std::string&>& onMessageRecievedEvent();
  static void SetUIState(UIScreens state);

  // The backend's names: the coins' currency code and the player's user-data keys.
  static constexpr const char* CURRENCY_COINS = "CN";
  static constexpr const char* PLAYERDATA_PLAYERXP = "playerXP";
  static constexpr const char* PLAYERDATA_GAMESPLAYEDCOUNT = "gamesPlayed";
  static constexpr const char* PLAYERDATA_GAMESWONCOUNT = "gamesWon";
  static constexpr const char* PLAYERDATA_FACEBOOKID = "facebookID";
  static constexpr const char* PLAYERDATA_ACHIEVEMENTS = "achievements";
  static constexpr const char* HIGHSCORELEADERBOARD = "HighScoreLeaderboard";
  static constexpr const char* WEEKLYLEADERBOARD = "WeeklyLeaderboard";

  static bool isConnectedToInternet();
  static std::string GetLocTxt(LKeys key);

  // The return reminder was scheduled in this run; the tap that may have started the run was checked.
  static inline bool didInitializeNotification = false;
  static inline bool didCheckForNotification = false;

  static inline bool useGameSkinCleaner = false;
  static inline bool modifyUIWhilePlaying = false;
  static bool isPortrait();

  // Back to a fresh process (tests).
  static void reset();

 private:
  static inline UIScreen* activeScreen_ = nullptr;
  static inline std::weak_ptr<void> activeScreenLife_;
  static inline UIWindow* activeWindow_ = nullptr;
  static inline std::weak_ptr<void> activeWindowLife_;
};

}  // namespace hearts
