// The pass phase of the gameplay controller.
#include <algorithm>
#include <cstdio>

#include "engine/Label.h"
#include "engine/Node.h"
#include "game/Card.h"
#include "rules/CardCode.h"
#include "rules/ComputerPlayer.h"
#include "rules/PassCycle.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/Player.h"
#include "table/TableObserver.h"
#include "table/TableTimings.h"
#include "ui/Game.h"

namespace hearts {

namespace t = timings;

std::string GameScene::getPassDirText() const {
  switch (mMatch->passDirection()) {
    case 1: return Game::GetLocTxt(LKeys::LEFT);
    // At three seats the seat after next is the player's right-hand neighbour.
    case 2: return Game::GetLocTxt(mMatch->seatCount() == 3 ? LKeys::RIGHT : LKeys::TOP);
    case 3: return Game::GetLocTxt(LKeys::RIGHT);
    default: return "";
  }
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
  for (int s = 0; s < mMatch->seatCount(); ++s) driver(s).onPassTurn(*this, s);
  if (isOnlineTable()) {
    mPassTimer = t::PASS_TIMER;
    startTimer(0, t::PASS_TIMER);
    invokeRepeating("passCountdown", 1.0, 1.0, [this] { passCountdownStep(); });
  }
  if (driverKind(0) != SeatDriver::Kind::Local) {
    // Nobody passes at this device: the computer seats pass a moment after the phase opens.
    invoke("autoPass", 0.5, [this] {
      if (mPassComponent) mPassComponent->setActive(false);
      passComputerSeats();
    });
  }
}

void GameScene::passCountdownStep() {
  // Counted in seconds, so that the master can tell a device back from the background what is left.
  if (--mPassTimer > 0) return;
  cancelInvoke("passCountdown");
  // The master passes for every seat that has not passed when the pass time is up.
  mPhotonMgr->onFindNonPassPlayers();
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
  if (mIsTimeout || mMatch->phase() != match::Phase::Pass || mMatch->hasPassed(0) || mPassCards.size() != 3) {
    hidePanel();
    return;
  }
  Player* me = mPlayers[0];
  stopTimers();
  me->disableDragForOthersTurn();
  hidePanel();
  makePass(0, mPassCards);
  // Offline the computer seats pass once the player has.
  if (!mPhotonMgr || !mPhotonMgr->isConnected() || mPhotonMgr->mIsPlayingWithAi) passComputerSeats();
}

void GameScene::makePass(int seat, const std::vector<Card*>& cards) {
  std::vector<std::string> codes;
  for (Card* c : cards) codes.push_back(c->mCardStr);
  int to = rules::PassCycle::getPassPlayer(seat, mMatch->passDirection(), mMatch->seatCount());
  if (to < 0) return;
  if (seat == 0) {
    mPlayers[0]->mIsPassOver = true;
    stopTimer(0);
  }
  // Online the pass goes to every device through the link; offline it comes straight back.
  if (mPhotonMgr) mPhotonMgr->onPassCards(mPlayers[seat]->mID, mPlayers[to]->mID, codes);
}

void GameScene::passComputerSeats() {
  // Online a device passes for its own seat; the master passes for the table's computer seats.
  const bool forTable = !isOnlineTable() || mPhotonMgr->isMasterClient();
  for (int s = 0; s < mMatch->seatCount(); ++s) {
    if (driverKind(s) != SeatDriver::Kind::Computer || mMatch->hasPassed(s) || (s != 0 && !forTable)) continue;
    Player* p = mPlayers[s];
    std::vector<Card*> cards;
    for (rules::Card c : mComputers->choosePass(s)) cards.push_back(p->findCard(c));
    if (std::find(cards.begin(), cards.end(), nullptr) != cards.end()) continue;
    makePass(s, cards);
  }
}

void GameScene::onPassNotification(int from, int to, const std::vector<std::string>& codes) {
  Player* giver = playerById(from);
  Player* receiver = playerById(to);
  if (!giver || !receiver) return;
  int expected = rules::PassCycle::getPassPlayer(giver->mSeatID, mMatch->passDirection(), mMatch->seatCount());
  rules::CardList cards;
  for (const auto& code : codes)
    if (auto c = rules::CardCode::parse(code)) cards.push(*c);
  if (receiver->mSeatID != expected || cards.size() != static_cast<int>(codes.size())) {
    std::fprintf(stderr, "hearts: a pass from seat %d that the round does not make\n", giver->mSeatID);
    return;
  }
  match::Outcome done = mMatch->pass(giver->mSeatID, cards);
  if (!done) {
    std::fprintf(stderr, "hearts: seat %d cannot pass (%s)\n", giver->mSeatID, done.reason());
    return;
  }
  giver->mIsPassOver = true;
  PassComp record(from, to, codes);
  if (giver->mSeatID == 0 && driverKind(0) == SeatDriver::Kind::Local) record.mCardsObjs = mPassCards;
  mPassMap.push_back(std::move(record));
  if (mMatch->phase() == match::Phase::Pass) return;
  if (!misDealComplete) {
    mPassesPending = true;
    return;
  }
  onPassesExchanged();
}

void GameScene::onPassesExchanged() {
  cancelInvoke("passCountdown");
  showSlots(mCardsManager, false);
  // Shown in seat order, as the match made them.
  std::stable_sort(mPassMap.begin(), mPassMap.end(), [this](const PassComp& a, const PassComp& b) {
    return playerById(a.mFromPlayerId)->mSeatID < playerById(b.mFromPlayerId)->mSeatID;
  });
  if (observer) {
    std::vector<PassRecord> passes;
    for (const auto& r : mPassMap)
      passes.push_back({playerById(r.mFromPlayerId)->mSeatID, playerById(r.mToPlayerId)->mSeatID, r.mCardsStr});
    observer->onPass(mMatch->round(), mMatch->passDirection(), passes);
  }
  mCardsManager->passCardsAmongPlayers(mPassMap);
}

void GameScene::findNonPassPlayers() {
  for (int s = 0; s < mMatch->seatCount(); ++s) {
    if (mMatch->hasPassed(s)) continue;
    setDriver(s, SeatDriver::computer());
    // A device that did not pass in time has left the table on its own timer.
    if (s != 0 && isOnlineTable()) mPhotonMgr->setSeatAsAI(mPlayers[s]->mID);
  }
  passComputerSeats();
}

}  // namespace hearts
