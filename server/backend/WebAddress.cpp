/*
 * Checks web addresses in two stages: originLength tests scheme, host and port and returns the
 * position where they end, then the public checks judge only what follows. Zero means refused,
 * which no passing text can give, since its scheme alone has at least seven characters.
 */
#include "WebAddress.h"

#include <cctype>
#include <cstring>

namespace backend {

namespace {

constexpr size_t kMaxLength = 2048;

bool startsWithCaseless(const std::string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool hostOk(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  // The search starts behind the '[' and must first stop at the closing ']': in "[::1]" that is
  // index 4, the last one. A ']' further in stops it early and fails.
  if (host.front() == '[')
    return host.size() > 2 && host.back() == ']' &&
           host.find_first_not_of("0123456789abcdefABCDEF:.", 1) == host.size() - 1;
  if (host.front() == '.' || host.front() == '-' || host.find("..") != std::string::npos) return false;
  return host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") ==
         std::string::npos;
}

bool portOk(const std::string& port) {
  // At most five digits keep std::stoi from overflowing; "70000" gets past this line and fails the
  // range check.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::stoi(port) <= 65535;
}

}  // namespace

size_t WebAddress::originLength(const std::string& text) {
  if (text.size() > kMaxLength) return 0;
  size_t at = startsWithCaseless(text, "https://") ? 8 : startsWithCaseless(text, "http://") ? 7 : 0;
  if (at == 0) return 0;
  size_t end = text.find_first_of("/?#", at);
  if (end == std::string::npos) end = text.size();
  std::string authority = text.substr(at, end - at);
  if (authority.find('@') != std::string::npos) return 0;
  size_t colon = authority.rfind(':');
  // A colon with a ']' after it is part of an IPv6 address: "[::1]" has no port, while "[::1]:80"
  // is cut at its last colon.
  if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
    if (!portOk(authority.substr(colon + 1))) return 0;
    authority.resize(colon);
  }
  return hostOk(authority) ? end : 0;
}

bool WebAddress::isHttpUrl(const std::string& text) {
  size_t end = originLength(text);
  if (end == 0) return false;
  for (size_t i = end; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c >= 0x7f || std::strchr("\"<>\\^`{|}", c)) return false;
  }
  return true;
}

bool WebAddress::isOrigin(const std::string& text) {
  size_t end = originLength(text);
  return end > 0 && (end == text.size() || (end + 1 == text.size() && text.back() == '/'));
}

}  // namespace backend
