// The leaderboard window against the real service: who is on each board with their picture and
// standing, the player's own row, one fetch per tab per opening, and the ways a fetch goes wrong.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

#include "PeopleWindowsFixture.h"
#include "backend/social/UILeaderboardItem.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ui/Dialog.h"

using namespace hearts;

namespace {

class LeaderboardWindow : public PeopleWindowsTest {
 protected:
  UILeaderboardPanel* panel() { return panelOf<UILeaderboardPanel>(UIWindows::LeaderboardWindow); }
  UIWindow* window() { return controller->GetWindow(UIWindows::LeaderboardWindow); }
  void open() {
    controller->ShowLeaderboardWindow();
    run(0.1);
  }
  // Until the tab's rows are shown and their pictures have settled.
  bool settle() {
    bool done = runUntilReal([] { return !loading(); });
    run(UILeaderboardItem::kFillDelay + 0.1);
    done = done && runUntilReal([] { return engine::WebRequests::instance().pending() == 0; });
    run(0.2);
    return done;
  }
  // The live row showing `playfabID` in `view`.
  static UILeaderboardItem* rowOf(UILeaderboardPanelScrollView* view, const std::string& playfabID) {
    for (BaseCell<LeaderboardItemRef>* c : view->Cells())
      if (auto* row = dynamic_cast<UILeaderboardItem*>(c); row && row->item() && row->item()->playfabID == playfabID)
        return row;
    return nullptr;
  }
  // Sam, signed in with Facebook, shows the stand-in's picture; Nina, a guest, her avatar's index.
  void otherPlayers() {
    sam = player(facebookLogin(kSamToken), "Sam Tester", graphPicture(kSamFacebookId), 9, 5);
    nina = player(api->login("nina-device"), "Nina", "7", 6, 8);
  }

  std::string sam, nina;
};

TEST_F(LeaderboardWindow, BothBoardsListGuestsAndFacebookPlayersWithTheirPicturesAndThePlayerAsYou) {
  engine::AppOptions drawn;
  drawn.headless = true;
  drawn.offscreen = true;
  engine::App app(drawn);
  ASSERT_TRUE(app.init());
  otherPlayers();
  player(api->login("ola-device"), "Ola Nordmann", "11", 5, 0);
  player(api->login("li-device"), "Li Wei", "3", 2, 0);
  signInGuest("Me", 2);
  PlayFabManager::instance().SubmitStatistic("HighScoreLeaderboard", 3);
  PlayFabManager::instance().SubmitStatistic("WeeklyLeaderboard", 1);
  ASSERT_TRUE(runUntilReal([] { return engine::WebRequests::instance().pending() == 0; }));
  const std::string me = PlayerProfile::playFabID;
  const auto& avatars = GameSkinData::currentGameData().guestAvatars;

  open();
  ASSERT_TRUE(settle());
  UILeaderboardPanel* p = panel();
  EXPECT_TRUE(p->globalLeaderboardArrow->activeSelf());
  EXPECT_FALSE(p->weeklyLeaderboardArrow->activeSelf());
  EXPECT_TRUE(p->globalLeaderboardScrollView->node()->activeSelf());
  EXPECT_FALSE(p->weeklyLeaderboardScrollView->node()->activeSelf());

  struct Row {
    const char* who;
    std::string id;
    int standing, score;
  };
  auto expectBoard = [&](UILeaderboardPanelScrollView* view, const std::vector<Row>& rows) {
    for (const Row& r : rows) {
      SCOPED_TRACE(r.who);
      UILeaderboardItem* row = rowOf(view, r.id);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->standingLabel->text(), std::to_string(r.standing));
      EXPECT_EQ(row->scoreLabel->text(), std::to_string(r.score));
      EXPECT_FALSE(row->loader->activeSelf()) << "the picture has come";
      const bool you = r.id == me;
      EXPECT_EQ(row->nameLabel->text(), you ? Game::GetLocTxt(LKeys::YOU) : std::string(r.who));
      EXPECT_EQ(row->nameLabel->fontSize(), you ? 35 : 30);
      EXPECT_EQ(row->youUnderline->activeSelf(), you);
      if (r.id == sam) {
        ASSERT_NE(row->item()->profileSprite.texture, nullptr) << "downloaded through the stand-in";
        EXPECT_EQ(row->item()->profileSprite.texture->width(), 100);
        EXPECT_EQ(row->profilePic->texture(), row->item()->profileSprite.texture);
      } else if (r.id == nina) {
        EXPECT_EQ(row->profilePic->picture(), "avatars/" + avatars[7] + ".png");
      } else {
        EXPECT_EQ(row->profilePic->picture(), "avatars/" + avatars[2] + ".png");
      }
    }
  };
  ASSERT_EQ(p->globalLeaderboard.size(), 5u);
  expectBoard(p->globalLeaderboardScrollView, {{"Sam Tester", sam, 1, 9}, {"Nina", nina, 2, 6}, {"Me", me, 4, 3}});
  std::filesystem::create_directories(HEARTS_SHOT_DIR);
  EXPECT_TRUE(screenshot(app, std::string(HEARTS_SHOT_DIR) + "/leaderboard.png"));

  tap(window()->node()->findDeep("Card/Weekly"));
  ASSERT_TRUE(settle());
  EXPECT_FALSE(p->globalLeaderboardArrow->activeSelf());
  EXPECT_TRUE(p->weeklyLeaderboardArrow->activeSelf());
  EXPECT_FALSE(p->globalLeaderboardScrollView->node()->activeSelf());
  ASSERT_EQ(p->weeklyLeaderboard.size(), 5u);
  expectBoard(p->weeklyLeaderboardScrollView, {{"Nina", nina, 1, 8}, {"Sam Tester", sam, 2, 5}, {"Me", me, 3, 1}});
}

TEST_F(LeaderboardWindow, EachTabIsFetchedOncePerOpeningAndAgainAfterReopening) {
  otherPlayers();
  signInGuest("Me", 2);
  const std::string call = "/Client/GetLeaderboard";
  const int before = served(call);
  open();
  ASSERT_TRUE(settle());
  const std::vector<LeaderboardItemRef> first = panel()->globalLeaderboard;
  EXPECT_EQ(served(call), before + 1);
  tap(window()->node()->findDeep("Card/Weekly"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(served(call), before + 2);
  tap(window()->node()->findDeep("Card/Global"));
  ASSERT_TRUE(settle());
  tap(window()->node()->findDeep("Card/Weekly"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(served(call), before + 2) << "both lists are kept while the window is open";
  EXPECT_EQ(panel()->globalLeaderboard, first) << "the same records, pictures and all";

  controller->HideWindow(UIWindows::LeaderboardWindow);
  run(0.8);
  EXPECT_TRUE(panel()->globalLeaderboard.empty());
  EXPECT_TRUE(panel()->weeklyLeaderboard.empty());
  open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(served(call), before + 3);
  EXPECT_TRUE(panel()->globalLeaderboardArrow->activeSelf()) << "a new opening starts on the all-time tab";
}

// The weekly reset empties this week's board: the weekly tab then shows its empty list and says
// nobody is on it yet (nothing failed), while the all-time board keeps everyone. Each tab is still
// asked once per opening.
TEST_F(LeaderboardWindow, AfterTheWeeklyResetTheWeeklyTabIsEmpty) {
  restartService();
  otherPlayers();
  signInGuest("Me", 2);
  backendtest::Reply reset = admin("IncrementPlayerStatisticVersion", {{"StatisticName", "WeeklyLeaderboard"}});
  ASSERT_TRUE(reset.ok()) << reset.body.dump();
  open();
  ASSERT_TRUE(settle());
  EXPECT_EQ(panel()->globalLeaderboard.size(), 2u);
  EXPECT_FALSE(panel()->emptyBoardNotice->activeSelf());
  tap(window()->node()->findDeep("Card/Weekly"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(dialog(), nullptr) << "an empty board is no failure";
  EXPECT_TRUE(panel()->weeklyLeaderboard.empty());
  EXPECT_TRUE(panel()->weeklyLeaderboardScrollView->node()->activeSelf());
  EXPECT_FALSE(panel()->globalLeaderboardScrollView->node()->activeSelf());
  EXPECT_TRUE(panel()->emptyBoardNotice->activeInHierarchy());
  for (auto* cell : panel()->weeklyLeaderboardScrollView->Cells()) EXPECT_FALSE(cell->node()->activeSelf());
  // Back on the all-time tab its list is shown again without a new fetch, and the notice goes;
  // the weekly tab's empty answer is kept as well.
  const int fetched = served("/Client/GetLeaderboard");
  tap(window()->node()->findDeep("Card/Global"));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(panel()->globalLeaderboardScrollView->node()->activeSelf());
  EXPECT_FALSE(panel()->emptyBoardNotice->activeSelf());
  tap(window()->node()->findDeep("Card/Weekly"));
  ASSERT_TRUE(settle());
  EXPECT_TRUE(panel()->emptyBoardNotice->activeSelf());
  EXPECT_EQ(served("/Client/GetLeaderboard"), fetched);
}

// A nameless player is shown under a made-up name, which the record keeps for the next time the
// row draws it.
TEST_F(LeaderboardWindow, ANamelessPlayerGetsOneMadeUpName) {
  const std::string ticket = api->login("nameless-device").at("SessionTicket");
  ASSERT_TRUE(api->call("UpdatePlayerStatistics",
                        {{"Statistics", {{{"StatisticName", "HighScoreLeaderboard"}, {"Value", 4}}}}}, ticket)
                  .ok());
  signInGuest("Me", 2);
  open();
  ASSERT_TRUE(settle());
  ASSERT_FALSE(panel()->globalLeaderboard.empty());
  LeaderboardItemRef nameless = panel()->globalLeaderboard.front();
  const std::string name = nameless->name;
  ASSERT_EQ(name.size(), 10u) << name;
  EXPECT_EQ(name.rfind("Player_", 0), 0u) << name;
  const int number = std::stoi(name.substr(7));
  EXPECT_GE(number, 100);
  EXPECT_LE(number, 998);
  panel()->globalLeaderboardScrollView->UpdateCells();
  run(0.3);
  EXPECT_EQ(nameless->name, name);
  EXPECT_EQ(panel()->globalLeaderboardScrollView->Cells().front()->dataIndex, 0);
  EXPECT_EQ(rowOf(panel()->globalLeaderboardScrollView, nameless->playfabID)->nameLabel->text(), name);
}

// A board the service will not give ends in the failure dialog; the window stays open with no
// list shown. An empty one is not a failure (above).
TEST_F(LeaderboardWindow, AFailedBoardShowsTheFailureDialogOverTheOpenWindow) {
  restartService();
  signInGuest("Me", 2);
  backendtest::Reply planned =
      api->raw("/Test/Fault", R"({"Call":"GetLeaderboard","Count":1,"Answer":"error"})", "application/json");
  ASSERT_EQ(planned.status, 200) << planned.body.dump();
  open();
  ASSERT_TRUE(runUntilReal([] { return dialog() != nullptr; }));
  run(0.6);
  EXPECT_FALSE(loading());
  EXPECT_EQ(dialog()->body->text(), Game::GetLocTxt(LKeys::GETLEADERBOARDFAILED));
  EXPECT_FALSE(panel()->globalLeaderboardScrollView->node()->activeSelf());
  EXPECT_FALSE(panel()->weeklyLeaderboardScrollView->node()->activeSelf());
  EXPECT_FALSE(panel()->emptyBoardNotice->activeSelf());
  dialog()->OnButtonYes();
  run(0.8);
  EXPECT_TRUE(window()->IsActive()) << "closing the dialog leaves the window open";
}

// A service that takes the connection and never answers: the loading screen waits, and its cancel
// closes the window; an answer that came after would find nobody to fill.
TEST_F(LeaderboardWindow, AServiceThatNeverAnswersLeavesACancellableLoadingScreen) {
  signInGuest("Me", 2);
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(silent, 8), 0);
  socklen_t len = sizeof addr;
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
  BackendConfig config;
  config.baseUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  auto client = std::make_unique<BackendClient>(config);
  PlayFabManager::instance().setClient(std::move(client));
  PlayFabManager::instance().loggedInToCurrentSession = true;

  open();
  run(1.0);
  ASSERT_TRUE(loading());
  auto* status = DialogBox::mInst()->messageBox()->loadingText;
  EXPECT_EQ(status->text(), Game::GetLocTxt(LKeys::FETCHINGLEADERBOARD));
  // The player backs out of the wait.
  engine::Input::key(engine::Key::Back);
  run(1.0);
  EXPECT_FALSE(loading());
  EXPECT_FALSE(window()->IsActive()) << "cancelling closes the window";
  EXPECT_TRUE(panel()->globalLeaderboard.empty());
  engine::WebRequests::instance().reset();
  ::close(silent);
}

}  // namespace
