/*
 * Turns the catalogue's JSON text into checked units and game placements, and resolves picture
 * addresses against the catalogue's own. Parsing fills a local catalogue and hands it over only
 * once everything has passed, so the caller gets a complete one or an empty one. Units are read
 * before games, because a placement may only name a unit already accepted.
 */
#include "promo/HouseAdCatalogue.h"

#include <nlohmann/json.hpp>

namespace hearts {

namespace {

using json = nlohmann::json;

// The match is case-sensitive: "HTTP:" in capitals does not count, and as a picture it is then
// refused for its colon.
bool isWebAddress(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

// A relative picture stays beside the catalogue: no way up, no scheme, no absolute path.
bool isSafePicture(const std::string& s) {
  if (s.empty() || s.size() > 512) return false;
  if (isWebAddress(s)) return true;
  if (s[0] == '/' || s.find("..") != std::string::npos || s.find(':') != std::string::npos) return false;
  // Unsigned, so that bytes of UTF-8 names above 0x7F do not turn negative and fall under 0x21,
  // the bound that refuses spaces and control characters. Refusing '%' keeps out escapes such as
  // "%2e%2e", which the search for ".." does not see.
  for (unsigned char c : s)
    if (c < 0x21 || c == '\\' || c == '?' || c == '#' || c == '%') return false;
  return true;
}

bool readCreative(const json& j, const std::string& id, HouseAdCreative& c, std::string& error) {
  auto fail = [&](const std::string& why) {
    error = "advert catalogue: unit \"" + id + "\" " + why;
    return false;
  };
  if (!j.is_object()) return fail("is not an object");
  std::string format = j.value("format", std::string());
  if (format == "banner")
    c.format = AdFormat::Banner;
  else if (format == "interstitial")
    c.format = AdFormat::Interstitial;
  else if (format == "rewarded")
    c.format = AdFormat::RewardedVideo;
  else
    return fail("has no known format");
  auto pics = j.find("pictures");
  if (pics == j.end() || !pics->is_array() || pics->empty() || pics->size() > HouseAdCatalogue::kMaxFrames)
    return fail("needs 1 to " + std::to_string(HouseAdCatalogue::kMaxFrames) + " pictures");
  for (const json& p : *pics) {
    if (!p.is_string() || !isSafePicture(p.get<std::string>()))
      return fail("has a picture address that is not allowed");
    c.pictures.push_back(p.get<std::string>());
  }
  // Only a rewarded clip needs a length; for the other formats "seconds" is ignored and stays 0.
  if (c.format == AdFormat::RewardedVideo) {
    auto s = j.find("seconds");
    if (s == j.end() || !s->is_number()) return fail("needs the clip's seconds");
    c.seconds = s->get<double>();
    // A length of 60 passes, while 0 and 60.5 do not. Written as a negation, the test also refuses
    // a NaN.
    if (!(c.seconds > 0 && c.seconds <= HouseAdCatalogue::kMaxClipSeconds))
      return fail("has a clip length out of range");
  }
  return true;
}

}  // namespace

bool HouseAdCatalogue::parse(const std::string& text, HouseAdCatalogue& out, std::string& error) {
  out = {};
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "advert catalogue is not a JSON object";
    return false;
  }
  HouseAdCatalogue c;
  auto units = j.find("units");
  if (units == j.end() || !units->is_object() || units->size() > kMaxUnits) {
    error = "advert catalogue needs \"units\" (at most " + std::to_string(kMaxUnits) + ")";
    return false;
  }
  for (const auto& [id, unit] : units->items()) {
    HouseAdCreative creative;
    if (!readCreative(unit, id, creative, error)) return false;
    c.units[id] = std::move(creative);
  }
  // "games" may be left out, but if present it must be an object, so null is refused too.
  if (auto games = j.find("games"); games != j.end()) {
    if (!games->is_object()) {
      error = "advert catalogue: \"games\" is not an object";
      return false;
    }
    for (const auto& [game, placements] : games->items()) {
      if (!placements.is_object()) {
        error = "advert catalogue: game \"" + game + "\" is not an object";
        return false;
      }
      for (const auto& [placement, unit] : placements.items()) {
        // One unknown unit refuses the whole catalogue, which lets users of games look its units
        // up without a further check.
        if (!unit.is_string() || !c.units.count(unit.get<std::string>())) {
          error = "advert catalogue: game \"" + game + "\" names an unknown unit for \"" + placement + "\"";
          return false;
        }
        c.games[game][placement] = unit.get<std::string>();
      }
    }
  }
  out = std::move(c);
  return true;
}

std::string HouseAdCatalogue::resolve(const std::string& catalogueURL, const std::string& picture) {
  if (isWebAddress(picture)) return picture;
  // Keeps everything up to the last slash: "ads/list.json" with "a.png" gives "ads/a.png". A
  // catalogue address without a slash leaves the picture as it is.
  size_t slash = catalogueURL.rfind('/');
  return (slash == std::string::npos ? std::string() : catalogueURL.substr(0, slash + 1)) + picture;
}

}  // namespace hearts
