// The advert controller's choices over the real house networks: which network shows, when the
// reward is paid, and that a disabled controller shows nothing anywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>

#include "AdsFixture.h"
#include "engine/App.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "ui/GameSkinData.h"
#include "ui/UIServices.h"

using namespace hearts;

namespace {

struct Choice {
  const char* name;
  int priority;
  const char* failing;  // networks that fail to load
  bool onlySecond;
  const char* shown;  // "admob", "video" or ""
};

class InterstitialChoice : public AdsFixture, public ::testing::WithParamInterface<Choice> {};

TEST_P(InterstitialChoice, ShowsFromTheNetworkTheRulesPick) {
  const Choice& c = GetParam();
  failing(c.failing);
  PlayFabManager::instance().title.admobPriority = c.priority;
  start();
  ads().ShowInterstitial(c.onlySecond);
  EXPECT_EQ(showing(), c.shown);
  EXPECT_EQ(fullScreen(), std::string(c.shown) != "");
}

INSTANTIATE_TEST_SUITE_P(Rules, InterstitialChoice,
                         ::testing::Values(Choice{"NoTitleDataFirstNetwork", -1, "", false, "admob"},
                                           Choice{"NoTitleDataFallsToSecond", -1, "admob", false, "video"},
                                           Choice{"PriorityOneFirstNetwork", 1, "", false, "admob"},
                                           Choice{"PriorityOneFallsToSecond", 1, "admob", false, "video"},
                                           Choice{"PriorityZeroBothReadySecond", 0, "", false, "video"},
                                           Choice{"PriorityZeroFallsToFirst", 0, "video", false, "admob"},
                                           Choice{"OnlySecondShowsSecond", 1, "", true, "video"},
                                           Choice{"OnlySecondNeverFirst", 1, "video", true, ""},
                                           Choice{"NothingLoadedNothingShown", -1, "all", false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

class RewardChoice : public AdsFixture, public ::testing::WithParamInterface<Choice> {};

TEST_P(RewardChoice, PlaysFromTheNetworkTheRulesPick) {
  const Choice& c = GetParam();
  failing(c.failing);
  PlayFabManager::instance().title.admobPriority = c.priority;
  start();
  std::vector<bool> loaded;
  auto sub = AdsManager::OnRewardAdLoadedEvent().subscribe([&](bool ok) { loaded.push_back(ok); });
  EXPECT_EQ(ads().rewardVideoReady(), std::string(c.shown) != "");
  int answers = 0;
  ads().ShowRewardVideo([&](bool, int) { ++answers; });
  EXPECT_EQ(showing(), c.shown);
  if (std::string(c.shown).empty()) {
    // Nothing to play: the screens hear so, and the request waits unanswered.
    EXPECT_EQ(loaded, std::vector<bool>{false});
    EXPECT_TRUE(ads().rewardRequestPending());
    run(2);
    EXPECT_EQ(answers, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, RewardChoice,
                         ::testing::Values(Choice{"NoTitleDataFirstNetwork", -1, "", false, "admob"},
                                           Choice{"NoTitleDataFallsToSecond", -1, "admob", false, "video"},
                                           Choice{"PriorityOneFirstNetwork", 1, "", false, "admob"},
                                           Choice{"PriorityZeroBothReadySecond", 0, "", false, "video"},
                                           Choice{"PriorityZeroFallsToFirst", 0, "video", false, "admob"},
                                           Choice{"NothingLoaded", -1, "all", false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

using Answers = std::vector<std::pair<bool, int>>;

class RewardPayment : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    coins = GameSkinData::currentGameData().rewardAdCoins;
  }
  // Plays the first network's clip; the answers land in `answers`.
  void play() {
    start();
    ads().ShowRewardVideo([this](bool ok, int amount) { answers.emplace_back(ok, amount); });
    ASSERT_EQ(showing(), "admob");
    ASSERT_TRUE(overlay()->clipShowing());
  }
  static void watchToEnd() { run(overlay()->clipRemaining() + 0.05); }
  Answers answers;
  int coins = 0;
};

TEST_F(RewardPayment, AClipWatchedToItsEndPaysOnceHalfASecondLater) {
  play();
  watchToEnd();
  EXPECT_TRUE(answers.empty());  // the reward waits its half second on the main loop
  run(0.3);
  EXPECT_TRUE(answers.empty());
  run(0.3);
  EXPECT_EQ(answers, (Answers{{true, coins}}));
  // The close that follows answers nothing more, and the next clip is loaded.
  closeAdvert();
  run(1);
  settle();
  EXPECT_EQ(answers, (Answers{{true, coins}}));
  EXPECT_TRUE(ads().admob().IsLoaded(AdsManager::kRewardSlot));
}

TEST_F(RewardPayment, ClosedAtOnceAfterItsEndStillPaysOnlyTheReward) {
  play();
  watchToEnd();
  closeAdvert();  // the reward and the close both wait their half second
  run(1);
  EXPECT_EQ(answers, (Answers{{true, coins}}));
}

TEST_F(RewardPayment, AClipClosedEarlyPaysNothing) {
  play();
  run(3);
  closeAdvert();
  run(0.3);
  EXPECT_TRUE(answers.empty());
  run(0.3);
  EXPECT_EQ(answers, (Answers{{false, 0}}));
  run(20);
  EXPECT_EQ(answers, (Answers{{false, 0}}));
}

TEST_F(RewardPayment, TwoRequestsInARowAnswerOnlyTheSecond) {
  start();
  int first = 0;
  ads().ShowRewardVideo([&](bool, int) { ++first; });
  ads().ShowRewardVideo([this](bool ok, int amount) { answers.emplace_back(ok, amount); });
  watchToEnd();
  closeAdvert();
  run(1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(answers, (Answers{{true, coins}}));
}

TEST_F(RewardPayment, TheSecondNetworkPaysAtTheCloseOfAWatchedClipAndNothingForASkippedOne) {
  failing("admob");
  start();
  ads().ShowRewardVideo([this](bool ok, int amount) { answers.emplace_back(ok, amount); });
  ASSERT_EQ(showing(), "video");
  watchToEnd();
  closeAdvert();
  EXPECT_EQ(answers, (Answers{{true, coins}}));
  settle();  // the network loads its placement again by itself
  ads().ShowRewardVideo([this](bool ok, int amount) { answers.emplace_back(ok, amount); });
  ASSERT_EQ(showing(), "video");
  run(2);
  closeAdvert();
  EXPECT_EQ(answers, (Answers{{true, coins}, {false, 0}}));
}

TEST_F(AdsFixture, WithoutTheFirstNetworksVideoObjectNothingIsReadyEvenWhenTheSecondIs) {
  // No rewarded unit id: the first network never makes its video object.
  ads().Init();
  ads().androidRewardID = "";
  ads().RequestRewardBasedVideo();
  settle();
  EXPECT_TRUE(ads().videoNetwork().IsLoaded(AdsManager::kRewardedVideoPlacement));
  EXPECT_FALSE(ads().rewardVideoReady());
}

// 5 s after the start, then every 10 s, the screens hear whether a video is ready.
TEST_F(AdsFixture, TheRewardCheckRunsFiveSecondsAfterTheStartThenEveryTen) {
  std::vector<double> checks;
  start();
  double started = engine::Time::time();
  auto sub = AdsManager::OnRewardAdLoadedEvent().subscribe(
      [&](bool ready) { checks.push_back(ready ? engine::Time::time() - started : -1); });
  run(26);
  ASSERT_EQ(checks.size(), 3u);
  EXPECT_NEAR(checks[0], 5, 0.05);
  EXPECT_NEAR(checks[1], 15, 0.05);
  EXPECT_NEAR(checks[2], 25, 0.05);
}

TEST_F(AdsFixture, TheBetweenGamesInterstitialIsReplacedAfterItsCloseButTheExitOneIsNot) {
  start();
  ads().ShowInterstitial(false);
  ASSERT_EQ(showing(), "admob");
  closeAdvert();
  settle();
  EXPECT_TRUE(ads().admob().IsLoaded(AdsManager::kInterstitialSlot));
  ads().ShowAndroidExitInterstitial();
  EXPECT_TRUE(ads().admob().IsShowing(AdsManager::kExitInterstitialSlot));
  closeAdvert();
  settle();
  EXPECT_FALSE(ads().admob().IsLoaded(AdsManager::kExitInterstitialSlot));
  // A later exit falls through to the second network until the next start.
  ads().ShowAndroidExitInterstitial();
  EXPECT_EQ(showing(), "video");
  closeAdvert();
  start();
  EXPECT_TRUE(ads().admob().IsLoaded(AdsManager::kExitInterstitialSlot));
}

TEST_F(AdsFixture, DisabledAdvertsLoadAndShowNothingAnywhere) {
  ads().adsEnabled = false;
  ads().StartAdManager();
  EXPECT_EQ(engine::WebRequests::instance().pending(), 0u);
  settle();
  int answers = 0;
  ads().ShowBanner();
  ads().ShowInterstitial(false);
  ads().ShowInterstitial(true);
  ads().ShowAndroidExitInterstitial();
  ads().ShowRewardVideo([&](bool, int) { ++answers; });
  run(30);
  EXPECT_FALSE(ads().rewardVideoReady());
  EXPECT_FALSE(ads().hasInterstitial());
  EXPECT_FALSE(ads().showingBannerAd);
  EXPECT_EQ(overlay(), nullptr);  // not even the layer adverts would be drawn on
  EXPECT_EQ(answers, 0);
}

TEST_F(AdsFixture, TheBannerIsMadeOnceAndFollowsTheScreensRequests) {
  start();
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(ads().showingBannerAd);
  EXPECT_TRUE(ads().admob().IsShowing(AdsManager::kBannerSlot));
  ads().HideBanner();
  EXPECT_FALSE(ads().admob().IsShowing(AdsManager::kBannerSlot));
  EXPECT_FALSE(ads().showingBannerAd);
  start();  // a second start makes no second banner
  EXPECT_FALSE(ads().admob().IsShowing(AdsManager::kBannerSlot));
  ads().ShowBanner();
  EXPECT_TRUE(ads().admob().IsShowing(AdsManager::kBannerSlot));
}

struct Screen {
  const char* name;
  float width, height, dpi;
  BannerSize size;
};

class BannerSizing : public AdsFixture, public ::testing::WithParamInterface<Screen> {};

TEST_P(BannerSizing, TheDiagonalChoosesTheSize) {
  const Screen& s = GetParam();
  EXPECT_EQ(AdsManager::BannerSizeFor(s.width, s.height, s.dpi), s.size);
}

INSTANTIATE_TEST_SUITE_P(Screens, BannerSizing,
                         ::testing::Values(Screen{"SevenInchTablet", 840, 1120, 200, BannerSize::IABBanner},
                                           Screen{"SixAndAHalfInchPhone", 780, 1040, 200, BannerSize::Banner},
                                           Screen{"SmallPhone", 720, 1280, 320, BannerSize::Banner},
                                           Screen{"DesktopWindow", 1280, 720, 96, BannerSize::IABBanner}),
                         [](const auto& info) { return std::string(info.param.name); });

// The strip drawn at the bottom of the screen has the size the diagonal chose.
TEST_F(AdsFixture, TheBannerStripOnScreenHasTheChosenSize) {
  engine::Vec2 screen = engine::App::screenSize();
  float diagonalPixels = std::sqrt(screen.x * screen.x + screen.y * screen.y);
  for (auto [inches, size] : {std::pair{7.f, BannerSize::IABBanner}, std::pair{6.5f, BannerSize::Banner}}) {
    ads().reset();
    frames(1);  // the last strip goes at the end of the frame
    // A hair more dots per inch than the exact quotient, so the rounding lands on the stated diagonal.
    ads().screenDpi = diagonalPixels / inches * 1.0001f;
    start();
    ASSERT_NE(overlay(), nullptr);
    engine::Node* strip = overlay()->node()->findDeep("Banner_admob.banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->rect().sizeDelta.x, HouseAdOverlay::bannerSize(size).x) << inches;
  }
}

}  // namespace
