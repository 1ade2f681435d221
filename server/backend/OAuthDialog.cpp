/*
 * Builds the HTML of a local sign-in page from the query of an OAuth request. The checks run first
 * and each failure ends in a small error page; after them every configured test user becomes a
 * link back to the redirect address, followed by a cancel link. Text passes through two encoders
 * in a fixed order: percent-encoding for values inside an address, then HTML escaping when the
 * address enters the page.
 */
#include "OAuthDialog.h"

#include <cctype>

namespace backend {

namespace {

constexpr size_t kMaxRedirectLength = 1024;
constexpr size_t kMaxStateLength = 512;

// A missing parameter and an empty one look the same to the checks that follow.
std::string param(const std::multimap<std::string, std::string>& query, const char* name) {
  auto it = query.find(name);
  return it == query.end() ? std::string() : it->second;
}

// The title is escaped here but the body goes in as it is, so callers must escape any request or
// configuration text they put in it.
std::string document(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + OAuthDialog::escapeHtml(title) +
         "</title></head>\n<body>\n<h1>" + OAuthDialog::escapeHtml(title) + "</h1>\n" + body + "</body></html>\n";
}

}  // namespace

std::string OAuthDialog::escapeHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string OAuthDialog::encode(const std::string& text) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because isalnum and the shift below need a non-negative value for bytes above 0x7f.
  // A space (0x20) becomes %20 and "&" (0x26) becomes %26.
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

bool OAuthDialog::isLoopbackRedirect(const std::string& uri) {
  if (uri.size() > kMaxRedirectLength) return false;
  // A fragment of its own would swallow the token's; anything below a space is no address.
  for (unsigned char c : uri)
    if (c <= ' ' || c == 0x7f || c == '#' || c == '\\') return false;
  // Stays empty when neither prefix matches; the digit count is then 0 and the address is refused.
  std::string rest;
  for (const char* prefix : {"http://127.0.0.1:", "http://localhost:"})
    if (uri.rfind(prefix, 0) == 0) rest = uri.substr(std::char_traits<char>::length(prefix));
  size_t digits = 0;
  while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
  // The length test comes before stol, so the number cannot overflow. "8080/cb" has four digits
  // and passes; "65536", "0" and "08080" are refused.
  if (digits == 0 || digits > 5 || std::stol(rest.substr(0, digits)) > 65535 || rest[0] == '0') return false;
  // After the port only a path or a query may follow: "@" or ":" there would name another host.
  return digits == rest.size() || rest[digits] == '/' || rest[digits] == '?';
}

OAuthDialog::Answer OAuthDialog::refusal(const std::string& reason) {
  return {400, document("Facebook login cannot continue", "<p>" + escapeHtml(reason) + "</p>\n")};
}

OAuthDialog::Answer OAuthDialog::page(const std::multimap<std::string, std::string>& query) const {
  if (config_.mode != FacebookConfig::Mode::Local)
    return {404, document("No local sign-in", "<p>This service signs players in through Facebook itself.</p>\n")};
  const std::string redirect = param(query, "redirect_uri");
  const std::string state = param(query, "state");
  const std::string clientId = param(query, "client_id");
  if (clientId.empty()) return refusal("The request names no app (client_id).");
  // With no app id configured, any non-empty client_id is accepted.
  if (!config_.appId.empty() && clientId != config_.appId) return refusal("The app (client_id) is not this title's.");
  if (param(query, "response_type") != "token") return refusal("Only response_type=token is answered here.");
  if (!isLoopbackRedirect(redirect))
    return refusal("The redirect address must be http://127.0.0.1:PORT or http://localhost:PORT on this machine.");
  if (state.size() > kMaxStateLength) return refusal("The state is too long.");

  const std::string stateParam = state.empty() ? "" : "&state=" + encode(state);
  // Cancel answers in the query, so it must extend one the redirect already has: "/cb?x=1"
  // continues with "&", "/cb" with "?".
  const char joiner = redirect.find('?') == std::string::npos ? '?' : '&';
  std::string list = "<ul>\n";
  for (const FacebookTestUser& user : config_.testUsers) {
    // The token goes in the fragment, which browsers do not send to the server. The redirect was
    // checked to hold no "#", so this one starts the fragment.
    std::string href = redirect + "#access_token=" + encode(user.accessToken) +
                       "&expires_in=" + std::to_string(kExpiresIn) + stateParam;
    // Escaping comes last, on the finished address: its "&" turns into "&amp;", which the browser
    // undoes when it reads the attribute.
    list += "<li><a href=\"" + escapeHtml(href) + "\" data-user=\"" + escapeHtml(user.id) + "\">Continue as " +
            escapeHtml(user.name) + "</a></li>\n";
  }
  list += "</ul>\n";
  std::string cancel = redirect + joiner +
                       "error=access_denied&error_code=200&error_description=" + encode("Permissions error") +
                       "&error_reason=user_denied" + stateParam;
  list += "<p><a href=\"" + escapeHtml(cancel) + "\" id=\"cancel\">Cancel</a></p>\n";
  // The scope is only displayed; it changes neither the links nor the tokens.
  std::string scope = param(query, "scope");
  std::string asked = scope.empty() ? "" : "<p>The game asks for: " + escapeHtml(scope) + "</p>\n";
  return {200, document("Log in with Facebook", asked + list)};
}

}  // namespace backend
