/*
 * Runs the service binary as a child process, learns its port from a file the child writes, and
 * ends it by SIGKILL or SIGTERM. The constructor forks and then polls until the port appears, the
 * child exits or a minute passes. pid_ is positive only while there is a child to reap, which
 * keeps kill9, stop and the destructor from signalling or waiting twice.
 */
#include "BackendProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace backendtest {

std::string BackendProcess::binary() { return HEARTS_BACKEND_BINARY; }

std::string writeConfigFile(const TempDir& dir, const nlohmann::json& patch) {
  std::ifstream in(HEARTS_BACKEND_CONFIG);
  nlohmann::json config = nlohmann::json::parse(in);
  config["limits"]["loginsPerAddress"] = {{"burst", 0}, {"perMinute", 0}};
  config["limits"]["callsPerPlayer"] = {{"burst", 0}, {"perMinute", 0}};
  // Merged after the throttles are zeroed, so a patch can switch them on again.
  config.merge_patch(patch);
  std::string path = dir.file("title.json");
  std::ofstream(path) << config.dump(2);
  return path;
}

BackendProcess::BackendProcess(const std::vector<std::string>& args, const std::string& workDir,
                               const std::string& logFile, const std::vector<std::string>& env) {
  std::string portFile = workDir + "/port-" + std::to_string(reinterpret_cast<uintptr_t>(this));
  // A destroyed object may have had the same address and left its file behind, and its old port
  // would be taken for the new one.
  std::remove(portFile.c_str());
  std::vector<std::string> argv = {binary(), "--port", "0", "--port-file", portFile};
  argv.insert(argv.end(), args.begin(), args.end());
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    int fd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 2);
      dup2(fd, 1);
    }
    // putenv keeps the pointer, not a copy; the strings in env outlive this loop, up to the exec.
    for (const auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    // _exit skips the exit handlers and stdio buffers copied from the test process. The parent
    // sees the exit as a failed start.
    _exit(127);
  }
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream in(portFile);
    // A missing or still empty file fails the extraction, and the loop tries again.
    if (in >> port_ && port_ > 0) return;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      throw std::runtime_error("hearts-backend exited at start; see " + logFile);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The destructor does not run when a constructor throws, so the child has to be ended here.
  kill9();
  throw std::runtime_error("hearts-backend did not start listening");
}

BackendProcess::~BackendProcess() {
  if (pid_ > 0) kill9();
}

void BackendProcess::kill9() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

int BackendProcess::stop() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child ended by a signal gives 128 plus its number: 137 for SIGKILL (9).
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace backendtest
