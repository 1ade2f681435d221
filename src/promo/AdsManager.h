#pragma once
// The advert controller, process-wide. For now it only keeps the banner and native-advert
// requests the interface makes (the house adverts come later): no network has loaded anything,
// so no interstitial shows and no rewarded video is ready. `Install` makes it the host the
// interface framework asks.
#include <functional>

#include "engine/Event.h"
#include "ui/UIServices.h"

namespace hearts {

class AdsManager : public UIAdvertHost {
 public:
  static AdsManager& instance();
  // Makes this the interface's advert host; idempotent.
  static void Install();

  void ShowBanner() override;
  void HideBanner() override;
  void ShowNativeAd() override;
  void HideNativeAd() override;

  // `completed` with the coins earned; at most one request waits for an answer.
  using RewardAdCallback = std::function<void(bool completed, int amount)>;
  // Whether a rewarded video can be shown now.
  static engine::Event<bool>& OnRewardAdLoadedEvent();

  // `onlySecondNetwork` restricts the choice of network; with nothing loaded nothing shows.
  void ShowInterstitial(bool onlySecondNetwork);
  // The advert shown when the player leaves a table or the app.
  void ShowAndroidExitInterstitial() { ++interstitialRequests_; }
  // Replaces any pending request; with no video loaded the request stays pending unanswered.
  void ShowRewardVideo(RewardAdCallback callback);
  bool rewardVideoReady() const { return rewardVideoLoaded_; }
  // What an advert network reports: a video loaded or gone, and how a shown one ended.
  void setRewardVideoLoaded(bool loaded);
  void onRewardVideoResult(bool completed, int amount);
  bool rewardRequestPending() const { return static_cast<bool>(rewardAdCallback_); }
  int interstitialRequests() const { return interstitialRequests_; }

  bool bannerShowing() const { return bannerShowing_; }
  bool nativeAdShowing() const { return nativeShowing_; }
  int bannerRequests() const { return bannerRequests_; }
  void reset();

 private:
  bool bannerShowing_ = false;
  bool nativeShowing_ = false;
  int bannerRequests_ = 0;
  int interstitialRequests_ = 0;
  bool rewardVideoLoaded_ = false;
  RewardAdCallback rewardAdCallback_;
};

}  // namespace hearts
