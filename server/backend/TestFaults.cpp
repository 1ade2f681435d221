/*
 * Queues planned bad answers and spends them on matching calls. plan() checks a JSON request and
 * appends it to a shared list; misanswer() takes one use from the first matching entry and writes
 * the response it names, or returns false and leaves the response alone. A mutex guards the list,
 * so plans may arrive while calls are being answered.
 */
#include "TestFaults.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

namespace backend {

using nlohmann::json;

bool TestFaults::plan(const std::string& body, std::string& error) {
  // Parsed without exceptions: malformed text gives a discarded value, which fails is_object()
  // below like any other non-object.
  json j = json::parse(body, nullptr, false);
  static const char* kAnswers[] = {"error", "status500", "html", "truncated", "types", "hang"};
  Plan p;
  if (!j.is_object() || !j.contains("Call") || !j["Call"].is_string() || !j.contains("Count") ||
      !j["Count"].is_number_integer() || !j.contains("Answer") || !j["Answer"].is_string()) {
    error = "a fault plan is {\"Call\": name or \"*\", \"Count\": n, \"Answer\": kind}";
    return false;
  }
  p.call = j["Call"];
  p.count = j["Count"];
  p.answer = j["Answer"];
  p.seconds = j.value("Seconds", 0.0);
  bool known = false;
  for (const char* a : kAnswers) known = known || p.answer == a;
  if (!known || p.count < 0 || p.count > 1000 || p.seconds < 0 || p.seconds > 60) {
    error = "unknown answer, or a count or a time out of range";
    return false;
  }
  std::lock_guard lock(mutex_);
  plans_.push_back(p);
  return true;
}

bool TestFaults::misanswer(const std::string& call, HttpResponse& res) {
  Plan p;
  {
    // The lock ends with this block, so a hanging answer sleeps without holding up other calls or
    // new plans.
    std::lock_guard lock(mutex_);
    auto it = plans_.begin();
    while (it != plans_.end() && !(it->count > 0 && (it->call == "*" || it->call == call))) ++it;
    if (it == plans_.end()) return false;
    // Copied before the erase, which would destroy the entry. With a count of 2, the first match
    // leaves 1 and the second removes the plan.
    p = *it;
    if (--it->count == 0) plans_.erase(it);
  }
  const json unavailable{{"code", 503},
                         {"status", "ServiceUnavailable"},
                         {"error", "ServiceUnavailable"},
                         {"errorCode", 1123},
                         {"errorMessage", "the service was told to fail this call"}};
  if (p.answer == "hang") std::this_thread::sleep_for(std::chrono::duration<double>(p.seconds));
  if (p.answer == "error" || p.answer == "hang") {
    res.status = 503;
    res.setContent(unavailable.dump(), "application/json");
  } else if (p.answer == "status500") {
    res.status = 500;
    res.setContent("", "text/plain");
  } else if (p.answer == "html") {
    res.status = 200;
    res.setContent("<!DOCTYPE html><html><body><h1>Welcome to nginx!</h1></body></html>", "text/html");
  } else if (p.answer == "truncated") {
    res.status = 200;
    res.setContent(R"({"code":200,"status":"OK","data":{"PlayFabId":"ABC","InfoResultPayload":{"UserVirtualCu)",
                   "application/json");
  } else {
    // Reached by "types", the one kind left, since plan() admits no unknown answer. The envelope
    // is valid JSON and reports success; the wrong types sit inside `data`.
    const json data{{"PlayFabId", 7},
                    {"NewlyCreated", "yes"},
                    {"SessionTicket", 12},
                    {"InfoResultPayload",
                     {{"UserVirtualCurrency", {{"CN", "lots"}}},
                      {"AccountInfo", json::array()},
                      {"UserData", "none"},
                      {"TitleData", 5}}}};
    res.status = 200;
    res.setContent(json{{"code", 200}, {"status", "OK"}, {"data", data}}.dump(), "application/json");
  }
  return true;
}

}  // namespace backend
