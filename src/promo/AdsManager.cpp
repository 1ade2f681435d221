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

void AdsManager::reset() { *this = AdsManager(); }

}  // namespace hearts
