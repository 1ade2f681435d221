/*
 * Stateless checks: the caller keeps the launch count and the flags and passes them in.
 */
#include "shell/LaunchRules.h"

namespace hearts {

bool LaunchRules::LaunchInterstitialDue(int launchCount, bool showOnLaunch, int frequency, bool alreadyShownThisRun) {
  // The frequency test has to precede the modulo below, which cannot divide by 0. With a frequency
  // of 3, launches 3, 6 and 9 qualify.
  if (alreadyShownThisRun || !showOnLaunch || launchCount <= 1 || frequency < 1) return false;
  return launchCount % frequency == 0;
}

bool LaunchRules::RatingRequestDue(int launchCount, bool reachable, bool didRate, bool askedThisRun) {
  return launchCount >= 2 && launchCount % 5 == 0 && reachable && !didRate && !askedThisRun;
}

bool LaunchRules::CrossPromotionDue(int launchCount, bool reachable) {
  return launchCount >= 2 && launchCount % 7 == 0 && reachable;
}

}  // namespace hearts
