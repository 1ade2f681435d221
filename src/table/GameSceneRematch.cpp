// The table's side of a rematch at a private table: the play-again that asks the friends, the
// question a friend's request puts to the local player, and the start of the agreed game.
#include "backend/PlayerProfile.h"
#include "table/GameScene.h"
#include "table/Player.h"
#include "table/TableEvents.h"
#include "table/TableObserver.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"

namespace hearts {

namespace {

// A friend's question that comes while this device still plays out the last trick waits this long
// between looks at its results.
constexpr double kChallengeRetry = 0.5;

// A name from another device, shown inside rich text: a '<' in it must not open a tag of its own.
std::string shownName(std::string name) {
  for (size_t at = name.find('<'); at != std::string::npos; at = name.find('<', at))
    name.replace(at, 1, "\xE2\x80\xB9");  // U+2039, which looks the same and means nothing to the markup
  return name;
}

}  // namespace

void GameScene::requestRematch() {
  if (!isGameOver() || !mPhotonMgr) return;
  if (PlayerProfile::totalCoins() < GameConsts::PLAYER_BET_AMOUNT) {
    // Without a HUD to offer a video there is nowhere to ask: back to the menu.
    if (TableEvents::onNoCoins().count() > 0)
      TableEvents::onNoCoins().raise();
    else
      quitToMenu();
    return;
  }
  showGamePlayScreen();
  mPhotonMgr->onRematch(PlayerProfile::playerName());
}

void GameScene::showGamePlayScreen() { TableEvents::onGameplay().raise(); }

void GameScene::showFriendsChallenge(int fromPlayerID, const std::string& fromName) {
  if (mMatch->round() > 0 && !mMatch->isGameOver()) {
    invoke("friendsChallenge", kChallengeRetry,
           [this, fromPlayerID, fromName] { showFriendsChallenge(fromPlayerID, fromName); });
    return;
  }
  isShowingRmatchDlg = true;
  if (observer) observer->onRematch("question", fromPlayerID, fromName);
  DialogBox::Show(Game::GetLocTxt(LKeys::REMATCH), shownName(fromName) + " " + Game::GetLocTxt(LKeys::PLAYAGAINMSG),
                  Game::GetLocTxt(LKeys::YES), Game::GetLocTxt(LKeys::NO), [this, fromPlayerID](bool yes, bool) {
                    isShowingRmatchDlg = false;
                    if (!yes) {
                      mPhotonMgr->declineRematchReq(PlayerProfile::playerName(), mPlayers[0]->mID, fromPlayerID);
                      return;
                    }
                    // The game is counted as played when the rematch starts, not here.
                    showProgress(Game::GetLocTxt(LKeys::WAITFOROTHERS));
                    showGamePlayScreen();
                    resetForNewRound();
                    resetForReMatch();
                    mPhotonMgr->acceptRematchReq();
                  });
}

void GameScene::setSeatAsComputer(int playerID) {
  // This device's own seat stays its own: a device that declined is leaving.
  Player* p = playerById(playerID);
  if (p && p->mSeatID != 0) setDriver(p->mSeatID, SeatDriver::computer());
}

void GameScene::onRematchStarted() {
  // Every device starts the rematch from round 1 and the first pass of the cycle, whichever way it
  // came to the handshake.
  if (mMatch->round() > 0) resetForReMatch();
  mPassMap.clear();
  mIsPassComplete = false;
  TriggerPlayGameAchievements();
}

void GameScene::onCountdownStarted(int seconds) {
  if (observer) observer->onCountdown(mMatch->round(), seconds);
}

void GameScene::onRematchEvent(const std::string& event, int actor, const std::string& detail) {
  if (observer) observer->onRematch(event, actor, detail);
}

}  // namespace hearts
