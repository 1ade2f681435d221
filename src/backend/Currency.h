#pragma once
// The coin balance while a backend session exists, mirrored to the backend's "CN" currency.
// The service's answers are only logged; the local balance is never corrected from them.
#include "engine/Event.h"

namespace hearts {

class Currency {
 public:
  explicit Currency(int initialCoins);
  static engine::Event<int, int>& OnPlayerCoinsUpdatedEvent();
  int totalCoins = 0;
  void AddCoins(int amount);
  void SubtractCoins(int amount);
};

}  // namespace hearts
