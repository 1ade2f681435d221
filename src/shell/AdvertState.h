#pragma once
// What the shell asks of the advert controller: whether a reward video or an interstitial is
// loaded, and playing them. Until the house adverts exist nothing is ever loaded; tests and the
// advert work install real answers here.
#include <functional>

namespace hearts {

class AdvertState {
 public:
  using RewardDone = std::function<void(bool completed, int reward)>;
  static inline std::function<bool()> rewardVideoReady = [] { return false; };
  static inline std::function<bool()> hasInterstitial = [] { return false; };
  static inline std::function<void(RewardDone)> showRewardVideo = [](RewardDone) {};
  static inline std::function<void()> showInterstitial = [] {};
  static inline int interstitialsShown = 0;
  static void reset() {
    rewardVideoReady = [] { return false; };
    hasInterstitial = [] { return false; };
    showRewardVideo = [](RewardDone) {};
    showInterstitial = [] {};
    interstitialsShown = 0;
  }
};

}  // namespace hearts
