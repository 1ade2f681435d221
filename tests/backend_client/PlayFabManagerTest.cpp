// The backend manager against the real hearts-backend on loopback, started with its test-only fault
// switch: the write retries of user data, and a login answered badly in every way the switch knows.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "BackendProcess.h"
#include "TempDir.h"
#include "backend/AchievementsHandler.h"
#include "backend/BackendClient.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/DataFolder.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "engine/WebRequests.h"

namespace {

using backendtest::BackendProcess;
using backendtest::TempDir;
using hearts::BackendClient;
using hearts::BackendConfig;
using hearts::BackendResult;
using hearts::LoginType;
using hearts::PlayerPreference;
using hearts::PlayerProfile;
using hearts::PlayFabManager;
using nlohmann::json;

class PlayFabManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::WebRequests::instance().reset();
    engine::DataFolder::setPath(dir.file("device"));
    engine::Preferences::instance().reset();
    engine::Preferences::instance().open(engine::DataFolder::path() / engine::Preferences::kFileName);
    PlayerPreference::SetupGamePreferenceOnFirstLaunch();
    PlayerProfile::reset();
    PlayFabManager::instance().reset();
    hearts::AchievementsHandler::instance().reset();
    service =
        std::make_unique<BackendProcess>(std::vector<std::string>{"--data-dir", dir.file("service"), "--test-faults"},
                                         dir.path(), dir.file("service.log"));
    setups = PlayFabManager::onPlayfabSetupCompleteEvent().subscribe([this](bool ok) { setup = ok; });
    logins = PlayFabManager::onLoginEvent().subscribe(
        [this](bool ok, LoginType, bool, const hearts::BackendError* e) { loginError = ok || !e ? "" : e->message; });
  }
  void TearDown() override {
    PlayFabManager::instance().reset();
    PlayerProfile::reset();
    engine::WebRequests::instance().reset();
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    engine::Platform::reset();
  }
  BackendConfig config(double timeout = 15) const {
    BackendConfig c;
    c.baseUrl = "http://127.0.0.1:" + std::to_string(service->port());
    c.timeoutSeconds = timeout;
    return c;
  }
  // Makes the service answer the next `count` calls named `call` with `answer`.
  void fault(const std::string& call, int count, const std::string& answer, double seconds = 0) {
    engine::WebRequest r;
    r.url = config().baseUrl + "/Test/Fault";
    r.method = "POST";
    r.body = json{{"Call", call}, {"Count", count}, {"Answer", answer}, {"Seconds", seconds}}.dump();
    r.headers.emplace_back("Content-Type", "application/json");
    long status = 0;
    engine::WebRequests::instance().send(r, [&](const engine::WebResponse& w) { status = w.status; });
    engine::WebRequests::instance().drain(10);
    ASSERT_EQ(status, 200);
  }
  static void settle(double seconds = 20) {
    auto& web = engine::WebRequests::instance();
    double until = engine::Time::realNow() + seconds;
    do web.poll();
    while (web.pending() > 0 && engine::Time::realNow() < until);
  }
  void signInFresh() {
    PlayFabManager::instance().setClient(std::make_unique<BackendClient>(config()));
    PlayFabManager::instance().Login(LoginType::Guest);
    settle();
    ASSERT_EQ(setup, std::optional<bool>(true)) << loginError;
  }
  std::string storedValue(const std::string& key) {
    std::optional<BackendResult> got;
    PlayFabManager::instance().client().getUserData("", {key}, [&](const BackendResult& r) { got = r; });
    settle();
    if (!got || !got->ok || !got->data["Data"].contains(key)) return "";
    return got->data["Data"][key]["Value"];
  }

  TempDir dir;
  std::unique_ptr<BackendProcess> service;
  std::optional<bool> setup;
  std::string loginError;
  engine::Event<bool>::Subscription setups;
  engine::Event<bool, LoginType, bool, const hearts::BackendError*>::Subscription logins;
};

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
