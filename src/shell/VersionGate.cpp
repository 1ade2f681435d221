/*
 * Compares the app's own build number with the one in the PlayFab title settings and, when the
 * app's is smaller, raises a dialog whose update answer opens the store page. The gate keeps no
 * copy of the number: reading, setting and resetting go through the same title field, so whatever
 * writes that field changes the next answer.
 */
#include "shell/VersionGate.h"

#include "backend/PlayFabManager.h"
#include "engine/Platform.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"

namespace hearts {

// The login keeps the title's settings; the gate reads its number there, so one login feeds both.
int VersionGate::remoteVersion() { return PlayFabManager::instance().title.photonGameVersion; }

void VersionGate::reset() { PlayFabManager::instance().title.photonGameVersion = -1; }

bool VersionGate::CheckIfNewVersionAvailable() {
  // A negative number means none has arrived, and the gate lets the player through. With 12
  // published, build 11 gets the dialog and build 12 passes.
  if (remoteVersion() < 0) return false;
  bool older = GameSkinData::currentGameData().gameVersion < remoteVersion();
  if (older)
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::UPDATEGAME), Game::GetLocTxt(LKeys::UPDATE),
                    Game::GetLocTxt(LKeys::CANCEL), [](bool update, bool) {
                      if (update) OpenStore();
                    });
  return older;
}

std::string VersionGate::StoreDetailsUrl() {
  return "https://play.google.com/store/apps/details?id=" + GameSkinData::currentGameData().bundleIdentifier;
}

void VersionGate::OpenStore() { engine::Platform::openUrl(StoreDetailsUrl()); }

std::string VersionGate::VersionText() { return Game::GetLocTxt(LKeys::VERSION) + " " + HEARTS_VERSION; }

void VersionGate::SetRemoteVersion(const std::string& v) {
  PlayFabManager::instance().title.photonGameVersion = PlayFabManager::ParseCount(v);
}

}  // namespace hearts
