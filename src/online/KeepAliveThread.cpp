/*
 * Runs one worker at a time; stop_ is read between ticks, so stop() may wait out a tick and a
 * sleep.
 */
#include "online/KeepAliveThread.h"

namespace online {

void KeepAliveThread::start(std::function<bool()> tick, std::chrono::milliseconds period) {
  // Assigning to a still joinable std::thread would terminate the program.
  stop();
  stop_ = false;
  thread_ = std::thread([this, tick = std::move(tick), period] {
    while (!stop_.load() && tick()) std::this_thread::sleep_for(period);
  });
}

void KeepAliveThread::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace online
