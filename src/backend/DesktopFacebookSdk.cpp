/*
 * Provides Facebook login and Graph calls on a desktop by way of the system browser. A login opens
 * the dialog's address and waits for the redirect on a local listener, which poll() asks once per
 * frame until there is an answer, a failure or the deadline. finish() is the one way out of a
 * waiting login and calls its callback. The token kept from a login is what send() puts on Graph
 * requests, and graphGet, graphPost and appRequest all end there, so they fail while nobody is
 * logged in.
 */
#include "backend/DesktopFacebookSdk.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "backend/LoopbackRedirectListener.h"
#include "engine/App.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/WebRequests.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/LKeys.h"

namespace hearts {

// The one login in progress. It owns the listener, so dropping this object also drops the
// listener.
struct DesktopFacebookSdk::PendingLogin {
  std::unique_ptr<LoopbackRedirectListener> listener;
  LoginCallback done;
  // In seconds on the engine::Time::realNow() clock, the same one poll() compares it with.
  double deadline = 0;
  std::string failure;  // a login that could not even start, answered on the next frame
  std::vector<std::string> permissions;
};

namespace {

// Percent-encodes every byte outside the unreserved set, so "a b/c" becomes "a%20b%2Fc". Going
// through unsigned char keeps bytes of 0x80 and above from becoming negative, which isalnum and
// the digit lookup could not take.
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

// A form field's name or file name inside double quotes: what would end the quotes or the line goes.
std::string quoted(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '"' && c != '\r' && c != '\n' && c != '\\') out += c;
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
    // Cut to 200 bytes, so that a long reply cannot flood a message shown or logged.
    if (e.contains("message") && e["message"].is_string()) return e["message"].get<std::string>().substr(0, 200);
  }
  if (!w.error.empty()) return w.error;
  return "Graph request failed with HTTP " + std::to_string(w.status);
}

}  // namespace

// Paths are appended with a leading slash, hence the trimming of the address. opener_ starts as
// the platform's browser call.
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
  // An expiry of 0 means that the login gave no lifetime, so such a token counts until logOut() or
  // the next successful login.
  return tokenExpires_ == 0 || engine::Time::realNow() < tokenExpires_;
}

std::string DesktopFacebookSdk::currentAccessToken() const { return isLoggedIn() ? token_ : std::string(); }

void DesktopFacebookSdk::logInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) {
  // A new login replaces one still waiting (the player closed that browser tab and asked again).
  if (pending_) finish("", true);
  auto login = std::make_unique<PendingLogin>();
  login->done = std::move(done);
  login->permissions = permissions;
  login->deadline = engine::Time::realNow() + config_.loginTimeoutSeconds;
  // Goes both to the listener and into the dialog's address, since the redirect carries it back
  // and so ties the answer to this login.
  const std::string state = engine::Platform::randomHex(16);
  try {
    login->listener = std::make_unique<LoopbackRedirectListener>(state);
  } catch (const std::exception& e) {
    // Kept instead of reported here, so that the new callback runs from poll() on a later frame
    // and not before this method has returned.
    login->failure = e.what();
  }
  if (login->listener) {
    // A dialog address that already has a query is continued with '&', otherwise '?' starts one.
    // The values are encoded because the redirect address and the comma-joined scope contain
    // reserved characters.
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
  // Checked before the listener is asked, because a login whose listener could not be created has
  // none.
  if (!pending_->failure.empty()) return finish(pending_->failure, false);
  if (std::optional<LoopbackRedirectListener::Outcome> answer = pending_->listener->take()) {
    // An answer without a token is reported as a cancelled login, not as an error.
    if (answer->accessToken.empty()) return finish("", true);
    token_ = answer->accessToken;
    // Records the permissions this login asked for; logInWithPublishPermissions() compares against
    // them.
    granted_ = pending_->permissions;
    // With realNow() at 100 and a lifetime of 3600 the token ends at 3700; a lifetime of 0 or less
    // stores 0, which isLoggedIn() reads as no known end.
    tokenExpires_ = answer->expiresIn > 0 ? engine::Time::realNow() + static_cast<double>(answer->expiresIn) : 0;
    return finish("", false);
  }
  // Nobody answered the dialog: the player walked away from the browser.
  if (engine::Time::realNow() >= pending_->deadline) finish("", true);
}

void DesktopFacebookSdk::finish(const std::string& error, bool cancelled) {
  // Moved out first for two reasons: pending_ is empty when the callback runs, so the callback may
  // start a new login, and the object lives on until the end, which keeps error valid when it
  // refers to that login's own failure text.
  std::unique_ptr<PendingLogin> login = std::move(pending_);
  // Stopped before the callback, as resetting afterwards would end the polling of a login started
  // inside it.
  frames_.reset();
  login->listener.reset();
  if (login->done) login->done(error, cancelled);
}

void DesktopFacebookSdk::logInWithPublishPermissions(const std::vector<std::string>& permissions, LoginCallback done) {
  // An empty list passes, so it succeeds at once for a player who is logged in.
  const bool granted = std::all_of(permissions.begin(), permissions.end(), [this](const std::string& p) {
    return std::find(granted_.begin(), granted_.end(), p) != granted_.end();
  });
  if (isLoggedIn() && granted) {
    if (done) done("", false);
    return;
  }
  logInWithReadPermissions(permissions, std::move(done));
}

// Without a valid login the callback gets its error immediately, before this method returns, and
// nothing is sent.
void DesktopFacebookSdk::send(engine::WebRequest r, GraphCallback done) {
  if (!isLoggedIn()) {
    if (done) done({"Not logged in to Facebook", false, ""});
    return;
  }
  // In a header rather than the address, which proxies and logs keep.
  r.headers.emplace_back("Authorization", "Bearer " + token_);
  r.caFile = config_.caFile;
  r.timeoutSeconds = config_.graphTimeoutSeconds;
  // Captures only the callback and not this object, so the answer may arrive after the SDK object
  // is gone.
  engine::WebRequests::instance().send(r, [done](const engine::WebResponse& w) {
    FacebookGraphResult result;
    if (w.ok)
      result.rawResult = w.body;
    else
      result.error = graphError(w);
    if (done) done(result);
  });
}

void DesktopFacebookSdk::graphGet(const std::string& path, GraphCallback done) {
  // A read nobody listens to has no effect, so no request is made; graphPost() does send without a
  // callback.
  if (!done) return;
  engine::WebRequest r;
  // Accepts "me" and "/me" alike; both give the address followed by "/me".
  r.url = config_.graphUrl + (path.rfind('/', 0) == 0 ? path : "/" + path);
  send(std::move(r), std::move(done));
}

void DesktopFacebookSdk::graphPost(const std::string& path, const std::vector<FacebookFormField>& form,
                                   GraphCallback done) {
  engine::WebRequest r;
  r.method = "POST";
  r.url = config_.graphUrl + (path.rfind('/', 0) == 0 ? path : "/" + path);
  // One field with a file name switches the whole form to multipart, as the URL-encoded form
  // cannot carry file names or content types.
  const bool multipart =
      std::any_of(form.begin(), form.end(), [](const FacebookFormField& f) { return !f.fileName.empty(); });
  if (multipart) {
    // Random, so that a field's content will not contain the line that separates the parts.
    const std::string boundary = "hearts-" + engine::Platform::randomHex(16);
    for (const FacebookFormField& f : form) {
      r.body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + quoted(f.name) + "\"";
      if (!f.fileName.empty())
        r.body += "; filename=\"" + quoted(f.fileName) +
                  "\"\r\nContent-Type: " + (f.contentType.empty() ? "application/octet-stream" : f.contentType);
      // The blank line ends the part's headers. The value follows as raw bytes, which lets it hold
      // binary file data.
      r.body += "\r\n\r\n" + f.value + "\r\n";
    }
    // The two extra dashes mark the end of the form.
    r.body += "--" + boundary + "--\r\n";
    r.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
  } else {
    // A message "Hi all" to the ids 1 and 2 becomes "message=Hi%20all&to=1%2C2".
    for (const FacebookFormField& f : form)
      r.body += (r.body.empty() ? "" : "&") + encode(f.name) + "=" + encode(f.value);
    r.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  }
  send(std::move(r), std::move(done));
}

void DesktopFacebookSdk::appRequest(const FacebookAppRequest& request,
                                    std::function<void(const FacebookAppRequestResult&)> done) {
  auto answer = [done](FacebookAppRequestResult r) {
    if (done) done(r);
  };
  // Picking friends happens in Facebook's own dialog on a phone; the desktop has none to show.
  if (request.to.empty()) return answer({"", true, "", {}});
  // A maxRecipients of 0 or less sets no limit; with 2, a request to three friends is refused
  // before anything is sent.
  if (request.maxRecipients > 0 && request.to.size() > static_cast<size_t>(request.maxRecipients))
    return answer({"Too many recipients for one app request", false, "", {}});
  std::vector<FacebookFormField> form{{"message", request.message, "", ""}, {"to", joined(request.to), "", ""}};
  if (!request.title.empty()) form.push_back({"title", request.title, "", ""});
  if (!request.data.empty()) form.push_back({"data", request.data, "", ""});
  graphPost("/me/apprequests", form, [answer](const FacebookGraphResult& g) {
    if (!g.error.empty()) return answer({g.error, false, "", {}});
    const nlohmann::json body = nlohmann::json::parse(g.rawResult, nullptr, false);
    FacebookAppRequestResult r;
    if (body.is_object() && body.contains("request") && body["request"].is_string())
      r.requestId = body["request"].get<std::string>();
    // A reply that is not JSON or has no request id ends here as an error. Past this line body is
    // known to be an object, which the reading of "to" relies on.
    if (r.requestId.empty()) return answer({"The app request was not answered as Graph answers", false, "", {}});
    if (body.contains("to") && body["to"].is_array())
      for (const auto& id : body["to"])
        if (id.is_string()) r.to.push_back(id.get<std::string>());
    answer(r);
  });
}

void DesktopFacebookSdk::shareLink(const FacebookShareLink& link,
                                   std::function<void(const FacebookShareResult&)> done) {
  // The desktop's share sheet is the clipboard: the message and the link, to paste where friends are.
  engine::Platform::copyToClipboard(link.description + "\n" + link.contentUrl);
  DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::LINKCOPIED), 2.5);
  // Reported as a completed share as soon as the text is copied; whether the player pastes it
  // anywhere is not known.
  if (done) done({"", false});
}

// The token is cleared before a waiting login is cancelled, so that login's callback already sees
// a logged-out state.
void DesktopFacebookSdk::logOut() {
  token_.clear();
  granted_.clear();
  tokenExpires_ = 0;
  if (pending_) finish("", true);
}

}  // namespace hearts
