#pragma once
// One HTTP request and its answer as the route handlers see them, free of the server that carries them.
#include <map>
#include <string>
#include <vector>

namespace backend {

// Header names compare without regard to case, as HTTP has them.
struct Caseless {
  bool operator()(const std::string& a, const std::string& b) const;
};
using HttpHeaders = std::multimap<std::string, std::string, Caseless>;

struct HttpRequest {
  std::string method;
  std::string path;                                // percent-decoded, without the query
  std::multimap<std::string, std::string> params;  // the query, decoded
  HttpHeaders headers;
  std::string body;
  std::string remoteAddress;
  std::vector<std::string> matches;  // the route's captures; [0] is the whole path
  // Set when the request could not be read whole (400, 413 or 431): it is answered, and the
  // connection closed, without reaching a route.
  int refused = 0;

  std::string header(const std::string& name) const;
  std::string param(const std::string& name) const;
  // Splits a request target into the decoded path and query parameters.
  void setTarget(const std::string& target);
};

struct HttpResponse {
  int status = 200;
  HttpHeaders headers;
  std::string body;
  void setHeader(const std::string& name, const std::string& value);
  void setContent(std::string content, const std::string& contentType);
};

// %XX escapes decoded; with `plusIsSpace` (query parts) '+' stands for a space. A malformed
// escape is kept as it is.
std::string percentDecode(const std::string& text, bool plusIsSpace);

}  // namespace backend
