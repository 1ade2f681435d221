#pragma once
// The more-games reader of the publisher's own server: one JSON file listing the apps, with icons
// given as full addresses or as paths beside the file.
#include <string>
#include <vector>

#include "promo/MG_MoreGames.h"

namespace hearts {

struct MG_ServerGame {
  std::string bundleid, icon, path, name;
};
struct GameList {
  std::vector<MG_ServerGame> games;
};

class MG_OwnServer : public MG_MoreGames {
 public:
  // As MG_Itunes::ParseAnswer, for the file's {"games": [...]}.
  static bool ParseList(const std::string& text, GameList& out, std::string& problem);
  // An icon path resolved against the folder of the list's address.
  static std::string IconAddress(const std::string& listUrl, const std::string& icon);

 protected:
  void Configure() override;
  void ReadSource() override;
};

}  // namespace hearts
