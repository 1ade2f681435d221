// The pass phase of the gameplay controller.
#include <algorithm>

#include "engine/Label.h"
#include "engine/Node.h"
#include "game/Card.h"
#include "rules/PassCycle.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/PhotonManager.h"
#include "table/Player.h"
#include "table/TableObserver.h"
#include "ui/Game.h"

namespace hearts {

int GameScene::getPassDirection() { return rules::PassCycle::getPassDirection(mPassDirection, static_cast<int>(mPlayers.size())); }

int GameScene::passDirectionOfRound() const {
  int index = mPassDirection;
  return rules::PassCycle::getPassDirection(index, static_cast<int>(mPlayers.size()));
}

std::string GameScene::getPassDirText() const {
  switch (passDirectionOfRound()) {
    case 1: return Game::GetLocTxt(LKeys::LEFT);
    case 2: return Game::GetLocTxt(LKeys::TOP);
    case 3: return Game::GetLocTxt(LKeys::RIGHT);
    default: return "";
  }
}

int GameScene::getPassPlayer(int seat, int direction) const {
  return rules::PassCycle::getPassPlayer(seat, direction, static_cast<int>(mPlayers.size()));
}

namespace {
void showSlots(CardManager* cards, bool on) {
  for (engine::Node* slot : cards->mPassTargets)
    if (engine::Node* pic = slot->find("Picture")) pic->setActive(on);
}
}  // namespace

void GameScene::openPassPhase() {
  showSlots(mCardsManager, true);
  if (mPassText) mPassText->setText(Game::GetLocTxt(LKeys::PASSMESSAGE) + " " + getPassDirText());
  if (mPassComponent) mPassComponent->setActive(true);
  if (mPassButton) mPassButton->setActive(false);
  mPlayers[0]->enableDragForPass();
  if (mPlayers[0]->mIsAI) {
    // The computer plays the local seat too: it passes as every computer seat does.
    invoke("autoPass", 0.5, [this] {
      auto first = mPlayers[0]->mCards;
      mPassCards.assign(first.begin(), first.begin() + std::min<size_t>(3, first.size()));
      onPass();
    });
  }
}

void GameScene::onPassReady(const std::array<Card*, 3>& cards) {
  if (mPassButton) mPassButton->setActive(true);
  mPassCards.assign(cards.begin(), cards.end());
}

void GameScene::onPassNotReady() {
  if (mPassButton) mPassButton->setActive(false);
}

void GameScene::onPass() {
  auto hidePanel = [this] {
    if (mPassComponent) mPassComponent->setActive(false);
    if (mPassButton) mPassButton->setActive(false);
  };
  if (mIsTimeout || mIsPassed || mPassCards.size() != 3) {
    hidePanel();
    return;
  }
  mIsPassed = true;
  Player* me = mPlayers[0];
  me->disableDragForOthersTurn();
  std::vector<int> ai;
  if (me->mIsAI) {
    // Autoplay: the local seat's three cards are chosen like every computer seat's.
    for (auto* p : mPlayers)
      if (p->mIsAI) ai.push_back(p->mID);
    hidePanel();
    passAI(ai);
    return;
  }
  std::vector<std::string> codes;
  for (Card* c : mPassCards) codes.push_back(c->mCardStr);
  int d = passDirectionOfRound();
  me->mIsPassOver = true;
  Player* receiver = d > 0 && d < static_cast<int>(mPlayers.size()) ? mPlayers[d] : nullptr;
  if (receiver && mPhotonMgr) mPhotonMgr->onPassCards(me->mID, receiver->mID, codes);
  if (!mPhotonMgr || !mPhotonMgr->isConnected() || mPhotonMgr->mIsPlayingWithAi) {
    for (auto* p : mPlayers)
      if (p->mIsAI) ai.push_back(p->mID);
    passAI(ai);
  }
  hidePanel();
}

void GameScene::passAI(const std::vector<int>& ids) {
  int d = getPassDirection();
  for (int id : ids) {
    Player* p = playerById(id);
    if (!p) continue;
    int to = getPassPlayer(p->mSeatID, d);
    if (to < 0) continue;
    p->mIsPassOver = true;
    std::vector<std::string> codes;
    for (size_t i = 0; i < 3 && i < p->mCards.size(); ++i) codes.push_back(p->mCards[i]->mCardStr);
    int toId = mPlayers[to]->mID;
    if (mPhotonMgr && mPhotonMgr->isConnected())
      mPhotonMgr->onPassCards(p->mID, toId, codes);
    else
      onPassNotification(p->mID, toId, codes);
  }
}

void GameScene::onPassNotification(int from, int to, const std::vector<std::string>& codes) {
  Player* giver = playerById(from);
  if (!giver || !playerById(to)) return;
  giver->mIsPassOver = true;
  if (std::any_of(mPassMap.begin(), mPassMap.end(), [&](const PassComp& r) { return r.hasPlayer(from, to); })) return;
  PassComp record(from, to, codes);
  if (giver->mSeatID == 0 && !giver->mIsAI) record.mCardsObjs = mPassCards;
  mPassMap.push_back(std::move(record));
  if (mPassMap.size() == mPlayers.size()) {
    cancelInvoke("passCountdown");
    showSlots(mCardsManager, false);
    if (observer) {
      std::vector<PassRecord> passes;
      for (const auto& r : mPassMap) passes.push_back({playerById(r.mFromPlayerId)->mSeatID, playerById(r.mToPlayerId)->mSeatID, r.mCardsStr});
      observer->onPass(mRound, passDirectionOfRound(), passes);
    }
    mCardsManager->passCardsAmongPlayers(mPassMap);
  }
}

void GameScene::findNonPassPlayers() {
  std::vector<int> ids;
  for (auto* p : mPlayers) {
    bool passed = std::any_of(mPassMap.begin(), mPassMap.end(), [p](const PassComp& r) { return r.mFromPlayerId == p->mID; });
    if (!passed) {
      p->mIsAI = true;
      ids.push_back(p->mID);
    }
  }
  passAI(ids);
}

}  // namespace hearts
