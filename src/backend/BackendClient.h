#pragma once
// The game's client of the player backend: one HTTP request per call through the engine's web
// requests, the answer delivered once, on the main thread, inside WebRequests::poll().
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/BackendConfig.h"
#include "backend/BackendResult.h"

namespace engine {
class WebRequests;
}

namespace hearts {

class BackendClient {
 public:
  using Callback = std::function<void(const BackendResult&)>;

  explicit BackendClient(BackendConfig config);
  BackendClient(BackendConfig config, engine::WebRequests& requests);
  // Pending calls are dropped without calling back.
  ~BackendClient();
  BackendClient(const BackendClient&) = delete;
  BackendClient& operator=(const BackendClient&) = delete;

  const BackendConfig& config() const { return config_; }
  // Set by a successful login; sent as X-Authorization with every later call.
  const std::string& sessionTicket() const;
  const std::string& playFabId() const;
  void clearSession();

  // Any call of the wire format; the typed calls below build their bodies and come here.
  int call(const std::string& name, nlohmann::json body, Callback done);

  // The payload request the game sends with both logins.
  static nlohmann::json loginPayloadRequest();
  static nlohmann::json displayNameAndAvatar();

  int loginWithCustomId(const std::string& customId, bool createAccount, nlohmann::json infoRequest, Callback done);
  int loginWithFacebook(const std::string& accessToken, bool createAccount, nlohmann::json infoRequest, Callback done);
  int linkFacebookAccount(const std::string& accessToken, Callback done);
  int updateUserTitleDisplayName(const std::string& displayName, Callback done);
  int updateAvatarUrl(const std::string& imageUrl, Callback done);
  int updateUserData(const std::map<std::string, std::string>& data, bool isPublic, Callback done);
  // An empty playFabId reads the signed-in player's own data.
  int getUserData(const std::string& playFabId, const std::vector<std::string>& keys, Callback done);
  int getAccountInfo(const std::string& playFabId, Callback done);
  int updatePlayerStatistic(const std::string& name, int value, Callback done);
  int getLeaderboard(const std::string& statistic, int maxResults, int startPosition, Callback done);
  int getLeaderboardAroundPlayer(const std::string& statistic, int maxResults, Callback done);
  int getFriendsList(bool includeFacebookFriends, Callback done);
  int getTitleNews(int count, Callback done);
  int addUserVirtualCurrency(const std::string& currency, int amount, Callback done);
  int subtractUserVirtualCurrency(const std::string& currency, int amount, Callback done);

 private:
  struct Shared;
  BackendConfig config_;
  engine::WebRequests& requests_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace hearts
