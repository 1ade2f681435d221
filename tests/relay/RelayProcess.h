#pragma once
// Starts the real hearts-relay binary on a loopback port it picks itself (--port 0), reads the port
// from its first line, keeps draining its output, and stops it with SIGTERM.
#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace relaytest {

class RelayProcess {
 public:
  explicit RelayProcess(std::vector<std::string> extraArgs = {});
  ~RelayProcess();
  RelayProcess(const RelayProcess&) = delete;
  RelayProcess& operator=(const RelayProcess&) = delete;

  bool started() const { return port_ != 0; }
  uint16_t port() const { return port_; }
  // Every host's port, host 0 first, from the start-up lines of a relay of several hosts (just the
  // one port for a single host).
  std::vector<uint16_t> hostPorts() const;
  pid_t pid() const { return pid_; }
  std::string output() const;
  // The relay's resident memory now and at its peak so far, in KiB.
  long residentKb() const { return memoryKb("VmRSS:"); }
  long peakResidentKb() const { return memoryKb("VmHWM:"); }
  // Asks for a status line (SIGUSR1) and returns it; empty when none came within five seconds.
  std::string status();
  // Sends SIGTERM and waits; returns the exit status (-1 when it did not exit by itself).
  int stop();

 private:
  long memoryKb(const char* key) const;

  pid_t pid_ = -1;
  int stdoutFd_ = -1;
  uint16_t port_ = 0;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::string output_;
  int exitStatus_ = -1;
  bool stopped_ = false;
};

}  // namespace relaytest
