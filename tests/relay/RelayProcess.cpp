/*
 * Runs the relay binary as a child process whose stdout and stderr share one pipe, and learns what
 * the tests need from the text it prints. A reader thread appends that text to output_ under
 * mutex_, while the other methods search copies taken through output(). The constructor blocks
 * until the port has been announced or ten seconds have passed, and status() polls the same text
 * after a signal. stop() ends and reaps the child, and the destructor calls it before closing the
 * pipe.
 */
#include "RelayProcess.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>

namespace relaytest {

RelayProcess::RelayProcess(std::vector<std::string> extraArgs) {
  int fds[2];
  if (pipe(fds) != 0) return;
  std::vector<std::string> args{HEARTS_RELAY_BINARY, "--port", "0", "--log-level", "debug"};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  pid_ = fork();
  if (pid_ == 0) {
    // A test process killed outright (a closed pipe, a timeout) must not leave its relay running.
    // Every relay test starts its relay on the main thread, whose end is the process's.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached when execv fails; _exit skips the exit handlers and stdio buffers copied from the
    // test process.
    _exit(127);
  }
  // While the parent held a write end, read() would not see end of file after the relay exits, and
  // joining reader_ would hang.
  close(fds[1]);
  stdoutFd_ = fds[0];
  reader_ = std::thread([this] {
    char buf[4096];
    ssize_t n;
    while ((n = read(stdoutFd_, buf, sizeof buf)) > 0) {
      std::lock_guard lock(mutex_);
      output_.append(buf, static_cast<size_t>(n));
    }
  });
  static const std::regex kListening("listening on [0-9.]+:([0-9]+)");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    std::smatch m;
    const std::string text = output();
    // A relay of several hosts names them all on the line after.
    const auto hosts = std::find(args.begin(), args.end(), "--hosts");
    // "--hosts 2" waits for the hosts line too, so that hostPorts() does not fall back to the
    // single port; "--hosts 1" does not wait.
    const bool several = hosts != args.end() && hosts + 1 != args.end() && hosts[1] != "1";
    if (std::regex_search(text, m, kListening) && (!several || text.find("hearts-relay hosts") != std::string::npos)) {
      port_ = static_cast<uint16_t>(std::stoi(m[1]));
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::vector<uint16_t> RelayProcess::hostPorts() const {
  static const std::regex kHosts("hearts-relay hosts([ 0-9.:]+)\n");
  static const std::regex kPort(":([0-9]+)");
  const std::string text = output();
  std::smatch m;
  if (!std::regex_search(text, m, kHosts)) return {port_};
  std::vector<uint16_t> ports;
  const std::string list = m[1];
  for (auto it = std::sregex_iterator(list.begin(), list.end(), kPort); it != std::sregex_iterator(); ++it)
    ports.push_back(static_cast<uint16_t>(std::stoi((*it)[1])));
  return ports;
}

RelayProcess::~RelayProcess() {
  stop();
  // Joined before the close, so the thread cannot read from a closed or reused descriptor.
  if (reader_.joinable()) reader_.join();
  if (stdoutFd_ >= 0) close(stdoutFd_);
}

std::string RelayProcess::output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

long RelayProcess::memoryKb(const char* key) const {
  std::ifstream f("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
  return -1;
}

std::string RelayProcess::status() {
  // Taken before the signal, so an earlier status line is not returned again.
  const size_t from = output().size();
  kill(pid_, SIGUSR1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = output();
    const size_t at = text.find(" status ", from);
    // Stays npos while the line is still incomplete, which keeps the loop polling.
    const size_t end = at == std::string::npos ? at : text.find('\n', at);
    if (end != std::string::npos) return text.substr(at + 1, end - at - 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return {};
}

int RelayProcess::stop() {
  // A second call, such as the destructor's, returns the stored result without signalling a reaped
  // pid. The pid_ test matters because kill(-1) would signal every process it may reach.
  if (stopped_ || pid_ <= 0) return exitStatus_;
  stopped_ = true;
  kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (reader_.joinable()) reader_.join();
      return exitStatus_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The relay ignored SIGTERM for ten seconds; exitStatus_ keeps its -1.
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
  if (reader_.joinable()) reader_.join();
  return exitStatus_;
}

}  // namespace relaytest
