/*
 * Converts between milliseconds since 1970 and ISO-8601 UTC text, to the whole second.
 */
#include "IsoTime.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace backend {

std::string IsoTime::format(int64_t ms) {
  // The division drops the fraction: 1999 ms is written as second 1.
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

int64_t IsoTime::parse(const std::string& text) {
  std::tm utc{};
  int fields = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                           &utc.tm_hour, &utc.tm_min, &utc.tm_sec);
  // sscanf ignores what follows the seconds, so "2026-12-23T10:30:45.250Z" passes and loses its
  // .250.
  if (fields != 6 || text.size() < 20 || text.back() != 'Z')
    throw std::runtime_error("not an ISO-8601 UTC time: " + text);
  // tm counts years from 1900 and months from 0: 2026-12 becomes 126 and 11.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  return static_cast<int64_t>(timegm(&utc)) * 1000;
}

int64_t IsoTime::nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace backend
