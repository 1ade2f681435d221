#pragma once
// Which launch-time extras a run may show, by the persistent launch count: the launch
// interstitial, the store rating request and the cross-promotion banner.
namespace hearts {

class LaunchRules {
 public:
  // A frequency below 1 (title data of 0 or not a number) shows no launch interstitial.
  static bool LaunchInterstitialDue(int launchCount, bool showOnLaunch, int frequency, bool alreadyShownThisRun);
  static bool RatingRequestDue(int launchCount, bool reachable, bool didRate, bool askedThisRun);
  static bool CrossPromotionDue(int launchCount, bool reachable);
};

}  // namespace hearts
