#pragma once
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "ConnectionPool.h"
#include "GroupCommit.h"
#include "Store.h"

namespace backend {

// The store over SQL; the same statements serve SQLite and PostgreSQL.
class SqlStore : public Store {
 public:
  // With `writers` > 0, write transactions take their own pool of that size; otherwise they share the one.
  // `groupCommit`: concurrent writes share transactions (see GroupCommit) instead of one each.
  SqlStore(ConnectionPool::Factory factory, size_t connections, size_t writers = 0, bool groupCommit = false);
  // `dataDir`/backend.sqlite; synchronous "FULL" or "NORMAL". Group commit applies at "FULL", where
  // each transaction waits for its own sync to disk.
  static std::unique_ptr<SqlStore> openSqlite(const std::string& dataDir, const std::string& synchronous,
                                              size_t connections, bool groupCommit = true);
  static std::unique_ptr<SqlStore> openPostgres(const std::string& conninfo, size_t connections);
  // Tests only: every write transaction waits this long before its commit, so that a process killed
  // at a random moment is most likely killed there, where a write answered too early would be lost.
  void delayCommits(std::chrono::milliseconds delay);

  std::optional<LoginRecord> loginWithCustomId(const std::string& customId, bool create, const NewAccount& init,
                                               const std::string& ticketHash, const SessionRecord& session,
                                               const LoginReads& reads, int64_t now) override;
  std::optional<LoginRecord> loginWithFacebook(const FacebookLogin& facebook, bool create, const NewAccount& init,
                                               const std::string& ticketHash, const SessionRecord& session,
                                               const LoginReads& reads, int64_t now) override;
  LinkOutcome linkFacebook(int64_t playerId, const FacebookLogin& facebook, bool force) override;
  std::optional<SessionWithPlayer> findSession(const std::string& ticketHash, int64_t now) override;
  void purgeSessions(int64_t now) override;
  std::optional<PlayerRecord> playerById(int64_t id) override;
  std::optional<PlayerRecord> playerByPlayFabId(const std::string& playFabId) override;
  std::vector<PlayerRecord> playersByIds(const std::vector<int64_t>& ids) override;
  std::vector<PlayerRecord> playersByFacebookIds(const std::vector<std::string>& facebookIds) override;
  bool setDisplayName(int64_t playerId, const std::string& name, bool unique) override;
  void setAvatarUrl(int64_t playerId, const std::string& url) override;
  std::optional<int64_t> updateUserData(int64_t playerId, const std::map<std::string, std::string>& values,
                                        bool isPublic, const std::vector<std::string>& remove, size_t maxKeys,
                                        int64_t now) override;
  std::vector<UserDataRecord> userData(int64_t playerId) override;
  std::map<std::string, int64_t> balances(int64_t playerId) override;
  std::optional<int64_t> changeBalance(int64_t playerId, const std::string& code, int64_t delta, int64_t max) override;
  std::vector<int64_t> updateStatistics(int64_t playerId, const std::vector<StatisticUpdate>& updates,
                                        int64_t now) override;
  std::vector<StatisticValue> playerStatistics(int64_t playerId) override;
  void forEachStatistic(const std::string& name, int64_t version,
                        const std::function<void(int64_t, int64_t)>& visit) override;
  std::map<std::string, std::string> titleData() override;
  void setTitleData(const std::string& key, const std::optional<std::string>& value) override;
  std::map<std::string, int64_t> statisticResets() override;
  int64_t addStatisticReset(const std::string& name) override;
  void seedTitle(const std::map<std::string, std::string>& data, const std::vector<NewsRecord>& news) override;
  std::vector<NewsRecord> news(int count) override;
  void addNews(const NewsRecord& item) override;
  bool deleteNews(const std::string& id) override;
  void importPlayers(const std::vector<ImportedPlayer>& players, int64_t now) override;

 private:
  template <class F>
  auto write(F&& work);
  template <class F>
  auto read(F&& work);
  std::optional<LoginRecord> login(const std::string& column, const std::string& value, const FacebookLogin* facebook,
                                   bool create, const NewAccount& init, const std::string& ticketHash,
                                   const SessionRecord& session, const LoginReads& reads, int64_t now);
  PlayerRecord insertPlayer(SqlConnection& c, const std::string& customId, const FacebookLogin* facebook, int64_t now);

  ConnectionPool pool_;
  std::unique_ptr<ConnectionPool> writers_;
  std::string dialect_;
  std::unique_ptr<GroupCommit> group_;  // after the pools: it stops before they go
  std::atomic<std::chrono::milliseconds> commitDelay_{std::chrono::milliseconds(0)};
};

}  // namespace backend
