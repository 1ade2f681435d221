/*
 * Each accessor owns one event as a function-local static, built on its first call, so the table
 * and its listeners share it whichever of them asks first.
 */
#include "table/TableEvents.h"

namespace hearts {

engine::Event<int, int>& TableEvents::onRoundShown() {
  static engine::Event<int, int> e;
  return e;
}
engine::Event<int, bool>& TableEvents::onPotShown() {
  static engine::Event<int, bool> e;
  return e;
}
engine::Event<GameScene&, bool>& TableEvents::onResults() {
  static engine::Event<GameScene&, bool> e;
  return e;
}
engine::Event<>& TableEvents::onGameplay() {
  static engine::Event<> e;
  return e;
}
engine::Event<>& TableEvents::onNoCoins() {
  static engine::Event<> e;
  return e;
}
engine::Event<>& TableEvents::onResultsOnScreen() {
  static engine::Event<> e;
  return e;
}

}  // namespace hearts
