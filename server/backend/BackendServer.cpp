#include "BackendServer.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "ApiError.h"

namespace backend {

namespace {

// What the route handlers learn about a request, for its log line (the logger runs on the same thread).
struct RequestNote {
  std::chrono::steady_clock::time_point start;
  std::string playFabId;
  std::string error;
};
thread_local RequestNote note;

void answer(httplib::Response& res, const ApiAnswer& a) {
  res.status = a.status;
  if (a.retryAfter > 0) res.set_header("Retry-After", std::to_string(a.retryAfter));
  res.set_content(a.body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), "application/json");
  note.playFabId = a.playFabId;
  note.error = a.error;
}

bool isJson(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type == "application/json";
}

std::string bearer(const httplib::Request& req) {
  std::string auth = req.get_header_value("Authorization");
  if (auth.rfind("Bearer ", 0) == 0) return auth.substr(7);
  return req.get_param_value("access_token");
}

int intParam(const httplib::Request& req, const char* name, int fallback) {
  std::string v = req.get_param_value(name);
  if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos) return fallback;
  return std::stoi(v);
}

}  // namespace

BackendServer::BackendServer(const BackendOptions& options, TitleConfig config, std::unique_ptr<Store> store,
                             std::function<int64_t()> now)
    : options_(options),
      config_(std::move(config)),
      store_(std::move(store)),
      now_(std::move(now)),
      client_(config_, *store_, now_),
      admin_(config_, *store_, options.adminKey, now_),
      graph_(config_, client_.facebook()),
      dialog_(config_.facebook),
      log_(!options.quiet) {
  store_->seedTitle(config_.titleData, config_.news);
  store_->purgeSessions(now_());
  if (options_.testFaults) faults_ = std::make_unique<TestFaults>();
  if (options_.certFile.empty()) {
    http_ = std::make_unique<httplib::Server>();
  } else {
    auto tls = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
    if (!tls->is_valid()) throw std::runtime_error("cannot use the certificate " + options_.certFile + " and its key");
    http_ = std::move(tls);
  }
  int threads = options_.threads;
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http_->set_payload_max_length(config_.limits.maxRequestBytes);
  http_->set_keep_alive_max_count(1000);
  http_->set_keep_alive_timeout(5);
  http_->set_read_timeout(10);
  http_->set_tcp_nodelay(true);
  http_->set_socket_options([this](socket_t sock) {
    httplib::default_socket_options(sock);
    listenSocket_ = sock;
  });
  routes();
}

BackendServer::~BackendServer() { stop(); }

std::string BackendServer::baseUrl() const {
  return std::string(options_.certFile.empty() ? "http" : "https") + "://" + options_.host + ":" +
         std::to_string(port_);
}

std::string BackendServer::pictureBase(const std::string& host) const {
  if (!config_.publicUrl.empty()) return config_.publicUrl;
  // The Host header is the caller's text; only a plain host[:port] is echoed back.
  bool plain = !host.empty() && host.size() < 256 &&
               host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") ==
                   std::string::npos;
  if (!plain) return baseUrl();
  return std::string(options_.certFile.empty() ? "http" : "https") + "://" + host;
}

void BackendServer::routes() {
  http_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    note = RequestNote{std::chrono::steady_clock::now(), {}, {}};
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http_->Post(R"(/Client/([A-Za-z]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
    if (!isJson(req.get_header_value("Content-Type")))
      return answer(
          res, ClientApi::failure(ApiError(ApiError::InvalidContentType, "Content-Type must be application/json")));
    if (faults_ && faults_->misanswer(req.matches[1], res)) return;
    answer(res, client_.call(req.matches[1], req.body, req.get_header_value("X-Authorization"), req.remote_addr));
  });
  if (faults_)
    http_->Post("/Test/Fault", [this](const httplib::Request& req, httplib::Response& res) {
      std::string error;
      res.status = faults_->plan(req.body, error) ? 200 : 400;
      res.set_content(error.empty() ? "{}" : nlohmann::json{{"error", error}}.dump(), "application/json");
    });
  http_->Post(R"(/Admin/([A-Za-z]{1,64}))", [this](const httplib::Request& req, httplib::Response& res) {
    if (!isJson(req.get_header_value("Content-Type")))
      return answer(
          res, ClientApi::failure(ApiError(ApiError::InvalidContentType, "Content-Type must be application/json")));
    answer(res, admin_.call(req.matches[1], req.body, req.get_header_value("X-SecretKey")));
  });
  auto graph = [&](httplib::Response& res, const GraphApi::Answer& a) {
    res.status = a.status;
    res.set_content(a.body, a.contentType.c_str());
  };
  http_->Get(R"((?:/v\d+\.\d+)?/me)", [this, graph](const httplib::Request& req, httplib::Response& res) {
    graph(res, graph_.me(bearer(req), req.get_param_value("fields"), pictureBase(req.get_header_value("Host"))));
  });
  http_->Get(R"((?:/v\d+\.\d+)?/me/(invitable_friends|friends))",
             [this, graph](const httplib::Request& req, httplib::Response& res) {
               graph(res, graph_.friends(bearer(req), req.matches[1] == "invitable_friends",
                                         pictureBase(req.get_header_value("Host"))));
             });
  http_->Get(R"((?:/v\d+\.\d+)?/app)", [this, graph](const httplib::Request& req, httplib::Response& res) {
    graph(res, graph_.app(bearer(req)));
  });
  http_->Get(R"((?:/v\d+\.\d+)?/(\d{1,32})/picture)", [this, graph](const httplib::Request& req,
                                                                    httplib::Response& res) {
    graph(res, graph_.picture(req.matches[1], intParam(req, "width", 50), intParam(req, "height", 50),
                              req.get_param_value("redirect") == "false", pictureBase(req.get_header_value("Host"))));
  });
  http_->Get(R"((?:/v\d+\.\d+)?/dialog/oauth)", [this](const httplib::Request& req, httplib::Response& res) {
    OAuthDialog::Answer a = dialog_.page(req.params);
    res.status = a.status;
    // The page carries tokens: never kept by a cache, never framed, never named to another site.
    res.set_header("Cache-Control", "no-store");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Frame-Options", "DENY");
    res.set_header("Content-Security-Policy", "default-src 'none'");
    res.set_content(a.body, "text/html; charset=utf-8");
  });
  http_->Get("/health", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"status":"ok"})", "application/json");
  });
  // Failures that never reached a handler (no such path, body too large) still answer in the envelope.
  http_->set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        std::string message = res.status == 413   ? "The request body is too large"
                              : res.status == 404 ? "No such path: " + req.path.substr(0, 100)
                                                  : "The request could not be read";
        ApiAnswer a = ClientApi::failure(ApiError(ApiError::InvalidRequest, message));
        a.status = res.status;
        a.body["code"] = res.status;
        a.body["status"] = ApiError::reasonPhrase(res.status);
        answer(res, a);
        return httplib::Server::HandlerResponse::Handled;
      }));
  http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - note.start).count();
    log_.write({req.remote_addr, req.method, req.path, res.status, note.error, note.playFabId, ms});
  });
}

int BackendServer::bind() {
  if (options_.port == 0)
    port_ = http_->bind_to_any_port(options_.host);
  else
    port_ = http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
  if (port_ <= 0) throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
  // The HTTP library listens with a queue of five connections: a crowd of clients connecting at
  // once overflows it, and the kernel drops their handshakes until they retry seconds later. A
  // listening socket that listens again takes the longer queue.
  if (listenSocket_ >= 0 && ::listen(listenSocket_, kListenBacklog) != 0)
    std::fprintf(stderr, "hearts-backend: could not lengthen the connection queue: %s\n", std::strerror(errno));
  if (!options_.portFile.empty()) {
    std::string tmp = options_.portFile + ".tmp";
    std::ofstream(tmp) << port_ << "\n";
    std::rename(tmp.c_str(), options_.portFile.c_str());
  }
  return port_;
}

void BackendServer::run() { http_->listen_after_bind(); }

void BackendServer::start() {
  if (port_ == 0) bind();
  thread_ = std::thread([this] { run(); });
  // stop() only reaches a server that is already accepting.
  while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void BackendServer::stop() {
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace backend
