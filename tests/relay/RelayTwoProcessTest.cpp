// Two client processes, each with its own RealtimeClient, meet through the real hearts-relay. The
// sides are played by relay_peer_process, which reports by its exit status.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "RelayTestFixture.h"

namespace relaytest {
namespace {

struct Child {
  pid_t pid = -1;
  int out = -1;
  int status = -1;  // exit status, -1 while running or when killed
  std::string output;
};

// Starts relay_peer_process with its output on a pipe.
Child spawn(std::vector<std::string> args) {
  args.insert(args.begin(), HEARTS_RELAY_PEER_BINARY);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Child c;
  int fds[2];
  if (pipe(fds) != 0) return c;
  c.pid = fork();
  if (c.pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  c.out = fds[0];
  return c;
}

// Waits for every child; one still running at the deadline is killed.
void waitAll(std::vector<Child>& children, std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  size_t running = children.size();
  while (running > 0 && std::chrono::steady_clock::now() < deadline) {
    for (auto& c : children) {
      int status = 0;
      if (c.pid > 0 && waitpid(c.pid, &status, WNOHANG) == c.pid) {
        c.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        c.pid = -1;
        --running;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (auto& c : children) {
    if (c.pid > 0) {
      kill(c.pid, SIGKILL);
      waitpid(c.pid, nullptr, 0);
      c.output = "killed at the deadline\n";
    }
    char buf[4096];
    ssize_t n;
    while (c.out >= 0 && (n = read(c.out, buf, sizeof buf)) > 0) c.output.append(buf, static_cast<size_t>(n));
    if (c.out >= 0) close(c.out);
  }
}

using RelayTwoProcessTest = RelayTest;

TEST_F(RelayTwoProcessTest, TwoClientProcessesMeetInARoomCallEachOtherAndSeeTheLeave) {
  const std::string port = std::to_string(this->port());
  std::vector<Child> children{spawn({port, "host", "meeting"}), spawn({port, "guest", "meeting"})};
  ASSERT_GT(children[0].pid, 0);
  ASSERT_GT(children[1].pid, 0);
  waitAll(children, std::chrono::seconds(20));
  EXPECT_EQ(children[0].status, 0) << "host: " << children[0].output;
  EXPECT_EQ(children[1].status, 0) << "guest: " << children[1].output;
}

}  // namespace
}  // namespace relaytest
