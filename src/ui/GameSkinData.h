#pragma once
// The static access point to the skin file (assets/skins/skins.json): the skin table, the current
// skin's game and UI data, and the style assets by name. Read once per process.
//
// File format (JSON object):
//   "_skinIndex": int, "gameUIStates": [..], "gameWindowTypes": [..],
//   "skins": [ { "name": "...", "gameData": {GameData fields}, "uiData": { "buttonStyles": [style names] } } ],
//   "gameDataAssets": [..], "uiDataAssets": [..]   -- paired by position when "skins" is empty,
//   "styles": { name: { "type": "button"|"image"|"sprite"|"text"|"flash", "styles": [one per skin] } }
// Colours are "#RRGGBB" or "#RRGGBBAA"; audio clips are AudioClips names.
#include <map>
#include <memory>
#include <string>

#include "ui/GameData.h"
#include "ui/UIStyles.h"

namespace hearts {

class GameSkinData {
 public:
  static constexpr const char* kSkinPath = "skins/skins.json";

  // Loads on first use; a missing or broken file is reported once (see lastError) and the
  // built-in defaults serve, so the app still starts.
  static const GameSkins& gameSkin();
  static int currentSkinIndex();
  static const GameData& currentGameData();
  static const UIData& currentUIData();

  // Serves the skin `nameOrIndex` names (a skin's name in any case, or its position in the table) in
  // place of the file's "_skinIndex", so one file carries every build mode and a run or a test picks
  // one. Loads the file first if it was not loaded; a later load brings its own "_skinIndex" back.
  // False, naming the skins there are, when none matches; the current skin is then left as it was.
  static bool selectSkin(const std::string& nameOrIndex, std::string& error);
  // The position of the skin `nameOrIndex` names in the loaded table, or -1.
  static int findSkin(const std::string& nameOrIndex);

  static const UIButtonStyle* buttonStyle(const std::string& name);
  static const UIImageStyle* imageStyle(const std::string& name);
  static const UISpriteRendererStyle* spriteStyle(const std::string& name);
  static const UITextStyle* textStyle(const std::string& name);
  static const UIFlashStyle* flashStyle(const std::string& name);

  // Parses a skin file's text. False with a message naming `origin` and the place of the fault.
  static bool loadFromText(const std::string& json, const std::string& origin, std::string& error);
  static bool loadFromFile(const std::string& path, std::string& error);
  static const std::string& lastError() { return error_; }
  static void reset();

 private:
  static void ensureLoaded();
  struct Data;
  static Data& data();
  static inline std::string error_;
  static inline bool loaded_ = false;
};

}  // namespace hearts
