/*
 * Drives the backend's callback-based login and leaderboard calls to an end without a running app
 * loop. Each request is started first, then settle() polls the transfers until the callback has
 * set its flag or the time is up. The login leaves its results in PlayerProfile, from which
 * signInGuest() copies the outcome; the leaderboard and the game counts need that login to have
 * come first.
 */
#include "app/SignIn.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

#include "backend/BackendClient.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/WebRequests.h"
#include "shell/GuestName.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"

namespace hearts {

namespace {

// Runs the transfers until `done` holds and nothing is pending, or the time is up.
bool settle(const std::function<bool()>& done, double timeoutSeconds) {
  auto& web = engine::WebRequests::instance();
  const double until = engine::Time::realNow() + timeoutSeconds;
  // An answer alone does not end the wait: requests it set off must drain too. If the time runs
  // out while only those are left, done() still holds and the result is true.
  while ((!done() || web.pending() > 0) && engine::Time::realNow() < until) {
    web.poll();
    if (web.pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace

SignInOutcome signInGuest(const std::string& name, double timeoutSeconds) {
  SignInOutcome out;
  if (engine::Platform::reachability() == engine::Platform::Reachability::NotReachable) {
    out.error = "no network: nothing was sent";
    return out;
  }
  if (!name.empty()) {
    std::string cleaned = GuestName::Clean(name);
    // A refused name ends here, before anything is stored or sent; an empty one leaves the stored
    // name as it is.
    if (!GuestName::Acceptable(cleaned)) {
      out.error = "the name \"" + name + "\" keeps fewer than " + std::to_string(GuestName::kMinLength) +
                  " letters, digits or spaces";
      return out;
    }
    PlayerPreference::setPlayerName(cleaned);
  }
  PlayFabManager& backend = PlayFabManager::instance();
  bool finished = false;
  // Both listeners are in place before Login() so that neither event can be missed. A successful
  // login only records newlyCreated and leaves the wait to the setup event; a failed one sets
  // `finished` itself.
  auto login = PlayFabManager::onLoginEvent().subscribe(
      [&](bool success, LoginType, bool newlyCreated, const BackendError* error) {
        out.newlyCreated = newlyCreated;
        if (success) return;
        out.error = error ? error->name + " (" + std::to_string(error->code) + "): " + error->message : "login failed";
        finished = true;
      });
  auto setup = PlayFabManager::onPlayfabSetupCompleteEvent().subscribe([&](bool success) {
    out.ok = success;
    if (!success && out.error.empty()) out.error = "the login's data could not be applied";
    finished = true;
  });
  backend.Login(LoginType::Guest);
  // The login's own writes (name, avatar, XP) finish too, so that a later run sees them.
  if (!settle([&] { return finished; }, timeoutSeconds))
    out.error = "no answer from " + backend.client().config().baseUrl + " within " +
                std::to_string(static_cast<int>(timeoutSeconds)) + " s";
  if (!out.error.empty()) out.ok = false;
  out.playFabId = PlayerProfile::playFabID;
  out.displayName = PlayerProfile::playerName();
  out.coins = PlayerProfile::totalCoins();
  out.xp = PlayerProfile::playerXP();
  out.requests = backend.requestsSent();
  return out;
}

std::string signInLine(const SignInOutcome& o) {
  // nlohmann::json sorts object keys, so the line reads coins, displayName, newlyCreated,
  // playFabId, xp whatever the order here.
  nlohmann::json line{{"playFabId", o.playFabId},
                      {"newlyCreated", o.newlyCreated},
                      {"displayName", o.displayName},
                      {"coins", o.coins},
                      {"xp", o.xp}};
  return line.dump();
}

std::string leaderboardLine(const std::string& statistic, int maxResults, double timeoutSeconds, std::string& error) {
  // Empty until the callback runs, then its success flag, which tells "no answer yet" from a
  // refusal.
  std::optional<bool> answered;
  nlohmann::json rows = nlohmann::json::array();
  PlayFabManager& backend = PlayFabManager::instance();
  if (!backend.loggedInToCurrentSession) {
    error = "not signed in";
    return "";
  }
  backend.GetTopPlayersLeaderboard(statistic, maxResults, [&](bool ok, const std::vector<LeaderboardEntry>& entries) {
    answered = ok;
    for (const LeaderboardEntry& e : entries)
      rows.push_back({{"playFabId", e.playFabId},
                      {"position", e.position},
                      {"statValue", e.statValue},
                      {"displayName", e.displayName},
                      {"avatarUrl", e.avatarUrl}});
  });
  // settle() must come first: *answered may be read only once it holds a value.
  if (!settle([&] { return answered.has_value(); }, timeoutSeconds) || !*answered) {
    error = "the leaderboard " + statistic + " could not be read";
    return "";
  }
  return nlohmann::json{{"leaderboard", statistic}, {"rows", rows}}.dump();
}

void loadGameCounts() {
  PlayFabManager& backend = PlayFabManager::instance();
  // The account's counts replace the profile's; they are not added to them.
  PlayerProfile::setGamesPlayed(backend.GetLocalPlayerCount(Game::PLAYERDATA_GAMESPLAYEDCOUNT));
  PlayerProfile::setGamesWon(backend.GetLocalPlayerCount(Game::PLAYERDATA_GAMESWONCOUNT));
}

void signInBeforeAutoplay(const std::string& name) {
  if (GameSkinData::currentGameData().gameMode != GameMode::Online) return;
  SignInOutcome o = signInGuest(name, 30);
  if (!o.ok) {
    std::fprintf(stderr, "hearts: autoplay plays on the local profile: sign-in failed: %s\n", o.error.c_str());
    return;
  }
  // Reached only after a successful login, so a failed one leaves the local counts in place.
  loadGameCounts();
}

}  // namespace hearts
