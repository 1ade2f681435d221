/*
 * Turns the JSON skin file into one in-memory record of skins and styles and answers look-ups on
 * it. Look-ups go through ensureLoaded, which on first use reads the file by way of loadFromFile
 * and loadFromText. The read helpers throw SkinError with the path of the value at fault, and
 * loadFromText turns that into a message and a false result. The stored record is replaced only
 * after the whole document has been read, so a fault midway leaves the earlier data in place.
 * Style pointers and references to a skin's data point into that record and must not be kept
 * across a later load or reset.
 */
#include "ui/GameSkinData.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Renderer.h"
#include "engine/RichText.h"
#include "ui/Game.h"
#include "ui/UIServices.h"

namespace hearts {

using nlohmann::json;

// The two default records live here so that currentGameData and currentUIData can return a
// reference even when the table has no skin. Styles are held through the base class, since one map
// carries all five kinds.
struct GameSkinData::Data {
  GameSkins skins;
  std::map<std::string, std::unique_ptr<UIStyle>> styles;
  GameData defaults;
  UIData uiDefaults;
};

// A function-local static is built on the first call, so use from another file's static
// initialiser does not depend on initialisation order.
GameSkinData::Data& GameSkinData::data() {
  static Data d;
  return d;
}

namespace {

// A fault in the file's content, with the path of the value at fault.
struct SkinError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

engine::Color readColor(const json& j, const std::string& where) {
  engine::Color c;
  if (!j.is_string() || !engine::parseColor(j.get<std::string>(), c))
    throw SkinError(where + " is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\")");
  return c;
}

// A missing key leaves `out` untouched, which is how the defaults in the record structs survive a
// partial file. A value that does not convert is a fault: a relayPort given as a string in the
// first skin reports "skins[0].gameData.relayPort has the wrong type".
template <class T>
void get(const json& obj, const char* key, T& out, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  try {
    out = it->get<T>();
  } catch (const json::exception&) {
    throw SkinError(where + "." + key + " has the wrong type");
  }
}

// Follows the rule of get: no key keeps the entry's default colour, while a key that is present
// must hold a readable colour.
void getColor(const json& obj, const char* key, engine::Color& out, const std::string& where) {
  auto it = obj.find(key);
  if (it != obj.end()) out = readColor(*it, where + "." + key);
}

// Compares with the name of each value from 0 to kAudioClipCount - 1, so the enum must stay
// contiguous from 0. The match is case-sensitive.
AudioClips readClip(const json& j, const std::string& where) {
  if (j.is_string()) {
    for (int i = 0; i < kAudioClipCount; ++i)
      if (j.get<std::string>() == toString(static_cast<AudioClips>(i))) return static_cast<AudioClips>(i);
  }
  throw SkinError(where + " is not the name of a sound effect");
}

// The whole block may be absent, leaving the unit ids empty. The path is extended before the
// fields are read, so a fault names for instance "androidAds.banner" and not just "banner".
void readAds(const json& obj, const char* key, AdUnits& ads, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  std::string w = where + "." + key;
  if (!it->is_object()) throw SkinError(w + " is not an object");
  get(*it, "banner", ads.banner, w);
  get(*it, "interstitial", ads.interstitial, w);
  get(*it, "exitInterstitial", ads.exitInterstitial, w);
  get(*it, "reward", ads.reward, w);
  get(*it, "native", ads.native, w);
}

GameData readGameData(const json& j, const std::string& w) {
  if (!j.is_object()) throw SkinError(w + " is not an object");
  GameData g;
  get(j, "gameVersion", g.gameVersion, w);
  // Starting from a valid word lets an absent key pass the check below. The comparison is exact,
  // so "offline" in lower case is rejected and not quietly read as Online.
  std::string mode = "Online";
  get(j, "gameMode", mode, w);
  if (mode != "Online" && mode != "Offline") throw SkinError(w + ".gameMode must be \"Online\" or \"Offline\"");
  g.gameMode = mode == "Offline" ? GameMode::Offline : GameMode::Online;
  get(j, "useLogs", g.useLogs, w);
  get(j, "usePlayfab", g.usePlayfab, w);
  get(j, "playfabID", g.playfabID, w);
  get(j, "backendURL", g.backendURL, w);
  get(j, "usePhoton", g.usePhoton, w);
  get(j, "photonID", g.photonID, w);
  get(j, "photonChatID", g.photonChatID, w);
  get(j, "relayHost", g.relayHost, w);
  get(j, "relayPort", g.relayPort, w);
  // Zero has to be accepted because it is the default when the key is absent; 65535 is the highest
  // port number.
  if (g.relayPort < 0 || g.relayPort > 65535) throw SkinError(w + ".relayPort is not a port number");
  get(j, "useFacebook", g.useFacebook, w);
  get(j, "facebookID", g.facebookID, w);
  get(j, "facebookDialogURL", g.facebookDialogURL, w);
  get(j, "facebookGraphURL", g.facebookGraphURL, w);
  get(j, "useIAP", g.useIAP, w);
  readAds(j, "androidAds", g.androidAds, w);
  readAds(j, "iosAds", g.iosAds, w);
  get(j, "useSecondVideoNetwork", g.useSecondVideoNetwork, w);
  get(j, "secondVideoNetworkAndroidAppID", g.secondVideoNetworkAndroidAppID, w);
  get(j, "secondVideoNetworkIosAppID", g.secondVideoNetworkIosAppID, w);
  get(j, "rewardAdCoins", g.rewardAdCoins, w);
  get(j, "useAnalytics", g.useAnalytics, w);
  get(j, "backgroundMusicClip", g.backgroundMusicClip, w);
  get(j, "guestAvatars", g.guestAvatars, w);
  get(j, "privacyPolicyURL", g.privacyPolicyURL, w);
  get(j, "androidDeveloperID", g.androidDeveloperID, w);
  get(j, "iosDeveloperID", g.iosDeveloperID, w);
  get(j, "moreGamesURL", g.moreGamesURL, w);
  // Same pattern as gameMode: an absent key means dev, and an unknown word is a fault.
  std::string link = "dev";
  get(j, "baseGoogleLink", link, w);
  if (link != "dev" && link != "developer") throw SkinError(w + ".baseGoogleLink must be \"dev\" or \"developer\"");
  g.baseGoogleLink = link == "developer" ? BaseGoogleLink::developer : BaseGoogleLink::dev;
  get(j, "iosAppID", g.iosAppID, w);
  get(j, "macAppID", g.macAppID, w);
  get(j, "appShareURL", g.appShareURL, w);
  get(j, "iosShareURL", g.iosShareURL, w);
  get(j, "macShareURL", g.macShareURL, w);
  get(j, "facebookPageURL", g.facebookPageURL, w);
  get(j, "gameTitle", g.gameTitle, w);
  get(j, "publisherName", g.publisherName, w);
  get(j, "bundleIdentifier", g.bundleIdentifier, w);
  get(j, "bundleVersion", g.bundleVersion, w);
  get(j, "bundleCode", g.bundleCode, w);
  get(j, "appIcon", g.appIcon, w);
  get(j, "didEncryptAdIDs", g.didEncryptAdIDs, w);
  return g;
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold for non-ASCII bytes.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// An empty string is not a number here, so findSkin never passes one to std::stoi, which would
// throw.
bool allDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A skin is chosen by its name or its position, so a name must say one skin and no position.
std::string readSkinName(const json& skin, const std::string& w, const std::vector<GameSkin>& before) {
  auto it = skin.find("name");
  // A skin may go unnamed. The empty name is skipped by findSkin, so such a skin can be chosen by
  // position only.
  if (it == skin.end()) return "";
  if (!it->is_string()) throw SkinError(w + ".name is not a string");
  std::string name = it->get<std::string>();
  if (name.empty() || name.find_first_not_of(" \t") == std::string::npos) throw SkinError(w + ".name is empty");
  if (allDigits(name)) throw SkinError(w + ".name \"" + name + "\" is a number, which would choose a skin by position");
  // Names are compared without case because findSkin looks them up that way: "Dark" after "dark"
  // would never be reached. Unnamed earlier skins cannot collide, since `name` is not blank at
  // this point.
  for (size_t i = 0; i < before.size(); ++i)
    if (lower(before[i].name) == lower(name))
      throw SkinError(w + ".name \"" + name + "\" is already the name of skins[" + std::to_string(i) + "]");
  return name;
}

UIData readUIData(const json& j, const std::string& w) {
  if (!j.is_object()) throw SkinError(w + " is not an object");
  UIData u;
  get(j, "buttonStyles", u.buttonStyles, w);
  return u;
}

std::shared_ptr<FlashClip> readClipAsset(const json& j, const std::string& w) {
  auto clip = std::make_shared<FlashClip>();
  if (!j.is_object()) throw SkinError(w + " is not an object");
  get(j, "framesPerSecond", clip->framesPerSecond, w);
  get(j, "sequences", clip->sequences, w);
  return clip;
}

// Builds the concrete style class that "type" names and returns it through the base pointer;
// findStyle later recovers the class with a dynamic_cast. A new kind of style needs a branch here,
// its word in the message at the end, and a look-up method of its own.
std::unique_ptr<UIStyle> readStyle(const std::string& name, const json& j) {
  std::string w = "styles." + name;
  if (!j.is_object()) throw SkinError(w + " is not an object");
  std::string type;
  get(j, "type", type, w);
  auto entries = j.find("styles");
  if (entries == j.end() || !entries->is_array()) throw SkinError(w + ".styles must be an array (one entry per skin)");
  std::unique_ptr<UIStyle> out;
  // Generic in both the style and the reader, so the five kinds share one loop. Clearing first
  // drops any entry the style was constructed with, which keeps entry i of the result equal to
  // entry i of the file. The path passed to the reader looks like "styles.Play.styles[1]".
  auto each = [&](auto& style, auto read) {
    style.styles.clear();
    for (size_t i = 0; i < entries->size(); ++i) {
      const json& e = (*entries)[i];
      std::string ew = w + ".styles[" + std::to_string(i) + "]";
      if (!e.is_object()) throw SkinError(ew + " is not an object");
      style.styles.push_back(read(e, ew));
    }
  };
  // Shared by the image and sprite branches, whose entries have the same type.
  auto readImage = [](const json& e, const std::string& ew) {
    UIImageStyleEntry s;
    get(e, "sprite", s.sprite, ew);
    getColor(e, "normalColor", s.normalColor, ew);
    get(e, "radius", s.radius, ew);
    return s;
  };
  if (type == "button") {
    auto s = std::make_unique<UIButtonStyle>();
    each(*s, [](const json& e, const std::string& ew) {
      UIButtonStyleEntry b;
      get(e, "sprite", b.sprite, ew);
      getColor(e, "normalColor", b.normalColor, ew);
      getColor(e, "disabledColor", b.disabledColor, ew);
      getColor(e, "pressedColor", b.pressedColor, ew);
      getColor(e, "textColor", b.textColor, ew);
      get(e, "buttonHeight", b.buttonHeight, ew);
      get(e, "verticalPivot", b.verticalPivot, ew);
      get(e, "radius", b.radius, ew);
      if (auto c = e.find("buttonTapAudioClip"); c != e.end())
        b.buttonTapAudioClip = readClip(*c, ew + ".buttonTapAudioClip");
      return b;
    });
    out = std::move(s);
  } else if (type == "image") {
    auto s = std::make_unique<UIImageStyle>();
    each(*s, readImage);
    out = std::move(s);
  } else if (type == "sprite") {
    auto s = std::make_unique<UISpriteRendererStyle>();
    each(*s, readImage);
    // A sprite style is left with at least one entry, a default one when the file's array is
    // empty. The other kinds may end up with none.
    if (s->styles.empty()) s->styles.emplace_back();
    out = std::move(s);
  } else if (type == "text") {
    auto s = std::make_unique<UITextStyle>();
    each(*s, [](const json& e, const std::string& ew) {
      UITextStyleEntry t;
      getColor(e, "normalColor", t.normalColor, ew);
      get(e, "uiFontAsset", t.uiFontAsset, ew);
      get(e, "fontSize", t.fontSize, ew);
      get(e, "fontStyle", t.fontStyle, ew);
      return t;
    });
    out = std::move(s);
  } else if (type == "flash") {
    auto s = std::make_unique<UIFlashStyle>();
    each(*s, [](const json& e, const std::string& ew) {
      UIFlashStyleEntry f;
      // Without a "clip" key the entry keeps the clip it was constructed with.
      if (auto c = e.find("clip"); c != e.end()) f.clip = readClipAsset(*c, ew + ".clip");
      return f;
    });
    out = std::move(s);
  } else {
    // A missing "type" leaves the string empty and ends here too.
    throw SkinError(w + ".type must be one of button, image, sprite, text, flash");
  }
  out->name = name;
  return out;
}

}  // namespace

// Parses in two stages: broken JSON is reported with the parser's own message, and faults in the
// content with the path a SkinError carries. Everything is gathered in local objects, then moved
// into the shared record at the end.
bool GameSkinData::loadFromText(const std::string& text, const std::string& origin, std::string& error) {
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    error = "skin file " + origin + " is not valid JSON: " + e.what();
    return false;
  }
  try {
    if (!doc.is_object()) throw SkinError("the top level is not an object");
    GameSkins skins;
    get(doc, "_skinIndex", skins._skinIndex, "");
    get(doc, "gameUIStates", skins.gameUIStates, "");
    get(doc, "gameWindowTypes", skins.gameWindowTypes, "");
    if (auto it = doc.find("skins"); it != doc.end()) {
      if (!it->is_array()) throw SkinError("skins must be an array");
      for (size_t i = 0; i < it->size(); ++i) {
        const json& s = (*it)[i];
        std::string w = "skins[" + std::to_string(i) + "]";
        if (!s.is_object()) throw SkinError(w + " is not an object");
        GameSkin skin;
        // The skins read so far are passed along so that a repeated name is caught at its second
        // use, with the position of the first in the message.
        skin.name = readSkinName(s, w, skins.skins);
        if (auto g = s.find("gameData"); g != s.end()) skin.gameData = readGameData(*g, w + ".gameData");
        if (auto u = s.find("uiData"); u != s.end()) skin.uiData = readUIData(*u, w + ".uiData");
        skins.skins.push_back(std::move(skin));
      }
    }
    if (skins.skins.empty()) {
      // No table: one skin per game data record, paired with the UI data at the same position.
      auto games = doc.find("gameDataAssets");
      auto uis = doc.find("uiDataAssets");
      // The game records decide how many skins there are. With three of them and two UI records,
      // the third skin keeps default UI data; surplus UI records are ignored. These skins have no
      // name, so they are chosen by position.
      if (games != doc.end() && games->is_array())
        for (size_t i = 0; i < games->size(); ++i) {
          GameSkin skin;
          skin.gameData = readGameData((*games)[i], "gameDataAssets[" + std::to_string(i) + "]");
          if (uis != doc.end() && uis->is_array() && i < uis->size())
            skin.uiData = readUIData((*uis)[i], "uiDataAssets[" + std::to_string(i) + "]");
          skins.skins.push_back(std::move(skin));
        }
    }
    std::map<std::string, std::unique_ptr<UIStyle>> styles;
    if (auto it = doc.find("styles"); it != doc.end()) {
      if (!it->is_object()) throw SkinError("styles must be an object");
      for (auto s = it->begin(); s != it->end(); ++s) styles[s.key()] = readStyle(s.key(), s.value());
    }
    Data& d = data();
    d.skins = std::move(skins);
    d.styles = std::move(styles);
    // Marks direct loads as well, so text given by a test or tool is not overwritten by
    // ensureLoaded reading the packaged file at the next look-up.
    loaded_ = true;
    error.clear();
    return true;
  } catch (const SkinError& e) {
    error = "skin file " + origin + ": " + e.what();
    return false;
  }
}

// Binary mode hands the bytes to the parser without newline translation. The path doubles as the
// origin named in error messages.
bool GameSkinData::loadFromFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the skin file " + path;
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return loadFromText(ss.str(), path, error);
}

// On failure the record becomes one default skin with no styles, so style look-ups return null.
// The loaded flag is set in that case too; otherwise every look-up would open the file and report
// the fault again. On success loadFromText has already set it.
void GameSkinData::ensureLoaded() {
  if (loaded_) return;
  std::string path = engine::Renderer::assetPath(kSkinPath);
  if (!loadFromFile(path, error_)) {
    UIServices::log(error_);
    std::fprintf(stderr, "hearts: %s; using the built-in defaults\n", error_.c_str());
    data() = Data{};
    data().skins.skins.emplace_back();
    loaded_ = true;
  }
}

const GameSkins& GameSkinData::gameSkin() {
  ensureLoaded();
  return data().skins;
}

// While useGameSkinCleaner is set, position 0 wins over both the file's index and a choice made
// with selectSkin.
int GameSkinData::currentSkinIndex() { return Game::useGameSkinCleaner ? 0 : gameSkin()._skinIndex; }

// An index outside the table is pulled to its nearest end: with three skins, -1 serves skin 0 and
// 7 serves skin 2. An empty table serves the defaults. currentUIData follows the same rule, so
// both describe the same skin.
const GameData& GameSkinData::currentGameData() {
  const GameSkins& s = gameSkin();
  if (s.skins.empty()) return data().defaults;
  // The clamp must come before the cast: -1 as a size_t is a huge number and would select the last
  // skin instead of the first.
  size_t i = static_cast<size_t>(std::max(0, currentSkinIndex()));
  return i < s.skins.size() ? s.skins[i].gameData : s.skins.back().gameData;
}

const UIData& GameSkinData::currentUIData() {
  const GameSkins& s = gameSkin();
  if (s.skins.empty()) return data().uiDefaults;
  size_t i = static_cast<size_t>(std::max(0, currentSkinIndex()));
  return i < s.skins.size() ? s.skins[i].uiData : s.skins.back().uiData;
}

// Text made only of digits is taken as a position, so "02" means skin 2; readSkinName refuses such
// names to keep the two readings apart.
int GameSkinData::findSkin(const std::string& nameOrIndex) {
  const std::vector<GameSkin>& skins = gameSkin().skins;
  if (allDigits(nameOrIndex)) {
    // Nine digits reach at most 999999999, which fits a 32-bit int; a longer number could make
    // std::stoi throw.
    if (nameOrIndex.size() > 9) return -1;
    int i = std::stoi(nameOrIndex);
    return i < static_cast<int>(skins.size()) ? i : -1;
  }
  for (size_t i = 0; i < skins.size(); ++i)
    if (!skins[i].name.empty() && lower(skins[i].name) == lower(nameOrIndex)) return static_cast<int>(i);
  return -1;
}

bool GameSkinData::selectSkin(const std::string& nameOrIndex, std::string& error) {
  int i = findSkin(nameOrIndex);
  if (i < 0) {
    const std::vector<GameSkin>& skins = gameSkin().skins;
    std::string there;
    for (size_t k = 0; k < skins.size(); ++k) {
      if (!there.empty()) there += ", ";
      // An unnamed skin is listed by its position alone, so a table may read "0, Dark (1)".
      there += skins[k].name.empty() ? std::to_string(k) : skins[k].name + " (" + std::to_string(k) + ")";
    }
    error = "no skin \"" + nameOrIndex + "\" in the skin file; its skins are " + (there.empty() ? "none" : there);
    return false;
  }
  data().skins._skinIndex = i;
  error.clear();
  return true;
}

namespace {
// Null means either that no style has this name or that the style is of another kind, so asking
// for a text style by a button style's name gives null.
template <class T>
const T* findStyle(const std::map<std::string, std::unique_ptr<UIStyle>>& styles, const std::string& name) {
  auto it = styles.find(name);
  return it == styles.end() ? nullptr : dynamic_cast<const T*>(it->second.get());
}
}  // namespace

// This and the four look-ups below must call ensureLoaded themselves, since data() alone does not
// trigger a load.
const UIButtonStyle* GameSkinData::buttonStyle(const std::string& n) {
  ensureLoaded();
  return findStyle<UIButtonStyle>(data().styles, n);
}
const UIImageStyle* GameSkinData::imageStyle(const std::string& n) {
  ensureLoaded();
  return findStyle<UIImageStyle>(data().styles, n);
}
const UISpriteRendererStyle* GameSkinData::spriteStyle(const std::string& n) {
  ensureLoaded();
  return findStyle<UISpriteRendererStyle>(data().styles, n);
}
const UITextStyle* GameSkinData::textStyle(const std::string& n) {
  ensureLoaded();
  return findStyle<UITextStyle>(data().styles, n);
}
const UIFlashStyle* GameSkinData::flashStyle(const std::string& n) {
  ensureLoaded();
  return findStyle<UIFlashStyle>(data().styles, n);
}

// Clearing the flag makes the next look-up read the file again; a choice made with selectSkin is
// lost with the table.
void GameSkinData::reset() {
  data() = Data{};
  loaded_ = false;
  error_.clear();
}

}  // namespace hearts
