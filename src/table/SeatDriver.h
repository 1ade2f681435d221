#pragma once
// Who makes a seat's choices. The table asks the seat's driver when the seat is to pass or to
// play; the driver answers with a command through the table, at once or later. Taking a seat
// over is swapping its driver.
#include <memory>

namespace hearts {

class GameScene;

class SeatDriver {
 public:
  enum class Kind { Local, Computer, Remote };
  virtual ~SeatDriver() = default;
  virtual Kind kind() const = 0;
  // The pass phase has opened for the seat.
  virtual void onPassTurn(GameScene& table, int seat) = 0;
  // It is the seat's turn to play.
  virtual void onPlayTurn(GameScene& table, int seat) = 0;

  static std::unique_ptr<SeatDriver> local();
  static std::unique_ptr<SeatDriver> computer();
  // A seat played on another device: its passes and cards arrive through the table's link.
  static std::unique_ptr<SeatDriver> remote();
};

}  // namespace hearts
