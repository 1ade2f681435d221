/*
 * Downloads the JSON list at DeveloperUrl and feeds its games into the shared catalogue.
 * ReadSource() drives it: the base class checks the answer, ParseList() turns the text into plain
 * records, and each record goes through AddChecked() with its icon address resolved. Both success
 * and failure then reach FinishRead(), which frees the reader for its next read.
 */
#include "promo/MG_OwnServer.h"

#include <nlohmann/json.hpp>

#include "engine/WebRequests.h"
#include "ui/UIServices.h"

namespace hearts {

// DeveloperID holds the list's whole address for this source, so it must be set before the reader
// is enabled.
void MG_OwnServer::Configure() {
  PLATFORM = "host";
  DeveloperUrl = DeveloperID;
}

// A list ending in /apps/list.json with icon a.png gives /apps/a.png on the same host. An icon
// with "http" anywhere in it is returned unchanged, and a list address without a slash serves
// whole as the folder.
std::string MG_OwnServer::IconAddress(const std::string& listUrl, const std::string& icon) {
  if (icon.find("http") != std::string::npos) return icon;
  size_t slash = listUrl.rfind('/');
  std::string base = slash == std::string::npos ? listUrl : listUrl.substr(0, slash);
  return base + "/" + icon;
}

bool MG_OwnServer::ParseList(const std::string& text, GameList& out, std::string& problem) {
  // The false turns exceptions off: bad JSON comes back as a discarded value.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    problem = "it is not JSON";
    return false;
  }
  if (!j.is_object() || !j.contains("games") || !j["games"].is_array()) {
    problem = "it has no \"games\" list";
    return false;
  }
  const auto& games = j["games"];
  // A bad entry costs only itself. For the entries {"bundleid": 5} and "x", problem becomes
  // "games[0].bundleid is not a text; games[1] is not an object; " and the result is still true,
  // with no games added.
  for (size_t i = 0; i < games.size(); ++i) {
    const auto& g = games[i];
    std::string at = "games[" + std::to_string(i) + "]";
    if (!g.is_object()) {
      problem += at + " is not an object; ";
      continue;
    }
    MG_ServerGame game;
    bool good = true;
    // A missing or null field stays empty and the game is kept. A wrong type rejects the game, but
    // the remaining fields are still checked so that one log names them all.
    auto text = [&](const char* name, std::string& to) {
      if (!g.contains(name) || g[name].is_null()) return;
      if (!g[name].is_string()) {
        problem += at + "." + name + " is not a text; ";
        good = false;
        return;
      }
      to = g[name].get<std::string>();
    };
    text("bundleid", game.bundleid);
    text("icon", game.icon);
    text("path", game.path);
    text("name", game.name);
    if (good) out.games.push_back(std::move(game));
  }
  return true;
}

void MG_OwnServer::ReadSource() {
  engine::WebRequests::instance().getText(DeveloperUrl, [this, life = lifeToken()](const engine::WebResponse& r) {
    if (life.expired()) return;
    GameList list;
    std::string problem;
    bool ok = Acceptable(r);
    if (ok && !ParseList(r.body, list, problem)) {
      UIServices::log("more games: the list " + DeveloperUrl + " is not read: " + problem);
      ok = false;
    } else if (ok && !problem.empty()) {
      UIServices::log("more games: the list " + DeveloperUrl + " has games left out: " + problem);
    }
    // After a failure the list is empty and nothing is added. A name is stored only for an
    // accepted id, and an empty one does not overwrite a name already held.
    for (const MG_ServerGame& g : list.games)
      if (AddChecked(g.bundleid, IconAddress(DeveloperUrl, g.icon), g.path) && !g.name.empty())
        data().GameName[g.bundleid] = g.name;
    FinishRead(ok);
  });
}

}  // namespace hearts
