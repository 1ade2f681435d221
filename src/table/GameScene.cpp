#include "GameScene.h"

#include "table/hud/GameSceneUIController.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Scenes.h"
#include "engine/Tween.h"
#include "game/Card.h"
#include "game/Deck.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "ui/GameSkinData.h"
#include "support/SoundManager.h"
#include "table/CardManager.h"
#include "table/PhotonManager.h"
#include "table/Player.h"
#include "table/Profile.h"
#include "table/TableObserver.h"
#include "table/TableScene.h"
#include "table/TableTimings.h"

namespace hearts {

using namespace engine;
namespace t = timings;

struct GameScene::Subs {
  Event<>::Subscription dealt, passComplete, resumeDealt;
  Event<Card*, Player*>::Subscription dropped;
  Event<const std::array<Card*, 3>&>::Subscription passInSlot;
  Event<>::Subscription passNotInSlot;
  Event<Player*>::Subscription trickTaken;
};

GameScene::GameScene() : subs_(std::make_unique<Subs>()) {}
GameScene::~GameScene() = default;

Event<>& GameScene::onGameOver() {
  static Event<> e;
  return e;
}

void GameScene::onEnable() {
  subs_->dealt = CardManager::onCardDealt().subscribe([this] { broadcastDealComplete(); });
  subs_->dropped = CardManager::onCardDropComplete().subscribe([this](Card* c, Player* p) { onCardDropCompleted(c, p); });
  subs_->passInSlot = CardManager::onPassCardsInSlot().subscribe([this](const std::array<Card*, 3>& c) { onPassReady(c); });
  subs_->passNotInSlot = CardManager::onPassCardsNotInSlot().subscribe([this] { onPassNotReady(); });
  subs_->passComplete = CardManager::onPassComplete().subscribe([this] { onPassCardsComplete(); });
  subs_->trickTaken = CardManager::onTrickTaken().subscribe([this](Player* p) { onTrickTakingComplete(p); });
  subs_->resumeDealt = CardManager::onCardsDealtForResume().subscribe([this] { onResumeComplete(); });
}

void GameScene::onDisable() { *subs_ = Subs{}; }

GameSceneUIController* GameScene::hud() const {
  engine::Node* scene = engine::Scenes::root("GameSceneHUD");
  return scene ? scene->getComponentInChildren<GameSceneUIController>() : nullptr;
}

void GameScene::showProgress(const std::string& text) {
  if (!mOverlayCanvas) return;
  if (mProgressText) mProgressText->setText(text);
  mOverlayCanvas->setActive(true);
}

void GameScene::hideProgress() {
  if (mOverlayCanvas) mOverlayCanvas->setActive(false);
}

void GameScene::start() {
  if (!mCardsDeck) mCardsDeck = node()->getComponent<Deck>();
  if (!mCardsManager) mCardsManager = node()->getComponent<CardManager>();
  if (!mPhotonMgr) mPhotonMgr = node()->getComponent<PhotonManager>();
  if (mPhotonMgr) mPhotonMgr->mGameComp = this;
  if (mCardsManager) mCardsManager->mGameComp = this;
  mCardsDeck->createDeck();
  if (GameConsts::PLAY_MODE == PlayMode::Offline && GameConsts::PLAY_TYPE == PlayType::Resume) {
    showProgress("Resuming game...");
    invoke("onResume", t::RESUME_DELAY, [this] { onResume(); });
    return;
  }
  if (GameConsts::PLAY_TYPE == PlayType::New)
    playNewGame();
  else
    play();
}

void GameScene::playNewGame() {
  invoke("TriggerPlayGameAchievements", t::GAMES_PLAYED_DELAY, [this] { TriggerPlayGameAchievements(); });
  play();
}

void GameScene::play() {
  // Online tables hand over to the realtime controller, which brings the seats and the deck.
  if (GameConsts::PLAY_MODE != PlayMode::Offline && mPhotonMgr && !mPhotonMgr->mIsPlayingWithAi &&
      mPhotonMgr->isConnected()) {
    mPhotonMgr->init();
    return;
  }
  mPlayerIndex = 0;
  initPlayers(false);
  mCardsManager->setPlayers(mPlayers);
  onDeal(false);
}

void GameScene::initPlayers(bool isResume) {
  if (GameConsts::guestAvatarNames.empty()) GameConsts::guestAvatarNames = GameSkinData::currentGameData().guestAvatars;
  mPlayersOwned.clear();
  mPlayers.clear();
  auto mNames = GameConsts::maleNames;
  auto fNames = GameConsts::femaleNames;
  auto mIcons = GameConsts::maleIcons;
  auto fIcons = GameConsts::femaleIcons;
  // Each picture twice in the pool: two computer seats may share a picture, never a name.
  mIcons.insert(mIcons.end(), GameConsts::maleIcons.begin(), GameConsts::maleIcons.end());
  fIcons.insert(fIcons.end(), GameConsts::femaleIcons.begin(), GameConsts::femaleIcons.end());
  int seats = GameConsts::NUM_OF_PLAYERS;
  for (int i = 0; i < seats; ++i) {
    auto type = Random::range(0, 2) == 0 ? GuestType::Male : GuestType::Female;
    auto p = std::make_unique<Player>();
    p->mName = GameConsts::getGuestName(type, mNames, fNames);
    int icon = GameConsts::getGuestIcon(type, mIcons, fIcons);
    p->mGuestProfID = icon < 0 ? 1 : icon;
    p->mID = p->mSeatID = i;
    p->mIsActive = p->mIsConnected = true;
    p->mBetAmount = i == 0 ? GameConsts::PLAYER_BET_AMOUNT : 100;
    p->mIsAI = i != 0 || autoplay;
    p->mProfile = i < static_cast<int>(mPlayerProfiles.size()) ? mPlayerProfiles[i] : nullptr;
    mPlayers.push_back(p.get());
    mPlayersOwned.push_back(std::move(p));
  }
  mPlayers[0]->mName = PlayerProfile::playerName();
  mPlayers[0]->mGuestProfID = PlayerPreference::avatarIndex();
  if (isResume) {
    const PrefInt* bets[] = {&GameConsts::mPlayerBet, &GameConsts::mLeftPlayerBet, &GameConsts::mTopPlayerBet,
                             &GameConsts::mRightPlayerBet};
    const PrefText* names[] = {nullptr, &GameConsts::mLeftPlayerName, &GameConsts::mTopPlayerName,
                               &GameConsts::mRightPlayerName};
    const PrefInt* pics[] = {nullptr, &GameConsts::mLeftPlayerProfile, &GameConsts::mTopPlayerProfile,
                             &GameConsts::mRightPlayerProfile};
    const PrefInt* totals[] = {&GameConsts::mPlayerScore, &GameConsts::mLeftPlayerScore, &GameConsts::mTopPlayerScore,
                               &GameConsts::mRightPlayerScore};
    const PrefInt* rounds[] = {&GameConsts::mPlayerRoundScore, &GameConsts::mLeftPlayerRoundScore,
                               &GameConsts::mTopPlayerRoundScore, &GameConsts::mRightPlayerRoundScore};
    bool between = GameConsts::mIsRoundOver;
    for (int i = 0; i < seats && i < 4; ++i) {
      Player* p = mPlayers[i];
      p->mBetAmount = bets[i]->get();
      if (names[i]) p->mName = names[i]->get();
      if (pics[i]) p->mGuestProfID = pics[i]->get();
      p->mRoundPoints = {totals[i]->get()};
      p->mIsPassOver = !between;
      p->mRoundPoint = between ? 0 : rounds[i]->get();
    }
  }
  mPlayers[0]->updateProfileInfo();
  for (int i = 1; i < seats; ++i)
    mPlayers[i]->updateProfileInfo(mPlayers[i]->mName, "", std::to_string(mPlayers[i]->mGuestProfID),
                                   mPlayers[i]->mBetAmount, false);
  for (auto* p : mPlayers) p->enableProfiles();
  for (size_t i = seats; i < mPlayerProfiles.size(); ++i) mPlayerProfiles[i]->setVisible(false);
  if (mPlayerScores.size() > 3) mPlayerScores[3]->node()->setActive(seats == 4);
  // A resumed game brings its own seat count, which may not be the one the table was built for.
  placeSeatWidgets(*this, seats);
  updatePlayerScore();
}

void GameScene::onDeal(bool isNextMatch) {
  mTrickSuit = CardSymbols::Club;
  hideProgress();
  mIsFirstTrick = true;
  mTrickNumber = 0;
  ++mRound;
  if (auto* h = hud(); h && !mPlayers.empty()) h->updatePoints(mPlayers[0]->getTotalPoints(), 0);
  if (isNextMatch) {
    if (auto* h = hud()) {
      h->updateRound(mRound);
      h->updatePoints(mPlayers[0]->getTotalPoints(), 0);
    }
    mCardsManager->deal();
    return;
  }
  invoke("onDeal", t::DEAL_START_DELAY, [this] {
    if (GameConsts::PLAY_TYPE == PlayType::New) {
      int pot = 0;
      for (auto* p : mPlayers) {
        p->showBetAmountAnim();
        pot += p->mBetAmount;
      }
      PlayerProfile::SubtractCoins(GameConsts::PLAYER_BET_AMOUNT);
      playClip(static_cast<int>(AudioClips::coinSlide));
      if (auto* h = hud()) h->updateBetAmount(pot, true);
    } else if (GameConsts::PLAY_TYPE == PlayType::Resume && mRound == 1) {
      // A resumed first round shows the stakes a fresh table shows, without taking them again.
      for (auto* p : mPlayers) p->showBetAmountAnim();
    }
    if (auto* h = hud()) h->updateRound(mRound);
    mCardsManager->deal();
  });
}

void GameScene::broadcastDealComplete() {
  misDealComplete = true;
  if (mPassOverlayCanvas) mPassOverlayCanvas->setActive(false);
  hideProgress();
  if (observer) {
    std::vector<std::vector<std::string>> hands;
    for (auto* p : mPlayers) {
      hands.emplace_back();
      for (Card* c : p->mCards) hands.back().push_back(c->mCardStr);
    }
    observer->onDeal(mRound, hands);
  }
  if (getPassDirection() != 0) {
    openPassPhase();
    return;
  }
  for (auto* p : mPlayers) p->mIsPassOver = true;
  mIsPassed = true;
  if (mPhotonMgr) mPhotonMgr->mIsWaitingForPassAck = true;
  onPassCardsComplete();
}

void GameScene::onPassCardsComplete() {
  mIsPassComplete = true;
  if (mPhotonMgr && mPhotonMgr->isConnected() && !mPhotonMgr->mIsPlayingWithAi) {
    mPhotonMgr->onDealComplete();
    return;
  }
  invoke("leadAfterPass", t::LEAD_AFTER_PASS, [this] {
    if (Player* lead = findLeadPlayer()) setTurn(lead->mID);
  });
}

Player* GameScene::findLeadPlayer() const {
  for (auto* p : mPlayers)
    if (p->canLead()) return p;
  return nullptr;
}

Player* GameScene::playerById(int id) const {
  for (auto* p : mPlayers)
    if (p->mID == id) return p;
  return nullptr;
}

Player* GameScene::getNextPlayer(const Player* seat) const {
  for (size_t i = 0; i < mPlayers.size(); ++i)
    if (mPlayers[i] == seat) return mPlayers[(i + 1) % mPlayers.size()];
  return nullptr;
}

void GameScene::setTurn(int playerID) {
  if (mPassOverlayCanvas) mPassOverlayCanvas->setActive(false);
  mIsTimeout = false;
  if (mTrickList.empty())
    for (auto* p : mPlayers) p->mIsCardDropped = false;
  Player* p = playerById(playerID);
  if (!p) return;
  p->disableDrag();
  for (auto* other : mPlayers) other->enableProfile(other == p);
  mPlayerIndex = p->mSeatID;
  if (mTrickList.empty()) mLeadPlayerID = p->mID;
  if (mPhotonMgr) mPhotonMgr->setBackgroundTimeout(30);
  if (!p->mIsAI) {
    if (p->mSeatID != 0) {
      mPlayers[0]->disableDragForOthersTurn();
    } else if (mTrickList.empty()) {
      p->enableDragForMyLead(mIsHeartBroken, mIsFirstTrick);
    } else {
      p->enableDrag(mTrickSuit, mIsHeartBroken, mIsFirstTrick);
    }
    return;
  }
  if (!mPhotonMgr || mPhotonMgr->isMasterClient()) playAI(p);
}

void GameScene::playAI(Player* player) { startRoutine(playAIRoutine(player)); }

Routine GameScene::playAIRoutine(Player* player) {
  double delay = GameConsts::PLAY_MODE == PlayMode::Offline
                     ? t::AI_THINK_OFFLINE
                     : Random::range(static_cast<float>(t::AI_THINK_ONLINE_MIN), static_cast<float>(t::AI_THINK_ONLINE_MAX));
  co_await WaitSeconds{delay};
  discardCardForPlayer(player);
}

void GameScene::discardCardForPlayer(Player* player) {
  // Read from the trick itself: clubs before the round's first card (so the first leader plays
  // the two of clubs), none for any other lead, the led suit while following.
  CardSymbols suit = !mTrickList.empty() ? mTrickList.front()->mSymbol : mIsFirstTrick ? CardSymbols::Club : CardSymbols::None;
  Card* card = player->getCardToDiscard(suit, mIsHeartBroken, mIsFirstTrick);
  if (card) mCardsManager->discardCard(card, player, true);
}

void GameScene::onCardDropCompleted(Card* card, Player* player) {
  if (mIsTimeout) return;
  if (mPhotonMgr && mPhotonMgr->isConnected()) mPhotonMgr->onCardDiscardedByPlayer(player->mID, card->mCardStr, false);
  onCardDiscardComplete(card, player->mSeatID);
}

void GameScene::dropACard(int playerID, const std::string& code, bool) {
  Player* p = playerById(playerID);
  if (!p) return;
  p->mIsCardDropped = true;
  Card* card = p->findCard(code);
  if (!card) return;
  playClip(static_cast<int>(AudioClips::CardDraw));
  mCardsManager->discardCard(card, p, false);
  onCardDiscardComplete(card, p->mSeatID);
}

void GameScene::onCardDiscardComplete(Card* cardObj, int playerIndex) {
  Player* p = mPlayers[playerIndex];
  p->enableProfile(false);
  p->mIsCardDropped = true;
  playClip(static_cast<int>(AudioClips::CardDraw));
  if (!mIsHeartBroken && cardObj->mSymbol == CardSymbols::Heart) {
    mIsHeartBroken = true;
    showHeartBreak();
  }
  cardObj->mPlayerID = p->mID;
  if (mTrickList.empty()) {
    mTrickSuit = cardObj->mSymbol;
    ++mTrickNumber;
  }
  mTrickList.push_back(cardObj);
  if (observer) observer->onPlay(mRound, mTrickNumber, playerIndex, cardObj->mCardStr);
  if (playerIndex == 0) mPlayers[0]->disableDragForOthersTurn();
  bool online = mPhotonMgr && mPhotonMgr->isConnected();
  if (static_cast<int>(mTrickList.size()) == static_cast<int>(mPlayers.size())) {
    if (online)
      mPhotonMgr->ackCardDropOver(p->mID);
    else
      findWhoIsTakingTheTrick();
    return;
  }
  if (online)
    mPhotonMgr->ackCardDropOver(p->mID);
  else
    invoke("onTurnOver", t::TURN_OVER_DELAY, [this] { onTurnOver(); });
}

void GameScene::onTurnOver() {
  if (mPlayerIndex < 0) return;
  mPlayers[mPlayerIndex]->disableDrag();
  int next = (mPlayerIndex + 1) % static_cast<int>(mPlayers.size());
  setTurn(mPlayers[next]->mID);
}

void GameScene::onTrickTakingComplete(Player* winner) {
  mIsFirstTrick = false;
  if (isRoundOver()) {
    ++mPassDirection;
    calculatePoints();
    showResultScreen();
    return;
  }
  mTrickSuit = CardSymbols::None;
  if (mPhotonMgr && mPhotonMgr->isConnected() && !mPhotonMgr->mIsPlayingWithAi) {
    mPhotonMgr->ackTrickTaken(winner->mID);
    return;
  }
  mTrickList.clear();
  setTurn(winner->mID);
}

std::vector<std::string> GameScene::getShuffledDeck() const { return mCardsDeck->mDeck; }

void GameScene::updateDeck(const std::vector<std::string>& codes) {
  mCardsDeck->setDeck(codes);
  onDeal(false);
}

void GameScene::showHeartBreak() {
  playClip(static_cast<int>(AudioClips::Hit));
  if (!mHeartBreakAnim) return;
  Node* n = mHeartBreakAnim;
  n->setActive(true);
  n->setLocalScale(0.2f);
  Tweens::instance().scaleTo(n, {1.2f, 1.2f}, 0.35).setEase(Ease::OutBack).onComplete([n] {
    Tweens::instance().scaleTo(n, {0.01f, 0.01f}, 0.3).setDelay(0.6).setEase(Ease::InQuad).onComplete([n] {
      n->setActive(false);
    });
  });
}

void GameScene::showPenalty(int seat) {
  if (seat < 0 || seat >= static_cast<int>(mPenaltyHeartAnims.size())) return;
  Node* n = mPenaltyHeartAnims[seat];
  n->setActive(true);
  n->setLocalScale(0.3f);
  Tweens::instance().scaleTo(n, {1, 1}, 0.3).setEase(Ease::OutBack).onComplete([n] {
    Tweens::instance().scaleTo(n, {0.01f, 0.01f}, 0.25).setDelay(0.7).onComplete([n] { n->setActive(false); });
  });
}

}  // namespace hearts
