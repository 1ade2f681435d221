/*
 * Splits and decodes request targets and gives handlers simple access to headers and parameters.
 * Decoding comes after splitting throughout, so an escaped separator stays part of its value.
 */
#include "HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace backend {

// The unsigned char parameters keep tolower defined for bytes above 0x7F.
bool Caseless::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
    return std::tolower(x) < std::tolower(y);
  });
}

// A missing header and an empty one look the same to the caller.
std::string HttpRequest::header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

std::string HttpRequest::param(const std::string& name) const {
  auto it = params.find(name);
  return it == params.end() ? std::string() : it->second;
}

void HttpRequest::setTarget(const std::string& target) {
  size_t q = target.find('?');
  // "/a%3Fb?x=1%262" gives the path "/a?b" and x as "1&2". A "+" in the path stays a plus.
  path = percentDecode(target.substr(0, q), false);
  params.clear();
  if (q == std::string::npos) return;
  std::string query = target.substr(q + 1);
  for (size_t at = 0; at <= query.size();) {
    size_t end = std::min(query.find('&', at), query.size());
    std::string part = query.substr(at, end - at);
    if (!part.empty()) {
      size_t eq = part.find('=');
      // Only the first "=" splits, so "a=b=c" gives a the value "b=c". Repeated names are all
      // kept.
      params.emplace(percentDecode(part.substr(0, eq), true),
                     eq == std::string::npos ? std::string() : percentDecode(part.substr(eq + 1), true));
    }
    at = end + 1;
  }
}

void HttpResponse::setHeader(const std::string& name, const std::string& value) {
  // Removes every value under the name, in whatever case, so exactly one remains.
  headers.erase(name);
  headers.emplace(name, value);
}

void HttpResponse::setContent(std::string content, const std::string& contentType) {
  body = std::move(content);
  setHeader("Content-Type", contentType);
}

std::string percentDecode(const std::string& text, bool plusIsSpace) {
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Needs both digits: "%41" is 4 * 16 + 1, an "A", while "%4" stays as written. Output is not
    // decoded again, so "%2541" gives "%41".
    if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace backend
