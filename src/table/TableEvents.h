#pragma once
// What the table tells the screens beside it (the HUD, the result panel), and what they tell it
// back. The table never looks its HUD up: a HUD that is there listens.
#include "engine/Event.h"

namespace hearts {

class GameScene;

struct TableEvents {
  // The round number and the local seat's total, as a round is dealt.
  static engine::Event<int, int>& onRoundShown();
  // The pot, counted up when `animate`.
  static engine::Event<int, bool>& onPotShown();
  // The round's results, once its last trick is on its pile; `gameOver` when the game has ended.
  static engine::Event<GameScene&, bool>& onResults();
  // The next round is starting: back to the gameplay bar.
  static engine::Event<>& onGameplay();
  // A new game was asked for without the coins for its stake.
  static engine::Event<>& onNoCoins();
  // Raised by the result screen once the results are on screen: the countdown starts from there.
  static engine::Event<>& onResultsOnScreen();
};

}  // namespace hearts
