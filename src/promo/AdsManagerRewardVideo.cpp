// The rewarded video: loading it, choosing the network that shows it, and paying its reward to
// the one pending request.
#include "promo/AdsManager.h"
#include "ui/UIServices.h"

namespace hearts {

// Each outcome of the load reaches the screens through the event, a failure as false. With adverts
// off or no usable id it returns without raising anything.
void AdsManager::RequestRewardBasedVideo() {
  if (!adsEnabled) return;
  std::string id = unitId(androidRewardID, "rewarded video");
  if (id.empty()) return;
  // The network's one rewarded-video object exists from the first request on.
  rewardVideoObject_ = true;
  rewardBasedEventHandlersSet = true;
  // The callback keeps only a weak reference, so an answer that comes after life_ is replaced or
  // destroyed is dropped.
  std::weak_ptr<char> alive = life_;
  admob().Load(kRewardSlot, AdFormat::RewardedVideo, id, [alive](bool ok, const std::string& error) {
    if (alive.expired()) return;
    if (!ok) UIServices::log("AdsManager: the rewarded video failed to load: " + error);
    OnRewardAdLoadedEvent().raise(ok);
  });
}

bool AdsManager::rewardVideoReady() const {
  // Reads admob_ and video_ directly, so asking creates no network. Until the first request has
  // been made the answer is false, even if the second network has a video.
  if (!adsEnabled || !rewardVideoObject_ || !admob_) return false;
  return admob_->IsLoaded(kRewardSlot) || (video_ && video_->IsLoaded(kRewardedVideoPlacement));
}

void AdsManager::ShowRewardVideo(RewardAdCallback callback) {
  if (!adsEnabled) return;
  rewardAdCallback_ = std::move(callback);
  bool firstLoaded = admob().IsLoaded(kRewardSlot);
  bool secondReady = videoNetwork().IsLoaded(kRewardedVideoPlacement);
  // The priority matters only when its network has a video: with priority 0 and only the first
  // network loaded, the third branch still shows the first.
  int priority = admobPriority();
  if (priority == 1 && firstLoaded)
    showAdmobRewardVideo();
  else if (priority == 0 && secondReady)
    showSecondNetworkRewardVideo();
  else if (firstLoaded)
    showAdmobRewardVideo();
  else if (secondReady)
    showSecondNetworkRewardVideo();
  else
    OnRewardAdLoadedEvent().raise(false);
}

void AdsManager::showAdmobRewardVideo() {
  std::weak_ptr<char> alive = life_;
  AdShowHandlers h;
  h.rewarded = [this, alive] {
    if (alive.expired()) return;
    later("RewardedVideoRewarded", [this] {
      if (!rewardAdCallback_) return;
      // The request is emptied before the call, so the closing that follows finds nothing to
      // answer and the callback may ask again.
      RewardAdCallback cb = std::move(rewardAdCallback_);
      rewardAdCallback_ = nullptr;
      cb(true, rewardAdCoins());
    });
  };
  h.closed = [this, alive](AdShowResult) {
    if (alive.expired()) return;
    later("RewardedVideoClosed", [this] {
      // Still pending here means no reward was handled first, so the answer is false with 0 coins.
      if (rewardAdCallback_) {
        RewardAdCallback cb = std::move(rewardAdCallback_);
        rewardAdCallback_ = nullptr;
        cb(false, 0);
      }
      RequestRewardBasedVideo();
    });
  };
  admob().Show(kRewardSlot, std::move(h));
}

void AdsManager::showSecondNetworkRewardVideo() {
  std::weak_ptr<char> alive = life_;
  AdShowHandlers h;
  // One closing event carries the result, so it answers at once: Finished pays, Skipped and Failed
  // give 0.
  h.closed = [this, alive](AdShowResult result) {
    if (alive.expired()) return;
    if (result == AdShowResult::Failed) UIServices::log("AdsManager: the second network's rewarded video failed");
    // The request is cleared before the answer runs: the answer may ask for the next video.
    RewardAdCallback cb = std::move(rewardAdCallback_);
    rewardAdCallback_ = nullptr;
    if (!cb) return;
    if (result == AdShowResult::Finished)
      cb(true, rewardAdCoins());
    else
      cb(false, 0);
  };
  videoNetwork().Show(kRewardedVideoPlacement, std::move(h));
}

}  // namespace hearts
