// Tricks, scoring, the results and the step to the next round.
#include <algorithm>

#include "engine/Label.h"
#include "engine/Node.h"
#include "game/Card.h"
#include "game/Deck.h"
#include "rules/Scoring.h"
#include "rules/Trick.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/hud/GameSceneUIController.h"
#include "table/PhotonManager.h"
#include "table/Player.h"
#include "table/Profile.h"
#include "table/hud/UIGameOverPanel.h"
#include "table/TableObserver.h"

namespace hearts {

void GameScene::findWhoIsTakingTheTrick() {
  trickTakingPlayer = nullptr;
  if (mTrickList.empty() || mTrickList.size() > rules::Trick::MAX_CARDS) return;
  // The trick's winner and points come from the rules core; the cards carry their seat ids.
  rules::Trick trick;
  for (Card* c : mTrickList) trick.add(c->mPlayerID, c->rulesCard());
  trickTakingPlayer = playerById(trick.winnerSeat());
  if (!trickTakingPlayer) return;
  int points = trick.points();
  trickTakingPlayer->mRoundPoint += points;
  if (points > 0) showPenalty(trickTakingPlayer->mSeatID);
  updatePlayerScore();
  if (observer) observer->onTrick(mRound, mTrickNumber, trickTakingPlayer->mSeatID, points);
  mCardsManager->moveTrickCards(mTrickList, trickTakingPlayer);
  mLeadPlayerID = trickTakingPlayer->mID;
}

bool GameScene::isRoundOver() const { return !mPlayers.empty() && mPlayers[0]->mCards.empty(); }

void GameScene::calculatePoints() {
  std::vector<int> round;
  for (auto* p : mPlayers) round.push_back(p->mRoundPoint);
  auto closed = rules::Scoring::closeRound(round);
  mShootTheMoonPlayer = closed.moonSeat >= 0 ? mPlayers[closed.moonSeat] : nullptr;
  std::vector<int> points, totals;
  for (size_t i = 0; i < mPlayers.size(); ++i) {
    mPlayers[i]->mRoundPoint = closed.points[i];
    mPlayers[i]->mRoundPoints.push_back(closed.points[i]);
    points.push_back(closed.points[i]);
    totals.push_back(mPlayers[i]->getTotalPoints());
  }
  if (observer) observer->onRound(mRound, points, totals, closed.moonSeat);
}

bool GameScene::isGameOver() const {
  std::vector<int> totals;
  for (auto* p : mPlayers) totals.push_back(p->getTotalPoints());
  return rules::Scoring::isGameOver(totals);
}

std::vector<Player*> GameScene::getWinners() const {
  std::vector<int> totals;
  for (auto* p : mPlayers) totals.push_back(p->getTotalPoints());
  std::vector<Player*> out;
  for (int seat : rules::Scoring::winners(totals)) out.push_back(mPlayers[seat]);
  return out;
}

void GameScene::updatePlayerScore() {
  for (size_t i = 0; i < mPlayers.size() && i < mPlayerScores.size(); ++i)
    mPlayerScores[i]->setText(std::to_string(mPlayers[i]->mRoundPoint));
}

void GameScene::showResultScreen() {
  for (auto* p : mPlayers) p->hideProfile();
  if (mPhotonMgr) {
    mPhotonMgr->mNewGameTimer = PhotonManager::NEW_MATCH_INTERVAL;
    mPhotonMgr->isShowingResult = true;
  }
  if (auto* h = hud()) h->updatePoints(mPlayers[0]->getTotalPoints(), 0);
  bool over = isGameOver();
  if (over && observer) {
    std::vector<int> totals, winners;
    for (auto* p : mPlayers) totals.push_back(p->getTotalPoints());
    for (auto* w : getWinners()) winners.push_back(w->mSeatID);
    observer->onGame(mRound, totals, winners);
  }
  // The panel starts the countdown once it is on screen; a table without its HUD starts it here.
  GameSceneUIController* h = hud();
  if (h && h->mGameOverPanel)
    h->showResults(this, over);
  else if (!over && mPhotonMgr)
    mPhotonMgr->startNewGameNotice();
  if (over) {
    // Settled at once rather than when the panel opens, so that leaving in between loses no coins.
    settleGame();
    onGameOver().raise();
  }
}

void GameScene::startNextRound() {
  if (mPhotonMgr) mPhotonMgr->isShowingResult = false;
  onRematchRequested();
  showGamePlayScreen();
  updateProfiles();
  onDeal(true);
  resetResultScreen();
}

void GameScene::resetForNewRound() {
  for (auto* p : mPlayers) {
    for (Card* c : p->mTrickCards) c->node()->destroy();
    p->mTrickCards.clear();
    for (Card* c : p->mCards) c->node()->destroy();
    if (p->mProfile) p->mProfile->setStatus("");
    p->setDefaluts(false);
    p->hideBetAmount();
    p->mIsPassOver = false;
    p->mRoundPoint = 0;
  }
  for (auto* label : mPlayerScores) label->setText("0");
  if (!mPlayers.empty()) {
    mTrickSuit = CardSymbols::None;
    mIsHeartBroken = false;
    for (auto* p : mPlayers) p->enableProfile(false);
    mPassCards.clear();
    mPlayerIndex = -1;
    mIsPassed = false;
    mWasPaused = false;
    if (mDeckStack) mDeckStack->setActive(true);
    mPassMap.clear();
    mPassTimer = 20;
    mIsFirstTrick = true;
    mIsTimeout = false;
    mIsPassComplete = false;
    misDealComplete = false;
  }
  resetResultScreen();
  mCardsDeck->mDeck.clear();
  mCardsDeck->createDeck();
}

void GameScene::onRematchRequested() {
  mTrickList.clear();
  resetForNewRound();
}

void GameScene::resetForReMatch() {
  if (auto* h = hud()) {
    h->updateRound(1);
    h->updatePoints(0, 0);
  }
  for (auto* p : mPlayers) {
    for (Card* c : p->mCards) c->node()->destroy();
    for (Card* c : p->mTrickCards) c->node()->destroy();
    p->mTrickCards.clear();
    p->setDefaluts(true);
  }
  for (Card* c : mTrickList) c->node()->destroy();
  mTrickList.clear();
  mRound = 0;
  resetResultScreen();
}

void GameScene::showGamePlayScreen() {
  if (auto* h = hud()) h->showGameplay();
}

void GameScene::updateProfiles() {
  for (auto* p : mPlayers) p->enableProfiles();
}

void GameScene::resetResultScreen() {
  if (auto* h = hud(); h && h->mGameOverPanel) h->mGameOverPanel->resetResItems();
}

}  // namespace hearts
