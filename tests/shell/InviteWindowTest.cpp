// The Facebook invite window against the real service's Graph stand-in: the invitable friends
// listed, two of them ticked and invited, which the stand-in records, and the ticks gone from the
// screen after.
#include <filesystem>

#include "PeopleWindowsFixture.h"
#include "backend/social/UIFacebookInviteItem.h"
#include "backend/social/UIFacebookInvitePanel.h"
#include "backend/social/UIFacebookInviteScrollView.h"
#include "engine/Label.h"
#include "ui/Dialog.h"
#include "ui/UITimings.h"

using namespace hearts;
using nlohmann::json;

namespace {

// The tests count on this order: Robin, Jordan and Casey are rows 0, 1 and 2 of the list, and the
// same indexes in invitableFriends.
const std::string kRobin = "200000000000001", kJordan = "200000000000002", kCasey = "200000000000003";

class InviteWindow : public PeopleWindowsTest {
 protected:
  UIFacebookInvitePanel* panel() { return panelOf<UIFacebookInvitePanel>(UIWindows::InviteFacebookFriendsWindow); }
  UIWindow* window() { return controller->GetWindow(UIWindows::InviteFacebookFriendsWindow); }
  // Inactive cells are left out, so the size is the number of friends on screen. The pointers are
  // to the view's own cells, so the tests ask again after reopening instead of keeping them.
  std::vector<UIFacebookInviteItem*> rows() {
    std::vector<UIFacebookInviteItem*> out;
    for (auto* c : panel()->inviteScrollView->Cells())
      if (auto* r = dynamic_cast<UIFacebookInviteItem*>(c); r && r->node()->activeSelf()) out.push_back(r);
    return out;
  }
  // A failed call marks the test as failed but still gives an empty array, so a caller that polls
  // or takes the size needs no check of its own.
  json appRequests() {
    backendtest::Reply r = admin("GetRecordedAppRequests");
    EXPECT_TRUE(r.ok()) << r.body.dump();
    return r.ok() ? r.data()["AppRequests"] : json::array();
  }
};

TEST_F(InviteWindow, TwoTickedFriendsAreInvitedAndTheirTicksClearOnScreen) {
  // The offscreen app is here for the screenshot further down; the other test takes none and does
  // without.
  engine::AppOptions drawn;
  drawn.headless = true;
  drawn.offscreen = true;
  engine::App app(drawn);
  ASSERT_TRUE(app.init());
  restartService();
  signInFacebook("Alex Tester");
  // The profile's Invite picks friends here: the desktop has no dialog of its own for it.
  controller->ShowPlayerProfileWindow();
  run(0.8);
  tap(controller->inviteToPlayButton->node());
  run(hearts::UITimings::windowClose.moveSeconds + 0.3);  // the profile closes first
  EXPECT_TRUE(loading());
  // The answers come from a real service, so this waits in real time, for the loading screen to go
  // and for the last request to end.
  ASSERT_TRUE(runUntilReal([] { return !loading() && engine::WebRequests::instance().pending() == 0; }));
  run(0.3);
  ASSERT_EQ(dialog(), nullptr);
  UIFacebookInvitePanel* p = panel();
  ASSERT_EQ(p->invitableFriends.size(), 3u);
  EXPECT_EQ(p->invitableFriendsIDs, (std::vector<std::string>{kRobin, kJordan, kCasey}));
  EXPECT_EQ(p->invitableFriends[0]->friendName, "Robin Invitee");
  auto shown = rows();
  ASSERT_EQ(shown.size(), 3u);
  for (auto* r : shown) EXPECT_FALSE(r->tickMark->activeSelf());

  tap(shown[0]->node());
  tap(shown[1]->node());
  run(0.3);
  EXPECT_TRUE(shown[0]->tickMark->activeSelf());
  EXPECT_TRUE(shown[1]->tickMark->activeSelf());
  EXPECT_FALSE(shown[2]->tickMark->activeSelf());
  // The ids stand in the order of the taps, which is the order the recorded request is held to
  // below.
  EXPECT_EQ(FacebookManager::instance().friendsToInvite, (std::vector<std::string>{kRobin, kJordan}));
  std::filesystem::create_directories(HEARTS_SHOT_DIR);
  EXPECT_TRUE(screenshot(app, std::string(HEARTS_SHOT_DIR) + "/invite.png"));

  tap(window()->node()->findDeep("Card/InviteSelected"));
  // This polls the service's record, not the window. The ticks have a wait of their own below,
  // since the request may be recorded before its answer is handled here.
  ASSERT_TRUE(runUntilReal([&] { return !appRequests().empty(); }));
  json sent = appRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["From"], "100000000000001");
  EXPECT_EQ(sent[0]["To"], json::array({kRobin, kJordan}));
  ASSERT_TRUE(runUntilReal([&] {
    for (auto* r : rows())
      if (r->tickMark->activeSelf()) return false;
    return true;
  })) << "the ticks are cleared on screen";
  // The record's flag is checked apart from the drawn tick, as one could be cleared without the
  // other.
  for (const auto& f : p->invitableFriends) EXPECT_FALSE(f->selected);
}

// Closing the window forgets the ticks, and the next opening lists the friends afresh.
TEST_F(InviteWindow, ClosingForgetsTheTicksAndReopeningListsAfresh) {
  restartService();
  signInFacebook("Alex Tester");
  controller->ShowFacebookInviteWindow();
  run(0.3);
  ASSERT_TRUE(runUntilReal([] { return !loading() && engine::WebRequests::instance().pending() == 0; }));
  run(0.3);
  ASSERT_FALSE(rows().empty());
  tap(rows()[2]->node());
  run(0.3);
  // A copy, not a reference to the list's slot, so it still names the old record once slot 2 is
  // filled again.
  const FacebookInviteItemRef casey = panel()->invitableFriends[2];
  EXPECT_TRUE(casey->selected);
  tap(window()->node()->findDeep("Card/Close"));
  run(1.0);
  EXPECT_FALSE(window()->IsActive());
  EXPECT_FALSE(casey->selected);
  EXPECT_TRUE(FacebookManager::instance().friendsToInvite.empty()) << "nobody left to invite unseen";
  // Counted after the first listing, so the second opening must add exactly one.
  const int listed = served("/me/invitable_friends");
  controller->ShowFacebookInviteWindow();
  run(0.3);
  ASSERT_TRUE(runUntilReal([] { return !loading() && engine::WebRequests::instance().pending() == 0; }));
  run(0.3);
  EXPECT_EQ(served("/me/invitable_friends"), listed + 1);
  // This compares the records themselves: the same friend may be listed again, but not through the
  // old record.
  EXPECT_NE(panel()->invitableFriends[2], casey) << "new records";
  for (auto* r : rows()) EXPECT_FALSE(r->tickMark->activeSelf());
  EXPECT_TRUE(appRequests().empty()) << "nobody was invited";
}

}  // namespace
