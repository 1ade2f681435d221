// Tricks, scoring, the results and the step to the next round.
#include <algorithm>

#include "engine/Label.h"
#include "engine/Node.h"
#include "game/Card.h"
#include "game/Deck.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/Player.h"
#include "table/Profile.h"
#include "table/TableEvents.h"
#include "table/TableObserver.h"
#include "ui/Game.h"

namespace hearts {

void GameScene::findWhoIsTakingTheTrick() {
  trickTakingPlayer = nullptr;
  if (mMatch->phase() != match::Phase::TrickDone) return;
  const rules::Trick& trick = mMatch->trickOnTable();
  const int winner = trick.winnerSeat();
  const int points = trick.points();
  // The trick is the winner's from here on; its flight to the pile only shows it.
  const int number = mMatch->trickOnTableNumber();
  mMatch->takeTrick();
  trickTakingPlayer = mPlayers[winner];
  if (points > 0) showPenalty(winner);
  updatePlayerScore();
  if (observer) observer->onTrick(mMatch->round(), number, winner, points);
  mCardsManager->moveTrickCards(mTrickList, trickTakingPlayer);
}

Player* GameScene::getShootTheMoonPlayer() const {
  int moon = mMatch->moonSeat();
  return moon >= 0 && moon < static_cast<int>(mPlayers.size()) ? mPlayers[moon] : nullptr;
}

bool GameScene::isGameOver() const { return mMatch->isGameOver(); }

std::vector<Player*> GameScene::getWinners() const {
  std::vector<Player*> out;
  for (int seat : mMatch->winners())
    if (seat < static_cast<int>(mPlayers.size())) out.push_back(mPlayers[seat]);
  return out;
}

void GameScene::updatePlayerScore() {
  for (size_t i = 0; i < mPlayers.size() && i < mPlayerScores.size(); ++i)
    mPlayerScores[i]->setText(std::to_string(mMatch->roundPoints(static_cast<int>(i))));
}

void GameScene::showResultScreen() {
  for (auto* p : mPlayers) p->hideProfile();
  showSeatMarks(false);
  if (mPhotonMgr) {
    mPhotonMgr->mNewGameTimer = PhotonManager::NEW_MATCH_INTERVAL;
    mPhotonMgr->isShowingResult = true;
    // An app sent away from the results keeps its seat about as long as the countdown runs.
    mPhotonMgr->setBackgroundTimeout(15);
  }
  const bool over = isGameOver();
  if (observer) {
    std::vector<int> points, totals, winners;
    for (int s = 0; s < mMatch->seatCount(); ++s) {
      points.push_back(mMatch->roundHistory(s).back());
      totals.push_back(mMatch->total(s));
    }
    observer->onRound(mMatch->round(), points, totals, mMatch->moonSeat());
    if (over) {
      for (int w : mMatch->winners()) winners.push_back(w);
      observer->onGame(mMatch->round(), totals, winners);
    }
  }
  if (TableEvents::onResults().count() == 0) {
    // No result screen beside the table: the countdown starts here.
    if (!over && mPhotonMgr) mPhotonMgr->startNewGameNotice();
  } else {
    TableEvents::onResults().raise(*this, over);
  }
  // The game was settled as the match ended it (settlement_); the results only show it.
  if (over) onGameOver().raise();
  if (!over && !mPendingDeck.empty()) {
    // The master dealt on while this device finished the round: the results show, then the deal.
    std::vector<std::string> deck = std::move(mPendingDeck);
    invoke("pendingDeal", 1.0, [this, deck] { dealNextRound(deck); });
  }
}

void GameScene::startNextRound() {
  if (mPhotonMgr) mPhotonMgr->isShowingResult = false;
  onRematchRequested();
  TableEvents::onGameplay().raise();
  updateProfiles();
  onDeal(true);
}

bool GameScene::canSkipResultCountdown() const {
  return mPhotonMgr && !mPhotonMgr->isConnected() && mPhotonMgr->isShowingResult && !isGameOver();
}

void GameScene::skipResultCountdown() {
  if (!canSkipResultCountdown()) return;
  // The countdown's own last step deals the next round; it runs now instead of in a few seconds.
  mPhotonMgr->mNewGameTimer = 0;
  mPhotonMgr->startNewGameNotice();
}

void GameScene::resetForNewRound() {
  for (auto* p : mPlayers) {
    for (Card* c : p->mTrickCards) mCardsDeck->recycle(c);
    p->mTrickCards.clear();
    for (Card* c : p->mCards) mCardsDeck->recycle(c);
    if (p->mProfile) p->mProfile->setStatus("");
    p->setDefaluts(false);
    p->hideBetAmount();
    p->mIsPassOver = false;
  }
  for (auto* label : mPlayerScores) label->setText("0");
  if (!mPlayers.empty()) {
    for (auto* p : mPlayers) p->enableProfile(false);
    mPassCards.clear();
    mWasPaused = false;
    if (mDeckStack) mDeckStack->setActive(true);
    mPassMap.clear();
    mPassTimer = 20;
    mIsTimeout = false;
    mIsPassComplete = false;
    misDealComplete = false;
  }
  mCardsDeck->mDeck.clear();
  mCardsDeck->createDeck();
}

void GameScene::onRematchRequested() {
  mTrickList.clear();
  resetForNewRound();
  // Shown until the next deal (offline it follows at once). Between rounds nobody is asked
  // anything, so friends too wait for the others; one who asked for a rematch says so itself.
  showProgress(Game::GetLocTxt(LKeys::WAITFOROTHERS));
}

void GameScene::resetForReMatch() {
  TableEvents::onRoundShown().raise(1, 0);
  for (auto* p : mPlayers) {
    for (Card* c : p->mCards) mCardsDeck->recycle(c);
    for (Card* c : p->mTrickCards) mCardsDeck->recycle(c);
    p->mTrickCards.clear();
    p->setDefaluts(true);
  }
  // The last trick's cards are in their winner's pile too; the deck takes each back once.
  for (Card* c : mTrickList) mCardsDeck->recycle(c);
  mTrickList.clear();
  std::vector<match::Seat> seats;
  for (int s = 0; s < mMatch->seatCount(); ++s) seats.push_back(mMatch->seat(s));
  setMatch(std::make_unique<match::Match>(std::move(seats)));
}

void GameScene::updateProfiles() {
  for (auto* p : mPlayers) p->enableProfiles();
  showSeatMarks(true);
}

}  // namespace hearts
