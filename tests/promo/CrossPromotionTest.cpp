// The menu's cross-promotion banner from the title data an operator sets through the real
// hearts-backend's admin surface, its picture served by the same backend's static files.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "ApiCaller.h"
#include "OnlineShellTest.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "promo/UIVarnoAdsPanel.h"
#include "ui/UIButton.h"
#include "ui/UIWindow.h"

using namespace hearts;

namespace {

// Handed to the backend through its environment and sent back in the X-SecretKey header; the two
// must agree for the title data to be accepted.
constexpr const char* kAdminKey = "cross-promotion-admin-key";

class CrossPromotion : public OnlineShellTest {
 protected:
  // The base set-up comes first, then the static files, then a backend of this test's own that
  // serves them and knows the admin key. `setTitleData` and `picture` both rely on that second
  // process, as they ask for its port or address when called.
  void SetUp() override {
    OnlineShellTest::SetUp();
    const std::string files = dir.file("static");
    std::filesystem::create_directories(files + "/promo");
    const char* assets = std::getenv("HEARTS_ASSETS");
    // `copy_file` throws when the picture is absent, so a missing asset fails the set-up and not a
    // later wait for the banner.
    std::filesystem::copy_file(std::filesystem::path(assets ? assets : "assets") / "promo" / "banner_spades_night.png",
                               files + "/promo/banner.png");
    // A file that exists but holds no image: the download itself succeeds, and the failure has to
    // come from reading the picture.
    std::ofstream(files + "/promo/notapicture.json") << R"({"banner":"soon"})";
    // Ends the process held so far before the next one starts; the assignment alone would start
    // the new one first.
    service.reset();
    service = std::make_unique<backendtest::BackendProcess>(
        std::vector<std::string>{"--data-dir", dir.file("service"), "--static-dir", files}, dir.path(),
        dir.file("service.log"), std::vector<std::string>{std::string("HEARTS_BACKEND_ADMIN_KEY=") + kAdminKey});
    UIServices::setLogSink([this](const std::string& l) { log.push_back(l); });
    // A returning guest on the fourteenth start: the banner's turn.
    PlayerPreference::setIsLoggedIn(true);
    PlayerPreference::setLoginType(LoginType::Guest);
    // 14 is a multiple of 7, the step at which the banner appears.
    PlayerPreference::setLaunchCount(14);
  }
  // The record travels as a text inside the request's JSON, so a value that is not JSON itself can
  // be stored unchanged. A failed ASSERT leaves only this helper; the calling test runs on, marked
  // as failed.
  void setTitleData(const std::string& value) {
    backendtest::ApiCaller api(service->port());
    backendtest::Reply r =
        api.raw("/Admin/SetTitleData", nlohmann::json{{"Key", "crosspromotiondata"}, {"Value", value}}.dump(),
                "application/json", {{"X-SecretKey", kAdminKey}});
    ASSERT_TRUE(r.ok()) << r.body.dump();
  }
  // The folder given as --static-dir answers under /files, so promo/banner.png there is
  // /files/promo/banner.png here.
  std::string picture(const std::string& name) const { return base() + "/files/promo/" + name; }
  // The menu after the login, and the time the banner check and its download take.
  IntroScreenUIController* toMenu() {
    IntroScreenUIController* c = startIntro([this] {
      UIServices::setLogSink([this](const std::string& l) { log.push_back(l); });
      engine::Platform::setHeadless(true);  // an address is remembered, no browser started
    });
    EXPECT_TRUE(runUntilReal([] { return inMenu(); }));
    return c;
  }
  // A window the controller does not have counts as not shown.
  bool bannerShown(IntroScreenUIController* c) const {
    UIWindow* w = c->GetWindow(UIWindows::VarnoAdsWindow);
    return w && w->IsActive();
  }
  bool logged(const std::string& text) const {
    for (auto& l : log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> log;
};

TEST_F(CrossPromotion, TheBannerShowsAndItsButtonOpensTheStoreAddress) {
  setTitleData(nlohmann::json{
      {"appurl", "https://apps.example.org/get/spades_night"}, {"picurl", picture("banner.png")}, {"showad", true}}
                   .dump());
  IntroScreenUIController* c = toMenu();
  // Waiting for `tweeningUI` to clear as well means the size check and the tap come after the
  // window's movement has ended.
  ASSERT_TRUE(runUntilReal([&] { return bannerShown(c) && !Game::tweeningUI; })) << "one second after the set-up";
  ASSERT_NE(c->adBannerImage, nullptr);
  auto tex = c->adBannerImage->texture();
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 860);
  EXPECT_EQ(c->adBannerImage->node()->rect().sizeDelta.x, 860.f) << "shown whole, as wide as its frame";
  tap(c->checkOutButton->node());
  run(0.6);
  EXPECT_EQ(engine::Platform::lastOpenedUrl(), "https://apps.example.org/get/spades_night");
  EXPECT_FALSE(bannerShown(c)) << "the menu's button hides the window";
}

// Each case overwrites the same title data key and goes through a whole start to the menu. Records
// that merely decline the banner expect no particular log line, while damaged ones must name their
// fault.
TEST_F(CrossPromotion, NoBannerWhenTheRecordSaysNoIsDamagedOrItsPictureIsNone) {
  struct Case {
    const char* what;
    std::string value;
    const char* logLine;  // nullptr: nothing to say
  } cases[] = {
      {"showad false",
       nlohmann::json{{"appurl", "https://apps.example.org/a"}, {"picurl", picture("banner.png")}, {"showad", false}}
           .dump(),
       nullptr},
      {"showad missing",
       nlohmann::json{{"appurl", "https://apps.example.org/a"}, {"picurl", picture("banner.png")}}.dump(), nullptr},
      {"not JSON", "{appurl: https://apps.example.org/a", "\"crosspromotiondata\" is damaged (it is not JSON)"},
      {"showad of the wrong type", R"({"appurl":"https://apps.example.org/a","picurl":"x","showad":"yes"})",
       "(\"showad\" is not true or false)"},
      {"an address of the wrong type", R"({"appurl":7,"showad":true})", "(\"appurl\" is not a text)"},
      {"a picture that is none",
       nlohmann::json{
           {"appurl", "https://apps.example.org/a"}, {"picurl", picture("notapicture.json")}, {"showad", true}}
           .dump(),
       "did not load: the answer is not a picture"},
      {"a picture that is not there",
       nlohmann::json{{"appurl", "https://apps.example.org/a"}, {"picurl", picture("gone.png")}, {"showad", true}}
           .dump(),
       "did not load: status 404"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    setTitleData(k.value);
    // Without this, a line logged by an earlier case could end the wait and satisfy the check for
    // this one.
    log.clear();
    IntroScreenUIController* c = toMenu();
    // The check runs a second after the set-up; the picture, when there is one, comes from loopback.
    runUntilReal([&] { return bannerShown(c) || (k.logLine && logged(k.logLine)); }, 3);
    // The wait above ends as soon as the expected line is logged, so this extra time catches a
    // banner that would still open after it. Cases without a line use up the full 3 seconds first.
    run(1.5);
    EXPECT_FALSE(bannerShown(c));
    if (k.logLine) {
      EXPECT_TRUE(logged(k.logLine));
    }
    // Drops this case's menu so that the next `toMenu` begins from a fresh intro; `c` is not used
    // past this point.
    engine::Scenes::reset();
  }
}

// The record allows the banner and its picture exists, so only the start count can hold it back:
// 15 leaves 1 when divided by 7.
TEST_F(CrossPromotion, OnlyEverySeventhStartShowsIt) {
  setTitleData(
      nlohmann::json{{"appurl", "https://apps.example.org/a"}, {"picurl", picture("banner.png")}, {"showad", true}}
          .dump());
  PlayerPreference::setLaunchCount(15);
  IntroScreenUIController* c = toMenu();
  // Expected to run out its 3 seconds; it returns early only if the banner does appear, and the
  // check below then fails.
  runUntilReal([&] { return bannerShown(c); }, 3);
  EXPECT_FALSE(bannerShown(c));
}

}  // namespace
