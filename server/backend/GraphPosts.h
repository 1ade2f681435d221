#pragma once
// What the game posts to the Graph stand-in, checked and kept so that operators and tests can read
// back what a player sent: app requests to friends, and photos.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "FacebookVerifier.h"
#include "GraphApi.h"

namespace backend {

class GraphPosts {
 public:
  // The most recipients one app request may name, as Facebook allows.
  static constexpr size_t kMaxRecipients = 5000;

  struct AppRequest {
    std::string id;
    std::string from;  // the sender's Facebook id
    std::vector<std::string> to;
    std::string message, title, data;
    int64_t created = 0;
  };
  struct Photo {
    std::string id;
    std::string from;
    std::string message, fileName;
    size_t bytes = 0;
    int width = 0, height = 0;
    int64_t created = 0;
  };

  GraphPosts(const FacebookVerifier& facebook, std::function<int64_t()> now)
      : facebook_(facebook), now_(std::move(now)) {}
  // POST /me/apprequests: form fields (or a JSON object) message, to (ids, comma-separated or a
  // list), title and data. Answers {"request": id, "to": [...]}.
  GraphApi::Answer appRequest(const std::string& token, const std::string& contentType, const std::string& body);
  // POST /me/photos: multipart form with the PNG in "image" (or "source") and "message".
  GraphApi::Answer photo(const std::string& token, const std::string& contentType, const std::string& body);

  // Oldest first; `from` empty: everyone's.
  nlohmann::json recordedAppRequests(const std::string& from) const;
  nlohmann::json recordedPhotos(const std::string& from) const;

 private:
  std::string nextId();

  const FacebookVerifier& facebook_;
  std::function<int64_t()> now_;
  mutable std::mutex mutex_;
  uint64_t counter_ = 0;
  // Bounded, so that a busy title cannot grow the service without end; the oldest go first.
  std::deque<AppRequest> requests_;
  std::deque<Photo> photos_;
};

}  // namespace backend
