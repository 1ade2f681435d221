#include "PlayFabManager.h"

namespace hearts {

PlayFabManager& PlayFabManager::instance() {
  static PlayFabManager manager;
  return manager;
}

// Without a session there is nobody to write to; the local copies stay the truth.
void PlayFabManager::UpdateUserData(const std::string&, const std::string&, UserDataPermission) {
  if (!loggedInToCurrentSession) ++skipped_;
}
void PlayFabManager::SubmitStatistic(const std::string&, int) {
  if (!loggedInToCurrentSession) ++skipped_;
}
void PlayFabManager::AddUserVirtualCurrency(int, const std::string&) {
  if (!loggedInToCurrentSession) ++skipped_;
}
void PlayFabManager::SubtractUserVirtualCurrency(int, const std::string&) {
  if (!loggedInToCurrentSession) ++skipped_;
}

void PlayFabManager::reset() { *this = PlayFabManager(); }

}  // namespace hearts
