#include "app/SignIn.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "backend/BackendClient.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/WebRequests.h"
#include "shell/GuestName.h"

namespace hearts {

SignInOutcome signInGuest(const std::string& name, double timeoutSeconds) {
  SignInOutcome out;
  if (engine::Platform::reachability() == engine::Platform::Reachability::NotReachable) {
    out.error = "no network: nothing was sent";
    return out;
  }
  if (!name.empty()) {
    std::string cleaned = GuestName::Clean(name);
    if (!GuestName::Acceptable(cleaned)) {
      out.error = "the name \"" + name + "\" keeps fewer than " + std::to_string(GuestName::kMinLength) +
                  " letters, digits or spaces";
      return out;
    }
    PlayerPreference::setPlayerName(cleaned);
  }
  PlayFabManager& backend = PlayFabManager::instance();
  bool finished = false;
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
  auto& web = engine::WebRequests::instance();
  const double until = engine::Time::realNow() + timeoutSeconds;
  // The login's own writes (name, avatar, XP) finish too, so that a later run sees them.
  while ((!finished || web.pending() > 0) && engine::Time::realNow() < until) {
    web.poll();
    if (web.pending() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (!finished)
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
  nlohmann::json line{{"playFabId", o.playFabId},
                      {"newlyCreated", o.newlyCreated},
                      {"displayName", o.displayName},
                      {"coins", o.coins},
                      {"xp", o.xp}};
  return line.dump();
}

}  // namespace hearts
