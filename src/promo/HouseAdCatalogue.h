#pragma once
// The list of house adverts the desktop networks serve, read from a JSON catalogue that may come
// from anywhere the title data points, so everything in it is checked before use.
//
//   { "units": { "<unit id>": { "format": "banner" | "interstitial" | "rewarded",
//                               "pictures": ["file.png", ...],   one, or the clip's frames
//                               "seconds": 15 },                 the clip's length (rewarded only)
//                ... },
//     "games": { "<game id>": { "video": "<unit id>", "rewardedVideo": "<unit id>" } } }
//
// Pictures are addresses relative to the catalogue's own, or http(s) addresses.
#include <map>
#include <string>
#include <vector>

#include "promo/AdNetwork.h"

namespace hearts {

struct HouseAdCreative {
  AdFormat format = AdFormat::Banner;
  std::vector<std::string> pictures;
  double seconds = 0;
};

struct HouseAdCatalogue {
  static constexpr size_t kMaxUnits = 64;
  static constexpr size_t kMaxFrames = 12;
  static constexpr double kMaxClipSeconds = 60;

  std::map<std::string, HouseAdCreative> units;
  std::map<std::string, std::map<std::string, std::string>> games;

  // False with the first fault in `error`; `out` is then left empty.
  static bool parse(const std::string& text, HouseAdCatalogue& out, std::string& error);
  // A picture's address: relative ones resolve beside the catalogue.
  static std::string resolve(const std::string& catalogueURL, const std::string& picture);
};

}  // namespace hearts
