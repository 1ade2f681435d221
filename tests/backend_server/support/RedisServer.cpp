/*
 * Runs redis-server as a child process and reports it ready only once it answers PING. shared()
 * keeps one instance for the whole program, while startOwn() hands the caller a separate one; both
 * go through start(), which picks the port, forks and polls. The destructor kills and reaps the
 * child.
 */
#include "RedisServer.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "RedisClient.h"

namespace backendtest {

namespace {
std::string reason = "Redis was not started";
}  // namespace

RedisServer* RedisServer::shared() {
  static std::unique_ptr<RedisServer> server;
  static std::once_flag once;
  // A failed start is remembered too: later calls return nullptr at once instead of waiting
  // through the attempts again, and the reason stays readable.
  std::call_once(once, [] {
    std::unique_ptr<RedisServer> s(new RedisServer());
    std::string why;
    if (s->start(why))
      server = std::move(s);
    else
      reason = why;
  });
  return server.get();
}

const std::string& RedisServer::skipReason() { return reason; }

std::unique_ptr<RedisServer> RedisServer::startOwn(int port, std::string& why) {
  std::unique_ptr<RedisServer> s(new RedisServer());
  s->port_ = port;
  if (!s->start(why)) return nullptr;
  return s;
}

bool RedisServer::start(std::string& why) {
  if (access("/usr/bin/redis-server", X_OK) != 0) {
    why = "redis-server is not installed; install the redis-server package";
    return false;
  }
  dir_ = std::make_unique<TempDir>("hearts-redis");
  // A port given by startOwn() is kept, so a test can bring a server back at the same address.
  if (port_ == 0) port_ = freePort();
  std::string port = std::to_string(port_), log = dir_->file("log");
  pid_ = fork();
  if (pid_ == 0) {
    execl("/usr/bin/redis-server", "redis-server", "--port", port.c_str(), "--bind", "127.0.0.1", "--save", "",
          "--appendonly", "no", "--dir", dir_->path().c_str(), "--logfile", log.c_str(), nullptr);
    // Reached only if execl fails; _exit leaves without running the exit handlers copied from the
    // test program.
    _exit(127);
  }
  if (pid_ < 0) {
    why = "cannot fork redis-server";
    return false;
  }
  for (int i = 0; i < 100; ++i) {  // at most 10 s
    try {
      backend::RedisClient probe("127.0.0.1", port_, 1, std::chrono::seconds(1));
      if (probe.run({"PING"}).text == "PONG") return true;
    } catch (const backend::RedisError&) {
    }
    // A child that has already exited, for example because the port was taken, ends the wait
    // early.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  why = "redis-server did not answer on port " + port + " (see its log " + log + ")";
  return false;
}

void RedisServer::flushAll() { backend::RedisClient("127.0.0.1", port_, 1, std::chrono::seconds(2)).run({"FLUSHALL"}); }

RedisServer::~RedisServer() {
  if (pid_ > 0) {
    // The child is gone before dir_ is destroyed, as members are destroyed after this body, so it
    // cannot write into a folder being removed.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace backendtest
