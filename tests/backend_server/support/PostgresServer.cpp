/*
 * Runs one private PostgreSQL server for the whole test process and creates databases on it. The
 * first call of shared() finds the binaries, prepares a temporary data folder and starts the
 * server; later calls return the same object. If a step fails, shared() returns null and
 * skipReason() tells why.
 */
#include "PostgresServer.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

namespace backendtest {

namespace {
std::string reason = "PostgreSQL was not started";
std::string quote(const std::string& s) { return "'" + s + "'"; }
}  // namespace

PostgresServer* PostgresServer::shared() {
  static std::unique_ptr<PostgresServer> server;
  static std::once_flag once;
  // Runs once even when the start fails, so later tests get the same null and reason without
  // another attempt.
  std::call_once(once, [] {
    std::unique_ptr<PostgresServer> s(new PostgresServer());
    std::string why;
    if (s->start(why))
      server = std::move(s);
    else
      reason = why;
  });
  return server.get();
}

const std::string& PostgresServer::skipReason() { return reason; }

std::string PostgresServer::run(const std::string& command) const {
  std::string full = asUser_ + command + " 2>&1";
  std::string out;
  FILE* p = popen(full.c_str(), "r");
  if (!p) return "popen failed";
  char buffer[512];
  while (fgets(buffer, sizeof buffer, p)) out += buffer;
  int status = pclose(p);
  // An empty string means success, which is what the callers test for; a failure without output
  // still gives a non-empty text.
  return status == 0 ? std::string() : (out.empty() ? "failed: " + command : out);
}

bool PostgresServer::start(std::string& why) {
  std::error_code missing;
  // The error code makes a missing folder an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", missing)) {
    std::string candidate = (entry.path() / "bin").string();
    // Paths are compared as text and the greatest wins, so 16 is taken over 15.
    if (std::filesystem::exists(candidate + "/initdb") && candidate > bin_) bin_ = candidate;
  }
  if (bin_.empty()) {
    why = "PostgreSQL server binaries (initdb, pg_ctl) are not installed; install the postgresql package";
    return false;
  }
  dir_ = std::make_unique<TempDir>("hearts-pg");
  // PostgreSQL refuses to run as root, so its commands run as the postgres user, who must own the
  // folder to create the data in it.
  if (geteuid() == 0) {
    passwd* pw = getpwnam("postgres");
    if (!pw) {
      why = "running as root and there is no postgres user to run PostgreSQL as";
      return false;
    }
    if (chown(dir_->path().c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      why = "cannot hand the temporary folder to the postgres user";
      return false;
    }
    asUser_ = "runuser -u postgres -- ";
  }
  port_ = freePort();
  std::string data = dir_->file("data");
  if (auto out = run(bin_ + "/initdb -D " + quote(data) + " -A trust -U postgres -E UTF8 --no-sync >/dev/null");
      !out.empty()) {
    why = "initdb failed: " + out;
    return false;
  }
  // The socket goes into the temporary folder too, away from the default place another server may
  // be using.
  std::string options =
      "-p " + std::to_string(port_) + " -k " + dir_->path() + " -c listen_addresses=127.0.0.1 -c max_connections=200";
  // -w waits up to 60 seconds until the server is ready, so databases can be created right after
  // start returns.
  if (auto out = run(bin_ + "/pg_ctl -D " + quote(data) + " -o " + quote(options) + " -l " + quote(dir_->file("log")) +
                     " -w -t 60 start >/dev/null");
      !out.empty()) {
    why = "pg_ctl start failed: " + out;
    return false;
  }
  // Set only now, so that destroying a server that failed to start does not try to stop it.
  running_ = true;
  return true;
}

PostgresServer::~PostgresServer() {
  // An immediate stop skips the orderly shutdown, as the data is temporary. dir_ still exists
  // here, because members are destroyed after this body.
  if (running_) run(bin_ + "/pg_ctl -D " + quote(dir_->file("data")) + " -m immediate -w stop >/dev/null");
}

std::string PostgresServer::createDatabase() {
  std::string base = "host=127.0.0.1 port=" + std::to_string(port_) + " user=postgres";
  // The counter separates databases within this process and the process id those of different
  // ones, as in hearts1_4242.
  std::string name = "hearts" + std::to_string(++databases_) + "_" + std::to_string(getpid());
  PGconn* c = PQconnectdb((base + " dbname=postgres").c_str());
  PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
  PQclear(r);
  PQfinish(c);
  return base + " dbname=" + name;
}

}  // namespace backendtest
