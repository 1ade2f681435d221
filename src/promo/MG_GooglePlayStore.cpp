/*
 * Reads a publisher's apps out of a store web page by plain text search. Configure() builds the
 * page address, ReadSource() downloads it and hands an acceptable page to ParsePage(), which
 * passes each id, icon and link to the reader's AddChecked().
 */
#include "promo/MG_GooglePlayStore.h"

#include <cstring>

#include "engine/WebRequests.h"
#include "ui/GameSkinData.h"
#include "ui/UIServices.h"

namespace hearts {

void MG_GooglePlayStore::Configure() {
  const GameData& g = GameSkinData::currentGameData();
  // An id that is already set wins over the one in the game data.
  if (DeveloperID.empty()) DeveloperID = g.androidDeveloperID;
  LinkType = g.baseGoogleLink;
  PLATFORM = "google";
  DeveloperUrl = StoreHost + (LinkType == BaseGoogleLink::developer ? "store/apps/developer" : "store/apps/dev") +
                 "?id=" + DeveloperID;
}

void MG_GooglePlayStore::ReadSource() {
  engine::WebRequests::instance().getText(DeveloperUrl, [this, life = lifeToken()](const engine::WebResponse& r) {
    if (life.expired()) return;
    bool ok = Acceptable(r);
    if (ok) {
      // Cleared only once a page is accepted, so a failed read leaves the catalogue as it was.
      data().ClearData();
      ParsePage(r.body, Limit, IconSize, *this);
      if (data().IconsPath.empty()) UIServices::log("more games: the page " + DeveloperUrl + " lists no apps");
    }
    FinishRead(ok);
  });
}

void MG_GooglePlayStore::ParsePage(const std::string& html, int limit, int iconSize, MG_MoreGames& reader) {
  const size_t coverLen = std::strlen(ImageCoverPattern), idLen = std::strlen(BundleIDPattern);
  size_t a = 0;
  for (int n = 0; n < limit; ++n) {
    // Each cover is sought after the previous app's link, and each link after its cover.
    size_t p = html.find(ImageCoverPattern, a + 5);
    if (p == std::string::npos) return;
    // A cover with no size suffix after it, or a link with no closing quote, ends the page.
    size_t w = html.find("=w", p + coverLen + 1);
    if (w == std::string::npos) return;
    std::string cover = html.substr(p + coverLen, w - (p + coverLen));
    std::string icon =
        (cover.find("http") == std::string::npos ? "http:" : "") + cover + "=w" + std::to_string(iconSize);
    a = html.find(BundleIDPattern, p);
    if (a == std::string::npos) return;
    size_t q = html.find('"', a + idLen + 1);
    if (q == std::string::npos) return;
    std::string id = html.substr(a + idLen, q - (a + idLen));
    // The limit counts the pairs read, whatever AddChecked() answers.
    reader.AddChecked(id, icon, BaseGooglePlayStoreLink + id);
  }
}

}  // namespace hearts
