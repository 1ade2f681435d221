/*
 * Carries out operator calls on the running service. call() checks the secret, parses the body and
 * wraps the result; dispatch() picks a branch by call name, reads its fields through Params and
 * works on the shared store, statistic versions or recorded posts. A branch reports failure by
 * throwing ApiError, and only call() turns that into an answer.
 */
#include "AdminApi.h"

#include "ApiError.h"
#include "IsoTime.h"
#include "Params.h"
#include "Tokens.h"

namespace backend {

using nlohmann::json;

json AdminApi::dispatch(const std::string& name, const json& body) {
  Params p(body);
  const Limits& limits = config_.limits;
  if (name == "SetTitleData") {
    // The bound of 1024 is only a first cut: the configured limit is tested separately so that a
    // key over it is answered with KeyLengthExceeded.
    std::string key = p.text("Key", 1, 1024);
    if (key.size() > limits.maxKeyLength) throw ApiError(ApiError::KeyLengthExceeded, "Key is too long");
    // SIZE_MAX leaves the size to the next check, which has its own error code. A missing Value
    // goes to the store as an empty optional, distinct from an empty text.
    auto value = p.optionalText("Value", SIZE_MAX);
    if (value && value->size() > limits.maxTitleValueBytes)
      throw ApiError(ApiError::DataLengthExceeded, "Value is too long");
    store_.setTitleData(key, value);
    return json::object();
  }
  if (name == "GetTitleData") {
    json data = json::object();
    for (const auto& [key, value] : store_.titleData()) data[key] = value;
    return {{"Data", data}};
  }
  if (name == "AddNews") {
    NewsRecord n;
    n.title = p.text("Title", 1, 256);
    n.body = p.text("Body", 0, limits.maxTitleValueBytes);
    n.timestamp = now_();
    if (auto ts = p.optionalText("Timestamp", 64)) {
      // A parse failure is caught here because call() would otherwise report it as
      // ServiceUnavailable (503) instead of a field error (400).
      try {
        n.timestamp = IsoTime::parse(*ts);
      } catch (const std::exception&) {
        throw ApiError::param("Timestamp", "Timestamp must be ISO-8601 UTC text");
      }
    }
    n.id = Tokens::randomHex(8, true);
    store_.addNews(n);
    return {{"NewsId", n.id}};
  }
  if (name == "DeleteNews") {
    if (!store_.deleteNews(p.text("NewsId", 1, 64))) throw ApiError::param("NewsId", "no such news item");
    return json::object();
  }
  if (name == "IncrementPlayerStatisticVersion") {
    std::string statName = p.text("StatisticName", 1, 128);
    const StatisticConfig* stat = config_.statistic(statName);
    if (!stat) throw ApiError(ApiError::StatisticNotFound, "Statistic not found: " + statName);
    // The clock is read once, so the reset and the ActivationTime in the answer carry the same
    // moment.
    int64_t now = now_();
    int64_t version = versions_.reset(*stat, now);
    return {{"StatisticVersion",
             {{"StatisticName", stat->name},
              {"Version", version},
              {"ActivationTime", IsoTime::format(now)},
              {"ArchivalStatus", "NotScheduled"}}}};
  }
  if (name == "GetRecordedAppRequests") {
    auto from = p.optionalText("FacebookId", 32);
    return {{"AppRequests", posts_.recordedAppRequests(from.value_or(""))}};
  }
  if (name == "GetRecordedPhotos") {
    auto from = p.optionalText("FacebookId", 32);
    return {{"Photos", posts_.recordedPhotos(from.value_or(""))}};
  }
  throw ApiError(ApiError::InvalidRequest, "This service does not offer the admin call " + name);
}

ApiAnswer AdminApi::call(const std::string& name, const std::string& text, const std::string& key) {
  try {
    // This must come before the comparison: with no configured secret, a missing key would hash to
    // the same digest and match.
    if (secret_.empty()) throw ApiError(ApiError::NotAuthorized, "The admin surface is not enabled");
    // Hashing both sides gives two texts of 64 hex digits, so the length of the caller's key plays
    // no part in the comparison.
    if (!Tokens::constantTimeEquals(Tokens::sha256Hex(key), Tokens::sha256Hex(secret_)))
      throw ApiError(ApiError::NotAuthorized, "A valid X-SecretKey header is required");
    // An empty body counts as {}. The false argument makes the parser return a discarded value
    // instead of throwing, so broken JSON and valid non-objects such as [] both end in
    // InvalidRequest.
    json body = text.empty() ? json::object() : json::parse(text, nullptr, false);
    if (body.is_discarded() || !body.is_object())
      throw ApiError(ApiError::InvalidRequest, "The request body must be a JSON object");
    ApiAnswer a;
    a.body = {{"code", 200}, {"status", "OK"}, {"data", dispatch(name, body)}};
    return a;
  } catch (const ApiError& e) {
    return ClientApi::failure(e);
  } catch (const std::exception&) {
    // The text of an unexpected exception is dropped; the caller gets only this fixed 503 message.
    return ClientApi::failure(ApiError(ApiError::ServiceUnavailable, "The service is unavailable"));
  }
}

}  // namespace backend
