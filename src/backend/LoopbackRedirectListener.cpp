#include "backend/LoopbackRedirectListener.h"

#include <httplib.h>

#include <chrono>
#include <stdexcept>

namespace hearts {

namespace {

constexpr size_t kMaxTokenLength = 4096;
constexpr size_t kMaxErrorLength = 100;

// Tokens and error codes are plain printable ASCII; anything else is not an answer of the dialog.
bool printable(const std::string& text, size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  for (unsigned char c : text)
    if (c <= ' ' || c >= 0x7f) return false;
  return true;
}

bool sameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// The address bar keeps what a page was reached by; the pages below wipe the query from it.
const char* kWipeQuery = "<script>history.replaceState(null, '', location.pathname);</script>\n";

std::string page(const std::string& title, const std::string& text, const std::string& script = kWipeQuery) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + title +
         "</title></head>\n<body>\n<h1>" + title + "</h1>\n<p id=\"message\">" + text + "</p>\n" + script +
         "</body></html>\n";
}

// A browser keeps the fragment to itself: this page hands it back as a query, which the server sees.
const char* kForwardFragment =
    "<script>\n"
    "if (location.hash.length > 1) location.replace(location.pathname + '?' + location.hash.substring(1));\n"
    "else document.getElementById('message').textContent = 'The sign-in answer is missing: go back to the game "
    "and try again.';\n"
    "</script>\n";

long seconds(const std::string& text) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stol(text);
}

}  // namespace

LoopbackRedirectListener::LoopbackRedirectListener(std::string state)
    : state_(std::move(state)), http_(std::make_unique<httplib::Server>()) {
  http_->new_task_queue = [] { return new httplib::ThreadPool(2); };
  // One request per connection and short reads: stopping never waits long on an idle browser tab.
  http_->set_keep_alive_max_count(1);
  http_->set_read_timeout(2, 0);
  http_->set_write_timeout(2, 0);
  http_->set_payload_max_length(8192);
  http_->Get(kPath, [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
  port_ = http_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("no loopback port for the Facebook login");
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!http_->is_running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackRedirectListener::~LoopbackRedirectListener() {
  http_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LoopbackRedirectListener::redirectUri() const {
  return "http://127.0.0.1:" + std::to_string(port_) + kPath;
}

std::optional<LoopbackRedirectListener::Outcome> LoopbackRedirectListener::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<Outcome> out = std::move(outcome_);
  outcome_.reset();
  return out;
}

void LoopbackRedirectListener::handle(const httplib::Request& req, httplib::Response& res) {
  res.set_header("Cache-Control", "no-store");
  res.set_header("Referrer-Policy", "no-referrer");
  auto reply = [&res](int status, const std::string& body) {
    res.status = status;
    res.set_content(body, "text/html; charset=utf-8");
  };
  if (req.params.empty()) return reply(200, page("Hearts", "Finishing the sign-in&hellip;", kForwardFragment));
  // Whoever else can reach this port does not know the state, so cannot slip a token of theirs in.
  if (!sameText(req.get_param_value("state"), state_))
    return reply(400, page("Sign-in refused", "This answer does not belong to the game's sign-in."));
  Outcome outcome;
  const std::string token = req.get_param_value("access_token");
  const std::string error = req.get_param_value("error");
  if (printable(token, kMaxTokenLength)) {
    outcome.accessToken = token;
    outcome.expiresIn = seconds(req.get_param_value("expires_in"));
  } else if (printable(error, kMaxErrorLength)) {
    outcome.error = error;
  } else {
    return reply(400, page("Sign-in refused", "The answer carries neither a token nor an error."));
  }
  const bool signedIn = !outcome.accessToken.empty();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (answered_) return reply(409, page("Already answered", "This sign-in has already been answered."));
    answered_ = true;
    outcome_ = std::move(outcome);
  }
  if (signedIn)
    reply(200, page("Signed in", "You are signed in. You can close this window and go back to the game."));
  else
    reply(200, page("Sign-in cancelled", "You can close this window and go back to the game."));
}

}  // namespace hearts
