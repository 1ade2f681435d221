#pragma once
// A seat's ring timer: it fills over the turn time while it runs and reports once when it is full.
// Online every device shows every seat's ring; only the local seat's running out means anything
// here, the others' run out on their own devices.
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Sprite;
}

namespace hearts {

class SeatTimer : public engine::Component {
 public:
  // Seconds a turn (or the pass) lasts.
  static constexpr float time = 20.f;
  // Raised with the seat index when a ring fills up.
  static engine::Event<int>& onTimeOut();

  // Builds a hidden ring of `seat` under `parent`.
  static SeatTimer* build(engine::Node* parent, int seat);

  void startTimer(float remaining = time);
  void stopTimer();
  bool running() const { return coolingDown; }
  float elapsed() const { return onlineTimer; }
  float getRemainingTime() const { return time - onlineTimer; }

  engine::Sprite* timerImage = nullptr;
  int mId = 0;

 protected:
  void update(float dt) override;
  void onEnable() override;
  void onDisable() override;

 private:
  // A turn goes on while the app is away: the wall-clock time spent there counts on return.
  void onApplicationPause(bool paused);
  double timeBeforePause = 0;
  engine::Event<bool>::Subscription pauseSub_;
  bool coolingDown = false;
  float onlineTimer = 0;
};

}  // namespace hearts
