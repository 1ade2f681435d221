#include "table/SeatDriver.h"

#include "table/GameScene.h"
#include "table/Player.h"

namespace hearts {

namespace {

// The player at this device: the legal cards switch on for dragging, and the pass and the play
// come from the drag.
class LocalDriver final : public SeatDriver {
 public:
  Kind kind() const override { return Kind::Local; }
  void onPassTurn(GameScene& table, int seat) override { table.mPlayers[seat]->enableDragForPass(); }
  void onPlayTurn(GameScene& table, int seat) override {
    table.mPlayers[seat]->markLegal(table.match().legalPlays(seat));
  }
};

// The computer's choice after its thinking delay.
class ComputerDriver final : public SeatDriver {
 public:
  Kind kind() const override { return Kind::Computer; }
  // Computer seats pass together once the local seat has (or, with no local seat, a moment
  // after the phase opens): the table gathers them.
  void onPassTurn(GameScene&, int) override {}
  void onPlayTurn(GameScene& table, int seat) override { table.playAI(table.mPlayers[seat]); }
};

class RemoteDriver final : public SeatDriver {
 public:
  Kind kind() const override { return Kind::Remote; }
  void onPassTurn(GameScene&, int) override {}
  // Another device's turn: the local hand waits, untinted.
  void onPlayTurn(GameScene& table, int) override { table.mPlayers[0]->disableDragForOthersTurn(); }
};

}  // namespace

std::unique_ptr<SeatDriver> SeatDriver::local() { return std::make_unique<LocalDriver>(); }
std::unique_ptr<SeatDriver> SeatDriver::computer() { return std::make_unique<ComputerDriver>(); }
std::unique_ptr<SeatDriver> SeatDriver::remote() { return std::make_unique<RemoteDriver>(); }

}  // namespace hearts
