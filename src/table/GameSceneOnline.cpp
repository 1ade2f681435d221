// The table's side of an online game: seats from the room, decks from the master, the local turn's
// time limit and the notices that end or interrupt the table.
#include <cstdio>

#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scenes.h"
#include "game/Deck.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/Player.h"
#include "table/SeatTimer.h"
#include "table/TableEvents.h"
#include "table/TableObserver.h"
#include "table/TableTimings.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"

namespace hearts {

namespace t = timings;

bool GameScene::isOnlineTable() const {
  return GameConsts::PLAY_MODE != PlayMode::Offline && mPhotonMgr && mPhotonMgr->isConnected() &&
         !mPhotonMgr->mIsPlayingWithAi;
}

void GameScene::updateJoinedPlayers(const std::vector<OnlineSeat>& seats) {
  if (DialogBox::showingDialog()) DialogBox::CloseDialogWithCancelCallback();
  hideProgress();
  mJoinedPlayers = seats;
  GameConsts::NUM_OF_PLAYERS = static_cast<int>(seats.size());
  initPlayers(false);
  mCardsManager->setPlayers(mPlayers);
  Player* me = mPlayers[0];
  // The picture others show for this seat: the backend's reference (a guest avatar's index, or a
  // picture address), else the avatar chosen on this device.
  std::string picture = PlayFabManager::instance().profileURL;
  if (picture.empty()) picture = std::to_string(PlayerPreference::avatarIndex());
  mPhotonMgr->broadcastProfile(me->mID, me->mName, picture, me->mBetAmount, PlayerProfile::playFabID);
}

void GameScene::startFakePlay() {
  mJoinedPlayers.clear();
  TableEvents::onGameplay().raise();
  initPlayers(false);
  mCardsManager->setPlayers(mPlayers);
  onDeal(false);
}

std::vector<std::string> GameScene::nextRoundDeck() {
  mCardsDeck->mDeck.clear();
  mCardsDeck->createDeck();
  return mCardsDeck->mDeck;
}

void GameScene::dealNextRound(const std::vector<std::string>& codes) {
  if (mMatch->phase() != match::Phase::Deal) {
    // This device is still showing the last trick of the round: the deal waits for its results.
    mPendingDeck = codes;
    return;
  }
  mPendingDeck.clear();
  if (mPhotonMgr) mPhotonMgr->isShowingResult = false;
  onRematchRequested();
  mCardsDeck->setDeck(codes);
  TableEvents::onGameplay().raise();
  updateProfiles();
  onDeal(true);
}

void GameScene::showTrickWaitOverlay(bool on) {
  if (on)
    showProgress(Game::GetLocTxt(LKeys::WAITINGFOROTHERS));
  else
    hideProgress();
}

void GameScene::updateOtherPlayerInfo(int playerID, const std::string& name, const std::string& url, int betAmount,
                                      const std::string& playfabid) {
  Player* p = playerById(playerID);
  if (!p || p->mSeatID == 0) return;
  p->mName = name;
  p->mBetAmount = betAmount;
  p->updateProfileInfo(name, playfabid, url, betAmount, true);
}

void GameScene::showWaiting(const std::string& text) {
  if (text.empty())
    hideProgress();
  else
    showProgress(text);
}

void GameScene::showNotice(TableNotice notice) {
  LKeys title = LKeys::NONET, body = LKeys::CHECKCONNECTION;
  switch (notice) {
    case TableNotice::ConnectionLost: break;
    case TableNotice::JoinRoomFailed: title = LKeys::ALERT, body = LKeys::JOINROOMFAILED; break;
    case TableNotice::TooMuchBackgroundTime: title = LKeys::TIMEOUT, body = LKeys::TIMEOUTFORLONGBG; break;
    case TableNotice::TurnTimeout: title = LKeys::TIMEOUT, body = LKeys::TIMEOUTMSG; break;
    case TableNotice::AllFriendsDeclined: title = LKeys::PLAYERLEFT, body = LKeys::ALLPLAYERSLEFT; break;
  }
  stopTimers();
  if (mPhotonMgr && notice != TableNotice::TooMuchBackgroundTime) {
    // A timed-out turn's report goes out before the connection closes.
    const double after = notice == TableNotice::TurnTimeout ? 0.3 : 0.0;
    mPhotonMgr->mIsForceQuit = true;
    invoke("disconnect", after, [this] { mPhotonMgr->disconnectFormPhoton(); });
  }
  std::fprintf(stderr, "hearts: notice %s: %s\n", toString(title), toString(body));
  if (observer) observer->onNotice(toString(title), toString(body));
  const double delay = notice == TableNotice::TooMuchBackgroundTime ? 1.0 : 0.0;
  DialogBox::Show(Game::GetLocTxt(title), Game::GetLocTxt(body), Game::GetLocTxt(LKeys::OK), [this, delay](bool, bool) {
    if (delay > 0)
      invoke("quitToMenu", delay, [this] { quitToMenu(); });
    else
      quitToMenu();
  });
}

void GameScene::quitToMenu() {
  if (mPhotonMgr) mPhotonMgr->stopNewGameNotice();
  engine::Scenes::load("IntroScene");
}

void GameScene::onPrivateRoomCreated(const std::string& code) {
  if (observer) observer->onRoomCode(code);
  const std::string waiting =
      Game::GetLocTxt(LKeys::WAITINGFORFRND2) + "\n<size=22>" + Game::GetLocTxt(LKeys::ROOMCODE) + ": " + code;
  DialogBox::Show(Game::GetLocTxt(LKeys::SHARE), Game::GetLocTxt(LKeys::SHAREROOMCODE) + "\n<size=55><#FFFF00>" + code,
                  Game::GetLocTxt(LKeys::SHARE), Game::GetLocTxt(LKeys::JOIN), [this, code, waiting](bool share, bool) {
                    if (share) onShareRoomCode(code);
                    showProgress(waiting);
                  });
  showProgress(waiting);
}

void GameScene::onShareRoomCode(const std::string& code) {
  showProgress(Game::GetLocTxt(LKeys::WAITINGFORFRND));
  // The desktop's share sheet is the clipboard: the text is there to paste wherever friends are.
  const std::string text = Game::GetLocTxt(LKeys::SHAREBODY1) + "\n\n" + Game::GetLocTxt(LKeys::SHAREBODY3) + " " +
                           GameSkinData::currentGameData().appShareURL + "\n\n" + Game::GetLocTxt(LKeys::SHAREBODY4) +
                           " \"" + code + "\"\n\n\n" + Game::GetLocTxt(LKeys::SHAREBODY5);
  engine::Platform::copyToClipboard(text);
  DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::SHARESUB));
}

void GameScene::onRoomJoined(const std::string& room, int actor, bool master) {
  if (observer) observer->onRoomJoined(room, actor, master);
}

void GameScene::onRoomRefused(const std::string& reason) {
  if (observer) observer->onRoomRefused(reason);
}

void GameScene::startTimer(int seat, double seconds) {
  // Offline nothing is timed: a turn waits as long as the player likes.
  if (!isOnlineTable()) return;
  stopTimers();
  if (mWasPaused && !mPhotonMgr->isMasterClient()) {
    // Back from the background: the master's clock says how much of this turn is left.
    if (mMatch->phase() == match::Phase::Pass && !mMatch->hasPassed(0))
      mPhotonMgr->askRemPASSTimeFromMaster(mPlayers[0]->mID);
    else
      mPhotonMgr->askRemTimeFromMaster(mPlayers[0]->mID);
    return;
  }
  mWasPaused = false;
  mIsTimeout = false;
  if (seat >= 0 && seat < static_cast<int>(mTimers.size())) mTimers[seat]->startTimer(static_cast<float>(seconds));
}

void GameScene::stopTimer(int seat) {
  if (seat >= 0 && seat < static_cast<int>(mTimers.size())) mTimers[seat]->stopTimer();
}

void GameScene::stopTimers() {
  for (SeatTimer* timer : mTimers) timer->stopTimer();
}

void GameScene::onPlayTimeOut(int seat) {
  // Only the local seat's time counts here: the others' run out on their own devices.
  if (seat != 0 || !isOnlineTable()) return;
  mPhotonMgr->switchMaster();
  if (mMatch->hasPassed(0) && !mPlayers[0]->mIsCardDropped) {
    mIsTimeout = true;
    mPhotonMgr->onPlayerTimeout(mPlayers[0]->mID);
  }
  showNotice(TableNotice::TurnTimeout);
}

}  // namespace hearts
