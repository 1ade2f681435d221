// The friends window against the real service: the Facebook player's friends who play, each
// listed offline, and the dialogs when there are none or the list cannot be had.
#include "PeopleWindowsFixture.h"
#include "backend/social/UIFriendItem.h"
#include "backend/social/UIFriendsPanelScrollView.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "ui/Dialog.h"
#include "ui/UIButton.h"
#include "ui/UITimings.h"

using namespace hearts;

namespace {

class FriendsWindow : public PeopleWindowsTest {
 protected:
  UIFriendsPanel* panel() { return panelOf<UIFriendsPanel>(UIWindows::FriendsWindow); }
  UIWindow* window() { return controller->GetWindow(UIWindows::FriendsWindow); }
};

TEST_F(FriendsWindow, ListsTheFacebookFriendsWhoPlayAllOffline) {
  const std::string sam = player(facebookLogin(kSamToken), "Sam Tester", graphPicture(kSamFacebookId), 2, 2);
  signInFacebook("Alex Tester");
  // The window opens from the player's profile, where a Facebook player finds their people.
  controller->ShowPlayerProfileWindow();
  run(0.8);
  tap(controller->profileFriendsButton->node());
  run(hearts::UITimings::windowClose.moveSeconds + 0.3);  // the profile closes first
  EXPECT_TRUE(loading());
  EXPECT_EQ(DialogBox::mInst()->messageBox()->loadingText->text(), Game::GetLocTxt(LKeys::FETCHINGFRIENDS));
  ASSERT_TRUE(runUntilReal([] { return !loading() && engine::WebRequests::instance().pending() == 0; }));
  run(0.5);
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_EQ(panel()->friends.size(), 1u);
  const FriendItemRef& f = panel()->friends[0];
  EXPECT_EQ(f->name, "Sam Tester");
  EXPECT_EQ(f->playfabID, sam);
  EXPECT_FALSE(f->isOnline);
  auto cells = panel()->friendsPanelScrollView->Cells();
  ASSERT_FALSE(cells.empty());
  auto* row = dynamic_cast<UIFriendItem*>(cells.front());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->nameLabel->text(), "Sam Tester");
  EXPECT_EQ(row->onlineStatusIcon->color, row->offlineColor) << "offline";
  EXPECT_FALSE(row->challengeButton->node()->activeSelf()) << "no challenge away from the table";
  ASSERT_NE(f->profileSprite.texture, nullptr);
  EXPECT_EQ(row->profilePic->texture(), f->profileSprite.texture);
  EXPECT_FALSE(row->loader->activeSelf());

  // At the table the row offers a challenge that cannot be pressed, saying why.
  Game::uiScreen = UIScreens::GameplayScreen;
  panel()->friendsPanelScrollView->UpdateCells();
  EXPECT_TRUE(row->challengeButton->node()->activeSelf());
  EXPECT_FALSE(row->challengeButton->interactable());
  EXPECT_EQ(row->challengeButtonText->text(), Game::GetLocTxt(LKeys::OFFLINE));
  EXPECT_EQ(row->challengeButton->node()->rect().anchoredPosition, row->challengeButtonPosition);
  Game::uiScreen = UIScreens::MainMenuScreen;
}

// No friends is not a failure: its own dialog, and closing it closes the window.
TEST_F(FriendsWindow, NoFriendsAndAFailedListEachHaveTheirDialogWhichClosesTheWindow) {
  restartService();
  signInGuest("Me", 2);
  struct Case {
    const char* fault;
    LKeys body;
  } cases[] = {{nullptr, LKeys::NOFRIENDS}, {"error", LKeys::GETFRIENDLISTFAILED}};
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.body));
    if (c.fault) {
      const std::string plan = std::string(R"({"Call":"GetFriendsList","Count":1,"Answer":")") + c.fault + "\"}";
      ASSERT_EQ(api->raw("/Test/Fault", plan, "application/json").status, 200);
    }
    controller->ShowFriendsWindow();
    ASSERT_TRUE(runUntilReal([] { return dialog() != nullptr; }));
    run(0.6);
    EXPECT_FALSE(loading());
    EXPECT_EQ(dialog()->body->text(), Game::GetLocTxt(c.body));
    dialog()->OnButtonYes();
    run(1.0);
    EXPECT_FALSE(window()->IsActive());
  }
}

}  // namespace
