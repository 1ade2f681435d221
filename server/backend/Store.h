#pragma once
// What the service keeps: accounts, sessions, user data, balances, statistics, title data and news.
// Every operation is safe to call from several request threads at once, and every operation that
// writes more than one row does so in one transaction.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace backend {

struct PlayerRecord {
  int64_t id = 0;         // internal key
  std::string playFabId;  // public id, 16 hex digits
  std::string customId;
  std::string facebookId;
  std::string facebookName;
  std::string facebookFriends;  // JSON array of Facebook ids, as last reported at login or link
  std::string displayName;
  std::string avatarUrl;
  int64_t created = 0;  // milliseconds since the epoch
  int64_t firstLogin = 0;
  int64_t lastLogin = 0;
  bool banned = false;
  int64_t dataVersion = 0;
};

// The parts of the login payload that come from the store, read in the login's own transaction so
// that a login is one transaction however much it asks for.
struct LoginReads {
  bool balances = false;
  bool userData = false;
  bool statistics = false;
  bool titleData = false;
};

struct UserDataRecord {
  std::string key;
  std::string value;
  bool isPublic = false;
  int64_t updated = 0;
};

struct StatisticValue {
  std::string name;
  int64_t version = 0;
  int64_t value = 0;
};

struct LoginRecord {
  PlayerRecord player;
  bool newlyCreated = false;
  std::optional<int64_t> previousLogin;  // absent for a new account
  // Filled only where LoginReads asked, as balances(), userData(), playerStatistics() and titleData() would.
  std::map<std::string, int64_t> balances;
  std::vector<UserDataRecord> userData;
  std::vector<StatisticValue> statistics;
  std::map<std::string, std::string> titleData;
};

struct NewAccount {
  std::map<std::string, int64_t> startingBalances;
};

struct FacebookLogin {
  std::string id;
  std::string name;
  std::string friendsJson = "[]";
};

struct SessionRecord {
  int64_t playerId = 0;
  std::string titleId;
  int64_t expires = 0;
};

// A live session with its account, which is absent when the account no longer exists.
struct SessionWithPlayer {
  SessionRecord session;
  std::optional<PlayerRecord> player;
};

struct NewsRecord {
  std::string id;
  int64_t timestamp = 0;
  std::string title;
  std::string body;
};

struct ImportedPlayer {
  std::string customId;
  std::string displayName;
  std::vector<StatisticValue> statistics;
};

enum class LinkOutcome { Linked, AlreadyLinked, ClaimedByOther };
enum class Aggregation { Last, Max, Min, Sum };

struct StatisticUpdate {
  std::string name;
  int64_t version = 0;
  int64_t value = 0;
  Aggregation aggregation = Aggregation::Last;
};

class Store {
 public:
  virtual ~Store() = default;

  // Finds the account of the identity (creating it when allowed) and records the session, in one
  // transaction, with the reads asked for. Returns nullopt when the account does not exist and may not
  // be created.
  virtual std::optional<LoginRecord> loginWithCustomId(const std::string& customId, bool create, const NewAccount& init,
                                                       const std::string& ticketHash, const SessionRecord& session,
                                                       const LoginReads& reads, int64_t now) = 0;
  virtual std::optional<LoginRecord> loginWithFacebook(const FacebookLogin& facebook, bool create,
                                                       const NewAccount& init, const std::string& ticketHash,
                                                       const SessionRecord& session, const LoginReads& reads,
                                                       int64_t now) = 0;
  virtual LinkOutcome linkFacebook(int64_t playerId, const FacebookLogin& facebook, bool force) = 0;

  // The unexpired session of the ticket and its account, in one read.
  virtual std::optional<SessionWithPlayer> findSession(const std::string& ticketHash, int64_t now) = 0;
  virtual void purgeSessions(int64_t now) = 0;

  virtual std::optional<PlayerRecord> playerById(int64_t id) = 0;
  virtual std::optional<PlayerRecord> playerByPlayFabId(const std::string& playFabId) = 0;
  virtual std::vector<PlayerRecord> playersByIds(const std::vector<int64_t>& ids) = 0;
  virtual std::vector<PlayerRecord> playersByFacebookIds(const std::vector<std::string>& facebookIds) = 0;
  // With `unique`, false when another player holds the name (compared without regard to ASCII case);
  // without, the name is set and reserves nothing.
  virtual bool setDisplayName(int64_t playerId, const std::string& name, bool unique) = 0;
  virtual void setAvatarUrl(int64_t playerId, const std::string& url) = 0;

  // Sets and removes keys in one transaction; returns the new data version, or nullopt (and changes nothing)
  // when the player would then hold more than `maxKeys` keys.
  virtual std::optional<int64_t> updateUserData(int64_t playerId, const std::map<std::string, std::string>& values,
                                                bool isPublic, const std::vector<std::string>& remove, size_t maxKeys,
                                                int64_t now) = 0;
  virtual std::vector<UserDataRecord> userData(int64_t playerId) = 0;

  virtual std::map<std::string, int64_t> balances(int64_t playerId) = 0;
  // Adds `delta` atomically when the result stays within [0, max]; nullopt when it would not.
  virtual std::optional<int64_t> changeBalance(int64_t playerId, const std::string& code, int64_t delta,
                                               int64_t max) = 0;

  // Combines each value into the stored one, all in one transaction, and returns the stored results in order.
  virtual std::vector<int64_t> updateStatistics(int64_t playerId, const std::vector<StatisticUpdate>& updates,
                                                int64_t now) = 0;
  virtual std::vector<StatisticValue> playerStatistics(int64_t playerId) = 0;
  virtual void forEachStatistic(const std::string& name, int64_t version,
                                const std::function<void(int64_t playerId, int64_t value)>& visit) = 0;

  virtual std::map<std::string, std::string> titleData() = 0;
  // An absent value removes the key.
  virtual void setTitleData(const std::string& key, const std::optional<std::string>& value) = 0;
  // Writes only keys and items the store does not hold yet (the configuration file seeds the store).
  virtual void seedTitle(const std::map<std::string, std::string>& data, const std::vector<NewsRecord>& news) = 0;
  // Resets made by hand (the admin call), per statistic: each one starts a new leaderboard version
  // on top of the ones the reset period starts.
  virtual std::map<std::string, int64_t> statisticResets() = 0;
  // Adds one reset for `name` and returns how many it now has.
  virtual int64_t addStatisticReset(const std::string& name) = 0;
  virtual std::vector<NewsRecord> news(int count) = 0;
  virtual void addNews(const NewsRecord& item) = 0;
  virtual bool deleteNews(const std::string& id) = 0;

  // Bulk creation for migrations and benchmarks: one transaction per call.
  virtual void importPlayers(const std::vector<ImportedPlayer>& players, int64_t now) = 0;
};

}  // namespace backend
