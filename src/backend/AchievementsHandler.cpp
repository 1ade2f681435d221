#include "AchievementsHandler.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

#include "backend/PlayFabManager.h"
#include "backend/PlayerProfile.h"
#include "engine/App.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "ui/Game.h"
#include "ui/UIServices.h"

namespace hearts {

namespace {
constexpr const char* kSaveCall = "SaveAchievementsData";
}

AchievementsHandler& AchievementsHandler::instance() {
  static AchievementsHandler handler;
  return handler;
}

engine::Event<const Achievement&>& AchievementsHandler::onAchievementComplete() {
  static engine::Event<const Achievement&> e;
  return e;
}

bool AchievementsHandler::LoadDefinitions() {
  if (!achievements.empty() || definitionsTried_) return !achievements.empty();
  definitionsTried_ = true;
  std::string path = engine::Renderer::assetPath(kDefinitionsPath);
  std::ifstream in(path, std::ios::binary);
  std::string error;
  if (!in) {
    error = "cannot open " + path;
  } else {
    std::stringstream ss;
    ss << in.rdbuf();
    if (parseAchievements(ss.str(), achievements, error)) return true;
    error += " (" + path + ")";
  }
  UIServices::log("Achievement definitions not read: " + error);
  return false;
}

const Achievement* AchievementsHandler::definition(const std::string& id) const {
  for (const auto& a : achievements)
    if (a.achievementID == id) return &a;
  return nullptr;
}

int AchievementsHandler::progress(const std::string& id) const {
  for (const auto& a : achievementsData.achievements)
    if (a.achievementID == id) return a.completedSteps;
  return 0;
}

void AchievementsHandler::LoadAchievementsData(const std::string& json) {
  // A save still pending from an earlier sign-in of this run would write over what comes now.
  engine::Scheduler::instance().cancel(this, kSaveCall);
  LoadDefinitions();
  std::string error;
  std::optional<AchievementsData> stored = AchievementsData::fromJson(json, error);
  if (!stored) {
    UIServices::log("Stored achievements replaced by a fresh set: " + error);
    return CreateNewAchievementsData();
  }
  // Definitions shipped after the progress was created get a fresh entry, and the list follows the
  // definitions' order so the window can pair them by position. Entries of ids no longer defined
  // are kept behind them, so a later version that defines them again finds their progress.
  AchievementsData merged;
  bool added = false;
  for (const Achievement& def : achievements) {
    if (AchievementData* had = stored->find(def.achievementID)) {
      merged.achievements.push_back(*had);
    } else {
      merged.achievements.push_back({def.achievementID, 0, def.stepsToComplete, false});
      added = true;
    }
  }
  for (const AchievementData& a : stored->achievements)
    if (!definition(a.achievementID)) merged.achievements.push_back(a);
  achievementsData = std::move(merged);
  progressLoaded_ = true;
  listenForEvents();
  if (added) SaveAchievementsData();
}

void AchievementsHandler::CreateNewAchievementsData() {
  engine::Scheduler::instance().cancel(this, kSaveCall);
  LoadDefinitions();
  achievementsData = AchievementsData{};
  for (const Achievement& def : achievements)
    achievementsData.achievements.push_back({def.achievementID, 0, def.stepsToComplete, false});
  progressLoaded_ = true;
  listenForEvents();
  SaveAchievementsData();
}

void AchievementsHandler::SaveAchievementsData() {
  // Without progress of this run there is nothing of ours to write, and an empty list would
  // overwrite what the account holds.
  if (!progressLoaded_ || !PlayFabManager::instance().loggedInToCurrentSession) return;
  std::string text = achievementsData.toJson();
  if (!text.empty())
    PlayFabManager::instance().UpdateUserData(Game::PLAYERDATA_ACHIEVEMENTS, text, UserDataPermission::Private);
}

bool AchievementsHandler::canCount() const { return Game::isConnectedToInternet() && progressLoaded_; }

void AchievementsHandler::IncrementAchievement(const std::string& achievementName, int count) {
  if (!canCount()) return;
  AchievementData* entry = achievementsData.find(achievementName);
  if (!entry) {
    UIServices::log(achievementName + " not found");
    return;
  }
  // An event never takes progress back.
  if (entry->completed || count <= 0) return;
  entry->completedSteps = static_cast<int>(std::min<long long>(INT_MAX, 0LL + entry->completedSteps + count));
  // Reaching or passing the target completes it: an XP gain rarely lands on the target exactly.
  if (entry->completedSteps >= entry->stepsToComplete) complete(*entry);
  scheduleSave();
}

void AchievementsHandler::MarkAchievementAsCompleted(const std::string& achievementName) {
  if (!canCount()) return;
  AchievementData* entry = achievementsData.find(achievementName);
  if (entry && !entry->completed) complete(*entry);
  scheduleSave();
}

void AchievementsHandler::complete(AchievementData& entry) {
  entry.completedSteps = entry.stepsToComplete;
  entry.completed = true;
  const Achievement* def = definition(entry.achievementID);
  if (!def) return;
  // A copy: a listener may change the definitions.
  Achievement done = *def;
  onAchievementComplete().raise(done);
  PlayerProfile::AddCoins(done.completionReward);
}

void AchievementsHandler::scheduleSave() {
  auto& scheduler = engine::Scheduler::instance();
  scheduler.cancel(this, kSaveCall);
  scheduler.invoke(this, life_, kSaveCall, kSaveDelay, [this] { SaveAchievementsData(); });
}

bool AchievementsHandler::savePending() const { return engine::Scheduler::instance().isInvoking(this, kSaveCall); }

void AchievementsHandler::listenForEvents() {
  if (!xpGained_.active())
    xpGained_ = PlayerProfile::onPlayerXPGainedEvent().subscribe([this](int amount) {
      for (const char* a : {"score2000xp", "score5000xp", "score10000xp"}) IncrementAchievement(a, amount);
    });
  if (pause_.active()) return;
  pause_ = engine::App::onApplicationPause().subscribe([this](bool paused) {
    if (!paused) return;
    // The app may never come back: what the pending save would write goes now.
    engine::Scheduler::instance().cancel(this, kSaveCall);
    SaveAchievementsData();
  });
}

void AchievementsHandler::reset() {
  engine::Scheduler::instance().cancel(this, kSaveCall);
  achievements.clear();
  achievementsData = AchievementsData{};
  progressLoaded_ = false;
  definitionsTried_ = false;
  life_ = std::make_shared<char>();
  pause_.reset();
  xpGained_.reset();
}

}  // namespace hearts
