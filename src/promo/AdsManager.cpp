#include "promo/AdsManager.h"

namespace hearts {

AdsManager& AdsManager::instance() {
  static AdsManager m;
  return m;
}

void AdsManager::Install() { UIServices::setAdverts(&instance()); }

void AdsManager::ShowBanner() {
  bannerShowing_ = true;
  ++bannerRequests_;
}

void AdsManager::HideBanner() {
  bannerShowing_ = false;
  ++bannerRequests_;
}

void AdsManager::ShowNativeAd() { nativeShowing_ = true; }
void AdsManager::HideNativeAd() { nativeShowing_ = false; }

engine::Event<bool>& AdsManager::OnRewardAdLoadedEvent() {
  static engine::Event<bool> e;
  return e;
}

void AdsManager::ShowInterstitial(bool) { ++interstitialRequests_; }

void AdsManager::ShowRewardVideo(RewardAdCallback callback) {
  rewardAdCallback_ = std::move(callback);
  if (!rewardVideoLoaded_) OnRewardAdLoadedEvent().raise(false);
}

void AdsManager::setRewardVideoLoaded(bool loaded) {
  rewardVideoLoaded_ = loaded;
  OnRewardAdLoadedEvent().raise(loaded);
}

void AdsManager::onRewardVideoResult(bool completed, int amount) {
  // The request is cleared before the answer runs: the answer may ask for the next video.
  RewardAdCallback cb = std::move(rewardAdCallback_);
  rewardAdCallback_ = nullptr;
  if (cb) cb(completed, completed ? amount : 0);
}

void AdsManager::reset() { *this = AdsManager(); }

}  // namespace hearts
