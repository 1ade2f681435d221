/*
 * Asks a lookup service for a publisher's apps and adds its records to the catalogue. Configure()
 * puts the developer id and the limit into the query, ReadSource() sends it, and ParseAnswer()
 * turns the JSON into records that go through AddChecked(). Failed reads reach FinishRead() as
 * well, unless the component was destroyed meanwhile.
 */
#include "promo/MG_Itunes.h"

#include <nlohmann/json.hpp>

#include "engine/WebRequests.h"
#include "ui/GameSkinData.h"
#include "ui/UIServices.h"

namespace hearts {

void MG_Itunes::Configure() {
  if (DeveloperID.empty()) DeveloperID = GameSkinData::currentGameData().iosDeveloperID;
  PLATFORM = "ios";
  DeveloperUrl = StoreHost + "lookup?id=" + DeveloperID + "&entity=software&limit=" + std::to_string(Limit);
}

bool MG_Itunes::ParseAnswer(const std::string& text, AppStoreData& out, std::string& problem) {
  // The last argument turns exceptions off: malformed text comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    problem = "it is not JSON";
    return false;
  }
  if (!j.is_object() || !j.contains("results") || !j["results"].is_array()) {
    problem = "it has no \"results\" list";
    return false;
  }
  const auto& results = j["results"];
  for (size_t i = 0; i < results.size(); ++i) {
    const auto& r = results[i];
    if (!r.is_object()) {
      problem += "results[" + std::to_string(i) + "] is not an object; ";
      continue;
    }
    AppStoreItems item;
    bool good = true;
    // A missing or null member leaves its text empty and the record stays; only a wrong type drops
    // the record.
    auto text = [&](const char* name, std::string& to) {
      if (!r.contains(name) || r[name].is_null()) return;
      if (!r[name].is_string()) {
        problem += "results[" + std::to_string(i) + "]." + name + " is not a text; ";
        good = false;
        return;
      }
      to = r[name].get<std::string>();
    };
    text("trackViewUrl", item.trackViewUrl);
    text("bundleId", item.bundleId);
    text("artworkUrl100", item.artworkUrl100);
    text("trackName", item.trackName);
    if (good) out.results.push_back(std::move(item));
  }
  return true;
}

void MG_Itunes::ReadSource() {
  engine::WebRequests::instance().getText(DeveloperUrl, [this, life = lifeToken()](const engine::WebResponse& r) {
    if (life.expired()) return;
    AppStoreData answer;
    std::string problem;
    bool ok = Acceptable(r);
    // ParseAnswer() can succeed and still fill `problem`, which then names the records left out;
    // that is logged without failing the read.
    if (ok && !ParseAnswer(r.body, answer, problem)) {
      UIServices::log("more games: the lookup answer of " + DeveloperUrl + " is not read: " + problem);
      ok = false;
    } else if (ok && !problem.empty()) {
      UIServices::log("more games: the lookup answer of " + DeveloperUrl + " has records left out: " + problem);
    }
    int added = 0;
    // After a failure the results are empty, so the loop adds nothing.
    for (const AppStoreItems& item : answer.results) {
      if (item.bundleId.empty() || added >= Limit) continue;
      std::string icon = item.artworkUrl100;
      const std::string small = "100x100bb";
      // With an IconSize of 128, "100x100bb" in the address becomes "128x128bb"; an address
      // without that part is used unchanged.
      if (size_t at = icon.find(small); at != std::string::npos)
        icon.replace(at, small.size(), std::to_string(IconSize) + "x" + std::to_string(IconSize) + "bb");
      // Names are stored and the limit counted only for accepted apps, so a refused record takes
      // no place.
      if (AddChecked(item.bundleId, icon, item.trackViewUrl)) {
        if (!item.trackName.empty()) data().GameName[item.bundleId] = item.trackName;
        ++added;
      }
    }
    FinishRead(ok);
  });
}

}  // namespace hearts
