#pragma once
// What the online controller asks of its table between rounds and between the games of a private
// table: clearing the table while the next deck is on its way, the rematch question and its answers,
// and the start of a rematch game. The table carries it out; the controller decides when.
#include <string>

namespace hearts {

class RematchTable {
 public:
  virtual ~RematchTable() = default;
  // The round is cleared off the table, which waits (with its overlay) for the next deck.
  virtual void onRematchRequested() = 0;
  // Back to round 1 with no points: the game the friends agreed on starts from nothing.
  virtual void resetForReMatch() = 0;
  virtual void showGamePlayScreen() = 0;
  // A friend asks for a rematch: the local player answers yes or no.
  virtual void showFriendsChallenge(int fromPlayerID, const std::string& fromName) = 0;
  // The seat of this player id is the computer's from now on (it declined, or it left).
  virtual void setSeatAsComputer(int playerID) = 0;
  // The rematch is on: the pass cycle starts again and the game counts as played, here once.
  virtual void onRematchStarted() = 0;
  // The countdown to the next round has started with this many seconds.
  virtual void onCountdownStarted(int seconds) = 0;
  // What the handshake did (asked, accepted, declined, started, ended), with the actor it concerns
  // and a name or reason, for whoever watches the table.
  virtual void onRematchEvent(const std::string& event, int actor, const std::string& detail) = 0;
  virtual void quitToMenu() = 0;
};

}  // namespace hearts
