#pragma once
#include <string>

namespace backend {

// Addresses the service hands to other players' devices or builds links from. Only plain web
// addresses pass: a scheme such as javascript: or file: would run or read something on the device
// that follows it.
class WebAddress {
 public:
  // http:// or https://, a host (a name, an IPv4 address or a bracketed IPv6 one) with an optional
  // port, and an optional path and query of printable ASCII. No user part: "https://a.example@b.example"
  // reads as one site and goes to another.
  static bool isHttpUrl(const std::string& text);
  // As isHttpUrl, with nothing after the host and port but an optional "/".
  static bool isOrigin(const std::string& text);

 private:
  // The length of the scheme and authority, or 0 when they do not pass.
  static size_t originLength(const std::string& text);
};

}  // namespace backend
