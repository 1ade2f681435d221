// The achievement store against the real hearts-backend on loopback: what a login loads or
// creates, how a stored value that cannot be ours is replaced, rewards paid once, the delayed save
// and the save on going to the background, and reports that must not count.
#include <string>
#include <vector>

#include "BackendSessionTest.h"
#include "engine/App.h"
#include "engine/Scheduler.h"
#include "ui/UIServices.h"

namespace {

using backendtest::BackendSessionTest;
using hearts::AchievementsData;
using hearts::AchievementsHandler;
using hearts::PlayerProfile;
using hearts::PlayFabManager;

// Drives the process-wide achievements handler through real logins and compares what it holds in
// memory with what the service has stored. A test signs in first, since reports made before a
// login are dropped; it then reports steps, lets game time run with pass() so the delayed save
// goes out, and reads the account back through stored() or storedValue(). To start from a chosen
// stored value it uses signInAgainWith(), which needs a session already open. The handler, the app
// state and the log sink outlive a single test, so set-up and tear-down reset them around each
// one.
class AchievementsHandlerTest : public BackendSessionTest {
 protected:
  // App state is cleared before the base class sets up its session, and the sink goes in last, so
  // logLines holds nothing from the base set-up.
  void SetUp() override {
    engine::App::resetState();
    BackendSessionTest::SetUp();
    // The sink keeps a pointer to this fixture, so it must not be called once the fixture is
    // destroyed.
    hearts::UIServices::setLogSink([this](const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    hearts::UIServices::reset();
    // The handler is a singleton: without this reset, progress and a pending save would carry over
    // into the next test.
    AchievementsHandler::instance().reset();
    BackendSessionTest::TearDown();
    engine::App::resetState();
  }
  static AchievementsHandler& handler() { return AchievementsHandler::instance(); }
  // Game time passes frame by frame, so the delayed save comes due; then its write lands.
  static void pass(double seconds) {
    // The time is a running sum of doubles, so pass(0.2) makes about twelve steps and rounding may
    // add one. Tests therefore keep their checks well away from the exact moment a save is due.
    for (double t = 0; t < seconds; t += 1.0 / 60) engine::App::step(1.0 / 60);
    settle();
  }
  // Stores `value` as the account's achievements, then signs the same device in again.
  void signInAgainWith(const std::string& value) {
    // The callback writes to this local by reference, so settle() has to deliver the answer before
    // the function returns.
    bool wrote = false;
    // This goes straight to the client and past the handler, so even a value the handler would
    // never write reaches the account. It uses the session of the current login.
    PlayFabManager::instance().client().updateUserData({{"achievements", value}}, false,
                                                       [&](const hearts::BackendResult& r) { wrote = r.ok; });
    settle();
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(wrote);
    useDevice("device");
    // Only lines from the second login may count in logged(), so those of the earlier sign-in are
    // dropped first.
    logLines.clear();
    setup.reset();
    signInFresh();
  }
  // Reads the account through the game's own parser, so what was saved must also be loadable. A
  // value that does not parse fails the test and gives an empty list.
  std::vector<hearts::AchievementData> stored() {
    std::string error;
    auto data = AchievementsData::fromJson(storedValue("achievements"), error);
    EXPECT_TRUE(data.has_value()) << error;
    return data ? data->achievements : std::vector<hearts::AchievementData>{};
  }
  bool logged(const std::string& part) const {
    for (const auto& l : logLines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> logLines;
};

}  // namespace

TEST_F(AchievementsHandlerTest, AFirstLoginCreatesEveryAchievementAtZeroAndWritesItOnce) {
  signInFresh();
  ASSERT_TRUE(handler().progressLoaded());
  ASSERT_FALSE(handler().achievements.empty()) << "the shipped definitions are read";
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: 0 means the value begins with that text, and a match further in does not count.
  const std::string value = storedValue("achievements");
  // The compact form, with the fields in their fixed order.
  EXPECT_EQ(value.rfind(R"({"achievements":[{"achievementID":"play1game","completedSteps":0,"stepsToComplete":1,)"
                        R"("completed":false},)",
                        0),
            0u)
      << value;
  auto entries = stored();
  // The sizes must agree before the loop, which indexes both lists with the same i and so also
  // checks that the stored order is the order of the definitions.
  ASSERT_EQ(entries.size(), handler().achievements.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].achievementID, handler().achievements[i].achievementID);
    EXPECT_EQ(entries[i].completedSteps, 0);
    EXPECT_EQ(entries[i].stepsToComplete, handler().achievements[i].stepsToComplete);
    EXPECT_FALSE(entries[i].completed);
  }
  // The ids the game reports, each with the target its name states.
  struct Target {
    const char* id;
    int steps;
  } targets[] = {{"play1game", 1},        {"play25games", 25},     {"play50games", 50},     {"win1game", 1},
                 {"win5games", 5},        {"win10games", 10},      {"win20games", 20},      {"score2000xp", 2000},
                 {"score5000xp", 5000},   {"score10000xp", 10000}, {"completelevel2", 2},   {"completelevel5", 5},
                 {"completelevel10", 10}, {"rateus", 1},           {"likefacebookpage", 1}, {"loginwithfacebook", 1}};
  for (const Target& t : targets) {
    const hearts::Achievement* def = handler().definition(t.id);
    // definition() gives a pointer, so the test stops here for an id without a definition instead
    // of reading through null below.
    ASSERT_NE(def, nullptr) << t.id;
    EXPECT_EQ(def->stepsToComplete, t.steps) << t.id;
    EXPECT_GT(def->completionReward, 0) << t.id;
  }
}

TEST_F(AchievementsHandlerTest, AStoredValueThatIsNotOursIsReplacedByAFreshSetWithADiagnostic) {
  // This login only opens the session through which signInAgainWith() plants the first bad value.
  signInFresh();
  struct Case {
    const char* why;
    const char* value;
  } cases[] = {
      {"not JSON", "{\"achievements\":[{"},
      {"an unknown shape", R"({"progress":{"play1game":3}})"},
      {"a list of the wrong thing", R"({"achievements":"play1game"})"},
      {"a count of the wrong type",
       R"({"achievements":[{"achievementID":"play1game","completedSteps":"1","stepsToComplete":1,"completed":false}]})"},
      {"negative steps",
       R"({"achievements":[{"achievementID":"win5games","completedSteps":-4,"stepsToComplete":5,"completed":false}]})"},
      {"a target of nought",
       R"({"achievements":[{"achievementID":"win5games","completedSteps":0,"stepsToComplete":0,"completed":false}]})"},
      {"a repeated id",
       R"({"achievements":[{"achievementID":"win5games","completedSteps":1,"stepsToComplete":5,"completed":false},)"
       R"({"achievementID":"win5games","completedSteps":4,"stepsToComplete":5,"completed":false}]})"},
      {"an empty list", R"({"achievements":[]})"},
  };
  // The cases share one account: each overwrites the fresh set that the case before it left
  // behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    signInAgainWith(c.value);
    EXPECT_TRUE(logged("Stored achievements replaced by a fresh set")) << "the damage is told in the log";
    // Without this check an empty list would pass, because the loop below would have nothing to
    // look at.
    ASSERT_EQ(handler().achievementsData.achievements.size(), handler().achievements.size());
    for (const auto& a : handler().achievementsData.achievements) {
      EXPECT_EQ(a.completedSteps, 0) << a.achievementID;
      EXPECT_FALSE(a.completed) << a.achievementID;
    }
    // Compared as text, so the order of the fields and the spacing count as well as the values.
    EXPECT_EQ(storedValue("achievements"), handler().achievementsData.toJson()) << "the fresh set is written back";
  }
}

TEST_F(AchievementsHandlerTest, AShorterStoredListKeepsItsProgressAndGetsTheNewOnesMergedIn) {
  signInFresh();
  // An account from before most achievements existed, in another order, with one the game no
  // longer defines.
  signInAgainWith(
      R"({"achievements":[{"achievementID":"win5games","completedSteps":3,"stepsToComplete":5,"completed":false},)"
      R"({"achievementID":"retired","completedSteps":2,"stepsToComplete":9,"completed":false},)"
      R"({"achievementID":"play1game","completedSteps":1,"stepsToComplete":1,"completed":true}]})");
  // The log was cleared just before the second login, so this covers the loading of the short list
  // alone.
  EXPECT_FALSE(logged("replaced")) << "a shorter list is not damage";
  const auto& defs = handler().achievements;
  auto entries = stored();
  // Two of the three stored ids have definitions and take their places among them; "retired" has
  // none and adds the one extra entry.
  ASSERT_EQ(entries.size(), defs.size() + 1) << "every definition, and the retired one kept behind them";
  for (size_t i = 0; i < defs.size(); ++i) EXPECT_EQ(entries[i].achievementID, defs[i].achievementID);
  EXPECT_EQ(entries.back().achievementID, "retired");
  EXPECT_EQ(handler().progress("win5games"), 3);
  EXPECT_TRUE(handler().achievementsData.find("play1game")->completed);
  EXPECT_EQ(handler().progress("win10games"), 0);
  // 3 kept steps and 2 new ones make exactly the target of 5. Had the merge reset the count, 2 of
  // 5 would leave it open.
  handler().IncrementAchievement("win5games", 2);
  EXPECT_TRUE(handler().achievementsData.find("win5games")->completed) << "the kept progress counts on";
}

TEST_F(AchievementsHandlerTest, ARewardIsPaidOnceOnTheStepThatReachesOrPassesTheTarget) {
  signInFresh();
  std::vector<std::string> completed;
  // The listener writes to `completed`, which is declared before the subscription and so is
  // destroyed after it.
  auto sub = AchievementsHandler::onAchievementComplete().subscribe(
      [&](const hearts::Achievement& a) { completed.push_back(a.achievementID); });
  // The expected coins come from the definitions, not from fixed numbers. The table below calls
  // this while it is being built, so the login must already have loaded them.
  auto reward = [](const char* id) { return handler().definition(id)->completionReward; };
  struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> completes;
    int coins;  // paid by this step
  } steps[] = {
      {"1999 XP: short of the target", [] { handler().IncrementAchievement("score2000xp", 1999); }, {}, 0},
      {"150 more steps over 2000 without landing on it",
       [] { handler().IncrementAchievement("score2000xp", 150); },
       {"score2000xp"},
       reward("score2000xp")},
      {"more XP after completion", [] { handler().IncrementAchievement("score2000xp", 100); }, {}, 0},
      {"a first game", [] { handler().IncrementAchievement("play1game", 1); }, {"play1game"}, reward("play1game")},
      {"the same game reported twice", [] { handler().IncrementAchievement("play1game", 1); }, {}, 0},
      {"rating marked completed", [] { handler().MarkAchievementAsCompleted("rateus"); }, {"rateus"}, reward("rateus")},
      {"and again", [] { handler().MarkAchievementAsCompleted("rateus"); }, {}, 0},
      {"an unknown id", [] { handler().IncrementAchievement("win1000games", 1); }, {}, 0},
  };
  // The order of the steps matters, since progress builds up: 1999 XP stays open, 150 more make
  // 2149 and pass 2000, and the next 100 find it already completed and pay nothing.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    completed.clear();
    // Rewards of earlier steps stay in the total, so only the difference across this step is
    // compared.
    const int before = PlayerProfile::totalCoins();
    s.act();
    EXPECT_EQ(completed, s.completes);
    EXPECT_EQ(PlayerProfile::totalCoins() - before, s.coins);
  }
  // The reports add up to 2249, but the count is held at the target.
  EXPECT_EQ(handler().progress("score2000xp"), 2000) << "a completed achievement shows its target";
  EXPECT_TRUE(logged("win1000games not found"));
  // Long enough after the last report for the delayed save to go out and land, so the stored text
  // can be compared with memory.
  pass(0.6);
  EXPECT_EQ(storedValue("achievements"), handler().achievementsData.toJson());
}

TEST_F(AchievementsHandlerTest, ABurstOfReportsIsOneSaveAndGoingToTheBackgroundSavesAtOnce) {
  signInFresh();
  PlayFabManager& backend = PlayFabManager::instance();
  // The login sends requests of its own, so they are counted from here.
  int before = backend.requestsSent();
  handler().IncrementAchievement("play25games", 1);
  pass(0.2);
  handler().IncrementAchievement("play25games", 1);
  pass(0.2);
  handler().IncrementAchievement("play50games", 1);
  EXPECT_EQ(backend.requestsSent(), before) << "nothing is written while reports keep coming";
  // Reports came at 0, 0.2 and 0.4 seconds and it is now 0.8. The first is older than the delay,
  // yet nothing has gone out, so each report starts the wait again. The save comes between 0.4 and
  // 0.6 seconds after the last one.
  pass(0.4);
  EXPECT_EQ(backend.requestsSent(), before) << "the last report put the save off again";
  pass(0.2);
  EXPECT_EQ(backend.requestsSent(), before + 1) << "one save for the three";
  // The stored list follows the definitions, where play25games is second; it got two of the three
  // reports.
  EXPECT_EQ(stored()[1].completedSteps, 2);
  pass(1.0);
  EXPECT_EQ(backend.requestsSent(), before + 1) << "and no further save";

  before = backend.requestsSent();
  handler().IncrementAchievement("play25games", 1);
  ASSERT_TRUE(handler().savePending());
  // No frame is stepped between the report and the check, so the request can come only from the
  // pause event and not from the delay running out.
  engine::App::onApplicationPause().raise(true);
  EXPECT_EQ(backend.requestsSent(), before + 1) << "written as the app goes away";
  EXPECT_FALSE(handler().savePending());
  // The request has been sent but not yet answered; the account can be read only after it lands.
  settle();
  EXPECT_EQ(stored()[1].completedSteps, 3);
}

TEST_F(AchievementsHandlerTest, NothingCountsBeforeTheLoginPayloadOrWithoutANetwork) {
  // A device that signed in before, in a run whose login has not been applied.
  handler().IncrementAchievement("play1game", 1);
  handler().MarkAchievementAsCompleted("loginwithfacebook");
  EXPECT_FALSE(handler().savePending());
  // Even a direct call to save must send nothing, or an empty set could overwrite the account's
  // progress before it has been loaded.
  handler().SaveAchievementsData();
  EXPECT_EQ(PlayFabManager::instance().requestsSent(), 0);
  signInFresh();
  // The early reports are dropped, not kept back and applied once the login arrives.
  EXPECT_EQ(handler().progress("play1game"), 0);
  EXPECT_FALSE(handler().achievementsData.find("loginwithfacebook")->completed);

  // The login has been applied by now, so the missing network is the only reason left for a report
  // to be refused.
  engine::Platform::setForceOffline(true);
  // Completing "rateus" pays coins when online, so an unchanged total shows that no reward slipped
  // through.
  const int coins = PlayerProfile::totalCoins();
  handler().IncrementAchievement("play1game", 1);
  handler().MarkAchievementAsCompleted("rateus");
  EXPECT_FALSE(handler().savePending());
  EXPECT_EQ(handler().progress("play1game"), 0);
  EXPECT_FALSE(handler().achievementsData.find("rateus")->completed);
  EXPECT_EQ(PlayerProfile::totalCoins(), coins);
}
