#pragma once
// The one place the app reads and changes the local player's profile. Whether a value lives in
// the backend session or on the device is decided anew on every access: backend mode when the
// build is an online one and the network is reachable.
#include <functional>
#include <memory>
#include <string>

#include "backend/ProfilePicture.h"
#include "engine/Event.h"

namespace hearts {

class Currency;

class PlayerProfile {
 public:
  static engine::Event<const std::string&>& onPlayerNameUpdatedEvent();
  static engine::Event<int>& onPlayerXPModifiedEvent();
  // The XP a gain adds (a loss raises nothing): what progress counted in XP goes by.
  static engine::Event<int>& onPlayerXPGainedEvent();
  static engine::Event<const ProfilePicture&>& onPlayerFBImageUpdatedEvent();

  static bool backendMode();

  static int totalCoins();
  static std::string playerName();
  static void setPlayerName(const std::string& name);
  static int playerXP();
  static void setPlayerXP(int xp);
  static int gamesPlayed();
  static void setGamesPlayed(int n);
  static int gamesWon();
  static void setGamesWon(int n);

  static void InitCurrency(int initialCoins);
  static Currency* currency();
  static void UpdatePlayerXP(int amount, bool increase);
  static void AddCoins(int amount);
  static void SubtractCoins(int amount);

  // The downloaded Facebook picture; empty until one arrives.
  static const ProfilePicture& facebookProfilePic();
  static void setFacebookProfilePic(ProfilePicture picture);
  // The local player's picture: from the backend session in the online build, else the chosen
  // guest avatar. Not called back when there is none to show.
  static void GetLocalPlayerProfileImage(std::function<void(const ProfilePicture&)> done);
  // Another player's picture from the avatar field the backend keeps for them.
  static void GetProfileImage(const std::string& playFabId, const std::string& avatarUrl,
                              std::function<void(const ProfilePicture&)> done);

  inline static std::string playFabID;
  // Back to a fresh process (tests).
  static void reset();

 private:
  struct State;
  static State& s();
};

}  // namespace hearts
