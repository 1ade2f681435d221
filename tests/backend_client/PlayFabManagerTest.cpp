// The backend manager against the real hearts-backend on loopback, started with its test-only fault
// switch: the write retries of user data, and a login answered badly in every way the switch knows.
#include "BackendSessionTest.h"

namespace {

using backendtest::BackendSessionTest;
using hearts::BackendClient;
using hearts::LoginType;
using hearts::PlayerPreference;
using hearts::PlayerProfile;
using hearts::PlayFabManager;

class PlayFabManagerTest : public BackendSessionTest {};

}  // namespace

TEST_F(PlayFabManagerTest, AFailedWriteIsSentAgainAtOnceFiveTimesAtMost) {
  signInFresh();
  PlayFabManager& backend = PlayFabManager::instance();
  struct Case {
    int failures;
    const char* value;
    int sent;
    const char* stored;
  } cases[] = {
      {0, "1", 1, "1"},  // a write that goes through is sent once
      {3, "2", 4, "2"},  // three failures, then it lands on the fourth try
      {6, "3", 6, "2"},  // one that keeps failing is given up after six; the service keeps the last value
      {5, "4", 6, "4"},  // the sixth try is the last one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("failures ") + std::to_string(c.failures));
    if (c.failures > 0) fault("UpdateUserData", c.failures, "error");
    const int before = backend.requestsSent();
    backend.UpdateUserData("gamesWon", c.value, hearts::UserDataPermission::Private);
    settle();
    EXPECT_EQ(backend.requestsSent() - before, c.sent);
    EXPECT_EQ(storedValue("gamesWon"), c.stored);
  }
}

TEST_F(PlayFabManagerTest, ABadlyAnsweredLoginLeavesTheLocalProfileAndSaysWhy) {
  // A device that signed in before, with its own coins and name.
  PlayerPreference::setIsLoggedIn(true);
  PlayerPreference::setCoins(777);
  PlayerPreference::setPlayerName("Local Lou");
  const char* answers[] = {"html", "truncated", "types", "status500", "hang", "error"};
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    setup.reset();
    loginError.clear();
    fault("LoginWithCustomID", 1, answer, 3);
    // A service that never answers is given a second here; the game's own setting is longer.
    PlayFabManager::instance().setClient(std::make_unique<BackendClient>(config(1)));
    PlayFabManager::instance().Login(LoginType::Guest);
    settle(10);
    EXPECT_EQ(setup, std::optional<bool>(false)) << "the game goes on without the login's data";
    EXPECT_FALSE(PlayFabManager::instance().loggedInToCurrentSession);
    EXPECT_FALSE(loginError.empty()) << "a failure says what went wrong";
    EXPECT_EQ(PlayerPreference::coins(), 777);
    EXPECT_EQ(PlayerPreference::playerName(), "Local Lou");
    EXPECT_TRUE(PlayerProfile::playFabID.empty());
  }
  // The same service, answering well again, signs the device in.
  setup.reset();
  PlayFabManager::instance().setClient(std::make_unique<BackendClient>(config()));
  PlayFabManager::instance().Login(LoginType::Guest);
  settle();
  EXPECT_EQ(setup, std::optional<bool>(true)) << loginError;
  EXPECT_EQ(PlayerPreference::coins(), 1000) << "a good answer brings the backend's balance";
}
