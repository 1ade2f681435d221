#pragma once
// One `hearts` process run alongside others (the devices at one online table): started at once,
// its output in a file, waited for within a real-time bound, killed if still running at the end.
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

class HeartsDevice {
 public:
  // `env`: NAME=VALUE entries added to the test's environment.
  HeartsDevice(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& output) {
    pid_ = fork();
    if (pid_ != 0) return;
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    FILE* out = std::fopen(output.c_str(), "w");
    if (out) {
      dup2(fileno(out), 1);
      dup2(fileno(out), 2);
    }
    std::vector<char*> argv;
    static std::string bin = HEARTS_BIN;
    argv.push_back(bin.data());
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
  }
  ~HeartsDevice() {
    if (pid_ > 0 && status_ == kRunning) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  HeartsDevice(const HeartsDevice&) = delete;
  HeartsDevice& operator=(const HeartsDevice&) = delete;

  // The exit status, or kRunning when the process is still running after `seconds` of real time.
  int wait(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (status_ == kRunning) {
      int raw = 0;
      if (waitpid(pid_, &raw, WNOHANG) == pid_) {
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        break;
      }
      if (std::chrono::steady_clock::now() >= until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return status_;
  }
  bool running() { return wait(0) == kRunning; }
  // Sends a signal to the running process (a device killed, stopped or continued).
  void signal(int sig) {
    if (pid_ > 0 && status_ == kRunning) ::kill(pid_, sig);
  }
  static constexpr int kRunning = -1000;

 private:
  pid_t pid_ = -1;
  int status_ = kRunning;
};

inline std::string readWhole(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits a bounded real time until the file holds `text`.
inline bool waitForText(const std::string& path, const std::string& text, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (readWhole(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}
