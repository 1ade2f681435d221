#pragma once
// The title's configuration, read from one JSON file at start (see docs/backend.md for its keys).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Store.h"

namespace backend {

struct StatisticConfig {
  std::string name;
  enum class Reset { Never, Hour, Day, Week, Month } reset = Reset::Never;
  Aggregation aggregation = Aggregation::Last;
  // The version counts the reset periods passed; a new version starts an empty leaderboard.
  int64_t versionAt(int64_t nowMs) const;
};

struct CurrencyConfig {
  std::string code;
  int64_t initial = 0;
  int64_t max = 2147483647;
};

struct RateConfig {
  double burst = 0;      // bucket size; 0 turns the limit off
  double perMinute = 0;  // refill rate
};

// A friend who does not play yet: listed by /me/invitable_friends, never signs in.
struct InvitableFriend {
  std::string id;
  std::string name;
  std::string pictureUrl;  // empty: the picture served by this service under /{id}/picture
};

struct FacebookTestUser {
  std::string id;
  std::string name;
  std::string accessToken;
  std::string pictureUrl;            // empty: the picture served by this service under /{id}/picture
  std::vector<std::string> friends;  // other test users: friends who play
  std::vector<InvitableFriend> invitableFriends;
};

struct FacebookConfig {
  enum class Mode { Local, Graph } mode = Mode::Local;
  std::string graphUrl = "https://graph.facebook.com";
  std::string appId;  // graph mode: tokens must belong to this app
  std::vector<FacebookTestUser> testUsers;
};

struct Limits {
  size_t maxRequestBytes = 65536;
  // Graph posts (app requests, photos) may be larger than any call of the backend.
  size_t maxGraphPostBytes = 4194304;
  // What one connection may take of the service: time for each part of a request, and how many
  // connections one address (an IPv6 /64) and everyone together may hold open.
  size_t maxHeaderBytes = 16384;
  int idleSeconds = 5;
  int headerSeconds = 10;
  int bodySeconds = 10;
  size_t connectionsPerAddress = 64;
  size_t maxConnections = 10000;
  size_t maxKeyLength = 64;
  size_t maxValueBytes = 16384;
  size_t maxKeysPerCall = 10;
  size_t maxKeysPerPlayer = 100;
  size_t maxTitleValueBytes = 16384;
  int64_t sessionSeconds = 86400;
  int64_t maxCurrencyChange = 1000000;
  RateConfig loginsPerAddress{120, 120};
  RateConfig loginsPerIdentity{10, 10};
  RateConfig callsPerPlayer{120, 1200};
};

struct TitleConfig {
  std::string titleId = "HEARTS";
  std::map<std::string, std::string> titleData;
  std::vector<NewsRecord> news;
  std::vector<CurrencyConfig> currencies;
  std::vector<StatisticConfig> statistics;
  FacebookConfig facebook;
  Limits limits;
  // Base address the service tells clients for its own pictures (scheme://host[:port]); empty: the
  // address it listens on. Never taken from a request, whose Host header is the caller's to write.
  std::string publicUrl;
  // Whether a display name belongs to one player only. Off by default: card players share names, and
  // every guest starts as the same one.
  bool uniqueDisplayNames = false;

  const StatisticConfig* statistic(const std::string& name) const;
  const CurrencyConfig* currency(const std::string& code) const;
  NewAccount newAccount() const;

  // Throws std::runtime_error naming the faulty key.
  static TitleConfig parse(const std::string& jsonText);
  static TitleConfig load(const std::string& path);
};

}  // namespace backend
