#pragma once
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace backend {

// A failed call as the wire format carries it. Thrown inside the service and turned into the
// error envelope at the edge; it never leaves the service.
class ApiError : public std::runtime_error {
 public:
  enum Code {
    InvalidParams = 1000,
    AccountNotFound = 1001,
    AccountBanned = 1002,
    InvalidTitleId = 1004,
    InvalidUsername = 1007,
    AccountAlreadyLinked = 1011,
    LinkedAccountAlreadyClaimed = 1012,
    InvalidFacebookToken = 1013,
    AccountNotLinked = 1014,
    UnknownError = 1039,
    InvalidVirtualCurrency = 1051,
    NameNotAvailable = 1058,
    InsufficientFunds = 1059,
    InvalidRequest = 1071,
    NotAuthenticated = 1074,
    NotAuthorized = 1089,
    ServiceUnavailable = 1123,
    APIRequestLimitExceeded = 1130,
    InvalidContentType = 1144,
    KeyLengthExceeded = 1145,
    DataLengthExceeded = 1146,
    TooManyKeys = 1147,
    StatisticNotFound = 1195,
    APIClientRequestRateLimitExceeded = 1199,
  };

  ApiError(Code code, const std::string& message, nlohmann::json details = nullptr);
  // A field error: errorDetails {field: [message]}.
  static ApiError param(const std::string& field, const std::string& message);
  static ApiError throttled(int retryAfterSeconds);

  int httpStatus() const { return http_; }
  int code() const { return code_; }
  const nlohmann::json& details() const { return details_; }
  int retryAfter() const { return retryAfter_; }
  static const char* nameOf(int code);
  static const char* reasonPhrase(int httpStatus);
  nlohmann::json envelope() const;

 private:
  int code_;
  int http_;
  nlohmann::json details_;
  int retryAfter_ = 0;
};

}  // namespace backend
