#include "shell/WheelSettings.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Renderer.h"
#include "ui/GameSkinData.h"
#include "ui/UIServices.h"

namespace hearts {

using nlohmann::json;

WheelSettings WheelSettings::Defaults() {
  WheelSettings w;
  // The draw never reaches the sum of the weights, so the last sector wins on one value fewer than its weight:
  // it needs at least 2 to be won at all.
  w.sectors = {{100, 30}, {250, 20}, {50, 40}, {500, 8}, {150, 30}, {1000, 3}, {200, 25}, {2000, 2}};
  w.timerHours = 4;
  w.timerSeconds = 0;
  return w;
}

bool WheelSettings::Parse(const std::string& text, WheelSettings& out, std::string& error) {
  try {
    json j = json::parse(text);
    if (!j.is_object()) throw std::runtime_error("dailyWheel is not an object");
    WheelSettings w = Defaults();
    w.turnCost = j.value("turnCost", w.turnCost);
    w.paidTurnEnabled = j.value("paidTurnEnabled", w.paidTurnEnabled);
    w.freeTurnEnabled = j.value("freeTurnEnabled", w.freeTurnEnabled);
    w.timerHours = j.value("timerHours", w.timerHours);
    w.timerMinutes = j.value("timerMinutes", w.timerMinutes);
    w.timerSeconds = j.value("timerSeconds", w.timerSeconds);
    if (j.contains("sectors")) {
      w.sectors.clear();
      for (const json& s : j.at("sectors")) {
        Sector sec{s.at("reward").get<int>(), s.at("weight").get<int>()};
        if (sec.weight < 0 || sec.reward < 0)
          throw std::runtime_error("a sector's reward and weight must not be negative");
        w.sectors.push_back(sec);
      }
    }
    if (w.sectors.empty()) throw std::runtime_error("dailyWheel needs at least one sector");
    if (w.turnCost < 0) throw std::runtime_error("turnCost must not be negative");
    // The countdown shows hours, minutes and seconds only, so the timer must stay under a day.
    long total = w.timerHours * 3600L + w.timerMinutes * 60L + w.timerSeconds;
    if (total < 0 || total >= 24 * 3600L) throw std::runtime_error("the free-spin timer must be under 24 hours");
    out = w;
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

WheelSettings WheelSettings::FromSkin() {
  std::ifstream in(engine::Renderer::assetPath(GameSkinData::kSkinPath));
  if (!in) return Defaults();
  std::stringstream ss;
  ss << in.rdbuf();
  try {
    json j = json::parse(ss.str());
    // The skin the game data came from: the one chosen for this run, else the file's, past the end the last.
    const json& table = j.at("skins");
    if (table.empty()) return Defaults();
    size_t index = std::min(static_cast<size_t>(std::max(0, GameSkinData::currentSkinIndex())), table.size() - 1);
    const json& skin = table.at(index).at("gameData");
    if (!skin.contains("dailyWheel")) return Defaults();
    WheelSettings w;
    std::string error;
    if (Parse(skin.at("dailyWheel").dump(), w, error)) return w;
    UIServices::log("dailyWheel: " + error);
  } catch (const std::exception& e) {
    UIServices::log(std::string("dailyWheel: ") + e.what());
  }
  return Defaults();
}

}  // namespace hearts
