#include "backend/SkinBackendConfig.h"

#include "ui/GameSkinData.h"

namespace hearts {

BackendConfig skinBackendConfig() {
  const GameData& skin = GameSkinData::currentGameData();
  BackendConfig c;
  // A skin without the values keeps the local service's defaults rather than calling nowhere.
  if (!skin.backendURL.empty()) c.baseUrl = skin.backendURL;
  if (!skin.playfabID.empty()) c.titleId = skin.playfabID;
  return c.withEnvironment();
}

}  // namespace hearts
