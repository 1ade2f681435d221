#include "backend/DesktopFacebookSdk.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <stdexcept>

#include "backend/LoopbackRedirectListener.h"
#include "engine/App.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/WebRequests.h"

namespace hearts {

struct DesktopFacebookSdk::PendingLogin {
  std::unique_ptr<LoopbackRedirectListener> listener;
  LoginCallback done;
  double deadline = 0;
  std::string failure;  // a login that could not even start, answered on the next frame
};

namespace {

std::string encode(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 0x0f];
    }
  }
  return out;
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ",") + item;
  return out;
}

// Graph failures name themselves in {"error":{"message":...}}; a reply without that is described
// by its status. The request's address and headers never go into the text.
std::string graphError(const engine::WebResponse& w) {
  nlohmann::json body = nlohmann::json::parse(w.body, nullptr, false);
  if (body.is_object() && body.contains("error") && body["error"].is_object()) {
    const nlohmann::json& e = body["error"];
    if (e.contains("message") && e["message"].is_string()) return e["message"].get<std::string>().substr(0, 200);
  }
  if (!w.error.empty()) return w.error;
  return "Graph request failed with HTTP " + std::to_string(w.status);
}

}  // namespace

DesktopFacebookSdk::DesktopFacebookSdk(Config config)
    : config_(std::move(config)), opener_(&engine::Platform::openUrl) {
  while (!config_.graphUrl.empty() && config_.graphUrl.back() == '/') config_.graphUrl.pop_back();
}

// A login still waiting is dropped without calling back, as the game is going away.
DesktopFacebookSdk::~DesktopFacebookSdk() = default;

void DesktopFacebookSdk::init(std::function<void()> onInitComplete, std::function<void(bool)> /*onHideUnity*/) {
  initialized_ = true;
  if (onInitComplete) onInitComplete();
}

bool DesktopFacebookSdk::isLoggedIn() const {
  if (token_.empty()) return false;
  return tokenExpires_ == 0 || engine::Time::realNow() < tokenExpires_;
}

std::string DesktopFacebookSdk::currentAccessToken() const { return isLoggedIn() ? token_ : std::string(); }

void DesktopFacebookSdk::logInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) {
  // A new login replaces one still waiting (the player closed that browser tab and asked again).
  if (pending_) finish("", true);
  auto login = std::make_unique<PendingLogin>();
  login->done = std::move(done);
  login->deadline = engine::Time::realNow() + config_.loginTimeoutSeconds;
  const std::string state = engine::Platform::randomHex(16);
  try {
    login->listener = std::make_unique<LoopbackRedirectListener>(state);
  } catch (const std::exception& e) {
    login->failure = e.what();
  }
  if (login->listener) {
    std::string url = config_.dialogUrl + (config_.dialogUrl.find('?') == std::string::npos ? '?' : '&') +
                      "client_id=" + encode(config_.appId) + "&redirect_uri=" + encode(login->listener->redirectUri()) +
                      "&state=" + state + "&response_type=token&scope=" + encode(joined(permissions));
    if (!opener_ || !opener_(url)) login->failure = "The browser could not be opened for the Facebook login";
  }
  pending_ = std::move(login);
  frames_ = engine::App::onFrame().subscribe([this] { poll(); });
}

void DesktopFacebookSdk::poll() {
  if (!pending_) return;
  if (!pending_->failure.empty()) return finish(pending_->failure, false);
  if (std::optional<LoopbackRedirectListener::Outcome> answer = pending_->listener->take()) {
    if (answer->accessToken.empty()) return finish("", true);
    token_ = answer->accessToken;
    tokenExpires_ = answer->expiresIn > 0 ? engine::Time::realNow() + static_cast<double>(answer->expiresIn) : 0;
    return finish("", false);
  }
  // Nobody answered the dialog: the player walked away from the browser.
  if (engine::Time::realNow() >= pending_->deadline) finish("", true);
}

void DesktopFacebookSdk::finish(const std::string& error, bool cancelled) {
  std::unique_ptr<PendingLogin> login = std::move(pending_);
  frames_.reset();
  login->listener.reset();
  if (login->done) login->done(error, cancelled);
}

void DesktopFacebookSdk::graphGet(const std::string& path, GraphCallback done) {
  if (!done) return;
  if (!isLoggedIn()) {
    done({"Not logged in to Facebook", false, ""});
    return;
  }
  engine::WebRequest r;
  r.url = config_.graphUrl + (path.rfind('/', 0) == 0 ? path : "/" + path);
  // In a header rather than the address, which proxies and logs keep.
  r.headers.emplace_back("Authorization", "Bearer " + token_);
  r.caFile = config_.caFile;
  r.timeoutSeconds = config_.graphTimeoutSeconds;
  engine::WebRequests::instance().send(r, [done](const engine::WebResponse& w) {
    FacebookGraphResult result;
    if (w.ok)
      result.rawResult = w.body;
    else
      result.error = graphError(w);
    done(result);
  });
}

void DesktopFacebookSdk::logOut() {
  token_.clear();
  tokenExpires_ = 0;
  if (pending_) finish("", true);
}

}  // namespace hearts
