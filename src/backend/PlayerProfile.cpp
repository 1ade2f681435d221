/*
 * Routes the local player's name, experience, game counts and coins to the backend session or the
 * device preferences, asking backendMode() at each access. The session side lives in one static
 * State, whose Currency exists only after InitCurrency. Setters for experience and counts update
 * State and the device in either mode and also send the value to the backend in backend mode, so
 * the device has a copy to read once the network goes. Name, experience and Facebook picture
 * changes are announced by events after the new value is stored.
 */
#include "PlayerProfile.h"

#include <algorithm>
#include <climits>

#include "backend/Currency.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "engine/Platform.h"
#include "support/SoundManager.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"

namespace hearts {

struct PlayerProfile::State {
  std::unique_ptr<Currency> currency;
  std::string playerName = "Player";
  int playerXP = 0, gamesPlayed = 0, gamesWon = 0;
  ProfilePicture facebookPicture;
};

PlayerProfile::State& PlayerProfile::s() {
  static State state;
  return state;
}

engine::Event<const std::string&>& PlayerProfile::onPlayerNameUpdatedEvent() {
  static engine::Event<const std::string&> e;
  return e;
}
engine::Event<int>& PlayerProfile::onPlayerXPGainedEvent() {
  static engine::Event<int> e;
  return e;
}

engine::Event<int>& PlayerProfile::onPlayerXPModifiedEvent() {
  static engine::Event<int> e;
  return e;
}

engine::Event<const ProfilePicture&>& PlayerProfile::onPlayerFBImageUpdatedEvent() {
  static engine::Event<const ProfilePicture&> e;
  return e;
}

bool PlayerProfile::backendMode() {
  return GameSkinData::currentGameData().gameMode == GameMode::Online &&
         engine::Platform::reachability() != engine::Platform::Reachability::NotReachable;
}

int PlayerProfile::totalCoins() {
  // Until InitCurrency has run there is no session balance, so the device balance is returned even
  // in backend mode.
  if (backendMode() && s().currency) return s().currency->totalCoins;
  return PlayerPreference::coins();
}

std::string PlayerProfile::playerName() { return backendMode() ? s().playerName : PlayerPreference::playerName(); }

// Unlike experience and counts, the name goes to one place only: setting it in backend mode leaves
// the device's name as it was.
void PlayerProfile::setPlayerName(const std::string& name) {
  if (backendMode())
    s().playerName = name;
  else
    PlayerPreference::setPlayerName(name);
  onPlayerNameUpdatedEvent().raise(name);
}

int PlayerProfile::playerXP() { return backendMode() ? s().playerXP : PlayerPreference::playerXP(); }

void PlayerProfile::setPlayerXP(int xp) {
  // Floored before anything else, so the backend, the device and the event are all handed the same
  // non-negative value.
  s().playerXP = std::max(xp, 0);
  if (backendMode())
    PlayFabManager::instance().UpdateUserData(Game::PLAYERDATA_PLAYERXP, std::to_string(s().playerXP),
                                              UserDataPermission::Private);
  PlayerPreference::setPlayerXP(s().playerXP);
  onPlayerXPModifiedEvent().raise(s().playerXP);
}

int PlayerProfile::gamesPlayed() { return backendMode() ? s().gamesPlayed : PlayerPreference::gamesPlayed(); }

void PlayerProfile::setGamesPlayed(int n) {
  s().gamesPlayed = n;
  if (backendMode())
    PlayFabManager::instance().UpdateUserData(Game::PLAYERDATA_GAMESPLAYEDCOUNT, std::to_string(n),
                                              UserDataPermission::Private);
  PlayerPreference::setGamesPlayed(n);
}

int PlayerProfile::gamesWon() { return backendMode() ? s().gamesWon : PlayerPreference::gamesWon(); }

void PlayerProfile::setGamesWon(int n) {
  s().gamesWon = n;
  if (backendMode())
    PlayFabManager::instance().UpdateUserData(Game::PLAYERDATA_GAMESWONCOUNT, std::to_string(n),
                                              UserDataPermission::Private);
  PlayerPreference::setGamesWon(n);
}

// Replaces any earlier Currency, so a pointer kept from currency() dangles after this call. The
// device gets the balance too, for totalCoins() to read when backend mode ends.
void PlayerProfile::InitCurrency(int initialCoins) {
  s().currency = std::make_unique<Currency>(initialCoins);
  PlayerPreference::setCoins(initialCoins);
}

Currency* PlayerProfile::currency() { return s().currency.get(); }

namespace {
// Sums in 64 bits, so an amount from outside (the title data's rewards) cannot overflow; the
// setters then keep what is stored in range.
int sum(int a, long long b) { return static_cast<int>(std::clamp<long long>(a + b, INT_MIN, INT_MAX)); }
}  // namespace

// Widening before the negation keeps even INT_MIN from overflowing. With 30 XP, a loss of 50 sums
// to -20, which setPlayerXP stores as 0. On a gain the modified event comes first, then the gained
// event with the amount asked for.
void PlayerProfile::UpdatePlayerXP(int amount, bool increase) {
  setPlayerXP(sum(playerXP(), increase ? amount : -static_cast<long long>(amount)));
  if (increase) onPlayerXPGainedEvent().raise(amount);
}

namespace {
void jingle() {
  if (auto* snd = SoundManager::instance()) snd->PlayOneShot(AudioClips::CoinJingle, 1.f);
}
}  // namespace

void PlayerProfile::AddCoins(int amount) {
  // The session's Currency takes the change and the device path below is skipped; with no Currency
  // yet, the call does nothing.
  if (backendMode()) {
    if (s().currency) s().currency->AddCoins(amount);
    return;
  }
  PlayerPreference::setCoins(sum(PlayerPreference::coins(), amount));
  jingle();
}

void PlayerProfile::SubtractCoins(int amount) {
  if (backendMode()) {
    if (s().currency) s().currency->SubtractCoins(amount);
    return;
  }
  // The device balance has no floor here: entering a table already asked for the stake.
  PlayerPreference::setCoins(sum(PlayerPreference::coins(), -static_cast<long long>(amount)));
  jingle();
}

const ProfilePicture& PlayerProfile::facebookProfilePic() { return s().facebookPicture; }

void PlayerProfile::setFacebookProfilePic(ProfilePicture picture) {
  s().facebookPicture = std::move(picture);
  onPlayerFBImageUpdatedEvent().raise(s().facebookPicture);
}

void PlayerProfile::GetLocalPlayerProfileImage(std::function<void(const ProfilePicture&)> done) {
  // Goes by the game mode alone, not backendMode(), so an online build asks the backend manager
  // even without a network.
  if (GameSkinData::currentGameData().gameMode == GameMode::Online)
    return PlayFabManager::instance().GetLocalPlayerProfileImage(std::move(done));
  ProfilePicture pic = ProfilePicture::guestAvatar(PlayerPreference::avatarIndex());
  // On this path the callback runs before the function returns.
  if (done && !pic.empty()) done(pic);
}

void PlayerProfile::GetProfileImage(const std::string& playFabId, const std::string& avatarUrl,
                                    std::function<void(const ProfilePicture&)> done) {
  PlayFabManager::instance().GetProfileImage(playFabId, avatarUrl, std::move(done));
}

void PlayerProfile::reset() {
  // Destroys the Currency too, so pointers from currency() end here. The events live outside State
  // and keep their subscribers.
  s() = State{};
  playFabID.clear();
}

}  // namespace hearts
