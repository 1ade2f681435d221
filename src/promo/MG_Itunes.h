#pragma once
// The more-games reader of the iOS store: its lookup service's JSON list of the publisher's apps.
#include <string>
#include <vector>

#include "promo/MG_MoreGames.h"

namespace hearts {

struct AppStoreItems {
  std::string trackViewUrl, bundleId, artworkUrl100, trackName;
};
struct AppStoreData {
  std::vector<AppStoreItems> results;
};

class MG_Itunes : public MG_MoreGames {
 public:
  std::string StoreHost = "https://itunes.apple.com/";

  // The records of a lookup answer; false with `problem` set when it is not one. A record with a
  // member of the wrong type is left out and named in `problem`, the others kept.
  static bool ParseAnswer(const std::string& text, AppStoreData& out, std::string& problem);

 protected:
  void Configure() override;
  void ReadSource() override;
};

}  // namespace hearts
