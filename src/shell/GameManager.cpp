/*
 * Counts a launch after the first-launch preferences are set up, and on request puts the values
 * remembered for the run back to their defaults.
 */
#include "shell/GameManager.h"

#include "backend/PlayerPreference.h"

namespace hearts {

void GameManager::OnAppStart() {
  PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  PlayerPreference::setLaunchCount(PlayerPreference::launchCount() + 1);
}

void GameManager::reset() {
  introController = nullptr;
  menuReachedThisRun = false;
  didShowRateUsDialog = false;
  showedInterstitialAdOnlaunch = false;
  showInterstitialOnLaunch = false;
  interstitialLaunchFrequncy = 1;
  crossPromotionDataJSON = "";
}

}  // namespace hearts
