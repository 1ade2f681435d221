#pragma once
// The advert controller, process-wide. For now it only keeps the banner and native-advert
// requests the interface makes (the house adverts come later); `Install` makes it the host the
// interface framework asks.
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

  bool bannerShowing() const { return bannerShowing_; }
  bool nativeAdShowing() const { return nativeShowing_; }
  int bannerRequests() const { return bannerRequests_; }
  void reset();

 private:
  bool bannerShowing_ = false;
  bool nativeShowing_ = false;
  int bannerRequests_ = 0;
};

}  // namespace hearts
