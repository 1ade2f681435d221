/*
 * Runs a seat's ring by counting elapsed seconds up to the turn time. startTimer sets the starting
 * point, update advances it each frame, and a return from pause adds the time spent away; update
 * alone raises the timeout.
 */
#include "table/SeatTimer.h"

#include <algorithm>

#include "engine/App.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Time.h"

namespace hearts {

engine::Event<int>& SeatTimer::onTimeOut() {
  static engine::Event<int> e;
  return e;
}

SeatTimer* SeatTimer::build(engine::Node* parent, int seat) {
  engine::Node* n = parent->createChild("RingTimer");
  auto* ring = n->addComponent<engine::Sprite>("table/ring_timer.png", engine::Vec2{86, 86});
  ring->fill = engine::FillMode::Radial;
  ring->fillAmount = 0;
  auto* timer = n->addComponent<SeatTimer>();
  timer->timerImage = ring;
  timer->mId = seat;
  ring->setEnabled(false);
  return timer;
}

void SeatTimer::startTimer(float remaining) {
  stopTimer();
  // Remaining time becomes elapsed time: 15 seconds left of 20 gives 5 elapsed and a ring a
  // quarter full. The clamp keeps out-of-range values between empty and full.
  onlineTimer = std::clamp(time - remaining, 0.f, time);
  coolingDown = true;
  if (timerImage) {
    timerImage->setEnabled(true);
    timerImage->fillAmount = onlineTimer / time;
  }
}

void SeatTimer::stopTimer() {
  coolingDown = false;
  onlineTimer = 0;
  if (timerImage) {
    timerImage->fillAmount = 0;
    timerImage->setEnabled(false);
  }
}

void SeatTimer::onEnable() {
  pauseSub_ = engine::App::onApplicationPause().subscribe([this](bool paused) { onApplicationPause(paused); });
}

void SeatTimer::onDisable() { pauseSub_ = {}; }

void SeatTimer::onApplicationPause(bool paused) {
  if (paused) {
    timeBeforePause = engine::Time::realNow();
    return;
  }
  if (!coolingDown || timeBeforePause <= 0) return;
  // With 8 seconds elapsed and 15 away, the sum 23 is capped at 20; the next update then sees a
  // full ring and raises the timeout.
  onlineTimer = std::min(onlineTimer + static_cast<float>(engine::Time::realNow() - timeBeforePause), time);
  if (timerImage) timerImage->fillAmount = onlineTimer / time;
}

void SeatTimer::update(float dt) {
  if (!coolingDown) return;
  onlineTimer = std::min(onlineTimer + dt, time);
  if (timerImage) timerImage->fillAmount = onlineTimer / time;
  if (onlineTimer < time) return;
  // Cleared before raising, so the timeout comes once and a handler may start this timer again
  // without having it switched off afterwards.
  coolingDown = false;
  onTimeOut().raise(mId);
}

}  // namespace hearts
