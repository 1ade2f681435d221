/*
 * Turns a JSON title configuration into a checked TitleConfig and answers lookups on it. load()
 * reads the file and hands its text to parse(), which starts from the structs' defaults,
 * overwrites what the text names and throws std::runtime_error on a value it rejects, so a caller
 * gets a whole configuration or none. The lookups scan the parsed lists, and versionAt() turns a
 * time into the number of its reset period without any stored state.
 */
#include "TitleConfig.h"

#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "IsoTime.h"
#include "WebAddress.h"

namespace backend {

using nlohmann::json;

namespace {

constexpr int64_t kHour = 3600000;
constexpr int64_t kDay = 24 * kHour;
// 1970-01-05 was a Monday; weekly periods begin on Monday 00:00 UTC.
constexpr int64_t kFirstMonday = 4 * kDay;

// Matches the exact spelling, so "day" throws instead of quietly meaning Never. The exception is
// not a json::exception, so it passes through the catch in parse() with its message intact.
StatisticConfig::Reset resetOf(const std::string& text) {
  if (text == "Never") return StatisticConfig::Reset::Never;
  if (text == "Hour") return StatisticConfig::Reset::Hour;
  if (text == "Day") return StatisticConfig::Reset::Day;
  if (text == "Week") return StatisticConfig::Reset::Week;
  if (text == "Month") return StatisticConfig::Reset::Month;
  throw std::runtime_error("statistics: unknown reset period \"" + text + "\"");
}

Aggregation aggregationOf(const std::string& text) {
  if (text == "Last") return Aggregation::Last;
  if (text == "Max") return Aggregation::Max;
  if (text == "Min") return Aggregation::Min;
  if (text == "Sum") return Aggregation::Sum;
  throw std::runtime_error("statistics: unknown aggregation \"" + text + "\"");
}

// Graph ids are decimal digits, as Facebook's are; they end up in addresses.
bool isGraphId(const std::string& id) {
  // One to 32 digits: an empty id is refused, and so is one of 33.
  return !id.empty() && id.size() <= 32 && id.find_first_not_of("0123456789") == std::string::npos;
}

// A missing rate, or a missing member of one, keeps the value already in `rate`: {"burst": 5}
// changes burst and leaves perMinute.
void readRate(const json& j, const char* key, RateConfig& rate) {
  if (!j.contains(key)) return;
  rate.burst = j.at(key).value("burst", rate.burst);
  rate.perMinute = j.at(key).value("perMinute", rate.perMinute);
}

}  // namespace

// Numbers the UTC period that `now` (milliseconds since 1970) falls in, from the time alone, so
// two services agree without sharing state. For an hourly reset, 7,199,999 gives 1 and 7,200,000
// gives 2.
int64_t StatisticConfig::versionAt(int64_t now) const {
  switch (reset) {
    case Reset::Never: return 0;
    case Reset::Hour: return now / kHour;
    case Reset::Day: return now / kDay;
    // Shifting by four days puts the boundary on Monday: day 10, a Sunday, gives 6 / 7 = 0, and
    // day 11 gives 7 / 7 = 1.
    case Reset::Week: return (now - kFirstMonday) / (7 * kDay);
    case Reset::Month: {
      std::time_t seconds = static_cast<std::time_t>(now / 1000);
      std::tm utc{};
      gmtime_r(&seconds, &utc);
      // Months differ in length, so the calendar decides: tm_year counts from 1900 and tm_mon from
      // 0. March 2024 gives (124 - 70) * 12 + 2 = 650.
      return (utc.tm_year - 70) * 12 + utc.tm_mon;
    }
  }
  return 0;
}

// Returns the first entry of that name, or null for an unknown one. The pointer leads into
// `statistics`, so it holds only while this configuration lives and the vector is not changed.
const StatisticConfig* TitleConfig::statistic(const std::string& name) const {
  for (const auto& s : statistics)
    if (s.name == name) return &s;
  return nullptr;
}

const CurrencyConfig* TitleConfig::currency(const std::string& code) const {
  for (const auto& c : currencies)
    if (c.code == code) return &c;
  return nullptr;
}

// A currency configured without a deposit still gets an entry, with 0.
NewAccount TitleConfig::newAccount() const {
  NewAccount a;
  for (const auto& c : currencies) a.startingBalances[c.code] = c.initial;
  return a;
}

TitleConfig TitleConfig::parse(const std::string& text) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw std::runtime_error("title configuration is not a JSON object");
  TitleConfig c;
  try {
    c.titleId = j.value("titleId", c.titleId);
    if (c.titleId.empty()) throw std::runtime_error("titleId is empty");
    // A string is kept without its quotes; any other value is stored as its JSON text, so 5
    // becomes "5" and [1, 2] becomes "[1,2]".
    if (j.contains("titleData"))
      for (const auto& [key, value] : j.at("titleData").items())
        c.titleData[key] = value.is_string() ? value.get<std::string>() : value.dump();
    if (j.contains("news"))
      for (const auto& n : j.at("news")) {
        NewsRecord r;
        r.id = n.at("NewsId").get<std::string>();
        r.timestamp = IsoTime::parse(n.at("Timestamp").get<std::string>());
        r.title = n.at("Title").get<std::string>();
        r.body = n.at("Body").get<std::string>();
        c.news.push_back(r);
      }
    if (j.contains("virtualCurrencies"))
      for (const auto& v : j.at("virtualCurrencies")) {
        CurrencyConfig cur;
        cur.code = v.at("code").get<std::string>();
        cur.initial = v.value("initialDeposit", int64_t(0));
        cur.max = v.value("max", cur.max);
        c.currencies.push_back(cur);
      }
    if (j.contains("statistics"))
      for (const auto& s : j.at("statistics")) {
        StatisticConfig st;
        st.name = s.at("name").get<std::string>();
        st.reset = resetOf(s.value("reset", std::string("Never")));
        st.aggregation = aggregationOf(s.value("aggregation", std::string("Last")));
        c.statistics.push_back(st);
      }
    if (j.contains("facebook")) {
      const json& f = j.at("facebook");
      std::string mode = f.value("mode", std::string("local"));
      if (mode != "local" && mode != "graph") throw std::runtime_error("facebook.mode must be local or graph");
      c.facebook.mode = mode == "graph" ? FacebookConfig::Mode::Graph : FacebookConfig::Mode::Local;
      c.facebook.graphUrl = f.value("graphUrl", c.facebook.graphUrl);
      c.facebook.appId = f.value("appId", std::string());
      // Graph accepts any app's token for /me; only the app check ties a token to this game.
      if (c.facebook.mode == FacebookConfig::Mode::Graph && c.facebook.appId.empty())
        throw std::runtime_error("facebook.appId is required in graph mode, or tokens of any app would log in");
      if (f.contains("testUsers"))
        for (const auto& u : f.at("testUsers")) {
          FacebookTestUser user;
          user.id = u.at("id").get<std::string>();
          user.name = u.at("name").get<std::string>();
          user.accessToken = u.at("accessToken").get<std::string>();
          user.pictureUrl = u.value("picture", std::string());
          user.friends = u.value("friends", std::vector<std::string>());
          if (user.accessToken.size() < 16) throw std::runtime_error("facebook.testUsers: accessToken too short");
          if (!isGraphId(user.id)) throw std::runtime_error("facebook.testUsers: id must be digits");
          if (u.contains("invitableFriends"))
            for (const auto& i : u.at("invitableFriends")) {
              InvitableFriend invitable{i.at("id").get<std::string>(), i.at("name").get<std::string>(),
                                        i.value("picture", std::string())};
              // The id is a path segment of its picture's address.
              if (!isGraphId(invitable.id))
                throw std::runtime_error("facebook.testUsers.invitableFriends: id must be digits");
              user.invitableFriends.push_back(invitable);
            }
          c.facebook.testUsers.push_back(user);
        }
    }
    if (j.contains("limits")) {
      const json& l = j.at("limits");
      // A reference, so each value lands in `c` at once and the checks below see the limits in
      // force, defaults included.
      Limits& m = c.limits;
      m.maxRequestBytes = l.value("maxRequestBytes", m.maxRequestBytes);
      m.maxGraphPostBytes = l.value("maxGraphPostBytes", m.maxGraphPostBytes);
      // Compared after both are read: raising maxRequestBytes alone fails here once it passes the
      // maxGraphPostBytes in force. The upper bound is 64 * 2^20 = 67,108,864 bytes.
      if (m.maxGraphPostBytes < m.maxRequestBytes || m.maxGraphPostBytes > (size_t(64) << 20))
        throw std::runtime_error("limits: maxGraphPostBytes is maxRequestBytes to 64 MiB");
      m.maxHeaderBytes = l.value("maxHeaderBytes", m.maxHeaderBytes);
      m.idleSeconds = l.value("idleSeconds", m.idleSeconds);
      m.headerSeconds = l.value("headerSeconds", m.headerSeconds);
      m.bodySeconds = l.value("bodySeconds", m.bodySeconds);
      m.connectionsPerAddress = l.value("connectionsPerAddress", m.connectionsPerAddress);
      m.maxConnections = l.value("maxConnections", m.maxConnections);
      for (int seconds : {m.idleSeconds, m.headerSeconds, m.bodySeconds})
        if (seconds < 1 || seconds > 3600) throw std::runtime_error("limits: times are 1 to 3600 seconds");
      // The total must leave room for one address at its own limit: 50 per address with 40 in all
      // is refused.
      if (m.maxHeaderBytes < 1024 || m.connectionsPerAddress < 1 || m.maxConnections < m.connectionsPerAddress)
        throw std::runtime_error("limits: maxHeaderBytes, connectionsPerAddress or maxConnections out of range");
      m.maxKeyLength = l.value("maxKeyLength", m.maxKeyLength);
      m.maxValueBytes = l.value("maxValueBytes", m.maxValueBytes);
      m.maxKeysPerCall = l.value("maxKeysPerCall", m.maxKeysPerCall);
      m.maxKeysPerPlayer = l.value("maxKeysPerPlayer", m.maxKeysPerPlayer);
      m.maxTitleValueBytes = l.value("maxTitleValueBytes", m.maxTitleValueBytes);
      m.sessionSeconds = l.value("sessionSeconds", m.sessionSeconds);
      m.maxCurrencyChange = l.value("maxCurrencyChange", m.maxCurrencyChange);
      readRate(l, "loginsPerAddress", m.loginsPerAddress);
      readRate(l, "loginsPerIdentity", m.loginsPerIdentity);
      readRate(l, "callsPerPlayer", m.callsPerPlayer);
    }
    c.publicUrl = j.value("publicUrl", std::string());
    if (!c.publicUrl.empty() && !WebAddress::isOrigin(c.publicUrl))
      throw std::runtime_error("publicUrl must be http:// or https:// and a host, without a path");
    while (!c.publicUrl.empty() && c.publicUrl.back() == '/') c.publicUrl.pop_back();
    c.uniqueDisplayNames = j.value("uniqueDisplayNames", false);
  } catch (const json::exception& e) {
    // Wrong types and missing members surface as json exceptions; rethrown as std::runtime_error,
    // they reach the caller as the same type as the checks above.
    throw std::runtime_error(std::string("title configuration: ") + e.what());
  }
  // Checked last because titleData is read before limits; in its own section it would be measured
  // against the defaults. Sizes are bytes, so a character outside ASCII counts more than once.
  for (const auto& [key, value] : c.titleData)
    if (key.size() > c.limits.maxKeyLength || value.size() > c.limits.maxTitleValueBytes)
      throw std::runtime_error("titleData." + key + " exceeds the configured limits");
  return c;
}

TitleConfig TitleConfig::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read title configuration " + path);
  // An empty file gives empty text, which parse() rejects as not a JSON object.
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str());
}

}  // namespace backend
