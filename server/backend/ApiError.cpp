/*
 * Gives each service error its HTTP status, its wire name and its JSON envelope. The constructor
 * derives the status from the code once, and the param and throttled factories go through it,
 * adding field details or a retry time. envelope() then builds the body from those stored values.
 */
#include "ApiError.h"

namespace backend {

namespace {
// Codes without a case are the caller's mistakes and give 400, InsufficientFunds for example. A
// new code that means anything else needs a case here.
int statusOf(int code) {
  switch (code) {
    case ApiError::NotAuthenticated: return 401;
    case ApiError::NotAuthorized: return 403;
    case ApiError::APIClientRequestRateLimitExceeded:
    case ApiError::APIRequestLimitExceeded: return 429;
    case ApiError::ServiceUnavailable: return 503;
    case ApiError::UnknownError: return 500;
    default: return 400;
  }
}
}  // namespace

ApiError::ApiError(Code code, const std::string& message, nlohmann::json details)
    : std::runtime_error(message), code_(code), http_(statusOf(code)), details_(std::move(details)) {}

// For example, param("NewsId", "no such news item") gives status 400 and errorDetails {"NewsId":
// ["no such news item"]}; the specific text sits in the details, not in errorMessage.
ApiError ApiError::param(const std::string& field, const std::string& message) {
  return ApiError(InvalidParams, "Invalid input parameters", nlohmann::json{{field, {message}}});
}

ApiError ApiError::throttled(int seconds) {
  ApiError e(APIClientRequestRateLimitExceeded, "The client has exceeded the maximum API request rate");
  e.retryAfter_ = seconds;
  return e;
}

// Keep in step with the Code enum: a code without a case here goes out as "UnknownError".
const char* ApiError::nameOf(int code) {
  switch (code) {
    case InvalidParams: return "InvalidParams";
    case AccountNotFound: return "AccountNotFound";
    case AccountBanned: return "AccountBanned";
    case InvalidTitleId: return "InvalidTitleId";
    case InvalidUsername: return "InvalidUsername";
    case AccountAlreadyLinked: return "AccountAlreadyLinked";
    case LinkedAccountAlreadyClaimed: return "LinkedAccountAlreadyClaimed";
    case InvalidFacebookToken: return "InvalidFacebookToken";
    case AccountNotLinked: return "AccountNotLinked";
    case InvalidVirtualCurrency: return "InvalidVirtualCurrency";
    case NameNotAvailable: return "NameNotAvailable";
    case InsufficientFunds: return "InsufficientFunds";
    case InvalidRequest: return "InvalidRequest";
    case NotAuthenticated: return "NotAuthenticated";
    case NotAuthorized: return "NotAuthorized";
    case ServiceUnavailable: return "ServiceUnavailable";
    case APIRequestLimitExceeded: return "APIRequestLimitExceeded";
    case InvalidContentType: return "InvalidContentType";
    case KeyLengthExceeded: return "KeyLengthExceeded";
    case DataLengthExceeded: return "DataLengthExceeded";
    case TooManyKeys: return "TooManyKeys";
    case StatisticNotFound: return "StatisticNotFound";
    case APIClientRequestRateLimitExceeded: return "APIClientRequestRateLimitExceeded";
    default: return "UnknownError";
  }
}

// Also covers 404, 413 and 431, which statusOf() does not produce; BackendServer sets them for
// requests that reach no handler. Any unlisted status reads as a server error.
const char* ApiError::reasonPhrase(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "BadRequest";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "NotFound";
    case 413: return "PayloadTooLarge";
    case 431: return "RequestHeaderFieldsTooLarge";
    case 429: return "TooManyRequests";
    case 503: return "ServiceUnavailable";
    default: return "InternalServerError";
  }
}

// "code" is the HTTP status and "errorCode" the service's own number: throttled(5) gives code 429,
// errorCode 1199 and retryAfterSeconds 5. The two optional fields are left out when there are no
// details or no positive retry time.
nlohmann::json ApiError::envelope() const {
  nlohmann::json body{{"code", http_},
                      {"status", reasonPhrase(http_)},
                      {"error", nameOf(code_)},
                      {"errorCode", code_},
                      {"errorMessage", what()}};
  if (!details_.is_null()) body["errorDetails"] = details_;
  if (retryAfter_ > 0) body["retryAfterSeconds"] = retryAfter_;
  return body;
}

}  // namespace backend
