// hearts-backend: the player backend service. Everything lives in the library; this is the wiring.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "BackendOptions.h"
#include "BackendServer.h"
#include "IsoTime.h"
#include "SqlStore.h"
#include "TitleConfig.h"

#ifndef HEARTS_BACKEND_DEFAULT_CONFIG
#define HEARTS_BACKEND_DEFAULT_CONFIG "title-config.json"
#endif

int main(int argc, char** argv) {
  std::string error;
  bool help = false;
  auto options = backend::BackendOptions::parse(argc, argv, error, help);
  if (help) {
    std::cout << backend::BackendOptions::usage();
    return 0;
  }
  if (!options) {
    std::cerr << "hearts-backend: " << error << "\n" << backend::BackendOptions::usage();
    // The exit status tells the cases apart: 2 for faulty arguments, 1 for an exception while
    // starting or running, 0 for help or an orderly stop.
    return 2;
  }
  // Signals are taken by one waiting thread, so that shutting down is ordinary code.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Must come before any thread starts: threads inherit this mask, so both signals stay pending
  // for sigwait instead of ending the process.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the client has closed then fails with an error instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);
  try {
    std::string configPath = options->configPath;
    if (configPath.empty()) {
      const char* env = std::getenv("HEARTS_BACKEND_CONFIG");
      configPath = env ? env : HEARTS_BACKEND_DEFAULT_CONFIG;
    }
    auto config = backend::TitleConfig::load(configPath);
    size_t connections = static_cast<size_t>(options->threads);
    std::unique_ptr<backend::SqlStore> store =
        options->postgres.empty()
            ? backend::SqlStore::openSqlite(options->dataDir, options->sync, connections, options->groupCommit)
            : backend::SqlStore::openPostgres(options->postgres, connections);
    store->delayCommits(std::chrono::milliseconds(options->testCommitDelayMs));
    // Takes over both the configuration and the store; neither local may be used after this.
    backend::BackendServer server(*options, std::move(config), std::move(store), backend::IsoTime::nowMs);
    int port = server.bind();
    std::cout << "hearts-backend listening on " << server.baseUrl() << std::endl;
    (void)port;
    std::thread waiter([&] {
      int sig = 0;
      sigwait(&signals, &sig);
      server.stop();
    });
    server.run();
    // If run returned without a signal, the waiter still blocks in sigwait and join would hang.
    // This SIGTERM wakes it, and its call to stop then comes after run has ended.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "hearts-backend: " << e.what() << "\n";
    return 1;
  }
}
