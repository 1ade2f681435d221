#pragma once
// The app's settings record of one skin: service ids and endpoints, advert units, store and share
// links, guest avatars, rewards and the build's game mode. Authored in assets/skins/skins.json.
#include <string>
#include <vector>

namespace hearts {

enum class GameMode : int { Online = 0, Offline = 1 };
enum class BaseGoogleLink : int { dev = 0, developer = 1 };

struct AdUnits {
  std::string banner, interstitial, exitInterstitial, reward, native;
};

struct GameData {
  int gameVersion = 1;
  GameMode gameMode = GameMode::Online;
  bool useLogs = false;
  bool usePlayfab = true;
  std::string playfabID;   // the backend's title id
  std::string backendURL;  // where the backend client sends its requests
  bool usePhoton = true;
  std::string photonID;
  std::string photonChatID;
  std::string relayHost;  // the realtime relay
  int relayPort = 0;
  bool useFacebook = false;
  std::string facebookID;
  std::string facebookDialogURL;  // the Facebook login dialog the browser opens
  std::string facebookGraphURL;   // the base of the Graph requests
  bool useIAP = false;
  AdUnits androidAds, iosAds;
  bool useSecondVideoNetwork = false;
  std::string secondVideoNetworkAndroidAppID, secondVideoNetworkIosAppID;
  int rewardAdCoins = 100;
  bool useAnalytics = false;
  std::string backgroundMusicClip;  // packaged sound, e.g. "Music/Background"
  std::vector<std::string> guestAvatars;
  std::string privacyPolicyURL;
  std::string androidDeveloperID;
  BaseGoogleLink baseGoogleLink = BaseGoogleLink::dev;
  std::string iosDeveloperID;  // the publisher's id at the iOS store's lookup service
  std::string moreGamesURL;    // the publisher's own more-games list; empty: the Android store page
  std::string iosAppID, macAppID;
  std::string appShareURL, iosShareURL, macShareURL;
  std::string facebookPageURL;
  std::string gameTitle;
  std::string publisherName;
  std::string bundleIdentifier;
  std::string bundleVersion;
  int bundleCode = 1;
  std::string appIcon;
  bool didEncryptAdIDs = false;
};

struct UIData {
  std::vector<std::string> buttonStyles;  // names of the skin's button styles
};

struct GameSkin {
  std::string name;  // what --skin and HEARTS_SKIN choose it by; may be empty
  GameData gameData;
  UIData uiData;
};

struct GameSkins {
  std::vector<std::string> gameUIStates;     // for authoring tools only
  std::vector<std::string> gameWindowTypes;  // for authoring tools only
  std::vector<GameSkin> skins;
  int _skinIndex = 0;
};

}  // namespace hearts
