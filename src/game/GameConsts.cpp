/*
 * Chooses the stake and computer level for a coming table, and draws names and pictures for its
 * computer opponents. The name and icon pickers take elements out of lists the caller owns, so a
 * caller passes copies of the constant lists and reuses them for the whole table to avoid repeats.
 * Stakes and the saved level come from the preferences, while the settings they combine with are
 * process-wide statics.
 */
#include "GameConsts.h"

#include <algorithm>

#include "engine/Random.h"

namespace hearts {

const std::vector<std::string> GameConsts::maleNames = {"Jacob",   "Ethan",  "Harper", "Liam",  "Henry",
                                                        "Samuel",  "Carter", "Luke",   "Levi",  "Ezra",
                                                        "Brayden", "Jose",   "Parker", "Gavin", "Bentley"};
const std::vector<std::string> GameConsts::femaleNames = {"Ava",   "Sophia",  "Evelyn", "Aria", "Chloe",
                                                          "Riley", "Nora",    "Lily",   "Luna", "Stella",
                                                          "Lucy",  "Aaliyah", "Maya",   "Cora", "Ruby"};
const std::vector<int> GameConsts::maleIcons = {9, 10, 11, 12, 13, 14, 15};
const std::vector<int> GameConsts::femaleIcons = {1, 2, 3, 4, 5, 6, 7};

int GameConsts::getMinimumCoinsReqToPlay(PlayMode mode) {
  int bet = mode == PlayMode::Online            ? onlineBetAmount.get()
            : mode == PlayMode::PlayWithFriends ? PWFbetAmount.get()
                                                : POfbetAmount.get();
  // Asking for the stake also sets it for the coming table, so a call for another mode overwrites
  // the earlier stake.
  PLAYER_BET_AMOUNT = bet;
  return bet;
}

std::string GameConsts::getGuestName(GuestType type, std::vector<std::string>& mNames,
                                     std::vector<std::string>& fNames) {
  auto& list = type == GuestType::Female ? fNames : mNames;
  // An exhausted working copy cannot happen at a table of four; answer empty rather than fail.
  if (list.empty()) return {};
  int i = engine::Random::range(0, static_cast<int>(list.size()));
  std::string name = list[i];
  list.erase(list.begin() + i);
  return name;
}

int GameConsts::getGuestIcon(GuestType type, std::vector<int>& mIcons, std::vector<int>& fIcons) {
  return getGuestIcon(type, mIcons, fIcons, guestAvatarNames);
}

int GameConsts::getGuestIcon(GuestType type, std::vector<int>& mIcons, std::vector<int>& fIcons,
                             const std::vector<std::string>& avatarNames) {
  auto& list = type == GuestType::Female ? fIcons : mIcons;
  // -1 stands both for an empty working copy and, below, for a number without a picture.
  if (list.empty()) return -1;
  int i = engine::Random::range(0, static_cast<int>(list.size()));
  int number = list[i];
  list.erase(list.begin() + i);
  // The result is a list position, not the number drawn: 12 with avatar names "9", "12" gives 1.
  // The number is used up even when no name matches.
  auto it = std::find(avatarNames.begin(), avatarNames.end(), std::to_string(number));
  return it == avatarNames.end() ? -1 : static_cast<int>(it - avatarNames.begin());
}

void GameConsts::resetSettings() {
  PLAY_MODE = PlayMode::Offline;
  NUM_OF_PLAYERS = 4;
  PLAYER_BET_AMOUNT = 100;
  PLAY_TYPE = PlayType::New;
  PVT_TABLE_MODE = PvtTableMode::None;
  PVT_ROOM_CODE.clear();
}

rules::Difficulty GameConsts::computerLevelOf(int seat) {
  // This test comes before SEAT_LEVELS, so levels set per seat have no effect outside offline
  // play. It also keeps the array index below within 0 to 3.
  if (PLAY_MODE != PlayMode::Offline || seat < 0 || seat >= 4) return rules::Difficulty::Default;
  // Explicit levels cover seat 0 too, which is why they are consulted before the local seat is
  // singled out.
  if (SEAT_LEVELS) return (*SEAT_LEVELS)[seat];
  // The local seat is the player's; the computer only stands in for it when its time runs out.
  if (seat == 0) return rules::Difficulty::Default;
  return computerLevel.get() == 1 ? rules::Difficulty::Hard : rules::Difficulty::Default;
}

}  // namespace hearts
