/*
 * Sends test requests over one HTTP client and turns each answer into a Reply. A login goes
 * through call, which adds the ticket header and JSON encoding, and then through raw, which posts;
 * get is the separate path for GET requests. HTTP error statuses come back in the Reply for the
 * test to check, and only a missing answer throws.
 */
#include "ApiCaller.h"

#include <stdexcept>

namespace backendtest {

ApiCaller::ApiCaller(int port, const std::string& host) : http_(std::make_unique<httplib::Client>(host, port)) {
  http_->set_read_timeout(30);
  http_->set_keep_alive(true);
  // Small requests leave at once instead of being held back to be joined with later data.
  http_->set_tcp_nodelay(true);
}

Reply ApiCaller::raw(const std::string& path, const std::string& body, const std::string& contentType,
                     const httplib::Headers& headers) {
  auto res = http_->Post(path.c_str(), headers, body, contentType.c_str());
  if (!res) throw std::runtime_error("no answer from the service for " + path);
  Reply r;
  r.status = res->status;
  // With exceptions off, a body that is not JSON becomes a discarded value. ok() is then false,
  // and the original bytes remain in text.
  r.body = nlohmann::json::parse(res->body, nullptr, false);
  r.text = res->body;
  r.headers = res->headers;
  return r;
}

Reply ApiCaller::call(const std::string& name, const nlohmann::json& body, const std::string& ticket) {
  httplib::Headers headers;
  // Without a ticket the header is left out altogether, not sent empty.
  if (!ticket.empty()) headers.emplace("X-Authorization", ticket);
  return raw("/Client/" + name, body.dump(), "application/json", headers);
}

Reply ApiCaller::get(const std::string& path, const httplib::Headers& headers) {
  auto res = http_->Get(path.c_str(), headers);
  if (!res) throw std::runtime_error("no answer from the service for " + path);
  Reply r;
  r.status = res->status;
  r.body = nlohmann::json::parse(res->body, nullptr, false);
  // Here a body that is not JSON is kept as a JSON string in body, since get does not fill text.
  if (r.body.is_discarded()) r.body = res->body;
  r.headers = res->headers;
  return r;
}

nlohmann::json ApiCaller::payloadRequest() {
  return {{"GetUserAccountInfo", true},
          {"GetUserInventory", false},
          {"GetUserVirtualCurrency", true},
          {"GetUserData", true},
          {"GetUserReadOnlyData", false},
          {"GetCharacterInventories", false},
          {"GetCharacterList", false},
          {"GetTitleData", true},
          {"GetPlayerStatistics", true},
          {"GetPlayerProfile", true},
          {"ProfileConstraints", {{"ShowDisplayName", true}, {"ShowAvatarUrl", true}}}};
}

nlohmann::json ApiCaller::login(const std::string& customId, const std::string& titleId) {
  Reply r = call("LoginWithCustomID", {{"TitleId", titleId},
                                       {"CustomId", customId},
                                       {"CreateAccount", true},
                                       {"InfoRequestParameters", payloadRequest()}});
  // ok() requires both status 200 and a data member, so data() below cannot throw.
  if (!r.ok()) throw std::runtime_error("login failed: " + r.body.dump());
  return r.data();
}

}  // namespace backendtest
