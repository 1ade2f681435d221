// Where a row's picture comes from, against the real service and its Facebook stand-in: a guest
// avatar's index, a missing or unusable field, a picture address that fails and the Facebook
// picture found through the player's data, an invite picture too small to be one, and a row given
// another record while its download is still on the way.
#include <set>

#include "PeopleWindowsFixture.h"
#include "backend/social/UIFacebookInviteItem.h"
#include "backend/social/UIFriendItem.h"
#include "backend/social/UILeaderboardItem.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "ui/UIBuild.h"

using namespace hearts;

namespace {

class RowPicture : public PeopleWindowsTest {
 protected:
  void SetUp() override {
    PeopleWindowsTest::SetUp();
    samTicket = facebookLogin(kSamToken).at("SessionTicket");
    samId = player(facebookLogin(kSamToken), "Sam Tester", graphPicture(kSamFacebookId), 1, 1);
    ASSERT_TRUE(
        api->call("UpdateUserData", {{"Data", {{"facebookID", kSamFacebookId}}}, {"Permission", "Public"}}, samTicket)
            .ok());
    signInGuest("Me", 2);
    UIServices::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    rows = UIBuild::node(&root(), "Rows", engine::RectTransform::fixed({0, 0}, {400, 300}, {800, 84}));
  }
  static bool settled() { return engine::WebRequests::instance().pending() == 0; }
  static std::string avatar(size_t i) {
    return "avatars/" + GameSkinData::currentGameData().guestAvatars.at(i) + ".png";
  }
  static FriendItemRef friendWith(const std::string& id, const std::string& pictureURL) {
    auto f = std::make_shared<FriendItem>();
    f->name = "Someone";
    f->playfabID = id;
    f->pictureURL = pictureURL;
    return f;
  }
  // The guest avatars a random pick may give: every one but the list's last.
  static std::set<std::string> randomPicks() {
    std::set<std::string> all;
    const size_t n = GameSkinData::currentGameData().guestAvatars.size();
    for (size_t i = 0; i + 1 < n; ++i) all.insert(avatar(i));
    return all;
  }

  std::string samTicket, samId;
  std::vector<std::string> logLines;
  engine::Node* rows = nullptr;
};

TEST_F(RowPicture, AGuestAvatarFieldIsShownWithoutADownloadAndAnUnusableOneGetsARandomAvatar) {
  const auto picks = randomPicks();
  struct Case {
    const char* field;
    const char* avatarOrRandom;  // "4" a fixed index, "random" one of the random picks
    bool logged;                 // "... avatarURL is not set"
  } cases[] = {
      {"4", "4", false},      {"0", "0", false},       {"", "random", true},
      {"-3", "random", true}, {"99", "random", false},  // beyond the skin's list
  };
  UIFriendItem* row = UIFriendItem::build(rows);
  const int pictures = served("/" + std::string(kSamFacebookId) + "/picture");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("field \"") + c.field + "\"");
    std::set<std::string> seen;
    for (int i = 0; i < (std::string(c.avatarOrRandom) == "random" ? 40 : 1); ++i) {
      logLines.clear();
      auto f = friendWith("id-" + std::string(c.field), c.field);
      row->UpdateContent(f);
      frames(1);
      EXPECT_TRUE(settled()) << "nothing to download";
      EXPECT_FALSE(row->loader->activeSelf());
      EXPECT_TRUE(row->profilePic->node()->activeSelf());
      seen.insert(row->profilePic->picture());
      EXPECT_TRUE(f->profileSprite.empty()) << "only downloads are kept on the record";
      EXPECT_EQ(logLines.size(), c.logged ? 1u : 0u);
      if (c.logged && !logLines.empty()) {
        EXPECT_EQ(logLines[0], f->playfabID + " avatarURL is not set");
      }
    }
    if (std::string(c.avatarOrRandom) == "random") {
      for (const std::string& s : seen) EXPECT_TRUE(picks.count(s)) << s << " is not a random pick";
      EXPECT_GT(seen.size(), 3u) << "drawn, not fixed";
    } else {
      EXPECT_EQ(seen, std::set<std::string>{avatar(static_cast<size_t>(std::stoi(c.avatarOrRandom)))});
    }
  }
  EXPECT_EQ(served("/" + std::string(kSamFacebookId) + "/picture"), pictures);
}

// A picture address that fails: one look-up of the player's Facebook id, then one Graph picture,
// which the record keeps. A player without the id keeps the loader turning.
TEST_F(RowPicture, AFailingAddressLeadsToOneFacebookIdLookUpAndOneGraphPicture) {
  UIFriendItem* row = UIFriendItem::build(rows);
  const std::string graphPath = "/" + std::string(kSamFacebookId) + "/picture";
  const int lookups = served("/Client/GetUserData"), pictures = served(graphPath);
  auto f = friendWith(samId, base() + "/no/such/picture.png");
  row->UpdateContent(f);
  ASSERT_TRUE(runUntilReal([&] { return f->profileSprite.texture != nullptr && settled(); }));
  frames(2);
  EXPECT_EQ(served("/Client/GetUserData"), lookups + 1);
  EXPECT_EQ(served(graphPath), pictures + 1);
  EXPECT_EQ(f->facebookID, kSamFacebookId);
  EXPECT_EQ(f->profileSprite.texture->width(), 100) << "the list's size of Facebook picture";
  EXPECT_EQ(row->profilePic->texture(), f->profileSprite.texture);
  EXPECT_FALSE(row->loader->activeSelf());

  // Shown again, the record's picture needs no download.
  row->UpdateContent(friendWith("other", "7"));
  row->UpdateContent(f);
  frames(1);
  EXPECT_TRUE(settled());
  EXPECT_EQ(row->profilePic->texture(), f->profileSprite.texture);

  // A guest has no Facebook id: the row has nothing more to try.
  const std::string guest = player(api->login("plain-guest"), "Guest", "3", 1, 1);
  auto g = friendWith(guest, base() + "/no/such/picture.png");
  row->UpdateContent(g);
  ASSERT_TRUE(runUntilReal([&] { return served("/Client/GetUserData") == lookups + 2 && settled(); }));
  frames(5);
  EXPECT_TRUE(row->loader->activeSelf());
  EXPECT_TRUE(g->profileSprite.empty());
}

// Invitable friends' pictures: Facebook's 8-pixel placeholder keeps the loader; a real one shows.
TEST_F(RowPicture, AnInvitePictureOfEightPixelsKeepsTheLoader) {
  UIFacebookInviteItem* row = UIFacebookInviteItem::build(rows);
  struct Case {
    int size;
    bool shown;
  } cases[] = {{8, false}, {100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    auto item = std::make_shared<FacebookInviteItem>();
    item->friendName = "Sam Tester";
    item->inviteToken = kSamFacebookId;
    item->pictureURL = graphPicture(kSamFacebookId, c.size);
    row->UpdateContent(item);
    ASSERT_TRUE(runUntilReal(settled));
    frames(2);
    EXPECT_EQ(row->loader->activeSelf(), !c.shown);
    EXPECT_EQ(row->profilePic->node()->activeSelf(), c.shown);
    EXPECT_EQ(item->profileSprite.empty(), !c.shown);
  }
}

// The row is given another record while the first one's picture is still downloading: the late
// picture is dropped, never shown on the other person's row.
TEST_F(RowPicture, ALatePictureNeverLandsOnTheRowsNextRecord) {
  UILeaderboardItem* row = UILeaderboardItem::build(rows);
  auto first = std::make_shared<LeaderboardItem>();
  first->playfabID = samId;
  first->name = "Sam Tester";
  first->pictureURL = graphPicture(kSamFacebookId);
  row->UpdateContent(first);
  // Frame by frame until the row's fill has sent the download.
  ASSERT_TRUE(runUntil([] { return !settled(); }, 1.0));
  auto second = std::make_shared<LeaderboardItem>();
  second->playfabID = "someone-else";
  second->name = "Nina";
  second->pictureURL = "5";
  row->UpdateContent(second);
  ASSERT_TRUE(runUntilReal(settled));
  run(UILeaderboardItem::kFillDelay + 0.1);
  EXPECT_EQ(row->profilePic->picture(), avatar(5));
  EXPECT_TRUE(first->profileSprite.empty()) << "the answer was dropped";
  EXPECT_EQ(row->nameLabel->text(), "Nina");
}

}  // namespace
