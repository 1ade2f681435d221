#pragma once
// The player's achievements: the authored definitions, the progress the login payload brought, the
// reports of the game that advance it, the rewards, and the saving of the progress as the private
// user data "achievements". Until a login payload has been applied in this run, and whenever the
// network is gone, every report is ignored rather than counted against an unknown state.
#include <memory>
#include <string>
#include <vector>

#include "backend/Achievement.h"
#include "backend/AchievementsData.h"
#include "engine/Event.h"

namespace hearts {

class AchievementsHandler {
 public:
  static constexpr const char* kDefinitionsPath = "achievements/achievements.json";
  static constexpr double kSaveDelay = 0.5;

  static AchievementsHandler& instance();
  // Raised once when an achievement completes, before its reward is paid.
  static engine::Event<const Achievement&>& onAchievementComplete();

  // Definitions in display order; read from kDefinitionsPath on first need when left empty.
  std::vector<Achievement> achievements;
  AchievementsData achievementsData;

  // The stored progress: read strictly and merged with the definitions; a value that cannot be
  // read is replaced by a fresh set (and a diagnostic).
  void LoadAchievementsData(const std::string& json);
  void CreateNewAchievementsData();
  void SaveAchievementsData();
  void IncrementAchievement(const std::string& achievementName, int count);
  void MarkAchievementAsCompleted(const std::string& achievementName);

  bool progressLoaded() const { return progressLoaded_; }
  // The completed steps of `id`; 0 when there is no such entry.
  int progress(const std::string& id) const;
  const Achievement* definition(const std::string& id) const;
  // Reads the shipped definitions unless some are already set; false (with a diagnostic) when the
  // file is missing or malformed, leaving none.
  bool LoadDefinitions();
  bool savePending() const;
  void reset();

 private:
  AchievementsHandler() = default;
  bool canCount() const;
  void complete(AchievementData& entry);
  void scheduleSave();
  // Once progress is loaded: XP gains count towards the XP achievements, and the app going to the
  // background saves at once.
  void listenForEvents();

  bool progressLoaded_ = false;
  bool definitionsTried_ = false;
  // Owns the delayed save: a reset drops it unrun.
  std::shared_ptr<char> life_ = std::make_shared<char>();
  engine::Event<bool>::Subscription pause_;
  engine::Event<int>::Subscription xpGained_;
};

}  // namespace hearts
