/*
 * Builds the desktop Facebook settings in order of precedence: non-empty environment variables,
 * then the skin's values, then fallbacks derived from the backend's configuration.
 */
#include "backend/SkinFacebookConfig.h"

#include <cstdlib>

#include "backend/SkinBackendConfig.h"
#include "ui/GameSkinData.h"

namespace hearts {

DesktopFacebookSdk::Config skinFacebookConfig() {
  const GameData& skin = GameSkinData::currentGameData();
  const BackendConfig backend = skinBackendConfig();
  DesktopFacebookSdk::Config c;
  c.appId = skin.facebookID.empty() ? "0" : skin.facebookID;
  c.dialogUrl = skin.facebookDialogURL.empty() ? backend.baseUrl + "/dialog/oauth" : skin.facebookDialogURL;
  c.graphUrl = skin.facebookGraphURL.empty() ? backend.baseUrl : skin.facebookGraphURL;
  // The local stand-in shares the backend's certificate.
  c.caFile = backend.caFile;
  // The `*url` test makes a variable that is set but empty count as unset, so it cannot blank the
  // address chosen above.
  if (const char* url = std::getenv("HEARTS_FACEBOOK_DIALOG_URL"); url && *url) c.dialogUrl = url;
  if (const char* url = std::getenv("HEARTS_FACEBOOK_GRAPH_URL"); url && *url) c.graphUrl = url;
  return c;
}

}  // namespace hearts
