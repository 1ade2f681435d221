#pragma once
// The more-games reader of the Android store: the publisher's developer page, read as HTML by two
// patterns that pick out each app's cover picture and its details link.
#include <string>

#include "promo/MG_MoreGames.h"
#include "ui/GameData.h"

namespace hearts {

class MG_GooglePlayStore : public MG_MoreGames {
 public:
  static constexpr const char* BundleIDPattern = "<a class=\"title\" href=\"/store/apps/details?id=";
  static constexpr const char* ImageCoverPattern = "data-cover-small=\"";
  static constexpr const char* BaseGooglePlayStoreLink = "https://play.google.com/store/apps/details?id=";
  // A store page is larger than a catalogue file.
  static constexpr size_t kMaxPageBytes = 4 * 1024 * 1024;

  BaseGoogleLink LinkType = BaseGoogleLink::dev;
  // Where the developer page is read from; configuration, so a test serves its own page.
  std::string StoreHost = "https://play.google.com/";

  MG_GooglePlayStore() { MaxCatalogueBytes = kMaxPageBytes; }

  // The apps of one page, at most `limit`, added to `data` (exposed for the page tests).
  static void ParsePage(const std::string& html, int limit, int iconSize, MG_MoreGames& reader);

 protected:
  void Configure() override;
  void ReadSource() override;
};

}  // namespace hearts
