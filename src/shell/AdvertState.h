#pragma once
// What the shell asks of the advert controller: whether a reward video or an interstitial is
// loaded, and playing them. The advert controller answers unless a test installs answers of its own.
#include <functional>

#include "promo/AdsManager.h"

namespace hearts {

class AdvertState {
 public:
  using RewardDone = std::function<void(bool completed, int reward)>;
  static inline std::function<bool()> rewardVideoReady = [] { return AdsManager::instance().rewardVideoReady(); };
  static inline std::function<bool()> hasInterstitial = [] { return AdsManager::instance().hasInterstitial(); };
  static inline std::function<void(RewardDone)> showRewardVideo = [](RewardDone done) {
    AdsManager::instance().ShowRewardVideo(std::move(done));
  };
  static inline std::function<void()> showInterstitial = [] { AdsManager::instance().ShowInterstitial(false); };
  static inline int interstitialsShown = 0;
  static void reset() {
    rewardVideoReady = [] { return AdsManager::instance().rewardVideoReady(); };
    hasInterstitial = [] { return AdsManager::instance().hasInterstitial(); };
    showRewardVideo = [](RewardDone done) { AdsManager::instance().ShowRewardVideo(std::move(done)); };
    showInterstitial = [] { AdsManager::instance().ShowInterstitial(false); };
    interstitialsShown = 0;
  }
};

}  // namespace hearts
