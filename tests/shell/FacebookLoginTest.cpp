// The online build's Facebook way in against the real hearts-backend on loopback, with the dialog
// page followed by an HTTP client where a person would use the browser: the login from the login
// screen, the login that is cancelled, and a guest linking an identity from the profile window.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>

#include "ApiCaller.h"
#include "FacebookDialogBrowser.h"
#include "OnlineShellTest.h"
#include "backend/DesktopFacebookSdk.h"
#include "engine/Label.h"
#include "ui/DialogBox.h"
#include "ui/UIButton.h"

using namespace hearts;
using backendtest::FacebookDialogBrowser;

namespace {

const char* kAlexToken = "local-test-token-alex-0001";
const char* kSamToken = "local-test-token-sam-0002";

// The dialog shows its title in capitals.
std::string upper(std::string text) {
  // The cast to unsigned char matters: std::toupper has undefined behaviour for a negative char
  // other than EOF, which a byte of accented text can be.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

// One login event as it was raised, with the error's message copied out of the pointer. A null
// error is kept as "(null)", so that it can be told from an error that came with its own message.
struct LoginSeen {
  bool success;
  LoginType type;
  bool newAccount;
  std::string message;
};

// Drives the sign-in from the scene's side and records what comes out: the login and setup events,
// the log lines and each call for a browser. seen, setup and logLines run on from one start() to
// the next, so a test that starts twice must clear what it counts.
class FacebookLogin : public OnlineShellTest {
 protected:
  void SetUp() override {
    OnlineShellTest::SetUp();
    // Subscribed before any scene starts, so that a sign-in begun by the splash itself is recorded
    // too.
    logins =
        PlayFabManager::onLoginEvent().subscribe([this](bool ok, LoginType type, bool created, const BackendError* e) {
          seen.push_back({ok, type, created, e ? e->message : "(null)"});
        });
    setups = PlayFabManager::onPlayfabSetupCompleteEvent().subscribe([this](bool ok) { setup = ok; });
  }
  // The menu scene of a new process; the browser step is `pick` with the dialog's address.
  IntroScreenUIController* start(std::function<void(const std::string&)> pick) {
    browserOpened = 0;
    // The set-up handed to startIntro puts in a fresh SDK whose dialog and Graph addresses both
    // lead to the loopback service. controller gets its value only when startIntro returns, hence
    // the test for null in the opener.
    controller = startIntro([this, pick] {
      UIServices::setLogSink([this](const std::string& line) { logLines.push_back(line); });
      DesktopFacebookSdk::Config fb;
      fb.appId = "0";
      fb.dialogUrl = base() + "/dialog/oauth";
      fb.graphUrl = base();
      auto sdk = std::make_unique<DesktopFacebookSdk>(fb);
      sdk->setOpener([this, pick](const std::string& url) {
        ++browserOpened;
        // The status is read before pick is called, because pick follows the dialog to its end at
        // once and the text may have moved on by then.
        if (controller && controller->splashScreenStatusLabel)
          statusWhenOpened = controller->splashScreenStatusLabel->text();
        pick(url);
        return true;
      });
      FacebookManager::instance().setSdk(std::move(sdk));
    });
    return controller;
  }
  static std::function<void(const std::string&)> choose(const std::string& link) {
    return [link](const std::string& url) {
      auto visit = FacebookDialogBrowser::follow(url, link);
      EXPECT_EQ(visit.status, 200) << visit.failure;
    };
  }
  // From the first run's login screen, the Facebook button.
  void tapFacebookOnTheLoginScreen() {
    run(controller->splashScreenDisplayDuration + 1.2);
    ASSERT_EQ(Game::uiScreen, UIScreens::LoginScreen);
    tap(controller->loginLanguageButtons[0]->node());
    tap(controller->loginButtons->find("Facebook"));
  }
  static Dialog* dialog() { return DialogBox::showingDialog() ? DialogBox::mInst()->messageBox() : nullptr; }
  static void closeDialog() {
    run(0.6);
    dialog()->OnButtonYes();
    run(0.8);
  }
  // Turns a client call with a callback into one with a result: it sends, lets the transfers drain
  // and returns what came. An empty result means no answer arrived in time, so callers test the
  // optional before its ok.
  std::optional<BackendResult> call(std::function<void(BackendClient&, BackendClient::Callback)> send) {
    std::optional<BackendResult> got;
    send(PlayFabManager::instance().client(), [&](const BackendResult& r) { got = r; });
    engine::WebRequests::instance().drain(10);
    return got;
  }

  IntroScreenUIController* controller = nullptr;
  std::vector<LoginSeen> seen;
  // Empty until the event is raised, which keeps apart "not raised" and "raised with false"; the
  // cancelled login checks for both.
  std::optional<bool> setup;
  std::vector<std::string> logLines;
  int browserOpened = 0;
  std::string statusWhenOpened;
  engine::Event<bool, LoginType, bool, const BackendError*>::Subscription logins;
  engine::Event<bool>::Subscription setups;
};

}  // namespace

TEST_F(FacebookLogin, TheLoginScreensButtonSignsInWithTheChosenIdentity) {
  newDevice("device");
  ASSERT_NE(start(choose("Alex Tester")), nullptr);
  tapFacebookOnTheLoginScreen();
  ASSERT_TRUE(runUntilReal(inMenu)) << "the menu follows the sign-in";
  EXPECT_EQ(browserOpened, 1);
  EXPECT_EQ(statusWhenOpened, Game::GetLocTxt(LKeys::LOGGINGINTOFB) + "...");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].success);
  EXPECT_EQ(seen[0].type, LoginType::Facebook);
  EXPECT_TRUE(seen[0].newAccount);
  EXPECT_EQ(setup, std::optional<bool>(true));
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::Facebook);
  EXPECT_TRUE(PlayerPreference::isLoggedIn());
  // The profile's picture and name come from Graph; the account keeps both for other players.
  ASSERT_TRUE(runUntilReal([] { return PlayerProfile::facebookProfilePic().texture != nullptr; }, 10));
  // Lets the writes that follow the sign-in finish before the account is read back below.
  engine::WebRequests::instance().drain(10);
  EXPECT_EQ(PlayerProfile::facebookProfilePic().texture->width(), 200);
  FacebookManager& fb = FacebookManager::instance();
  EXPECT_EQ(fb.facebookID, "100000000000001");
  EXPECT_EQ(fb.facebookFullName, "Alex Tester");
  EXPECT_EQ(PlayerPreference::playerName(), "Alex Tester");
  // rfind with position 0 finds a match only at the start, so this is a test for the prefix; what
  // follows "picture" in the address is left open.
  EXPECT_EQ(PlayFabManager::instance().profileURL.rfind(base() + "/100000000000001/picture", 0), 0u)
      << PlayFabManager::instance().profileURL;
  auto account = call([](BackendClient& c, BackendClient::Callback d) { c.getAccountInfo("", d); });
  ASSERT_TRUE(account && account->ok);
  EXPECT_EQ(account->data["AccountInfo"]["TitleInfo"]["DisplayName"], "Alex Tester");
  EXPECT_EQ(account->data["AccountInfo"]["TitleInfo"]["AvatarUrl"], PlayFabManager::instance().profileURL);
  auto data = call([](BackendClient& c, BackendClient::Callback d) { c.getUserData("", {"facebookID"}, d); });
  ASSERT_TRUE(data && data->ok);
  EXPECT_EQ(data->data["Data"]["facebookID"]["Value"], "100000000000001");
  EXPECT_EQ(data->data["Data"]["facebookID"]["Permission"], "Public") << "other players read it";
  for (const std::string& line : logLines) {
    EXPECT_EQ(line.find(kAlexToken), std::string::npos) << line;
    EXPECT_EQ(line.find(PlayFabManager::instance().client().sessionTicket()), std::string::npos) << line;
  }
}

TEST_F(FacebookLogin, ACancelledLoginDependsOnWhetherTheDeviceSignedInBefore) {
  struct Case {
    const char* why;
    bool signedInBefore;
  } cases[] = {{"a first run", false}, {"a device that signed in before", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case has a device of its own, so the first run's preferences cannot reach the second.
    newDevice(c.signedInBefore ? "returning" : "first");
    if (c.signedInBefore) {
      // Set before start(), since the stored login decides whether the splash signs in by itself.
      // The 640 coins are there to be recognised on the menu once the login has failed.
      PlayerPreference::setIsLoggedIn(true);
      PlayerPreference::setLoginType(LoginType::Facebook);
      PlayerPreference::setCoins(640);
    }
    seen.clear();
    setup.reset();
    ASSERT_NE(start(choose("Cancel")), nullptr);
    // A returning device signs in again by itself from the splash.
    if (!c.signedInBefore) tapFacebookOnTheLoginScreen();
    ASSERT_TRUE(runUntilReal([] { return dialog() != nullptr; })) << "Facebook's answer is told";
    EXPECT_EQ(dialog()->body->text(), Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG));
    EXPECT_TRUE(seen.empty()) << "nothing is raised before the dialog is closed";
    closeDialog();
    if (!c.signedInBefore) {
      // A further second of frames gives a second dialog or a late event the time to show itself
      // before the checks that there is none.
      run(1.0);
      EXPECT_EQ(Game::uiScreen, UIScreens::LoginScreen);
      EXPECT_EQ(dialog(), nullptr) << "one dialog only";
      EXPECT_TRUE(seen.empty());
      EXPECT_FALSE(setup.has_value());
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_FALSE(seen[0].success);
      EXPECT_EQ(seen[0].type, LoginType::Facebook);
      EXPECT_FALSE(seen[0].newAccount);
      EXPECT_EQ(seen[0].message, "");
      EXPECT_EQ(setup, std::optional<bool>(false));
      ASSERT_TRUE(runUntilReal(inMenu)) << "the game goes on with the local profile";
      EXPECT_EQ(controller->mainMenuCoinsLabel->text(), "640");
    }
    EXPECT_EQ(browserOpened, 1);
    EXPECT_FALSE(PlayFabManager::instance().loggedInToCurrentSession);
  }
}

TEST_F(FacebookLogin, AGuestLinksFacebookFromTheProfileWindow) {
  struct Case {
    const char* why;
    std::function<void()> before;  // with the guest signed in
    std::function<void(const std::string&)> browser;
    LKeys title, body;
    LoginType loginTypeAfter;
    const char* facebookName;  // GetProfileInfo's, when the player became a Facebook player
  } cases[] = {
      {"a new link", nullptr, choose("Alex Tester"), LKeys::SUCCESS, LKeys::ACCOUNTLINKSUCCESS, LoginType::Facebook,
       "Alex Tester"},
      {"1011: the identity is this account's already",
       [this] {
         // Sam is linked behind the window's back, through the game's own client. The window still
         // offers the link, and although an alert answers it, the player ends as a Facebook player
         // all the same.
         auto r = call([](BackendClient& c, BackendClient::Callback d) { c.linkFacebookAccount(kSamToken, d); });
         ASSERT_TRUE(r && r->ok) << (r ? r->error.message : "no answer");
       },
       choose("Sam Tester"), LKeys::ALERT, LKeys::ACCOUNTALREADYLINKED, LoginType::Facebook, "Sam Tester"},
      {"1012: the identity belongs to another account",
       [this] {
         // A separate caller signs in with Sam's token and has an account made for it, so the
         // identity is taken when the guest asks; the guest stays a guest.
         backendtest::ApiCaller api(service->port());
         ASSERT_TRUE(
             api.call("LoginWithFacebook", {{"TitleId", "HEARTS"}, {"AccessToken", kSamToken}, {"CreateAccount", true}})
                 .ok());
       },
       choose("Sam Tester"), LKeys::ALERT, LKeys::ACCOUNTCLAIMED, LoginType::Guest, ""},
      {"1013: a token the service refuses", nullptr,
       [](const std::string& url) {
         // Plays the dialog's redirect by hand. redirect_uri and state are taken from the real
         // address, so the answer fits the login under way and only the token is wrong: the
         // refusal then comes from the service.
         std::string back = FacebookDialogBrowser::parameter(url, "redirect_uri") +
                            "?access_token=forged&state=" + FacebookDialogBrowser::parameter(url, "state");
         EXPECT_EQ(FacebookDialogBrowser::get(back).status, 200);
       },
       LKeys::ALERT, LKeys::INVALIDFBLOGIN, LoginType::Guest, ""},
      // Given up on: the guest stays signed in, and the game's writes still reach the account.
      {"cancelled in the dialog", nullptr, choose("Cancel"), LKeys::ALERT, LKeys::SOMETHINGWENTWRONG, LoginType::Guest,
       ""},
  };
  int device = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The five cases use guest0 to guest4, so each starts as a guest with no link from the case
    // before.
    newDevice("guest" + std::to_string(device++));
    PlayerPreference::setIsLoggedIn(true);
    PlayerPreference::setLoginType(LoginType::Guest);
    ASSERT_NE(start(c.browser), nullptr);
    ASSERT_TRUE(runUntilReal(inMenu));
    // A copy, because the id is compared again after the link has been tried; a reference would
    // only compare the profile with itself.
    const std::string guestId = PlayerProfile::playFabID;
    ASSERT_FALSE(guestId.empty());
    // A case with nullptr has an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (c.before) c.before();
    controller->ShowPlayerProfileWindow();
    run(1.0);
    ASSERT_TRUE(controller->linkFacebookButton->node()->activeInHierarchy()) << "a guest is offered the link";
    tap(controller->linkFacebookButton->node());
    ASSERT_TRUE(runUntilReal([] { return dialog() != nullptr; }));
    EXPECT_FALSE(DialogBox::showingLoadingScreen());
    EXPECT_EQ(dialog()->title->text(), upper(Game::GetLocTxt(c.title)));
    EXPECT_EQ(dialog()->body->text(), Game::GetLocTxt(c.body));
    closeDialog();
    engine::WebRequests::instance().drain(10);
    EXPECT_EQ(PlayerPreference::loginType(), c.loginTypeAfter);
    EXPECT_EQ(PlayerProfile::playFabID, guestId) << "linking keeps the account";
    EXPECT_TRUE(PlayFabManager::instance().loggedInToCurrentSession);
    // A linked player's profile comes from Facebook.
    EXPECT_EQ(FacebookManager::instance().facebookFullName, c.facebookName);
  }
}
