#pragma once
// The app's persistent manager: the first-launch preferences and the launch count at process
// start, the intro controller of the moment, and what the shell remembers for the whole run.
#include <string>

namespace hearts {

class IntroScreenUIController;

class GameManager {
 public:
  // Once per process, before the first scene: first-launch defaults, then one more launch.
  static void OnAppStart();

  static inline IntroScreenUIController* introController = nullptr;
  // The main menu was reached in this run: coming back from a table skips the splash.
  static inline bool menuReachedThisRun = false;
  // Launch extras shown at most once per run.
  static inline bool didShowRateUsDialog = false;
  static inline bool showedInterstitialAdOnlaunch = false;
  // Title-data settings of the launch interstitial; the backend fills them in once it exists.
  static inline bool showInterstitialOnLaunch = false;
  static inline int interstitialLaunchFrequncy = 1;
  // What the backend hands over for the cross-promotion banner (empty: none).
  static inline std::string crossPromotionDataJSON;

  static void reset();
};

}  // namespace hearts
