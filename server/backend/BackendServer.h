#pragma once
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "AdminApi.h"
#include "BackendOptions.h"
#include "ClientApi.h"
#include "GraphApi.h"
#include "OAuthDialog.h"
#include "RequestLog.h"
#include "TestFaults.h"
#include "Store.h"
#include "TitleConfig.h"

namespace httplib {
class Server;
}

namespace backend {

// hearts-backend over HTTP(S): /Client/{Call}, /Admin/{Call}, the local Graph paths and login dialog.
class BackendServer {
 public:
  BackendServer(const BackendOptions& options, TitleConfig config, std::unique_ptr<Store> store,
                std::function<int64_t()> now);
  ~BackendServer();
  // Binds the socket and returns the port; throws std::runtime_error when it cannot.
  int bind();
  // Serves until stop(); run() blocks, start() serves from a thread of its own.
  void run();
  void start();
  void stop();
  int port() const { return port_; }
  std::string baseUrl() const;
  Store& store() { return *store_; }

 private:
  void routes();
  std::string pictureBase(const std::string& host) const;

  BackendOptions options_;
  TitleConfig config_;
  std::unique_ptr<Store> store_;
  std::function<int64_t()> now_;
  ClientApi client_;
  AdminApi admin_;
  GraphApi graph_;
  OAuthDialog dialog_;
  RequestLog log_;
  std::unique_ptr<TestFaults> faults_;  // only with --test-faults
  std::unique_ptr<httplib::Server> http_;
  std::thread thread_;
  int port_ = 0;
  static constexpr int kListenBacklog = 1024;
  int listenSocket_ = -1;
};

}  // namespace backend
