#pragma once
#include <map>
#include <string>

#include "TitleConfig.h"

namespace backend {

// The sign-in page a game opens in the browser for a Facebook login, standing in for Facebook's own
// dialog while the identities are the configured test users: one link per identity, answering the
// game's redirect address with that identity's token in the fragment, and one to cancel. Only a
// redirect back to this machine's loopback is answered, so the page cannot hand tokens to a site.
class OAuthDialog {
 public:
  struct Answer {
    int status = 200;
    std::string body;  // text/html
  };
  // Seconds the handed-out token is said to last (Facebook's long-lived tokens: 60 days).
  static constexpr long kExpiresIn = 5183999;

  explicit OAuthDialog(const FacebookConfig& config) : config_(config) {}
  // `query` is the request's decoded query parameters.
  Answer page(const std::multimap<std::string, std::string>& query) const;

  // True for http://127.0.0.1:PORT or http://localhost:PORT, optionally followed by a path and a query.
  static bool isLoopbackRedirect(const std::string& uri);
  static std::string escapeHtml(const std::string& text);
  static std::string encode(const std::string& text);

 private:
  static Answer refusal(const std::string& reason);
  const FacebookConfig& config_;
};

}  // namespace backend
