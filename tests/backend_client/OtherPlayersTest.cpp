// Other players through the real hearts-backend: what one device learns of a player who signed in
// on another, the friends list, and pictures from the avatar field.
#include "BackendSessionTest.h"
#include "backend/FacebookManager.h"
#include "engine/App.h"
#include "engine/NullRenderer.h"
#include "engine/Renderer.h"

namespace {

using backendtest::BackendSessionTest;
using hearts::BackendClient;
using hearts::BackendResult;
using hearts::FriendInfo;
using hearts::LoginType;
using hearts::PlayerPreference;
using hearts::PlayFabManager;
using hearts::ProfilePicture;
using hearts::UserDataPermission;
using nlohmann::json;

class OtherPlayersTest : public BackendSessionTest {
 protected:
  // The download test reads a texture's width, so a renderer must be in place for textures to be
  // made; the null one serves without a window. TearDown leaves it set, and the next SetUp
  // replaces it.
  void SetUp() override {
    BackendSessionTest::SetUp();
    engine::App::setRenderer(std::make_unique<engine::NullRenderer>());
  }
  // Signs this device in as a guest who chose `name` and the avatar at `avatar`.
  std::string signInAs(const std::string& device, const std::string& name, int avatar) {
    // Must come first: it opens the preferences of the new device, and the name and avatar below
    // would otherwise be written to the previous one.
    useDevice(device);
    PlayerPreference::setPlayerName(name);
    PlayerPreference::setAvatarIndex(avatar);
    PlayFabManager::instance().guestAvatarIndex = avatar;
    // Clears the answer of an earlier sign-in, which signInFresh would take for its own.
    setup.reset();
    signInFresh();
    // The next useDevice resets the profile, so a test that switches devices keeps this returned
    // copy to refer to the earlier player.
    return hearts::PlayerProfile::playFabID;
  }
  // The picture a request answers with, after the transfers settle; nullopt when it never answers.
  std::optional<ProfilePicture> pictureOf(const std::string& playFabId, const std::string& avatarUrl) {
    std::optional<ProfilePicture> got;
    PlayFabManager::instance().GetProfileImage(playFabId, avatarUrl, [&](const ProfilePicture& p) { got = p; });
    settle();
    return got;
  }
  // Width and height are equal, so graphPicture(50) asks for 50 by 50 and the test can compare the
  // texture's width with the same number.
  std::string graphPicture(int size) const {
    return config().baseUrl + "/100000000000001/picture?width=" + std::to_string(size) +
           "&height=" + std::to_string(size);
  }
};

}  // namespace

TEST_F(OtherPlayersTest, ASecondDeviceSeesTheFirstPlayersNamePictureAndPublicData) {
  const std::string ann = signInAs("ann", "Ann", 3);
  PlayFabManager::instance().UpdateUserData("facebookID", "fb-ann", UserDataPermission::Public);
  PlayFabManager::instance().UpdateUserData("gamesWon", "7", UserDataPermission::Private);
  // Both writes must finish before the next sign-in, because useDevice resets the request queue.
  // After the switch the local profile is Bob's, so what is read about Ann comes from the service.
  settle();
  const std::string bob = signInAs("bob", "Bob", 1);
  ASSERT_NE(ann, bob) << "two data folders are two devices";
  PlayFabManager& backend = PlayFabManager::instance();

  struct Read {
    std::string id, key;
    // Tells three outcomes apart: nullopt for no answer at all, {false, ""} for a refusal, and
    // {true, value} for a value that was found.
    std::optional<std::pair<bool, std::string>> want;
  } reads[] = {
      {ann, "facebookID", std::pair{true, std::string("fb-ann")}},
      {ann, "gamesWon", std::pair{false, std::string()}},    // private to Ann
      {bob, "facebookID", std::pair{false, std::string()}},  // a guest who never linked Facebook
  };
  for (const Read& r : reads) {
    SCOPED_TRACE(r.key);
    std::optional<std::pair<bool, std::string>> got;
    backend.GetPlayerTitleData(r.id, r.key, [&](bool ok, const std::string& v) { got = std::pair{ok, v}; });
    settle();
    EXPECT_EQ(got, r.want);
  }

  std::optional<json> account;
  // A refusal is stored as a JSON string, so the is_object() check below fails both for it and for
  // an answer that never came.
  backend.GetPlayerAccountInfo(ann, [&](bool ok, const json& info) { account = ok ? info : json("failed"); });
  settle();
  ASSERT_TRUE(account && account->is_object());
  EXPECT_EQ((*account)["TitleInfo"]["DisplayName"], "Ann");
  EXPECT_EQ((*account)["TitleInfo"]["AvatarUrl"], "3");
  EXPECT_FALSE(account->contains("CustomIdInfo")) << "another player's device secret is never shown";

  // A leaderboard row or a seat with no usable avatar field asks the account for the picture.
  auto pic = pictureOf(ann, "-1");
  ASSERT_TRUE(pic);
  // The request itself held just "-1", so the 3 can only have come from the avatar Ann chose when
  // she signed in.
  EXPECT_EQ(pic->asset, ProfilePicture::guestAvatar(3).asset);
}

TEST_F(OtherPlayersTest, PicturesComeFromTheAvatarFieldOrADownload) {
  signInFresh();
  // `answered` and `sends` are separate because they vary independently: index 2 is answered
  // without a request, 999 gets neither, and a dead address sends a request and is still answered,
  // with an empty picture.
  struct Case {
    const char* what;
    std::string avatarUrl;
    bool answered;
    std::string asset;  // a guest avatar's picture
    int width;          // a downloaded picture's width, 0 for none
    bool sends;
  } cases[] = {
      {"an index", "2", true, ProfilePicture::guestAvatar(2).asset, 0, false},
      {"no field", "", true, ProfilePicture::guestAvatar(0).asset, 0, false},
      {"not a number", "smiley", true, ProfilePicture::guestAvatar(0).asset, 0, false},
      {"past the list", "999", false, "", 0, false},
      {"a picture address", graphPicture(50), true, "", 50, true},
      {"a placeholder picture", graphPicture(8), true, "", 0, true},  // answered empty
      {"a dead address", "http://127.0.0.1:9/none.png", true, "", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t before = engine::WebRequests::instance().pending();
    std::optional<ProfilePicture> got;
    PlayFabManager::instance().GetProfileImage("", c.avatarUrl, [&](const ProfilePicture& p) { got = p; });
    // Compared before settle() runs, while a started download is still counted as pending.
    EXPECT_EQ(engine::WebRequests::instance().pending() > before, c.sends);
    settle();
    ASSERT_EQ(got.has_value(), c.answered);
    // For 999 no answer is the expected result, so there is no picture to look at and `got` must
    // not be read.
    if (!got) continue;
    EXPECT_EQ(got->asset, c.asset);
    // A missing texture counts as width 0, so the placeholder and the dead address both expect 0
    // while the 50 pixel picture expects 50.
    EXPECT_EQ(got->texture ? got->texture->width() : 0, c.width);
  }
}

TEST_F(OtherPlayersTest, LoadImageRefusesAnIndexWithoutDownloading) {
  std::optional<std::string> error;
  // An unexpected success is turned into a text of its own, so the comparison below fails with a
  // readable reason.
  hearts::FacebookManager::instance().LoadImage("3", [&](bool ok, const ProfilePicture& p, const std::string& e) {
    error = ok || !p.empty() ? "answered with a picture" : e;
  });
  EXPECT_EQ(error, std::optional<std::string>("Invalid Avatar url")) << "answered at once";
  EXPECT_EQ(engine::WebRequests::instance().pending(), 0u);
}

TEST_F(OtherPlayersTest, FacebookFriendsAreListedWithTheirProfiles) {
  // Sam signs in with Facebook on another device first; Alex's list then holds Sam.
  BackendClient sam(config());
  // Sam uses a client apart from the manager, so the manager's session later belongs to Alex
  // alone.
  std::optional<BackendResult> samLogin;
  sam.loginWithFacebook("local-test-token-sam-0002", true, BackendClient::loginPayloadRequest(),
                        [&](const BackendResult& r) { samLogin = r; });
  // The name and avatar calls need the session this login opens, so it has to be finished before
  // they are sent.
  settle();
  ASSERT_TRUE(samLogin && samLogin->ok);
  sam.updateUserTitleDisplayName("Sam", [](const BackendResult&) {});
  sam.updateAvatarUrl("5", [](const BackendResult&) {});
  // Waits for both updates, because the friends list below is expected to show them.
  settle();

  PlayFabManager& backend = PlayFabManager::instance();
  backend.setClient(std::make_unique<BackendClient>(config()));
  std::vector<FriendInfo> friends;
  bool answered = false;
  backend.GetFriendsList([&](bool, const std::vector<FriendInfo>&) { answered = true; });
  // The manager was reset in SetUp, so its count starts at 0 and any request would show.
  // `answered` is checked again after later settles, which also rules out a late callback.
  EXPECT_EQ(backend.requestsSent(), 0) << "without a session nothing is asked";

  std::optional<BackendResult> alexLogin;
  backend.client().loginWithFacebook("local-test-token-alex-0001", true, BackendClient::loginPayloadRequest(),
                                     [&](const BackendResult& r) { alexLogin = r; });
  settle();
  ASSERT_TRUE(alexLogin && alexLogin->ok);
  // Alex logged in through the client directly and not through the manager's Login, so the test
  // sets the flag itself; without it the list would be skipped as it was above.
  backend.loggedInToCurrentSession = true;
  std::optional<bool> ok;
  backend.GetFriendsList([&](bool success, const std::vector<FriendInfo>& f) {
    ok = success;
    friends = f;
  });
  settle();
  EXPECT_FALSE(answered);
  ASSERT_EQ(ok, std::optional<bool>(true));
  ASSERT_EQ(friends.size(), 1u);
  // Matches the friend to the account Sam's own login returned, not just to a name that others
  // could share.
  EXPECT_EQ(friends[0].playFabId, samLogin->data["PlayFabId"]);
  EXPECT_EQ(friends[0].displayName, "Sam");
  EXPECT_EQ(friends[0].avatarUrl, "5");
  EXPECT_EQ(friends[0].facebookId, "100000000000002");
}
