/*
 * Keeps players, sessions, user data, currencies, statistics, title data and news in SQL tables,
 * with the same code for SQLite and PostgreSQL. The methods that touch data hand a lambda to
 * write() or read(), which borrow a connection, run it and retry some failures, so a lambda may
 * run more than once and has to build its result afresh. Writes go through GroupCommit or the
 * writer pool where these exist; reads use the main pool. Query builders are paired with functions
 * that decode rows by column position, which lets login() batch the same reads. The constructor
 * migrates the schema before any call can run.
 */
#include "SqlStore.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <thread>

#include "DisplayName.h"
#include "PostgresConnection.h"
#include "SqlSchema.h"
#include "SqliteConnection.h"
#include "Tokens.h"

namespace backend {

namespace {

// playerAt() reads these by position, so a column added, removed or moved here needs the same
// change there. findSession() also relies on id coming first.
const char* kPlayerColumns =
    "id, playfab_id, custom_id, facebook_id, facebook_name, facebook_friends, display_name, avatar_url, created, "
    "first_login, last_login, banned, data_version";

// kPlayerColumns, starting at column `at` of the row.
PlayerRecord playerAt(const SqlRows& rows, size_t r, size_t at = 0) {
  // text() turns NULL into an empty string, so the record can't tell an unlinked facebook_id from
  // an empty one. Code that needs the difference asks isNull() on the rows, as linkFacebook()
  // does.
  PlayerRecord p;
  p.id = rows.integer(r, at + 0);
  p.playFabId = rows.text(r, at + 1);
  p.customId = rows.text(r, at + 2);
  p.facebookId = rows.text(r, at + 3);
  p.facebookName = rows.text(r, at + 4);
  p.facebookFriends = rows.text(r, at + 5);
  p.displayName = rows.text(r, at + 6);
  p.avatarUrl = rows.text(r, at + 7);
  p.created = rows.integer(r, at + 8);
  p.firstLogin = rows.integer(r, at + 9);
  p.lastLogin = rows.integer(r, at + 10);
  p.banned = rows.integer(r, at + 11) != 0;
  p.dataVersion = rows.integer(r, at + 12);
  return p;
}

std::vector<PlayerRecord> playersOf(const SqlRows& rows) {
  std::vector<PlayerRecord> out;
  out.reserve(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) out.push_back(playerAt(rows, r));
  return out;
}

// A list parameter travels as one JSON array, so each query stays one prepared statement.
std::string listMatch(const std::string& dialect, const std::string& column, bool numeric) {
  // PostgreSQL unpacks the array as text, so numeric ids need the cast to BIGINT before they
  // compare with the column. SQLite's json_each keeps the JSON type: [3,7] gives integers and
  // ["3"] gives text.
  if (dialect == "postgres")
    return column + (numeric ? " IN (SELECT CAST(json_array_elements_text(CAST(? AS json)) AS BIGINT))"
                             : " IN (SELECT json_array_elements_text(CAST(? AS json)))");
  return column + " IN (SELECT value FROM json_each(?))";
}

// Gives the right-hand side of an upsert's SET, where statistics is the stored row and excluded
// the one being inserted. With 50 stored and 30 sent, Max keeps 50, Min and Last store 30 and Sum
// stores 80. The first value of a player in a version is inserted as it is, without this
// expression.
const char* aggregateExpression(Aggregation a) {
  switch (a) {
    case Aggregation::Max:
      return "CASE WHEN excluded.stat_value > statistics.stat_value THEN excluded.stat_value ELSE "
             "statistics.stat_value END";
    case Aggregation::Min:
      return "CASE WHEN excluded.stat_value < statistics.stat_value THEN excluded.stat_value ELSE "
             "statistics.stat_value END";
    case Aggregation::Sum: return "statistics.stat_value + excluded.stat_value";
    case Aggregation::Last: break;
  }
  // Last ends up here, as would a value outside the enum.
  return "excluded.stat_value";
}

// The reads that serve both their own calls and the login payload, which runs them in one batch.
SqlStatement userDataQuery(int64_t playerId) {
  return {"SELECT data_key, data_value, is_public, updated FROM user_data WHERE player_id = ? ORDER BY data_key",
          {playerId}};
}

// Expects the column order of userDataQuery(); the other query and decoder pairs below depend on
// each other in the same way.
std::vector<UserDataRecord> userDataFrom(const SqlRows& rows) {
  std::vector<UserDataRecord> out;
  for (size_t r = 0; r < rows.size(); ++r)
    out.push_back({rows.text(r, 0), rows.text(r, 1), rows.integer(r, 2) != 0, rows.integer(r, 3)});
  return out;
}

SqlStatement balancesQuery(int64_t playerId) {
  return {"SELECT code, amount FROM currencies WHERE player_id = ?", {playerId}};
}

std::map<std::string, int64_t> balancesFrom(const SqlRows& rows) {
  std::map<std::string, int64_t> out;
  for (size_t r = 0; r < rows.size(); ++r) out[rows.text(r, 0)] = rows.integer(r, 1);
  return out;
}

SqlStatement statisticsQuery(int64_t playerId) {
  return {"SELECT stat_name, version, stat_value FROM statistics WHERE player_id = ?", {playerId}};
}

std::vector<StatisticValue> statisticsFrom(const SqlRows& rows) {
  std::vector<StatisticValue> out;
  for (size_t r = 0; r < rows.size(); ++r) out.push_back({rows.text(r, 0), rows.integer(r, 1), rows.integer(r, 2)});
  return out;
}

SqlStatement titleDataQuery() { return {"SELECT data_key, data_value FROM title_data", {}}; }

std::map<std::string, std::string> titleDataFrom(const SqlRows& rows) {
  std::map<std::string, std::string> out;
  for (size_t r = 0; r < rows.size(); ++r) out[rows.text(r, 0)] = rows.text(r, 1);
  return out;
}

SqlRows runOne(SqlConnection& c, const SqlStatement& s) { return c.run(s.sql, s.params); }

}  // namespace

// With writers at 0 there is no second pool, and writes share pool_ with the reads.
SqlStore::SqlStore(ConnectionPool::Factory factory, size_t connections, size_t writers, bool groupCommit)
    : pool_(factory, connections), writers_(writers ? std::make_unique<ConnectionPool>(factory, writers) : nullptr) {
  {
    // The inner scope hands the connection back before GroupCommit is set up on what may be the
    // same pool. The dialect is read once here because listMatch() needs it for each list query.
    auto lease = pool_.acquire();
    dialect_ = lease->dialect();
    SqlSchema::migrate(*lease);
  }
  if (groupCommit) group_ = std::make_unique<GroupCommit>(writers_ ? *writers_ : pool_);
}

std::unique_ptr<SqlStore> SqlStore::openSqlite(const std::string& dataDir, const std::string& synchronous,
                                               size_t connections, bool groupCommit) {
  std::filesystem::create_directories(dataDir);
  std::string path = (std::filesystem::path(dataDir) / "backend.sqlite").string();
  // The factory's copy of this pointer gives all connections of this store, readers and writer,
  // the same mutex and keeps it alive as long as they need it.
  auto lock = std::make_shared<std::mutex>();
  // SQLite takes one writer at a time, so every write goes through one connection of its own: its page
  // cache stays valid from one transaction to the next, where a connection that another one's commit
  // overtook has to read its pages again.
  return std::make_unique<SqlStore>([=] { return std::make_unique<SqliteConnection>(path, synchronous, lock); },
                                    connections, 1, groupCommit && synchronous == "FULL");
}

std::unique_ptr<SqlStore> SqlStore::openPostgres(const std::string& conninfo, size_t connections) {
  // The lambda copies conninfo, so connections can be opened after the caller's string is gone.
  return std::make_unique<SqlStore>([=] { return std::make_unique<PostgresConnection>(conninfo); }, connections);
}

void SqlStore::delayCommits(std::chrono::milliseconds delay) {
  commitDelay_ = delay;
  if (group_) group_->delayCommits(delay);
}

// Runs work in a transaction and returns its result, or nothing for a void lambda. An exception
// from work undoes its changes and reaches the caller unless it is one of the retried SqlError
// kinds. Since work can start over, it should have no effects outside the database that a second
// run would double.
template <class F>
auto SqlStore::write(F&& work) {
  if (group_) {
    using Result = decltype(work(std::declval<SqlConnection&>()));
    if constexpr (std::is_void_v<Result>) {
      group_->run([&](SqlConnection& c) { work(c); });
      return;
    } else {
      // The group's callback returns nothing, so the result leaves through this optional; emplace
      // replaces a value left by an earlier run.
      std::optional<Result> result;
      group_->run([&](SqlConnection& c) { result.emplace(work(c)); });
      return std::move(*result);
    }
  }
  // A lost connection or a lost race on a unique key is tried again from the start.
  for (int attempt = 0;; ++attempt) {
    // Taken inside the loop, so each attempt gets its own lease and the previous one is released
    // first.
    auto lease = (writers_ ? *writers_ : pool_).acquire();
    try {
      lease->begin(true);
      if constexpr (std::is_void_v<decltype(work(*lease))>) {
        work(*lease);
        std::this_thread::sleep_for(commitDelay_.load());
        lease->commit();
        return;
      } else {
        auto result = work(*lease);
        // The delay passes with the transaction still open, so whatever locks the work took are
        // held for that long as well.
        std::this_thread::sleep_for(commitDelay_.load());
        lease->commit();
        return result;
      }
    } catch (const SqlError& e) {
      lease->rollback();
      // A dead connection is thrown away, or the next attempt could be handed the same one.
      if (e.kind() == SqlError::Kind::ConnectionLost) lease.discard();
      // Attempts count from 0, so the fourth failure is passed on. Kind Other is not retried at
      // all, while UniqueViolation, Busy and ConnectionLost are.
      if (attempt >= 3 || e.kind() == SqlError::Kind::Other) throw;
    } catch (...) {
      lease->rollback();
      throw;
    }
  }
}

// Opens no transaction, so two statements in one lambda may see different states of the database;
// the callers here run a single statement each. Only a lost connection is retried, for three
// attempts in all, and other errors go straight to the caller.
template <class F>
auto SqlStore::read(F&& work) {
  for (int attempt = 0;; ++attempt) {
    auto lease = pool_.acquire();
    try {
      return work(*lease);
    } catch (const SqlError& e) {
      if (e.kind() == SqlError::Kind::ConnectionLost) lease.discard();
      if (attempt >= 2 || e.kind() != SqlError::Kind::ConnectionLost) throw;
    }
  }
}

// Works inside the caller's transaction. RETURNING hands back the finished row, with the new id
// and the columns the schema fills in by default, so no second read is needed.
PlayerRecord SqlStore::insertPlayer(SqlConnection& c, const std::string& customId, const FacebookLogin* facebook,
                                    int64_t now) {
  // An empty id is stored as NULL, which no equality lookup matches; linkFacebook() likewise takes
  // a NULL facebook_id to mean not linked.
  SqlParam custom = customId.empty() ? SqlParam{} : SqlParam{customId};
  SqlParam fbId = facebook ? SqlParam{facebook->id} : SqlParam{};
  std::string fbName = facebook ? facebook->name : "";
  std::string fbFriends = facebook ? facebook->friendsJson : "[]";
  static const std::string sql =
      std::string(
          "INSERT INTO players(playfab_id, custom_id, facebook_id, facebook_name, facebook_friends, created, "
          "first_login, last_login) VALUES(?, ?, ?, ?, ?, ?, ?, ?) RETURNING ") +
      kPlayerColumns;
  return playerAt(c.run(sql, {Tokens::randomHex(8, true), custom, fbId, fbName, fbFriends, now, now, now}), 0);
}

// Finds or creates the account, stores its session and collects the requested reads in a single
// transaction, so a failed login leaves neither an account without its starting balances nor a
// stray session. The column argument only chooses between two fixed queries and never becomes part
// of the SQL.
std::optional<LoginRecord> SqlStore::login(const std::string& column, const std::string& value,
                                           const FacebookLogin* facebook, bool create, const NewAccount& init,
                                           const std::string& ticketHash, const SessionRecord& session,
                                           const LoginReads& reads, int64_t now) {
  // Built once; each connection keeps its prepared statements by their text.
  static const std::string selectByCustom =
      std::string("SELECT ") + kPlayerColumns + " FROM players WHERE custom_id = ?";
  static const std::string selectByFacebook =
      std::string("SELECT ") + kPlayerColumns + " FROM players WHERE facebook_id = ?";
  static const std::string touch =
      std::string("UPDATE players SET last_login = ? WHERE id = ? RETURNING ") + kPlayerColumns;
  static const std::string touchFacebook =
      std::string(
          "UPDATE players SET last_login = ?, facebook_name = ?, facebook_friends = ? WHERE id = ? "
          "RETURNING ") +
      kPlayerColumns;
  return write([&](SqlConnection& c) -> std::optional<LoginRecord> {
    LoginRecord out;
    SqlRows rows = c.run(column == "facebook_id" ? selectByFacebook : selectByCustom, {value});
    // Once the account is known, the rest of the login is one batch (one round trip to PostgreSQL).
    std::vector<SqlStatement> batch;
    int64_t id = 0;
    if (!rows.empty()) {
      // The row as the update leaves it (the batch's first answer) is what the account answers with.
      PlayerRecord before = playerAt(rows, 0);
      id = before.id;
      // Has to be taken from the first read, because the update overwrites it: with 100 stored and
      // now at 200, previousLogin is 100 and player.lastLogin is 200.
      out.previousLogin = before.lastLogin;
      // A Facebook login also refreshes the stored name and friend list, which getFriendsList()
      // later reads.
      if (facebook)
        batch.push_back({touchFacebook, {now, facebook->name, facebook->friendsJson, id}});
      else
        batch.push_back({touch, {now, id}});
    } else {
      // Nothing has been changed yet, so an unknown account simply ends the transaction with an
      // empty answer.
      if (!create) return std::nullopt;
      // The insert can't wait for the batch, since the statements that follow need the new id. For
      // a Facebook account, value is the Facebook id, so the custom id is passed as empty.
      out.player = insertPlayer(c, facebook ? std::string() : value, facebook, now);
      out.newlyCreated = true;
      id = out.player.id;
      for (const auto& [code, amount] : init.startingBalances)
        batch.push_back({"INSERT INTO currencies(player_id, code, amount) VALUES(?, ?, ?)", {id, code, amount}});
    }
    batch.push_back({"INSERT INTO sessions(ticket_hash, player_id, title_id, expires) VALUES(?, ?, ?, ?)",
                     {ticketHash, id, session.titleId, session.expires}});
    // Marks where the reads begin, as the number of writes varies. A returning player has the
    // update and the session, so first is 2; a new one with two starting balances has three
    // inserts, so first is 3.
    size_t first = batch.size();
    // The reads come after the writes in the same transaction, so a new account already sees its
    // starting balances.
    if (reads.balances) batch.push_back(balancesQuery(id));
    if (reads.userData) batch.push_back(userDataQuery(id));
    if (reads.statistics) batch.push_back(statisticsQuery(id));
    if (reads.titleData) batch.push_back(titleDataQuery());
    std::vector<SqlRows> results = c.runAll(batch);
    // For a new account the first result belongs to an insert that returns no row, and
    // insertPlayer() has already supplied the record.
    if (!out.newlyCreated) out.player = playerAt(results.front(), 0);
    size_t next = first;
    // The tests must keep the order in which the reads were added. With only balances and
    // titleData requested and first at 2, they are results 2 and 3.
    if (reads.balances) out.balances = balancesFrom(results[next++]);
    if (reads.userData) out.userData = userDataFrom(results[next++]);
    if (reads.statistics) out.statistics = statisticsFrom(results[next++]);
    if (reads.titleData) out.titleData = titleDataFrom(results[next++]);
    return out;
  });
}

std::optional<LoginRecord> SqlStore::loginWithCustomId(const std::string& customId, bool create, const NewAccount& init,
                                                       const std::string& ticketHash, const SessionRecord& session,
                                                       const LoginReads& reads, int64_t now) {
  return login("custom_id", customId, nullptr, create, init, ticketHash, session, reads, now);
}

std::optional<LoginRecord> SqlStore::loginWithFacebook(const FacebookLogin& facebook, bool create,
                                                       const NewAccount& init, const std::string& ticketHash,
                                                       const SessionRecord& session, const LoginReads& reads,
                                                       int64_t now) {
  return login("facebook_id", facebook.id, &facebook, create, init, ticketHash, session, reads, now);
}

LinkOutcome SqlStore::linkFacebook(int64_t playerId, const FacebookLogin& facebook, bool force) {
  return write([&](SqlConnection& c) {
    SqlRows me = c.run("SELECT facebook_id FROM players WHERE id = ?", {playerId});
    if (me.empty()) throw SqlError(SqlError::Kind::Other, "no such player");
    // Any existing link stops the call, even one to the same Facebook id, and force does not
    // change that; it only takes an id away from another player.
    if (!me.isNull(0, 0)) return LinkOutcome::AlreadyLinked;
    SqlRows other = c.run("SELECT id FROM players WHERE facebook_id = ?", {facebook.id});
    if (!other.empty()) {
      if (!force) return LinkOutcome::ClaimedByOther;
      // The old owner lets go before the new one is written, so two players never hold the same
      // id. Its friend list is emptied with the link.
      c.run("UPDATE players SET facebook_id = NULL, facebook_friends = '[]' WHERE id = ?", {other.integer(0, 0)});
    }
    c.run("UPDATE players SET facebook_id = ?, facebook_name = ?, facebook_friends = ? WHERE id = ?",
          {facebook.id, facebook.name, facebook.friendsJson, playerId});
    return LinkOutcome::Linked;
  });
}

// An unknown ticket and an expired one both give nullopt. A session is valid while expires is
// greater than now: one that expires at 100 is found at 99 and no longer at 100, which is also
// when purgeSessions() may delete it.
std::optional<SessionWithPlayer> SqlStore::findSession(const std::string& ticketHash, int64_t now) {
  // Every authenticated call starts here, so the account comes with the session in one statement.
  static const std::string sql = std::string("SELECT player_id, title_id, expires, ") + kPlayerColumns +
                                 " FROM sessions LEFT JOIN players ON players.id = sessions.player_id "
                                 "WHERE ticket_hash = ? AND expires > ?";
  return read([&](SqlConnection& c) -> std::optional<SessionWithPlayer> {
    SqlRows rows = c.run(sql, {ticketHash, now});
    if (rows.empty()) return std::nullopt;
    SessionWithPlayer out{{rows.integer(0, 0), rows.text(0, 1), rows.integer(0, 2)}, std::nullopt};
    // Columns 0 to 2 belong to the session, so the player starts at 3. The LEFT JOIN keeps a
    // session whose player row is missing; its id is then NULL and player stays empty.
    if (!rows.isNull(0, 3)) out.player = playerAt(rows, 0, 3);
    return out;
  });
}

void SqlStore::purgeSessions(int64_t now) {
  write([&](SqlConnection& c) { c.run("DELETE FROM sessions WHERE expires <= ?", {now}); });
}

std::optional<PlayerRecord> SqlStore::playerById(int64_t id) {
  return read([&](SqlConnection& c) -> std::optional<PlayerRecord> {
    SqlRows rows = c.run(std::string("SELECT ") + kPlayerColumns + " FROM players WHERE id = ?", {id});
    if (rows.empty()) return std::nullopt;
    return playerAt(rows, 0);
  });
}

std::optional<PlayerRecord> SqlStore::playerByPlayFabId(const std::string& playFabId) {
  return read([&](SqlConnection& c) -> std::optional<PlayerRecord> {
    SqlRows rows = c.run(std::string("SELECT ") + kPlayerColumns + " FROM players WHERE playfab_id = ?", {playFabId});
    if (rows.empty()) return std::nullopt;
    return playerAt(rows, 0);
  });
}

// The rows come in no fixed order, unknown ids are left out and a repeated id yields one row, so
// callers must match by id and not by position.
std::vector<PlayerRecord> SqlStore::playersByIds(const std::vector<int64_t>& ids) {
  if (ids.empty()) return {};
  return read([&](SqlConnection& c) {
    return playersOf(
        c.run(std::string("SELECT ") + kPlayerColumns + " FROM players WHERE " + listMatch(dialect_, "id", true),
              {nlohmann::json(ids).dump()}));
  });
}

std::vector<PlayerRecord> SqlStore::playersByFacebookIds(const std::vector<std::string>& facebookIds) {
  if (facebookIds.empty()) return {};
  return read([&](SqlConnection& c) {
    return playersOf(c.run(std::string("SELECT ") + kPlayerColumns + " FROM players WHERE " +
                               listMatch(dialect_, "facebook_id", false) + " ORDER BY id",
                           {nlohmann::json(facebookIds).dump()}));
  });
}

// Returns false when another player holds the key, and passes other failures on.
bool SqlStore::setDisplayName(int64_t playerId, const std::string& name, bool unique) {
  // The key column is unique; a name that reserves nothing leaves it empty (NULLs never collide).
  SqlParam key = unique ? SqlParam{DisplayName::key(name)} : SqlParam{};
  // The catch sits outside write(), so the violation has already ended the transaction when it
  // arrives. Without group commit, write() tries a taken name four times before giving up.
  try {
    write([&](SqlConnection& c) {
      c.run("UPDATE players SET display_name = ?, display_name_key = ? WHERE id = ?", {name, key, playerId});
    });
    return true;
  } catch (const SqlError& e) {
    if (e.kind() == SqlError::Kind::UniqueViolation) return false;
    throw;
  }
}

void SqlStore::setAvatarUrl(int64_t playerId, const std::string& url) {
  write([&](SqlConnection& c) { c.run("UPDATE players SET avatar_url = ? WHERE id = ?", {url, playerId}); });
}

// Stores and removes keys as one change and returns the new data version, or nullopt if the player
// would end up with more than maxKeys.
std::optional<int64_t> SqlStore::updateUserData(int64_t playerId, const std::map<std::string, std::string>& values,
                                                bool isPublic, const std::vector<std::string>& remove, size_t maxKeys,
                                                int64_t now) {
  struct TooManyKeys {};
  try {
    return write([&](SqlConnection& c) {
      // The version goes up first: that locks the player's row, so concurrent writes of one player queue here
      // and the count below sees every key the others committed.
      SqlRows rows =
          c.run("UPDATE players SET data_version = data_version + 1 WHERE id = ? RETURNING data_version", {playerId});
      for (const auto& [key, value] : values)
        c.run(
            "INSERT INTO user_data(player_id, data_key, data_value, is_public, updated) VALUES(?, ?, ?, ?, ?) "
            "ON CONFLICT(player_id, data_key) DO UPDATE SET data_value = excluded.data_value, "
            "is_public = excluded.is_public, updated = excluded.updated",
            {playerId, key, value, int64_t(isPublic), now});
      // Removals follow the writes, so a key in both lists ends up deleted.
      for (const auto& key : remove)
        c.run("DELETE FROM user_data WHERE player_id = ? AND data_key = ?", {playerId, key});
      // Counting after both steps lets a call swap keys at the limit: with maxKeys 10 and 10
      // stored, adding one and removing one leaves 10 and passes, while adding one alone makes 11
      // and fails. A call that only removes keys is never refused.
      if (!values.empty() &&
          c.run("SELECT COUNT(*) FROM user_data WHERE player_id = ?", {playerId}).integer(0, 0) > int64_t(maxKeys))
        throw TooManyKeys{};  // rolls the whole call back
      return std::optional<int64_t>(rows.integer(0, 0));
    });
  } catch (const TooManyKeys&) {
    return std::nullopt;
  }
}

std::vector<UserDataRecord> SqlStore::userData(int64_t playerId) {
  return read([&](SqlConnection& c) { return userDataFrom(runOne(c, userDataQuery(playerId))); });
}

std::map<std::string, int64_t> SqlStore::balances(int64_t playerId) {
  return read([&](SqlConnection& c) { return balancesFrom(runOne(c, balancesQuery(playerId))); });
}

// Returns the new amount, or nullopt if it would fall below 0 or exceed max. From 30, a delta of
// -50 is refused, and so is 20 when max is 40.
std::optional<int64_t> SqlStore::changeBalance(int64_t playerId, const std::string& code, int64_t delta, int64_t max) {
  return write([&](SqlConnection& c) -> std::optional<int64_t> {
    // The bound check and the change are one statement, so concurrent changes never overwrite each other.
    c.run("INSERT INTO currencies(player_id, code, amount) VALUES(?, ?, 0) ON CONFLICT(player_id, code) DO NOTHING",
          {playerId, code});
    // The row inserted above gives this update something to match for a currency the player never
    // had. No returned row therefore means that a bound failed; the zero row stays, because a
    // refusal does not roll back.
    SqlRows rows = c.run(
        "UPDATE currencies SET amount = amount + ? WHERE player_id = ? AND code = ? AND amount + ? >= 0 AND "
        "amount + ? <= ? RETURNING amount",
        {delta, playerId, code, delta, delta, max});
    if (rows.empty()) return std::nullopt;
    return rows.integer(0, 0);
  });
}

// The results line up with updates, each being the value after aggregation. Entries for the same
// statistic build on each other: Sum with 5 and then 3 on a new row returns 5 and 8. One failing
// entry undoes them all.
std::vector<int64_t> SqlStore::updateStatistics(int64_t playerId, const std::vector<StatisticUpdate>& updates,
                                                int64_t now) {
  return write([&](SqlConnection& c) {
    std::vector<int64_t> stored;
    for (const auto& u : updates) {
      SqlRows rows = c.run(std::string("INSERT INTO statistics(stat_name, version, player_id, stat_value, updated) "
                                       "VALUES(?, ?, ?, ?, ?) ON CONFLICT(stat_name, version, player_id) DO UPDATE "
                                       "SET stat_value = ") +
                               aggregateExpression(u.aggregation) + ", updated = excluded.updated RETURNING stat_value",
                           {u.name, u.version, playerId, u.value, now});
      stored.push_back(rows.integer(0, 0));
    }
    return stored;
  });
}

std::vector<StatisticValue> SqlStore::playerStatistics(int64_t playerId) {
  return read([&](SqlConnection& c) { return statisticsFrom(runOne(c, statisticsQuery(playerId))); });
}

// Rows are passed on one by one, so a large board is not held in memory here. The connection stays
// on loan while visit runs, so a store read made from inside it needs another one from the pool.
void SqlStore::forEachStatistic(const std::string& name, int64_t version,
                                const std::function<void(int64_t, int64_t)>& visit) {
  read([&](SqlConnection& c) {
    c.each("SELECT player_id, stat_value FROM statistics WHERE stat_name = ? AND version = ?", {name, version},
           [&](const std::vector<std::optional<std::string>>& row) {
             visit(std::stoll(row[0].value_or("0")), std::stoll(row[1].value_or("0")));
           });
    return 0;
  });
}

std::map<std::string, std::string> SqlStore::titleData() {
  return read([&](SqlConnection& c) { return titleDataFrom(runOne(c, titleDataQuery())); });
}

// A missing value deletes the key, whereas an empty string is stored like any other.
void SqlStore::setTitleData(const std::string& key, const std::optional<std::string>& value) {
  write([&](SqlConnection& c) {
    if (value)
      c.run(
          "INSERT INTO title_data(data_key, data_value) VALUES(?, ?) ON CONFLICT(data_key) DO UPDATE SET "
          "data_value = excluded.data_value",
          {key, *value});
    else
      c.run("DELETE FROM title_data WHERE data_key = ?", {key});
  });
}

// Holds only names that addStatisticReset() has counted, so a missing name means no recorded
// reset.
std::map<std::string, int64_t> SqlStore::statisticResets() {
  return read([&](SqlConnection& c) {
    SqlRows rows = c.run("SELECT stat_name, resets FROM statistic_resets", {});
    std::map<std::string, int64_t> out;
    for (size_t r = 0; r < rows.size(); ++r) out[rows.text(r, 0)] = rows.integer(r, 1);
    return out;
  });
}

// Returns the count including this reset, 1 the first time and 2 the next. Adding in the statement
// itself keeps two simultaneous resets from both storing the same number.
int64_t SqlStore::addStatisticReset(const std::string& name) {
  return write([&](SqlConnection& c) {
    return c
        .run(
            "INSERT INTO statistic_resets(stat_name, resets) VALUES(?, 1) ON CONFLICT(stat_name) DO UPDATE SET "
            "resets = statistic_resets.resets + 1 RETURNING resets",
            {name})
        .integer(0, 0);
  });
}

// Existing keys and news ids win, so seeding again never overwrites edited values. It does bring
// back entries that were deleted in the meantime.
void SqlStore::seedTitle(const std::map<std::string, std::string>& data, const std::vector<NewsRecord>& news) {
  write([&](SqlConnection& c) {
    for (const auto& [key, value] : data)
      c.run("INSERT INTO title_data(data_key, data_value) VALUES(?, ?) ON CONFLICT(data_key) DO NOTHING", {key, value});
    for (const auto& n : news)
      c.run("INSERT INTO news(news_id, posted, title, body) VALUES(?, ?, ?, ?) ON CONFLICT(news_id) DO NOTHING",
            {n.id, n.timestamp, n.title, n.body});
  });
}

std::vector<NewsRecord> SqlStore::news(int count) {
  return read([&](SqlConnection& c) {
    // Newest first; the id settles equal timestamps, so LIMIT cuts the list at the same place each
    // time.
    SqlRows rows =
        c.run("SELECT news_id, posted, title, body FROM news ORDER BY posted DESC, news_id LIMIT ?", {int64_t(count)});
    std::vector<NewsRecord> out;
    for (size_t r = 0; r < rows.size(); ++r)
      out.push_back({rows.text(r, 0), rows.integer(r, 1), rows.text(r, 2), rows.text(r, 3)});
    return out;
  });
}

// Unlike seedTitle(), a news id already in use raises an error here and the stored item stays as
// it was.
void SqlStore::addNews(const NewsRecord& n) {
  write([&](SqlConnection& c) {
    c.run("INSERT INTO news(news_id, posted, title, body) VALUES(?, ?, ?, ?)", {n.id, n.timestamp, n.title, n.body});
  });
}

// RETURNING yields a row only if something was deleted, so an unknown id gives false.
bool SqlStore::deleteNews(const std::string& id) {
  return write(
      [&](SqlConnection& c) { return !c.run("DELETE FROM news WHERE news_id = ? RETURNING news_id", {id}).empty(); });
}

// All players go into one transaction, so a single failure, such as two names with the same key,
// imports none of them.
void SqlStore::importPlayers(const std::vector<ImportedPlayer>& players, int64_t now) {
  write([&](SqlConnection& c) {
    for (const auto& p : players) {
      // A missing name becomes an empty display_name through COALESCE, but its key stays NULL, so
      // many nameless players can coexist in the unique key column.
      SqlParam name = p.displayName.empty() ? SqlParam{} : SqlParam{p.displayName};
      SqlParam key = p.displayName.empty() ? SqlParam{} : SqlParam{DisplayName::key(p.displayName)};
      int64_t id = c.run(
                        "INSERT INTO players(playfab_id, custom_id, display_name, display_name_key, created, "
                        "first_login, last_login) VALUES(?, ?, COALESCE(?, ''), ?, ?, ?, ?) RETURNING id",
                        {Tokens::randomHex(8, true), p.customId, name, key, now, now, now})
                       .integer(0, 0);
      for (const auto& s : p.statistics)
        c.run("INSERT INTO statistics(stat_name, version, player_id, stat_value, updated) VALUES(?, ?, ?, ?, ?)",
              {s.name, s.version, id, s.value, now});
    }
  });
}

}  // namespace backend
