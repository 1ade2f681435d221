/*
 * Exercises the stored player profile (coins, experience, levels, login and sound settings) and
 * the backend settings read from a skin. The profile tests start from reset singletons and a data
 * folder of their own. They load a small skin text where the build mode matters, write through the
 * profile or preference calls, and read back through the getters or from change events collected
 * in a vector. Resetting the preferences stands in for a restart, because values already stored
 * are still found afterwards. The state under test is shared by the whole process, so what a test
 * changes has to be put back before the next one runs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include "EngineFixture.h"
#include "backend/AchievementsHandler.h"
#include "backend/Currency.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerLevels.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "backend/SkinBackendConfig.h"
#include "engine/DataFolder.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "game/GameConsts.h"
#include "ui/GameSkinData.h"

using namespace hearts;

namespace {

// A skin whose build mode is chosen by the test; everything else keeps its defaults.
void useGameMode(const char* mode) {
  // The mode is pasted into the JSON unescaped, so it must be plain text without quotes or
  // backslashes.
  std::string error;
  std::string json = std::string(R"({"_skinIndex":0,"skins":[{"gameData":{"gameMode":")") + mode +
                     R"("},"uiData":{"buttonStyles":[]}}]})";
  // ASSERT_TRUE needs a void function and, on failure, leaves only this helper; the calling test
  // runs on with the failure recorded.
  ASSERT_TRUE(GameSkinData::loadFromText(json, "test skin", error)) << error;
}

class ProfileTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Test name plus process id keeps tests running in parallel processes out of each other's
    // folders.
    dir = std::filesystem::temp_directory_path() /
          ("hearts-profile-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(getpid()));
    // A process id can come round again, so a folder left by an earlier run is emptied before use.
    std::filesystem::remove_all(dir);
    // The folder is set before any test touches a preference, since stored values are found again
    // through it after a reset.
    engine::DataFolder::setPath(dir);
    engine::Preferences::instance().reset();
    PlayerProfile::reset();
    PlayerLevels::reset();
    AchievementsHandler::instance().reset();
    PlayFabManager::instance().reset();
    engine::Platform::reset();
  }
  // The skin is reset here and not in SetUp, so a mode chosen by useGameMode does not leak into
  // the next test. The base fixture, set up first, is torn down last.
  void TearDown() override {
    PlayerProfile::reset();
    GameSkinData::reset();
    engine::Platform::reset();
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    std::filesystem::remove_all(dir);
    EngineFixture::TearDown();
  }
  std::filesystem::path dir;
};

}  // namespace

TEST_F(ProfileTest, FirstLaunchSetsTheStartingProfileOnceAndOnlyOnce) {
  engine::Preferences::instance().setString("leftover", "from an old version");
  PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  EXPECT_EQ(PlayerPreference::coins(), 1000);
  EXPECT_TRUE(PlayerPreference::isSFXEnabled());
  EXPECT_TRUE(PlayerPreference::isMusicEnabled());
  EXPECT_EQ(PlayerPreference::avatarIndex(), 0);
  EXPECT_EQ(PlayerPreference::playerName(), "Player");
  EXPECT_EQ(engine::Preferences::instance().getInt("1"), 1);
  EXPECT_FALSE(engine::Preferences::instance().hasKey("leftover"));
  // 40 differs from the starting 1000, so a setup that ran in full again would show in the last
  // check.
  PlayerPreference::setCoins(40);
  engine::Preferences::instance().reset();  // a second start
  PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  EXPECT_EQ(PlayerPreference::coins(), 40);
}

TEST_F(ProfileTest, StoredFlagsAndNamesReadStrictly) {
  auto& p = engine::Preferences::instance();
  p.setInt("isSFXEnabled", 2);
  EXPECT_FALSE(PlayerPreference::isSFXEnabled()) << "only 1 is true";
  // No login type is stored yet, so this covers the absent key; the unknown name further down must
  // give the same default even after a valid one was read.
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::None);
  p.setString("loginType", "Guest");
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::Guest);
  p.setString("loginType", "Martian");
  EXPECT_EQ(PlayerPreference::loginType(), LoginType::None) << "an unknown name reads as the default";
}

TEST_F(ProfileTest, LevelsFollowTheThresholds) {
  // The lower bound belongs to the level and the upper one to the next: 49 is level 0, 50 is level
  // 1. Progress is (xp - lo) / (hi - lo), so 100 gives 50 / 75 = 0.6667 and 1624 gives 274 / 275 =
  // 0.9964.
  struct Case {
    int xp, level, lo, hi;
    float progress;
  } cases[] = {
      {0, 0, 0, 50, 0},      {49, 0, 0, 50, 0.98f},     {50, 1, 50, 125, 0},           {100, 1, 50, 125, 0.6667f},
      {125, 2, 125, 225, 0}, {1625, 10, 1625, 1925, 0}, {1624, 9, 1350, 1625, 0.9964f}};
  useGameMode("Offline");
  for (const auto& c : cases) {
    // No case expects -1, so a bound the call left unwritten would be noticed.
    int lo = -1, hi = -1;
    EXPECT_EQ(PlayerLevels::FindMyLevel(c.xp, lo, hi), c.level) << c.xp;
    EXPECT_EQ(lo, c.lo) << c.xp;
    EXPECT_EQ(hi, c.hi) << c.xp;
    PlayerPreference::setPlayerXP(c.xp);
    PlayerLevels::GetPlayerLevel([&](int level, float progress, bool) {
      EXPECT_EQ(level, c.level);
      EXPECT_NEAR(progress, c.progress, 1e-3) << c.xp;
    });
  }
}

TEST_F(ProfileTest, LevelUpIsReportedOnlyAfterTheFirstCall) {
  useGameMode("Offline");
  std::vector<bool> ups;
  auto record = [&](int, float, bool up) { ups.push_back(up); };
  // 130 is already level 2, yet the first call has no earlier level to compare with and reports
  // false. 230 passes the threshold at 225 and reports true once; the repeated call sees no
  // change.
  PlayerProfile::setPlayerXP(130);
  PlayerLevels::GetPlayerLevel(record);
  PlayerProfile::setPlayerXP(230);
  PlayerLevels::GetPlayerLevel(record);
  PlayerLevels::GetPlayerLevel(record);
  EXPECT_EQ(ups, (std::vector<bool>{false, true, false}));
}

TEST_F(ProfileTest, ExperienceNeverGoesBelowZeroAndCountsTowardsAchievements) {
  useGameMode("Offline");
  std::vector<int> events;
  auto sub = PlayerProfile::onPlayerXPModifiedEvent().subscribe([&](int xp) { events.push_back(xp); });
  PlayerProfile::setPlayerXP(-20);
  EXPECT_EQ(PlayerProfile::playerXP(), 0);
  AchievementsHandler::instance().CreateNewAchievementsData();
  // The flag picks the direction: true adds 100, false takes 30 away. The event carries the new
  // total, not the change, hence 0, 100, 70, while achievement progress stays at 100 because the
  // loss is not deducted from it.
  PlayerProfile::UpdatePlayerXP(100, true);
  PlayerProfile::UpdatePlayerXP(30, false);
  EXPECT_EQ(PlayerProfile::playerXP(), 70);
  EXPECT_EQ(events, (std::vector<int>{0, 100, 70}));
  for (const char* a : {"score2000xp", "score5000xp", "score10000xp"})
    EXPECT_EQ(AchievementsHandler::instance().progress(a), 100);
}

TEST_F(ProfileTest, CoinsInBackendModeStopAtZeroAndOnTheDeviceDoNot) {
  useGameMode("Online");
  PlayerProfile::InitCurrency(200);
  ASSERT_TRUE(PlayerProfile::backendMode());
  std::vector<std::pair<int, int>> changes;
  // The pair is the old balance, then the new one: 200 - 300 is held at 0 and announced as {200,
  // 0}.
  auto sub = Currency::OnPlayerCoinsUpdatedEvent().subscribe([&](int a, int b) { changes.push_back({a, b}); });
  PlayerProfile::SubtractCoins(300);
  EXPECT_EQ(PlayerProfile::totalCoins(), 0);
  EXPECT_EQ(PlayerPreference::coins(), 0);
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{200, 0}}));
  EXPECT_EQ(PlayFabManager::instance().skippedWrites(), 1) << "the currency write waits for a session";

  engine::Platform::setForceOffline(true);  // the same build without a network works on the device
  ASSERT_FALSE(PlayerProfile::backendMode());
  // Off the backend the balance comes from the stored preference, so setting that is enough, and
  // 200 - 300 is kept as -100.
  PlayerPreference::setCoins(200);
  PlayerProfile::SubtractCoins(300);
  EXPECT_EQ(PlayerProfile::totalCoins(), -100);
}

// The device profile's values are bounded where the file is read: one no game writes is refused
// with a diagnostic and reads as if absent (there is no last good file here to take it from).
TEST_F(ProfileTest, ImpossibleStoredValuesAreRefusedWhenTheProfileIsRead) {
  useGameMode("Offline");
  struct Case {
    const char* line;
    const char* key;
    std::function<int()> read;
    int expected;
  } cases[] = {
      {"i\tcoins\t-1000", "coins", PlayerProfile::totalCoins, 0},
      {"i\tcoins\t2147483647", "coins", PlayerProfile::totalCoins, 0},
      {"i\tplayerXP\t2147483647", "playerXP", PlayerProfile::playerXP, 0},
      {"i\tgamesWon\t-3", "gamesWon", PlayerProfile::gamesWon, 0},
      {"i\tPOfbetAmount\t2147483647", "POfbetAmount", [] { return GameConsts::POfbetAmount.get(); }, 100},
      {"i\tonlineBetAmount\t-100", "onlineBetAmount", [] { return GameConsts::onlineBetAmount.get(); }, 100},
  };
  const auto file = engine::DataFolder::path() / engine::Preferences::kFileName;
  auto& prefs = engine::Preferences::instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    prefs.reset();
    // A good copy kept from an earlier case could supply the value and hide the default this case
    // expects.
    std::filesystem::remove(engine::Preferences::lastGoodFileOf(file));
    // Fields are separated by tabs, and the closing count matches the two entries above it. The
    // temporary stream is closed at the end of the statement, so the file is complete before it is
    // opened below.
    std::ofstream(file, std::ios::trunc) << "hearts-preferences 1\n" << c.line << "\ns\tplayerName\tAnn\nend\t2\n";
    // The ranges must be known before open, which is where out-of-range values are refused.
    PlayerPreference::declareSavedRanges(prefs);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(prefs.open(file));
    const std::string err = testing::internal::GetCapturedStderr();
    // The space after the key stops a longer key with the same beginning from matching.
    EXPECT_NE(err.find(std::string("refused ") + c.key + " "), std::string::npos) << err;
    EXPECT_EQ(c.read(), c.expected);
    // Only the refused entry is lost: the name in the same file is still read although open
    // returned false.
    EXPECT_EQ(PlayerProfile::playerName(), "Ann");
    EXPECT_TRUE(prefs.takeDamageNotice());
  }
}

// What the game stores is what a later read takes: balances and counts stop at their largest,
// and sums on the way there do not overflow.
TEST_F(ProfileTest, KeptBalancesAndCountsStopAtTheirLargestAndReadBackWhole) {
  useGameMode("Offline");
  PlayerPreference::declareSavedRanges(engine::Preferences::instance());
  PlayerPreference::setCoins(PlayerPreference::kMaxCoins - 10);
  // Adding INT_MAX to a balance just under the limit would overflow a plain int sum; the result
  // has to be the limit instead.
  PlayerProfile::AddCoins(INT_MAX);
  EXPECT_EQ(PlayerProfile::totalCoins(), PlayerPreference::kMaxCoins);
  PlayerProfile::SubtractCoins(INT_MAX);
  EXPECT_LT(PlayerProfile::totalCoins(), 0) << "the device balance keeps no floor";
  // Puts the balance back to its maximum after the negative result, so the reload below tests the
  // upper edge of the range.
  PlayerPreference::setCoins(PlayerPreference::kMaxCoins);
  PlayerProfile::setPlayerXP(INT_MAX);
  PlayerProfile::UpdatePlayerXP(INT_MAX, true);
  EXPECT_EQ(PlayerProfile::playerXP(), PlayerPreference::kMaxCount);
  PlayerProfile::setGamesPlayed(INT_MAX);
  PlayerProfile::setGamesWon(PlayerPreference::kMaxCount + 1);
  PlayerPreference::setLaunchCount(INT_MAX);

  auto& prefs = engine::Preferences::instance();
  // The path is taken before the reset, and the same file is then opened again, so the checks
  // below see what was written and not what was in memory.
  const auto file = prefs.file();
  prefs.reset();
  PlayerPreference::declareSavedRanges(prefs);
  testing::internal::CaptureStderr();
  EXPECT_TRUE(prefs.open(file)) << "nothing kept is refused on the next start";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(PlayerProfile::totalCoins(), PlayerPreference::kMaxCoins);
  EXPECT_EQ(PlayerProfile::playerXP(), PlayerPreference::kMaxCount);
  EXPECT_EQ(PlayerProfile::gamesPlayed(), PlayerPreference::kMaxCount);
  EXPECT_EQ(PlayerProfile::gamesWon(), PlayerPreference::kMaxCount);
  EXPECT_EQ(PlayerPreference::launchCount(), PlayerPreference::kMaxCount);
}

TEST_F(ProfileTest, InitCurrencyAnnouncesAndMirrorsTheBalance) {
  std::vector<std::pair<int, int>> changes;
  auto sub = Currency::OnPlayerCoinsUpdatedEvent().subscribe([&](int a, int b) { changes.push_back({a, b}); });
  PlayerProfile::InitCurrency(500);
  // The balance starts at 0 after the reset in SetUp, so the first announcement runs from 0 to
  // 500.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 500}}));
  EXPECT_EQ(PlayerPreference::coins(), 500);
}

// Runs without the fixture, so it must undo its own skin and environment changes.
TEST(SkinBackendConfigTest, TheSkinNamesTheServiceAndTheEnvironmentOverridesIt) {
  std::string error;
  ASSERT_TRUE(GameSkinData::loadFromText(
      R"({"_skinIndex":0,"skins":[{"gameData":{"backendURL":"https://cards.example.invalid/","playfabID":"SKINTITLE"},)"
      R"("uiData":{"buttonStyles":[]}}]})",
      "test skin", error))
      << error;
  BackendConfig fromSkin = skinBackendConfig();
  // The trailing slash of the skin's address is dropped.
  EXPECT_EQ(fromSkin.baseUrl, "https://cards.example.invalid");
  EXPECT_EQ(fromSkin.titleId, "SKINTITLE");
  setenv("HEARTS_BACKEND_TITLE_ID", "OVERRIDE", 1);
  // The settings are worked out anew on each call, so a variable set after the first call still
  // takes effect.
  EXPECT_EQ(skinBackendConfig().titleId, "OVERRIDE");
  // The environment belongs to the whole process; left set, the variable would override the title
  // in later tests too.
  unsetenv("HEARTS_BACKEND_TITLE_ID");
  GameSkinData::reset();
  EXPECT_EQ(skinBackendConfig().baseUrl, "http://127.0.0.1:8085") << "the shipped skin: the local service";
}
