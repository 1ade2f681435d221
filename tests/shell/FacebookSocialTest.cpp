// Invitations, sharing and pictures through FacebookManager and the desktop SDK, against the real
// hearts-backend's Graph stand-in on loopback; what reached the stand-in is read back through its
// admin surface.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "ApiCaller.h"
#include "BackendProcess.h"
#include "EngineFixture.h"
#include "FacebookDialogBrowser.h"
#include "ShellReset.h"
#include "TempDir.h"
#include "backend/DesktopFacebookSdk.h"
#include "backend/FacebookManager.h"
#include "engine/DataFolder.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/WebRequests.h"
#include "shell/IntroScene.h"
#include "shell/IntroScreenUIController.h"
#include "ui/DialogBox.h"
#include "ui/UIButton.h"

using namespace hearts;
using backendtest::FacebookDialogBrowser;
using nlohmann::json;

namespace {

// Given to the service through its environment and sent back in the X-SecretKey header by
// recorded(); the two must agree or the admin calls fail.
const char* kAdminKey = "facebook-social-admin-key-0123456";
const std::string kSam = "100000000000002", kRobin = "200000000000001", kJordan = "200000000000002";
const std::string kShareUrl = "https://example.org/hearts/get";  // the online skin's appShareURL

// Each test has a service process, a data folder and an SDK of its own, and reads in the service
// what the SDK really sent. The fixture loads no scene: the dialog layer that FacebookManager's
// messages need is put up by hand.
class FacebookSocial : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::WebRequests::instance().reset();
    // The folder is set before resetUi, as the preferences path on the next line is taken from it.
    engine::DataFolder::setPath(dir.file("device"));
    resetUi(engine::DataFolder::path() / engine::Preferences::kFileName, "online");
    UIServices::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    // The service must run before base() is first used, because its port goes into the SDK's
    // addresses below.
    service = std::make_unique<backendtest::BackendProcess>(
        std::vector<std::string>{"--data-dir", dir.file("service"), "--quiet"}, dir.path(), dir.file("service.log"),
        std::vector<std::string>{std::string("HEARTS_BACKEND_ADMIN_KEY=") + kAdminKey});
    engine::Node* layer = root().createChild("DialogBox");
    layer->setRect(engine::RectTransform::stretch());
    layer->addComponent<DialogBox>();
    frames(1);
    box = DialogBox::mInst()->messageBox();
    ASSERT_NE(box, nullptr);
    FacebookManager::instance().reset();
    DesktopFacebookSdk::Config c;
    c.appId = "0";
    c.dialogUrl = base() + "/dialog/oauth";
    c.graphUrl = base();
    auto sdk = std::make_unique<DesktopFacebookSdk>(c);
    sdkSeen = sdk.get();
    // The browser step: the player picks Alex on the stand-in's login page.
    sdk->setOpener([this](const std::string& url) {
      opened.push_back(url);
      return FacebookDialogBrowser::follow(url, "Alex Tester").status == 200;
    });
    FacebookManager::instance().setSdk(std::move(sdk));
  }
  void TearDown() override {
    // The manager, with its SDK, and the open requests go first, while the service object still
    // exists: it is a member, and members are destroyed only after TearDown.
    FacebookManager::instance().reset();
    engine::WebRequests::instance().reset();
    engine::DataFolder::reset();
    UIServices::reset();
    Game::reset();
    engine::Preferences::instance().reset();
    engine::Platform::reset();
    EngineFixture::TearDown();
  }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(service->port()); }
  // Frames while the service answers in real time, so the wait is bounded in real seconds.
  static bool runUntilReal(const std::function<bool()>& done, double seconds = 20) {
    // The limit is on the real clock, as frames here can run far faster than the service answers.
    // The millisecond's sleep leaves the processor to the service. done() is called again at the
    // end, so a condition met by the last frame still counts, and it must be fit to be asked
    // repeatedly.
    const double until = engine::Time::realNow() + seconds;
    while (!done() && engine::Time::realNow() < until) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // Signs in through the SDK directly, for tests that only need a session. ok stays empty until
  // the callback comes, and true needs both no error and no cancel; the wait therefore ends on a
  // refused login too, and the line after it reports the failure.
  void logInAsAlex() {
    std::optional<bool> ok;
    FacebookManager::instance().sdk().init(nullptr, nullptr);
    FacebookManager::instance().sdk().logInWithReadPermissions(
        {"public_profile", "email", "user_friends"}, [&](const std::string& e, bool c) { ok = e.empty() && !c; });
    ASSERT_TRUE(runUntilReal([&] { return ok.has_value(); }));
    ASSERT_TRUE(*ok);
    ASSERT_TRUE(FacebookManager::instance().isLoggedIn());
  }
  // Asks the service itself what it stored, which proves delivery and not just a good answer in
  // the game. A failed call marks the test as failed and gives an empty array, so size() and
  // empty() still work on the result.
  json recorded(const std::string& call, const char* member) {
    backendtest::ApiCaller admin(service->port());
    backendtest::Reply r = admin.raw("/Admin/" + call, "{}", "application/json", {{"X-SecretKey", kAdminKey}});
    EXPECT_TRUE(r.ok()) << r.body.dump();
    return r.ok() ? r.data()[member] : json::array();
  }
  // The dialog on screen as (title, body); the title is shown in capitals.
  std::pair<std::string, std::string> dialog() const {
    if (!DialogBox::showingDialog()) return {"", ""};
    return {box->title->text(), box->body->text()};
  }
  static std::string upper(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
  }
  bool logged(const std::string& text) const {
    for (const auto& l : logLines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  // Declared before service and so destroyed after it: the process object is gone before the
  // directory with its data and log.
  backendtest::TempDir dir;
  std::unique_ptr<backendtest::BackendProcess> service;
  Dialog* box = nullptr;
  DesktopFacebookSdk* sdkSeen = nullptr;
  std::vector<std::string> opened;
  std::vector<std::string> logLines;
};

TEST_F(FacebookSocial, InviteSelectedSendsTheTickedFriendsAndClearsTheTicks) {
  logInAsAlex();
  FacebookManager& fb = FacebookManager::instance();
  fb.OnPlayerSelected(true, kSam);
  fb.OnPlayerSelected(true, kRobin);
  fb.OnPlayerSelected(true, kJordan);
  // Jordan is ticked and unticked, Sam ticked twice. The list goes from Sam, Robin, Jordan to Sam,
  // Robin, and the second tick of Sam adds nothing.
  fb.OnPlayerSelected(false, kJordan);
  fb.OnPlayerSelected(true, kSam);
  ASSERT_EQ(fb.friendsToInvite, (std::vector<std::string>{kSam, kRobin}));
  std::optional<bool> sent;
  fb.InviteSelected([&](bool ok) { sent = ok; });
  ASSERT_TRUE(runUntilReal([&] { return sent.has_value(); }));
  EXPECT_TRUE(*sent);
  EXPECT_TRUE(fb.friendsToInvite.empty());
  json requests = recorded("GetRecordedAppRequests", "AppRequests");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["From"], "100000000000001");
  EXPECT_EQ(requests[0]["To"], json::array({kSam, kRobin}));
  EXPECT_EQ(requests[0]["Message"], "Come Play Hearts with me");
  EXPECT_EQ(requests[0]["Title"], "Hearts");

  // An invitation the service refuses (someone who is no friend) reports false; the ticks go all the same.
  fb.OnPlayerSelected(true, "999");
  // Without this the answer of the first invitation would end the wait at once.
  sent.reset();
  fb.InviteSelected([&](bool ok) { sent = ok; });
  ASSERT_TRUE(runUntilReal([&] { return sent.has_value(); }));
  EXPECT_FALSE(*sent);
  EXPECT_TRUE(fb.friendsToInvite.empty());
  EXPECT_EQ(recorded("GetRecordedAppRequests", "AppRequests").size(), 1u);
  EXPECT_FALSE(DialogBox::showingDialog()) << "a failed invitation is the caller's to report";
}

TEST_F(FacebookSocial, InviteAllSendsEveryoneListed) {
  logInAsAlex();
  FacebookManager& fb = FacebookManager::instance();
  std::optional<FacebookGraphResult> listed;
  fb.GetInvitableFriends([&](const FacebookGraphResult& r) { listed = r; });
  ASSERT_TRUE(runUntilReal([&] { return listed.has_value(); }));
  ASSERT_EQ(listed->error, "");
  std::vector<std::string> ids;
  // The parsed answer needs a name of its own: before C++23, a loop straight over
  // json::parse(...)["data"] would run on a reference into a temporary already destroyed.
  const json answer = json::parse(listed->rawResult);
  for (const json& row : answer["data"]) ids.push_back(row["id"]);
  ASSERT_EQ(ids.size(), 3u);
  // One tick beforehand gives InviteAll something to clear, and shows that Robin, both ticked and
  // listed, is sent once.
  fb.OnPlayerSelected(true, kRobin);
  fb.InviteAll(ids);
  // InviteAll is called with no callback, so the test polls the service for the request, and each
  // poll is an HTTP call. The ticks get a wait of their own, since the game may learn of the
  // answer only later.
  ASSERT_TRUE(runUntilReal([&] { return !recorded("GetRecordedAppRequests", "AppRequests").empty(); }));
  EXPECT_EQ(recorded("GetRecordedAppRequests", "AppRequests")[0]["To"], json(ids));
  ASSERT_TRUE(runUntilReal([&] { return fb.friendsToInvite.empty(); })) << "the ticks are cleared";
}

TEST_F(FacebookSocial, InvitationsWithNobodyToInviteOnlyShowADialog) {
  logInAsAlex();
  FacebookManager& fb = FacebookManager::instance();
  struct Case {
    const char* why;
    // The flag goes in by reference, so that a callback that should not run can be caught.
    // InviteAll is given only the list, so in that case the flag stays false in any event.
    std::function<void(bool&)> invite;
    LKeys body;
  } cases[] = {
      {"nothing ticked", [&](bool& called) { fb.InviteSelected([&called](bool) { called = true; }); },
       LKeys::SELECTATLEASETONEFRIEND},
      {"an empty list", [&](bool&) { fb.InviteAll({}); }, LKeys::INVITEFAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    bool called = false;
    c.invite(called);
    EXPECT_EQ(dialog(), std::make_pair(upper(Game::GetLocTxt(LKeys::ALERT)), Game::GetLocTxt(c.body)));
    EXPECT_EQ(engine::WebRequests::instance().pending(), 0u) << "no request";
    run(1.0);
    EXPECT_FALSE(called);
    box->OnButtonYes();
    run(1.0);
    EXPECT_FALSE(DialogBox::showingDialog());
  }
  EXPECT_TRUE(recorded("GetRecordedAppRequests", "AppRequests").empty());
}

TEST_F(FacebookSocial, ShareOfflineShowsNoNetAndOnlineCopiesTheMessageAndLink) {
  engine::Platform::setForceOffline(true);
  bool offlineCalled = false;
  FacebookManager::instance().Share([&](bool) { offlineCalled = true; });
  EXPECT_EQ(dialog(), std::make_pair(upper(Game::GetLocTxt(LKeys::NONET)), Game::GetLocTxt(LKeys::CHECKCONNECTION)));
  run(1.0);
  EXPECT_FALSE(offlineCalled);
  EXPECT_EQ(engine::Platform::lastCopiedText(), "");
  // The offline dialog is closed first; the check at the end of the online share would otherwise
  // still find it.
  box->OnButtonYes();
  run(1.0);

  engine::Platform::setForceOffline(false);
  std::optional<bool> shared;
  FacebookManager::instance().Share([&](bool ok) { shared = ok; });
  ASSERT_TRUE(runUntilReal([&] { return shared.has_value(); }));
  EXPECT_TRUE(*shared);
  EXPECT_EQ(engine::Platform::lastCopiedText(), "Hey Check this new Hearts game out. Its addictive\n" + kShareUrl);
  EXPECT_EQ(box->toastText->text(), Game::GetLocTxt(LKeys::LINKCOPIED));
  EXPECT_FALSE(DialogBox::showingDialog());
  // The in-game button passes no callback: the answer is only logged.
  FacebookManager::instance().Share();
  EXPECT_TRUE(logged("Share done"));
}

TEST_F(FacebookSocial, InviteToPlayGamesAsksAGuestToSwitchAndSendsNothingWithoutAPicker) {
  // Nobody is signed in yet, so the question about switching comes up. It is answered with No, so
  // that the second half can sign in with no dialog in the way.
  FacebookManager::instance().InviteToPlayGames();
  EXPECT_EQ(dialog(), std::make_pair(upper(Game::GetLocTxt(LKeys::ALERT)), Game::GetLocTxt(LKeys::SWITCHTOFB)));
  EXPECT_EQ(box->yesButtonText->text(), Game::GetLocTxt(LKeys::SWITCH));
  EXPECT_EQ(box->noButtonText->text(), Game::GetLocTxt(LKeys::CANCEL));
  run(1.0);
  box->OnButtonNo();
  run(1.0);
  EXPECT_FALSE(DialogBox::showingDialog());

  logInAsAlex();
  FacebookManager::instance().InviteToPlayGames();
  EXPECT_TRUE(logged("App request cancelled")) << "the desktop has no friend picker";
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_TRUE(recorded("GetRecordedAppRequests", "AppRequests").empty());
}

TEST_F(FacebookSocial, AScreenshotNeedsAFrameToPost) {
  logInAsAlex();
  // Headless, the null renderer draws nothing: there is no picture to post.
  FacebookManager::instance().ShareScreenshot();
  ASSERT_TRUE(runUntilReal([&] { return logged("ShareScreenshot"); }));
  EXPECT_TRUE(logged("the screen could not be captured"));
  EXPECT_TRUE(recorded("GetRecordedPhotos", "Photos").empty());
  EXPECT_EQ(opened.size(), 2u) << "the read login, then the publish permission";
  EXPECT_EQ(FacebookDialogBrowser::parameter(opened.back(), "scope"), "publish_actions");
  // The first attempt's lines contain the same word, so they are cleared; the wait below would
  // otherwise end before the second attempt had done anything.
  logLines.clear();
  FacebookManager::instance().ShareScreenshot();
  ASSERT_TRUE(runUntilReal([&] { return logged("ShareScreenshot"); }));
  EXPECT_EQ(opened.size(), 2u) << "a permission granted is not asked for again";
}

TEST_F(FacebookSocial, AScreenshotOfTheDrawnFrameIsPostedAsPng) {
  engine::AppOptions o;
  o.headless = true;
  o.offscreen = true;
  // The app brings a renderer with real pixels, and the drawFrame below gives ShareScreenshot a
  // frame to read.
  engine::App app(o);
  ASSERT_TRUE(app.init());
  logInAsAlex();
  for (int i = 0; i < 5; ++i) app.frame(1.0 / 60);
  app.drawFrame();
  FacebookManager::instance().ShareScreenshot();
  // "creenshot" fits a line with "ShareScreenshot" as well as "Screenshot shared", so a failure
  // also ends this wait, and the next one prints the last line logged.
  ASSERT_TRUE(runUntilReal([&] { return logged("creenshot"); }));
  ASSERT_TRUE(runUntilReal([&] { return !recorded("GetRecordedPhotos", "Photos").empty(); }, 10)) << logLines.back();
  json photo = recorded("GetRecordedPhotos", "Photos")[0];
  EXPECT_EQ(photo["From"], "100000000000001");
  EXPECT_EQ(photo["FileName"], "ScreenShot.png");
  EXPECT_EQ(photo["Width"], 1280);
  EXPECT_EQ(photo["Height"], 720);
  EXPECT_EQ(photo["Message"], "Friends Check this new game out " + kShareUrl);
  EXPECT_FALSE(std::filesystem::exists(engine::DataFolder::path() / "ScreenShot.png")) << "no file is left behind";
  // The success line is waited for, since the service records the photo before its answer reaches
  // the game.
  ASSERT_TRUE(runUntilReal([&] { return logged("Screenshot shared"); }));
}

TEST_F(FacebookSocial, LoadImageTellsPicturesFromAvatarIndexesAndTinyPictures) {
  // The cases sit on both sides of the size limit: 8 by 8 is refused with the game's own error, 9
  // by 9 is taken. A missing picture gives the HTTP error instead, and the bare 3 is no address at
  // all.
  struct Case {
    const char* why;
    std::string url;
    bool ok;
    std::string error;
  } cases[] = {
      {"a guest avatar's index", "3", false, "Invalid Avatar url"},
      {"an 8x8 picture", base() + "/100000000000001/picture?width=8&height=8", false, "Facebook image download failed"},
      {"a 9x9 picture", base() + "/100000000000001/picture?width=9&height=9", true, ""},
      {"no such picture", base() + "/999/picture", false, "HTTP 404"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::optional<std::pair<bool, std::string>> answer;
    bool picture = false;
    FacebookManager::instance().LoadImage(c.url, [&](bool ok, const ProfilePicture& p, const std::string& error) {
      answer = {ok, error};
      picture = p.texture != nullptr;
    });
    // Checked before any frame has run, so the answer must have come inside LoadImage itself.
    if (c.url == "3") {
      ASSERT_TRUE(answer) << "answered at once";
      EXPECT_EQ(engine::WebRequests::instance().pending(), 0u) << "without any download";
    }
    ASSERT_TRUE(runUntilReal([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->first, c.ok);
    EXPECT_EQ(answer->second, c.error);
    // A texture exactly when ok: a refused picture must not be handed over with its error.
    EXPECT_EQ(picture, c.ok);
  }
}

}  // namespace

// The profile window of a Facebook player: the two Facebook controls where a guest has the link
// button, clear of the statistics and of the buttons below, drawn for a look at them.
TEST(FacebookProfileControls, AFacebookPlayerGetsInviteAndShareInThePlaceOfTheLinkButton) {
  backendtest::TempDir dir;
  std::filesystem::create_directories(HEARTS_SHOT_DIR);
  const std::string file = std::string(HEARTS_SHOT_DIR) + "/profile-facebook-controls.png";
  {
    engine::AppOptions o;
    o.headless = true;
    o.offscreen = true;
    engine::App app(o);
    ASSERT_TRUE(app.init());
    engine::DataFolder::setPath(dir.file("device"));
    resetUi(engine::DataFolder::path() / engine::Preferences::kFileName, "online");
    // Written straight into the preferences: the window takes the player for a Facebook player by
    // the stored login type, and the test makes no login.
    engine::Preferences::instance().setString("loginType", "Facebook");
    engine::Preferences::instance().setString("playerName", "Alex Tester");
    returningPlayer();
    registerIntroScene();
    ASSERT_TRUE(engine::Scenes::load("IntroScene", true));
    auto* ctl = engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>();
    ASSERT_NE(ctl, nullptr);
    for (int i = 0; i < 300; ++i) app.frame(1.0 / 60);
    ctl->ShowPlayerProfileWindow();
    for (int i = 0; i < 90; ++i) app.frame(1.0 / 60);
    ASSERT_TRUE(ctl->profileFriendsButton->node()->activeInHierarchy());
    ASSERT_TRUE(ctl->inviteToPlayButton->node()->activeInHierarchy());
    ASSERT_TRUE(ctl->shareScreenshotButton->node()->activeInHierarchy());
    EXPECT_FALSE(ctl->linkFacebookButton->node()->activeInHierarchy());
    // Strict comparisons, so rectangles that only touch do not overlap: with x 0 and width 10
    // against x 10, the test 10 < 0 + 10 fails.
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
      return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    const engine::Rect friends = ctl->profileFriendsButton->node()->worldRect();
    const engine::Rect invite = ctl->inviteToPlayButton->node()->worldRect();
    const engine::Rect share = ctl->shareScreenshotButton->node()->worldRect();
    EXPECT_FALSE(overlap(friends, invite));
    EXPECT_FALSE(overlap(invite, share));
    for (engine::Node* other : {ctl->updateProfileButton->node(), ctl->profileWindowPlayerCoinsLabel->node()->parent(),
                                ctl->profileWindowPlayerProfileSprite->node()->parent()}) {
      for (const engine::Rect& chip : {friends, invite, share})
        EXPECT_FALSE(overlap(chip, other->worldRect())) << other->name();
    }
    app.drawFrame();
    EXPECT_TRUE(app.saveScreenshot(file));
    // The scene goes while the app still lives; the singletons are reset after the block, once the
    // app is gone.
    engine::Scenes::reset();
  }
  engine::Preferences::instance().reset();
  engine::DataFolder::reset();
  PlayFabManager::instance().reset();
  UIServices::reset();
  Game::reset();
}
