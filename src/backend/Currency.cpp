/*
 * Keeps the coin balance at zero or above and spreads each change. A change raises the event with
 * the old and new balance, plays the jingle, sends the amount to the backend and stores the new
 * total in the preferences.
 */
#include "Currency.h"

#include <algorithm>

#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "support/SoundManager.h"

namespace hearts {

namespace {
void jingle() {
  if (auto* s = SoundManager::instance()) s->PlayOneShot(AudioClips::CoinJingle, 1.f);
}
}  // namespace

engine::Event<int, int>& Currency::OnPlayerCoinsUpdatedEvent() {
  // Built on first use and shared by all Currency objects, so listeners can subscribe before one
  // exists.
  static engine::Event<int, int> e;
  return e;
}

Currency::Currency(int initialCoins) : totalCoins(std::max(initialCoins, 0)) {
  OnPlayerCoinsUpdatedEvent().raise(0, totalCoins);
}

void Currency::AddCoins(int amount) {
  int old = totalCoins;
  totalCoins = std::max(old + amount, 0);
  OnPlayerCoinsUpdatedEvent().raise(old, totalCoins);
  jingle();
  PlayFabManager::instance().AddUserVirtualCurrency(amount, "CN");
  PlayerPreference::setCoins(totalCoins);
}

void Currency::SubtractCoins(int amount) {
  int old = totalCoins;
  // Taking 50 from 30 leaves 0, not -20.
  totalCoins = std::max(old - amount, 0);
  jingle();
  OnPlayerCoinsUpdatedEvent().raise(old, totalCoins);
  PlayFabManager::instance().SubtractUserVirtualCurrency(amount, "CN");
  PlayerPreference::setCoins(totalCoins);
}

}  // namespace hearts
