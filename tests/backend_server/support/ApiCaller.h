#pragma once
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace backendtest {

struct Reply {
  int status = 0;
  nlohmann::json body;
  std::string text;  // the body as it came
  httplib::Headers headers;
  bool ok() const { return status == 200 && body.contains("data"); }
  const nlohmann::json& data() const { return body.at("data"); }
  int errorCode() const { return body.value("errorCode", 0); }
};

// Plain HTTP calls to a running service, one connection per caller.
class ApiCaller {
 public:
  explicit ApiCaller(int port, const std::string& host = "127.0.0.1");
  Reply call(const std::string& name, const nlohmann::json& body, const std::string& ticket = "");
  Reply raw(const std::string& path, const std::string& body, const std::string& contentType,
            const httplib::Headers& headers = {});
  Reply get(const std::string& pathAndQuery, const httplib::Headers& headers = {});
  // Logs in with a custom id (creating the account) and returns the login data.
  nlohmann::json login(const std::string& customId, const std::string& titleId = "HEARTS");
  static nlohmann::json payloadRequest();

 private:
  std::unique_ptr<httplib::Client> http_;
};

}  // namespace backendtest
