// The shell's rules that are easy to get wrong: guest-name cleaning, launch-count extras, the
// wheel's weighted draw, target angles and free-spin clock, the coin check and room codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>

#include "EngineFixture.h"
#include "ShippedSkins.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "game/GameConsts.h"
#include "backend/PlayFabManager.h"
#include "shell/FortuneWheelManager.h"
#include "shell/GuestName.h"
#include "shell/IntroSceneEx.h"
#include "shell/LaunchRules.h"
#include "shell/VersionGate.h"
#include "shell/WheelSettings.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"

using namespace hearts;

// Clean keeps ASCII letters and digits, drops other characters, trims the ends and folds each run
// of spaces, tabs or newlines into one space. Acceptable then judges the cleaned name, not the
// typed one: "  Al  " is six characters as typed but is refused as the two of "Al". The bytes of
// the ë in "Zoë" are dropped, which leaves "Zo", also too short.
TEST(GuestName, CleaningTable) {
  struct Case {
    const char* typed;
    const char* cleaned;
    bool accepted;
  } cases[] = {
      {"  Al  ", "Al", false},
      {"Bob  Cat  Dee!", "Bob Cat Dee", true},
      {"a  b  c!", "a b c", true},
      {"\tSam\n\nLee ", "Sam Lee", true},
      {"Zoë", "Zo", false},
      {"***", "", false},
      {"   ", "", false},
      {"R2 D2", "R2 D2", true},
      {"Ann-Marie", "AnnMarie", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GuestName::Clean(c.typed), c.cleaned) << c.typed;
    EXPECT_EQ(GuestName::Acceptable(GuestName::Clean(c.typed)), c.accepted) << c.typed;
  }
}

// The rating request falls on multiples of five and the cross promotion on multiples of seven, so
// launch 35 is the first with both. The table holds the other conditions favourable; the lines
// after it switch them one at a time at a count that would otherwise be due, so that each refusal
// has a single cause.
TEST(LaunchRules, CountsOneTenFourteenThirtyFive) {
  struct Case {
    int count;
    bool rate, promo;
  } cases[] = {{1, false, false}, {5, true, false},  {7, false, true},
               {10, true, false}, {14, false, true}, {35, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(LaunchRules::RatingRequestDue(c.count, true, false, false), c.rate) << c.count;
    EXPECT_EQ(LaunchRules::CrossPromotionDue(c.count, true), c.promo) << c.count;
  }
  EXPECT_FALSE(LaunchRules::RatingRequestDue(10, false, false, false));  // no network
  EXPECT_FALSE(LaunchRules::RatingRequestDue(10, true, true, false));    // already rated
  EXPECT_FALSE(LaunchRules::RatingRequestDue(10, true, false, true));    // asked in this run
  EXPECT_FALSE(LaunchRules::CrossPromotionDue(14, false));
  EXPECT_FALSE(LaunchRules::LaunchInterstitialDue(1, true, 1, false));  // never on the first run
  EXPECT_TRUE(LaunchRules::LaunchInterstitialDue(2, true, 1, false));
  EXPECT_FALSE(LaunchRules::LaunchInterstitialDue(2, true, 1, true));  // once per run
  // With a frequency of 2 the interstitial comes on even launches: 3 is refused and 4 is due.
  EXPECT_FALSE(LaunchRules::LaunchInterstitialDue(3, true, 2, false));
  EXPECT_TRUE(LaunchRules::LaunchInterstitialDue(4, true, 2, false));
  EXPECT_FALSE(LaunchRules::LaunchInterstitialDue(4, true, 0, false));  // a zero frequency shows nothing
  EXPECT_FALSE(LaunchRules::LaunchInterstitialDue(4, false, 1, false));
}

TEST(WheelDraw, EveryValueOfRAndTheTargetAngles) {
  std::vector<int> half = {50, 50};
  int first = 0, second = 0;
  // r stops at 99 because the draw leaves out the total itself. The first sector takes r from 1 to
  // 50 and the second 51 to 99, hence 50 hits against 49.
  for (int r = 1; r < 100; ++r) (FortuneWheelManager::ChooseSector(half, r) == 0 ? first : second)++;
  EXPECT_EQ(first, 50);
  EXPECT_EQ(second, 49);
  // A sector of weight 0 takes no value of r, so even the lowest draw passes it by.
  EXPECT_EQ(FortuneWheelManager::ChooseSector({0, 3}, 1), 1);
  EXPECT_EQ(FortuneWheelManager::ChooseSector({2, 2}, 9), 0);  // beyond the sum: the first
  // A sector's target is the far end of its share of the circle: with four sectors, index 0 stops
  // at 90 degrees and index 3 at 360, not at 0.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(FortuneWheelManager::SectorAngle(i, 4), 90 * (i + 1));
  EXPECT_FLOAT_EQ(FortuneWheelManager::SmootherStep(0), 0);
  EXPECT_FLOAT_EQ(FortuneWheelManager::SmootherStep(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(FortuneWheelManager::SmootherStep(1), 1);
}

TEST(WheelSettings, SkinValuesAndRefusals) {
  WheelSettings w;
  std::string error;
  ASSERT_TRUE(WheelSettings::Parse(
      R"({"turnCost":150,"timerMinutes":30,"timerHours":0,"sectors":[{"reward":5,"weight":1}]})", w, error));
  EXPECT_EQ(w.turnCost, 150);
  ASSERT_EQ(w.sectors.size(), 1u);
  // Each refusal is told by the return value alone; what a refused text leaves in w is not
  // checked. Hours must stay below 24, the sector list may not be empty, a weight may not be
  // negative and the top level must be an object.
  EXPECT_FALSE(WheelSettings::Parse(R"({"timerHours":24})", w, error));
  EXPECT_FALSE(WheelSettings::Parse(R"({"sectors":[]})", w, error));
  EXPECT_FALSE(WheelSettings::Parse(R"({"sectors":[{"reward":5,"weight":-1}]})", w, error));
  EXPECT_FALSE(WheelSettings::Parse("[1,2]", w, error));
}

// Walks through the values of r a spin can draw, 1 up to one below the sum of the weights, and
// expects each sector to turn up. Since the sum is left out, a last sector of weight 1 could not
// be won: weights {1, 1} leave only r = 1, which is sector 0. Anyone changing a skin's weights has
// to keep the last one at 2 or more.
TEST(WheelSettings, EveryShippedSectorCanBeWon) {
  for (const WheelSettings& w : {WheelSettings::FromSkin(), WheelSettings::Defaults()}) {
    std::vector<int> weights;
    int sum = 0;
    for (const auto& s : w.sectors) weights.push_back(s.weight), sum += s.weight;
    std::set<int> won;
    for (int r = 1; r < sum; ++r) won.insert(FortuneWheelManager::ChooseSector(weights, r));
    EXPECT_EQ(won.size(), w.sectors.size());
  }
}

class WheelTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("hearts-wheel-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Preferences::instance().reset();
    engine::Preferences::instance().open(dir / "prefs.txt");
    engine::Preferences::instance().setInt("coins", 1000);
    // The offline build: the spins are paid from the device's coins.
    GameSkinData::reset();
    testskins::use("offline");
    // The wheel's wall clock reads the now field, in milliseconds, so a test moves hours forward
    // or back by changing it. It is set before Init, which stores the time of the last free turn.
    engine::Time::setWallClock([this] { return now; });
    node = root().createChild("Wheel");
    wheel = node->addComponent<FortuneWheelManager>();
    WheelSettings s;
    std::string error;
    ASSERT_TRUE(WheelSettings::Parse(
        R"({"turnCost":300,"timerHours":1,"timerMinutes":0,"timerSeconds":0,"sectors":[{"reward":100,"weight":1},{"reward":200,"weight":3}]})",
        s, error));
    wheel->Configure(s);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    engine::Preferences::instance().reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  int64_t now = 1'700'000'000'000;
  engine::Node* node = nullptr;
  FortuneWheelManager* wheel = nullptr;
};

// With weights 1 and 3, about 133 of the 400 spins should land on sector 0 and 267 on sector 1.
// The bounds at the end are looser than that, so that another seed or a change in the order of
// draws need not break them.
TEST_F(WheelTest, SeededDrawsFollowTheWeights) {
  engine::Random::seed(42);
  std::map<int, int> hits;
  wheel->Init();
  for (int i = 0; i < 400; ++i) {
    // The sector is drawn when the spin starts, so it can be read at once; the run below lets the
    // animation finish before the next turn.
    wheel->TurnWheelForFree();
    ++hits[wheel->finalSector()];
    // The wheel makes five full turns, 1800 degrees, before its target: with two sectors the final
    // angle is 1980 or 2160.
    EXPECT_EQ(wheel->finalAngle(), FortuneWheelManager::SectorAngle(wheel->finalSector(), 2) + 1800);
    run(6.1);
  }
  // r is drawn from 1..3 of a total of 4: sector 0 takes 1 value, sector 1 two.
  EXPECT_GT(hits[1], hits[0] * 3 / 2);
  EXPECT_GT(hits[0], 80);
}

TEST_F(WheelTest, FreeSpinClockAcrossARestartAndAClockSetBack) {
  // On empty preferences Init stores the current time as the last free turn, so a new player waits
  // the full hour for the first free spin.
  wheel->Init();
  std::string first = engine::Preferences::instance().getString(FortuneWheelManager::kLastFreeTurnKey);
  EXPECT_FALSE(first.empty());
  EXPECT_FALSE(wheel->freeSpinIsReady());
  // The free spin is ready at exactly one hour, 3,600,000 ms; one millisecond earlier it is not.
  now += 3600 * 1000 - 1;
  EXPECT_FALSE(wheel->freeSpinIsReady());
  now += 1;
  EXPECT_TRUE(wheel->freeSpinIsReady());
  // A restart keeps the clock: a new wheel over the same preferences sees the same time.
  engine::Preferences::instance().reset();
  engine::Preferences::instance().open(dir / "prefs.txt");
  auto* again = root().createChild("Again")->addComponent<FortuneWheelManager>();
  again->Configure(WheelSettings::Defaults());
  // The hour is put back after Configure so that the stored time is judged by the same wait as
  // before the restart, not by the default one.
  again->TimerMaxHours = 1, again->TimerMaxMinutes = 0, again->TimerMaxSeconds = 0;
  again->Init();
  EXPECT_EQ(engine::Preferences::instance().getString(FortuneWheelManager::kLastFreeTurnKey), first);
  EXPECT_TRUE(again->freeSpinIsReady());
  // Setting the clock back by a day delays the spin by a day, not to the next hour of the day.
  now -= 24LL * 3600 * 1000;
  EXPECT_FALSE(again->freeSpinIsReady());
  frames(1);
  EXPECT_FALSE(again->isFreeTurnAvailable());
}

// The cost leaves the coins at the click, while the reward is added only when the wheel stops,
// somewhere between 2.0 and 4.2 seconds. The wheel then stays unready for a while, so isSpinning
// being false does not yet mean that it is ready.
TEST_F(WheelTest, APaidSpinTakesTheCostAndTheRewardComesAtTheEnd) {
  engine::Preferences::instance().setInt("coins", 300);
  wheel->Init();
  wheel->TurnWheelButtonClick();  // no free spin yet: paid, with exactly the cost
  EXPECT_TRUE(wheel->isSpinning());
  EXPECT_EQ(engine::Preferences::instance().getInt("coins"), 0);
  EXPECT_EQ(wheel->currentCoins(), 0);
  run(2.0);
  wheel->TurnWheelButtonClick();  // ignored while spinning
  EXPECT_EQ(engine::Preferences::instance().getInt("coins"), 0);
  run(2.2);
  EXPECT_FALSE(wheel->isSpinning());
  int reward = wheel->Sectors[static_cast<size_t>(wheel->finalSector())].RewardValue;
  EXPECT_EQ(engine::Preferences::instance().getInt("coins"), reward);
  EXPECT_FALSE(wheel->isReady());  // settling
  run(2.1);
  EXPECT_TRUE(wheel->isReady());
}

class TableEntryTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir = std::filesystem::temp_directory_path() / ("hearts-entry-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Preferences::instance().reset();
    engine::Preferences::instance().open(dir / "prefs.txt");
    GameSkinData::reset();
    testskins::use("offline");
    GameConsts::resetSettings();
    VersionGate::reset();
    engine::Node* n = root().createChild("Ex");
    ex = n->addComponent<IntroSceneEx>();
    engine::Scenes::registerScene("GameScene", [this](engine::Node&) { ++tables; });
    engine::Scenes::registerScene("GameSceneHUD", [](engine::Node&) {});
  }
  void TearDown() override {
    EngineFixture::TearDown();
    engine::Preferences::instance().reset();
    std::filesystem::remove_all(dir);
    GameConsts::resetSettings();
  }
  std::filesystem::path dir;
  IntroSceneEx* ex = nullptr;
  int tables = 0;
};

// The first call must leave no trace: after the refusal at 499 coins the same call at 500 loads
// one table, and the count would show 2 if the refused one had merely been delayed.
TEST_F(TableEntryTest, ExactlyTheBetIsEnoughAndOneLessIsNot) {
  GameConsts::POfbetAmount = 500;
  engine::Preferences::instance().setInt("coins", 499);
  ex->loadGameSceneEx(static_cast<int>(PlayMode::Offline));
  frames(2);
  EXPECT_EQ(tables, 0);
  engine::Preferences::instance().setInt("coins", 500);
  ex->loadGameSceneEx(static_cast<int>(PlayMode::Offline));
  frames(2);
  EXPECT_EQ(tables, 1);
  EXPECT_EQ(GameConsts::PLAYER_BET_AMOUNT, 500);
  EXPECT_EQ(GameConsts::PLAY_TYPE, PlayType::New);
}

TEST_F(TableEntryTest, BetsAndSeatsAreKeptPerMode) {
  // This call picks the mode that the two choices after it write to, so it has to come first.
  ex->onChangeBetTap(static_cast<int>(PlayMode::Offline));
  ex->onChooseBetAmount(500);
  ex->onChooseNumberOfPlayers(3);
  EXPECT_EQ(GameConsts::POfbetAmount.get(), 500);
  EXPECT_EQ(GameConsts::mPOFPlayers.get(), 3);
  EXPECT_EQ(GameConsts::onlineBetAmount.get(), 100);
  EXPECT_EQ(GameConsts::PWFbetAmount.get(), 100);
  EXPECT_EQ(GameConsts::mPONPlayers.get(), 3);
  ex->loadGameSceneEx(static_cast<int>(PlayMode::Offline));
  // The chosen mode's seats and bet are copied to the shared values inside the call itself, which
  // is why no frame is run before they are read.
  EXPECT_EQ(GameConsts::NUM_OF_PLAYERS, 3);
  EXPECT_EQ(GameConsts::PLAYER_BET_AMOUNT, 500);
}

TEST_F(TableEntryTest, RoomCodes) {
  struct Case {
    const char* code;
    bool accepted;
  } cases[] = {{"", false}, {"123", false}, {"1234", true}, {"98765", true}};
  for (const Case& c : cases) {
    // Cleared for each case, or a code accepted earlier would still be there when the next one is
    // refused.
    GameConsts::PVT_ROOM_CODE.clear();
    ex->LoadGameSceneEx(std::string(c.code));
    // A code counts as accepted when it has been stored. The test on its first character is for
    // the empty code, which would otherwise equal the cleared value and look accepted. The mode
    // below turns to Join even for a refused code.
    EXPECT_EQ(GameConsts::PVT_ROOM_CODE == c.code && *c.code, c.accepted) << c.code;
    EXPECT_EQ(GameConsts::PVT_TABLE_MODE, PvtTableMode::Join);
  }
  // Joining needs no coins; the online table itself is not reachable yet, so no table loads.
  engine::Preferences::instance().setInt("coins", 0);
  ex->LoadGameSceneEx(std::string("4444"));
  frames(2);
  EXPECT_EQ(tables, 0);
  EXPECT_EQ(GameConsts::PVT_ROOM_CODE, "4444");
}

// Only a remote number above the skin's own version means an update: none at all, an equal one or
// text that is not a number, read as 0, does not.
TEST(VersionGate, RemoteNumbers) {
  VersionGate::reset();
  EXPECT_FALSE(VersionGate::CheckIfNewVersionAvailable());
  VersionGate::SetRemoteVersion(std::to_string(GameSkinData::currentGameData().gameVersion));
  EXPECT_FALSE(VersionGate::CheckIfNewVersionAvailable());
  VersionGate::SetRemoteVersion(std::to_string(GameSkinData::currentGameData().gameVersion + 1));
  EXPECT_TRUE(VersionGate::CheckIfNewVersionAvailable());
  VersionGate::SetRemoteVersion("abc");
  EXPECT_EQ(VersionGate::remoteVersion(), 0);
  VersionGate::reset();
  // A login's title data feeds the gate.
  const int newer = GameSkinData::currentGameData().gameVersion + 1;
  PlayFabManager::instance().ProcessPlayerDataPayLoad(
      {{"TitleData", {{"photongameversion", std::to_string(newer)}}}, {"UserVirtualCurrency", {{"CN", 5}}}});
  EXPECT_EQ(VersionGate::remoteVersion(), newer);
  EXPECT_TRUE(VersionGate::CheckIfNewVersionAvailable());
  PlayFabManager::instance().reset();
}
