/*
 * Binds the backend's parts to HTTP. The constructor builds the services over one shared
 * configuration and store, fills the route table and then creates the HTTP server, whose requests
 * all enter through serve(). That finds the first matching route, runs its handler and writes one
 * log line, using a per-thread note the handler may have filled. bind() settles the port, then
 * run() serves on the calling thread or start() on its own, and stop() ends either.
 */
#include "BackendServer.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "ApiError.h"

namespace backend {

namespace {

// What the route handlers learn about a request, for its log line (the logger runs on the same thread).
struct RequestNote {
  // Both stay empty unless the response went through answer().
  std::string playFabId;
  std::string error;
};
// One per thread, so requests handled at the same time do not mix their notes. Threads serve many
// requests, which is why serve() clears it first.
thread_local RequestNote note;

void answer(HttpResponse& res, ApiAnswer a) {
  res.status = a.status;
  if (a.retryAfter > 0) res.setHeader("Retry-After", std::to_string(a.retryAfter));
  // The note has to be filled before the last line, which moves the answer away.
  note.playFabId = a.playFabId;
  note.error = a.error;
  res.setContent(std::move(a).serialized(), "application/json");
}

// Failures that never reached a handler (no such path, a request that could not be read) still
// answer in the envelope.
void failure(const HttpRequest& req, HttpResponse& res, int status) {
  // The path is the caller's text, so only its first 100 characters are repeated.
  std::string message = status == 413   ? "The request body is too large"
                        : status == 431 ? "The request header is too large"
                        : status == 404 ? "No such path: " + req.path.substr(0, 100)
                                        : "The request could not be read";
  // InvalidRequest maps to 400, so the real status is written over it in the answer and in the
  // body. For an unknown path, the body says code 404 and status "NotFound" while the error stays
  // InvalidRequest.
  ApiAnswer a = ClientApi::failure(ApiError(ApiError::InvalidRequest, message));
  a.status = status;
  a.body["code"] = status;
  a.body["status"] = ApiError::reasonPhrase(status);
  answer(res, std::move(a));
}

// Compares the media type alone, in any letter case: "Application/JSON ; charset=utf-8" is cut at
// the semicolon, loses the space and is lowered to "application/json". The cast to unsigned char
// matters because tolower is undefined for negative values.
bool isJson(const std::string& contentType) {
  std::string type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && type.back() == ' ') type.pop_back();
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return type == "application/json";
}

// The header wins over the query parameter. The scheme must be spelled exactly "Bearer " with one
// space, seven characters in all; any other header falls through to access_token.
std::string bearer(const HttpRequest& req) {
  std::string auth = req.header("Authorization");
  if (auth.rfind("Bearer ", 0) == 0) return auth.substr(7);
  return req.param("access_token");
}

// Five digits at most, so the largest value is 99999 and stoi cannot overflow. Empty, signed or
// non-numeric text gives the fallback instead of an error.
int intParam(const HttpRequest& req, const char* name, int fallback) {
  std::string v = req.param(name);
  if (v.empty() || v.size() > 5 || v.find_first_not_of("0123456789") != std::string::npos) return fallback;
  return std::stoi(v);
}

HttpLimits httpLimits(const Limits& l) {
  HttpLimits h;
  h.maxHeaderBytes = l.maxHeaderBytes;
  h.maxBodyBytes = l.maxRequestBytes;
  h.maxLargeBodyBytes = l.maxGraphPostBytes;
  // Picks the requests that may use the larger body limit, from method and target alone. The query
  // is cut off first, so a POST to /v1.0/me/photos?x=1 matches. These paths must agree with the
  // two Graph POST routes below, or a large upload falls under the ordinary limit.
  h.largeBody = [](std::string_view method, std::string_view target) {
    static const std::regex posts(R"((?:/v\d+\.\d+)?/me/(?:apprequests|photos))");
    return method == "POST" && std::regex_match(std::string(target.substr(0, target.find('?'))), posts);
  };
  h.idleSeconds = l.idleSeconds;
  h.headerSeconds = l.headerSeconds;
  h.bodySeconds = l.bodySeconds;
  h.connectionsPerAddress = l.connectionsPerAddress;
  h.maxConnections = l.maxConnections;
  return h;
}

std::unique_ptr<RedisClient> openRedis(const BackendOptions& o) {
  auto address = RedisClient::parseAddress(o.redis);  // checked with the command line
  return std::make_unique<RedisClient>(address->first, address->second, static_cast<size_t>(o.threads),
                                       std::chrono::seconds(2));
}

}  // namespace

// posts_, admin_ and graph_ are built from what client_ hands out, and client_ from config_,
// store_, now_ and redis_. C++ initialises members in the order the class declares them, not in
// the order of this list, so the declarations must keep that order. Without a Redis address
// client_ gets a null pointer.
BackendServer::BackendServer(const BackendOptions& options, TitleConfig config, std::unique_ptr<Store> store,
                             std::function<int64_t()> now)
    : options_(options),
      config_(std::move(config)),
      store_(std::move(store)),
      now_(std::move(now)),
      redis_(options.redis.empty() ? nullptr : openRedis(options)),
      client_(config_, *store_, now_, redis_.get()),
      posts_(client_.facebook(), now_),
      admin_(config_, *store_, client_.versions(), posts_, options.adminKey, now_),
      graph_(config_, client_.facebook()),
      dialog_(config_.facebook),
      log_(!options.quiet),
      files_(options.staticDir) {
  store_->seedTitle(config_.titleData, config_.news);
  store_->purgeSessions(now_());
  // Must be set before routes(), which adds the /Test/Fault route only when it exists.
  if (options_.testFaults) faults_ = std::make_unique<TestFaults>();
  // publicUrl() reads config_ on each call, so the command line's address takes the place of the
  // configured one in links.
  if (!options_.publicUrl.empty()) config_.publicUrl = options_.publicUrl;
  routes();
  // Created last, once the table its handler reads is complete. The handler keeps this pointer, so
  // the object must stay where it is while the server lives.
  http_ = std::make_unique<HttpServer>(
      httpLimits(config_.limits), static_cast<size_t>(options_.threads),
      [this](HttpRequest& req, HttpResponse& res) { serve(req, res); }, options_.certFile, options_.keyFile);
}

// Destroying a std::thread that is still joinable ends the process, so the thread has to be joined
// first.
BackendServer::~BackendServer() { stop(); }

// A host with a colon is an IPv6 address and gets brackets, since its own colons would run into
// the port: ::1 becomes [::1]. With port 0 in the options, the real port is known only after
// bind().
std::string BackendServer::baseUrl() const {
  std::string host = options_.host.find(':') != std::string::npos ? "[" + options_.host + "]" : options_.host;
  return std::string(options_.certFile.empty() ? "http" : "https") + "://" + host + ":" + std::to_string(port_);
}

std::string BackendServer::publicUrl() const { return config_.publicUrl.empty() ? baseUrl() : config_.publicUrl; }

// The path is a regular expression that must match the whole request path. Routes are tried in the
// order they were added and the first match wins.
void BackendServer::route(const char* method, const char* path, Handler handle) {
  routes_.push_back({method, std::regex(path), std::move(handle)});
}

void BackendServer::serve(HttpRequest& req, HttpResponse& res) {
  auto start = std::chrono::steady_clock::now();
  note = RequestNote{};
  // A non-zero value is the status for a request refused before routing, so no handler sees it.
  if (req.refused) {
    failure(req, res, req.refused);
  } else {
    // HEAD uses the GET routes, while the log line still shows HEAD. The conditional makes a new
    // string, which the const reference keeps alive to the end of this block.
    const std::string& method = req.method == "HEAD" ? std::string("GET") : req.method;
    std::smatch m;
    auto it = routes_.begin();
    while (it != routes_.end() && !(it->method == method && std::regex_match(req.path, m, it->path))) ++it;
    if (it == routes_.end()) {
      failure(req, res, 404);
    } else {
      // Element 0 is the whole path and element 1 the first group, which the handlers read as the
      // call name, picture id or file name.
      req.matches.assign(m.begin(), m.end());
      it->handle(req, res);
    }
  }
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Graph, dialog, file and health routes write to the response directly, so their lines have no
  // error or player id, only the status.
  log_.write({req.remoteAddress, req.method, req.path, res.status, note.error, note.playFabId, ms});
}

// Builds the table once, from the constructor. In the patterns, (?:/v\d+\.\d+)? accepts Graph
// paths with or without a version and, being a non-capturing group, leaves matches[1] to the part
// the handler needs.
void BackendServer::routes() {
  route("POST", R"(/Client/([A-Za-z]{1,64}))", [this](const HttpRequest& req, HttpResponse& res) {
    if (!isJson(req.header("Content-Type")))
      return answer(
          res, ClientApi::failure(ApiError(ApiError::InvalidContentType, "Content-Type must be application/json")));
    // On true the planned fault is the whole answer and the real call is not carried out.
    if (faults_ && faults_->misanswer(req.matches[1], res)) return;
    answer(res, client_.call(req.matches[1], req.body, req.header("X-Authorization"), req.remoteAddress));
  });
  // Without --test-faults the path is not in the table and gets the ordinary 404.
  if (faults_)
    route("POST", "/Test/Fault", [this](const HttpRequest& req, HttpResponse& res) {
      std::string error;
      res.status = faults_->plan(req.body, error) ? 200 : 400;
      res.setContent(error.empty() ? "{}" : nlohmann::json{{"error", error}}.dump(), "application/json");
    });
  route("POST", R"(/Admin/([A-Za-z]{1,64}))", [this](const HttpRequest& req, HttpResponse& res) {
    if (!isJson(req.header("Content-Type")))
      return answer(
          res, ClientApi::failure(ApiError(ApiError::InvalidContentType, "Content-Type must be application/json")));
    // The secret is checked inside AdminApi::call(), so a wrong content type is reported before a
    // wrong key.
    answer(res, admin_.call(req.matches[1], req.body, req.header("X-SecretKey")));
  });
  // Graph answers bring their own body and content type, so they go out unwrapped, without the
  // envelope that answer() sends.
  auto graph = [](HttpResponse& res, const GraphApi::Answer& a) {
    res.status = a.status;
    res.setContent(a.body, a.contentType);
  };
  // Links name the configured address: the Host header is the caller's text, and echoing it would
  // let a forged request put another site into the answer.
  route("GET", R"((?:/v\d+\.\d+)?/me)", [this, graph](const HttpRequest& req, HttpResponse& res) {
    graph(res, graph_.me(bearer(req), req.param("fields"), publicUrl()));
  });
  route("GET", R"((?:/v\d+\.\d+)?/me/(invitable_friends|friends))",
        [this, graph](const HttpRequest& req, HttpResponse& res) {
          // One route serves both lists; the captured word tells them apart.
          graph(res, graph_.friends(bearer(req), req.matches[1] == "invitable_friends", publicUrl()));
        });
  route("POST", R"((?:/v\d+\.\d+)?/me/apprequests)", [this, graph](const HttpRequest& req, HttpResponse& res) {
    graph(res, posts_.appRequest(bearer(req), req.header("Content-Type"), req.body));
  });
  route("POST", R"((?:/v\d+\.\d+)?/me/photos)", [this, graph](const HttpRequest& req, HttpResponse& res) {
    graph(res, posts_.photo(bearer(req), req.header("Content-Type"), req.body));
  });
  route("GET", R"((?:/v\d+\.\d+)?/app)",
        [this, graph](const HttpRequest& req, HttpResponse& res) { graph(res, graph_.app(bearer(req))); });
  route("GET", R"((?:/v\d+\.\d+)?/(\d{1,32})/picture)", [this, graph](const HttpRequest& req, HttpResponse& res) {
    // A missing or unusable size becomes 50. Only the exact text "false" sets the redirect flag;
    // any other value counts as not given.
    graph(res, graph_.picture(req.matches[1], intParam(req, "width", 50), intParam(req, "height", 50),
                              req.param("redirect") == "false", publicUrl()));
  });
  route("GET", R"((?:/v\d+\.\d+)?/dialog/oauth)", [this](const HttpRequest& req, HttpResponse& res) {
    OAuthDialog::Answer a = dialog_.page(req.params);
    res.status = a.status;
    // The page carries tokens: never kept by a cache, never framed, never named to another site.
    res.setHeader("Cache-Control", "no-store");
    res.setHeader("Referrer-Policy", "no-referrer");
    res.setHeader("X-Frame-Options", "DENY");
    res.setHeader("Content-Security-Policy", "default-src 'none'");
    res.setContent(a.body, "text/html; charset=utf-8");
  });
  route("GET", R"(/files/(.{1,200}))", [this](const HttpRequest& req, HttpResponse& res) {
    StaticFiles::Answer a = files_.get(req.matches[1]);
    res.status = a.status;
    // Makes browsers keep to the declared content type instead of guessing one from the bytes.
    res.setHeader("X-Content-Type-Options", "nosniff");
    res.setContent(std::move(a.body), a.contentType);
  });
  route("GET", "/health",
        [](const HttpRequest&, HttpResponse& res) { res.setContent(R"({"status":"ok"})", "application/json"); });
}

int BackendServer::bind() {
  // With port 0 in the options the system picks one, so the returned number is the one to publish.
  port_ = http_->bind(options_.host, options_.port);
  if (!options_.portFile.empty()) {
    // Written under another name and then renamed, so that a program waiting for the port file
    // does not find it half written. The temporary stream closes at the end of its statement,
    // which puts the text in the file before the rename.
    std::string tmp = options_.portFile + ".tmp";
    std::ofstream(tmp) << port_ << "\n";
    std::rename(tmp.c_str(), options_.portFile.c_str());
  }
  return port_;
}

void BackendServer::run() { http_->run(); }

void BackendServer::start() {
  // A caller may bind() first to learn the port; binding again is then skipped.
  if (port_ == 0) bind();
  thread_ = std::thread([this] { run(); });
  // stop() only reaches a server that is already accepting.
  while (!http_->running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The server is stopped first because join() waits for run() to return. After a join the thread is
// no longer joinable, so the destructor's later call does not join twice.
void BackendServer::stop() {
  if (http_) http_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace backend
