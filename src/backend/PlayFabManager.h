#pragma once
// The game's backend manager. Until a session exists (the login arrives with its own work) it is
// not signed in and every write is skipped, so the rest of the game can call it at all times.
#include <string>

namespace hearts {

enum class UserDataPermission { Private, Public };

class PlayFabManager {
 public:
  static PlayFabManager& instance();

  bool loggedInToCurrentSession = false;

  void UpdateUserData(const std::string& key, const std::string& value, UserDataPermission permission);
  void SubmitStatistic(const std::string& name, int value);
  void AddUserVirtualCurrency(int amount, const std::string& currency);
  void SubtractUserVirtualCurrency(int amount, const std::string& currency);

  // What was skipped, for tests and diagnostics.
  int skippedWrites() const { return skipped_; }
  void reset();

 private:
  int skipped_ = 0;
};

}  // namespace hearts
