#pragma once
// The advert controller, process-wide: the banner at the bottom of the screen, the interstitial
// between games, the exit interstitial and the rewarded video that grants coins. Two networks
// serve it: the first (banners, interstitials, rewarded video) and a second video network
// (interstitial "video" and "rewardedVideo" only); the title data's admob priority says which is
// tried first. The screens decide when to ask; this decides what shows. On the desktop both
// networks serve the house adverts of assets/ads (HouseAdNetwork); the title data key
// "adcatalogueurl" points them at another catalogue.
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "promo/AdNetwork.h"
#include "ui/UIServices.h"

namespace hearts {

class AdsManager : public UIAdvertHost {
 public:
  // The title data key of the house advert catalogue's address (http or https).
  static constexpr const char* kCatalogueTitleKey = "adcatalogueurl";
  // The slots of the first network.
  static constexpr const char* kBannerSlot = "banner";
  static constexpr const char* kInterstitialSlot = "interstitial";
  static constexpr const char* kExitInterstitialSlot = "exitInterstitial";
  static constexpr const char* kRewardSlot = "rewardedVideo";
  // The second network's placements.
  static constexpr const char* kVideoPlacement = "video";
  static constexpr const char* kRewardedVideoPlacement = "rewardedVideo";
  // SDK events act on the main loop this long after they came.
  static constexpr double kHandlerDelay = 0.5;
  static constexpr double kFirstRewardCheck = 5;
  static constexpr double kRewardCheckInterval = 10;
  // Screens with a larger diagonal (inches) get the IAB banner.
  static constexpr float kLargeBannerDiagonal = 6.5f;

  static AdsManager& instance();
  // Makes this the interface's advert host; idempotent.
  static void Install();

  using RewardAdCallback = std::function<void(bool completed, int amount)>;
  // Whether a rewarded video can be shown now.
  static engine::Event<bool>& OnRewardAdLoadedEvent();

  // True at creation; false loads and shows nothing anywhere.
  bool adsEnabled = true;
  std::string androidBannerID, androidInterstitialID, androidExitInterstitialID, androidRewardID, androidNativeAdID;
  std::string iosBannerID, iosInterstitialID, iosRewardID, iosNativeAdID;
  bool showingBannerAd = false;
  bool rewardBasedEventHandlersSet = false;
  // The display's dots per inch; 0 asks the display (96 when it cannot say).
  float screenDpi = 0;

  void StartAdManager();
  void Init();
  void CheckForRewardAd();
  void RequestBanner();
  void RequestInterstitial();
  void RequestExitInterstitial();
  void RequestRewardBasedVideo();
  void RequestNativeAd();

  void ShowBanner() override;
  void HideBanner() override;
  void ShowNativeAd() override {}
  void HideNativeAd() override {}

  // `onlySecondNetwork` asks the second network alone.
  void ShowInterstitial(bool onlySecondNetwork);
  // The advert shown when the player leaves a table or the app.
  void ShowAndroidExitInterstitial();
  // Replaces any pending request; with no video to show it stays pending, unanswered.
  void ShowRewardVideo(RewardAdCallback callback);
  bool rewardVideoReady() const;
  // The between-games interstitial object exists (loaded or not).
  bool hasInterstitial() const;
  bool rewardRequestPending() const { return static_cast<bool>(rewardAdCallback_); }
  // What the panels last asked of the banner, whether or not one exists yet.
  bool bannerShowing() const { return bannerWanted_; }

  static BannerSize BannerSizeFor(float widthPixels, float heightPixels, float dpi);
  static float DiagonalInches(float widthPixels, float heightPixels, float dpi);

  // The first network and the second; made on first use from the catalogue the title data names.
  AdNetwork& admob();
  AdNetwork& videoNetwork();
  // Puts other networks in (tests); null ones are made again on next use.
  void setNetworks(std::unique_ptr<AdNetwork> first, std::unique_ptr<AdNetwork> second);
  // The catalogue the house networks read: the title data's, else the one in the assets.
  static std::string catalogueURL();
  void reset();

 private:
  int admobPriority() const;
  int rewardAdCoins() const;
  // The decoded id, or "" after logging why it cannot be used.
  std::string unitId(const std::string& stored, const char* what) const;
  void later(const std::string& name, std::function<void()> fn);
  void showAdmobRewardVideo();
  void showSecondNetworkRewardVideo();

  std::unique_ptr<AdNetwork> admob_, video_;
  bool bannerCreated_ = false;
  bool bannerWanted_ = true;
  bool rewardVideoObject_ = false;
  RewardAdCallback rewardAdCallback_;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace hearts
