// The real table's new game from the result screen: the reloaded table opens with the
// between-games interstitial of the house adverts, which is replaced once it has been closed.
#include <gtest/gtest.h>

#include "HudFixture.h"
#include "engine/WebRequests.h"
#include "promo/AdsManager.h"
#include "promo/HouseAdOverlay.h"

using namespace hearts;

namespace {

class NextMatchAdvert : public HudFixture {
 protected:
  static void settle() {
    for (int i = 0; i < 20 && engine::WebRequests::instance().pending() > 0; ++i) {
      engine::WebRequests::instance().drain(5);
      frames(2);
    }
  }
};

TEST_F(NextMatchAdvert, TheReloadedTableOpensWithTheInterstitial) {
  open(4, 7);
  AdsManager& ads = AdsManager::instance();
  ads.StartAdManager();  // as the menu did on the way to the table
  settle();
  ASSERT_TRUE(ads.admob().IsLoaded(AdsManager::kInterstitialSlot));
  std::weak_ptr<void> before = game()->lifeToken();
  hud()->RetryGame();  // the result screen's new game: the table reloads a second later
  run(0.9);
  EXPECT_FALSE(ads.admob().IsShowing(AdsManager::kInterstitialSlot));
  run(0.3);
  ASSERT_TRUE(engine::Scenes::isLoaded("GameScene"));
  EXPECT_TRUE(before.expired()) << "a new table, not the old one";
  EXPECT_TRUE(ads.admob().IsShowing(AdsManager::kInterstitialSlot));
  HouseAdOverlay* overlay = HouseAdOverlay::current();
  ASSERT_TRUE(overlay && overlay->fullScreenShowing());
  overlay->closeFullScreen();
  settle();
  EXPECT_TRUE(ads.admob().IsLoaded(AdsManager::kInterstitialSlot));  // ready for the match after
}

}  // namespace
