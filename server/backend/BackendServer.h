#pragma once
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "AdminApi.h"
#include "BackendOptions.h"
#include "ClientApi.h"
#include "GraphApi.h"
#include "HttpServer.h"
#include "OAuthDialog.h"
#include "RequestLog.h"
#include "StaticFiles.h"
#include "TestFaults.h"
#include "Store.h"
#include "TitleConfig.h"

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
  // The address links to this service's own pages are built from.
  std::string publicUrl() const;
  Store& store() { return *store_; }
  size_t openConnections() const { return http_->openConnections(); }

 private:
  using Handler = std::function<void(const HttpRequest&, HttpResponse&)>;
  struct Route {
    std::string method;
    std::regex path;
    Handler handle;
  };
  void routes();
  void route(const char* method, const char* path, Handler handle);
  void serve(HttpRequest& req, HttpResponse& res);

  BackendOptions options_;
  TitleConfig config_;
  std::unique_ptr<Store> store_;
  std::function<int64_t()> now_;
  std::unique_ptr<RedisClient> redis_;  // only with --redis
  ClientApi client_;
  GraphPosts posts_;
  AdminApi admin_;
  GraphApi graph_;
  OAuthDialog dialog_;
  RequestLog log_;
  StaticFiles files_;
  std::unique_ptr<TestFaults> faults_;  // only with --test-faults
  std::vector<Route> routes_;
  std::unique_ptr<HttpServer> http_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace backend
