#pragma once
// Test-only: client calls made to fail or to answer badly, so that a client's handling of a broken
// service runs against the real one. Nothing here exists unless the service is started with
// --test-faults; then POST /Test/Fault {"Call": name or "*", "Count": n, "Answer": kind, "Seconds": s}
// plans the next n matching calls. Answers: "error" (ServiceUnavailable, HTTP 503), "status500" (an
// empty HTTP 500), "html" (a page), "truncated" (half an envelope), "types" (members of the wrong
// types), "hang" (no answer for s seconds, then the error).
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "HttpMessage.h"

namespace backend {

class TestFaults {
 public:
  // Reads a plan; false with `error` for one it does not understand.
  bool plan(const std::string& body, std::string& error);
  // Answers `call` badly when a plan says so, and tells whether it did.
  bool misanswer(const std::string& call, HttpResponse& res);

 private:
  struct Plan {
    std::string call;
    int count = 0;
    std::string answer;
    double seconds = 0;
  };
  std::mutex mutex_;
  std::vector<Plan> plans_;
};

}  // namespace backend
