#pragma once
// Runs a tick function every few milliseconds on its own thread until it returns false or stop() is
// called. The realtime client uses it to keep the connection answered while the app is paused.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace online {

class KeepAliveThread {
 public:
  KeepAliveThread() = default;
  ~KeepAliveThread() { stop(); }
  KeepAliveThread(const KeepAliveThread&) = delete;
  KeepAliveThread& operator=(const KeepAliveThread&) = delete;

  void start(std::function<bool()> tick, std::chrono::milliseconds period);
  void stop();
  bool running() const { return thread_.joinable(); }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

}  // namespace online
