#include "GameScene.h"

#include <algorithm>
#include <cstdio>

#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "game/Card.h"
#include "game/Deck.h"
#include "rules/CardCode.h"
#include "rules/ComputerPlayer.h"
#include "support/SoundManager.h"
#include "table/CardManager.h"
#include "table/PlayRefusal.h"
#include "table/Player.h"
#include "table/PrefsRecordStore.h"
#include "table/Profile.h"
#include "table/SeatTimer.h"
#include "table/TableEvents.h"
#include "table/TableObserver.h"
#include "table/TableTimings.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/LKeys.h"
#include "ui/Localization.h"

namespace hearts {

using namespace engine;
namespace t = timings;

struct GameScene::Subs {
  Event<>::Subscription dealt, passComplete, resumeDealt, resultsOnScreen;
  Event<Card*, Player*>::Subscription dropped;
  Event<const std::array<Card*, 3>&>::Subscription passInSlot;
  Event<>::Subscription passNotInSlot;
  Event<Player*>::Subscription trickTaken;
  Event<int>::Subscription timeOut;
};

GameScene::GameScene() : subs_(std::make_unique<Subs>()) {
  settlement_.table = this;
  setMatch(std::make_unique<match::Match>());
}

void GameScene::setMatch(std::unique_ptr<match::Match> m) {
  mComputers.reset();
  if (mMatch) mMatch->removeListener(&settlement_);
  mMatch = std::move(m);
  mMatch->setMatchPoint(GameConsts::MATCH_POINT);
  mMatch->addListener(&settlement_);
  mComputers = std::make_unique<match::ComputerSeats>(*mMatch);
  // Every table gets streams of its own, apart from the deal's, so a seeded run replays.
  static std::uint64_t tables = 0;
  const std::uint64_t seed = GameConsts::COMPUTER_SEED + 4 * tables++;
  for (int s = 0; s < mMatch->seatCount(); ++s)
    mComputers->setLevel(s, GameConsts::computerLevelOf(s), seed + static_cast<std::uint64_t>(s));
}
GameScene::~GameScene() = default;

Event<>& GameScene::onGameOver() {
  static Event<> e;
  return e;
}

Event<GameScene&>& GameScene::onSeatsBuilt() {
  static Event<GameScene&> e;
  return e;
}

void GameScene::onEnable() {
  subs_->dealt = CardManager::onCardDealt().subscribe([this] { broadcastDealComplete(); });
  subs_->dropped =
      CardManager::onCardDropComplete().subscribe([this](Card* c, Player* p) { onCardDropCompleted(c, p); });
  subs_->passInSlot =
      CardManager::onPassCardsInSlot().subscribe([this](const std::array<Card*, 3>& c) { onPassReady(c); });
  subs_->passNotInSlot = CardManager::onPassCardsNotInSlot().subscribe([this] { onPassNotReady(); });
  subs_->passComplete = CardManager::onPassComplete().subscribe([this] { onPassCardsComplete(); });
  subs_->trickTaken = CardManager::onTrickTaken().subscribe([this](Player* p) { onTrickTakingComplete(p); });
  subs_->timeOut = SeatTimer::onTimeOut().subscribe([this](int seat) { onPlayTimeOut(seat); });
  subs_->resumeDealt = CardManager::onCardsDealtForResume().subscribe([this] { onResumeComplete(); });
  subs_->resultsOnScreen = TableEvents::onResultsOnScreen().subscribe([this] {
    // Between rounds the countdown to the next one starts once the results are on screen.
    if (!isGameOver() && mPhotonMgr) mPhotonMgr->startNewGameNotice();
  });
}

void GameScene::onDisable() { *subs_ = Subs{}; }

void GameScene::showProgress(const std::string& text) {
  if (!mOverlayCanvas) return;
  if (mProgressText) mProgressText->setText(text);
  mOverlayCanvas->setActive(true);
}

void GameScene::hideProgress() {
  if (mOverlayCanvas) mOverlayCanvas->setActive(false);
}

void GameScene::setDriver(int seat, std::unique_ptr<SeatDriver> driver) {
  if (seat < 0 || seat >= static_cast<int>(mDrivers.size()) || !driver) return;
  mDrivers[seat] = std::move(driver);
}

void GameScene::setHeld(bool held) {
  // Online the other devices play on: nothing waits.
  if (GameConsts::PLAY_MODE != PlayMode::Offline) held = false;
  mHeld = held;
}

void GameScene::start() {
  if (!mCardsDeck) mCardsDeck = node()->getComponent<Deck>();
  if (!mCardsManager) mCardsManager = node()->getComponent<CardManager>();
  if (!mPhotonMgr) mPhotonMgr = node()->getComponent<PhotonManager>();
  if (mPhotonMgr) mPhotonMgr->mGameComp = this;
  // The table may speak (its waiting overlay) before the screens beside it have read the texts.
  Localization::Init();
  mCardsDeck->createDeck();
  if (GameConsts::PLAY_MODE == PlayMode::Offline && GameConsts::PLAY_TYPE == PlayType::Resume) {
    showProgress(Game::GetLocTxt(LKeys::RESUMINGGAME));
    // The seats have no players until the saved game is read: empty seats, not blank ones.
    for (Profile* p : mPlayerProfiles) p->setVisible(false);
    for (engine::Label* score : mPlayerScores) score->node()->setActive(false);
    invoke("onResume", t::RESUME_DELAY, [this] { onResume(); });
    return;
  }
  if (GameConsts::PLAY_TYPE == PlayType::New)
    playNewGame();
  else
    play();
}

void GameScene::playNewGame() {
  // The game counts as played when its stake goes into the pot (onDeal): both land in one write.
  play();
}

void GameScene::play() {
  // Online tables hand over to the realtime controller, which brings the seats and the deck.
  if (GameConsts::PLAY_MODE != PlayMode::Offline && mPhotonMgr && !mPhotonMgr->mIsPlayingWithAi) {
    LKeys waiting = LKeys::WAITINGFOROTHERS;
    if (GameConsts::PLAY_MODE == PlayMode::PlayWithFriends)
      waiting = GameConsts::PVT_TABLE_MODE == PvtTableMode::Join ? LKeys::JOININGROOM : LKeys::CREATINGROOM;
    showProgress(Game::GetLocTxt(waiting));
    // Nobody sits at the table until the room fills: empty seats, not blank ones.
    for (Profile* p : mPlayerProfiles) p->setVisible(false);
    for (engine::Label* score : mPlayerScores) score->node()->setActive(false);
    mPhotonMgr->init();
    return;
  }
  initPlayers(false);
  mCardsManager->setPlayers(mPlayers);
  onDeal(false);
}

void GameScene::initPlayers(bool isResume) {
  if (GameConsts::guestAvatarNames.empty()) GameConsts::guestAvatarNames = GameSkinData::currentGameData().guestAvatars;
  mPlayersOwned.clear();
  mPlayers.clear();
  mDrivers.clear();
  auto mNames = GameConsts::maleNames;
  auto fNames = GameConsts::femaleNames;
  auto mIcons = GameConsts::maleIcons;
  auto fIcons = GameConsts::femaleIcons;
  // Each picture twice in the pool: two computer seats may share a picture, never a name.
  mIcons.insert(mIcons.end(), GameConsts::maleIcons.begin(), GameConsts::maleIcons.end());
  fIcons.insert(fIcons.end(), GameConsts::femaleIcons.begin(), GameConsts::femaleIcons.end());
  // Nobody else at the table wears the player's own picture. The draws stay one per seat, so the
  // deal that follows is the same.
  const int mine = PlayerPreference::avatarIndex();
  if (mine >= 0 && mine < static_cast<int>(GameConsts::guestAvatarNames.size())) {
    const std::string& name = GameConsts::guestAvatarNames[mine];
    auto isMine = [&name](int number) { return std::to_string(number) == name; };
    std::erase_if(mIcons, isMine);
    std::erase_if(fIcons, isMine);
  }
  int seats = GameConsts::NUM_OF_PLAYERS;
  std::vector<match::Seat> seatRecords;
  for (int i = 0; i < seats; ++i) {
    // Drawn even when resuming: the draws keep the random sequence of every table the same.
    auto type = Random::range(0, 2) == 0 ? GuestType::Male : GuestType::Female;
    auto p = std::make_unique<Player>();
    p->mName = GameConsts::getGuestName(type, mNames, fNames);
    int icon = GameConsts::getGuestIcon(type, mIcons, fIcons);
    p->mGuestProfID = icon < 0 ? 1 : icon;
    p->mID = p->mSeatID = i;
    p->mIsActive = p->mIsConnected = true;
    p->mBetAmount = i == 0 ? GameConsts::PLAYER_BET_AMOUNT : 100;
    p->mProfile = i < static_cast<int>(mPlayerProfiles.size()) ? mPlayerProfiles[i] : nullptr;
    const bool joined = i < static_cast<int>(mJoinedPlayers.size());
    if (joined) {
      // A participant of the room: its actor number is its id on every device.
      const OnlineSeat& who = mJoinedPlayers[i];
      p->mID = who.actor;
      p->mBetAmount = who.bet;
      if (!who.name.empty()) p->mName = who.name;
    }
    mDrivers.push_back(i == 0 ? SeatDriver::local() : joined ? SeatDriver::remote() : SeatDriver::computer());
    mPlayers.push_back(p.get());
    mPlayersOwned.push_back(std::move(p));
  }
  mPlayers[0]->mName = PlayerProfile::playerName();
  mPlayers[0]->mGuestProfID = PlayerPreference::avatarIndex();
  if (isResume) {
    // The resumed match brings the seats' names, pictures and stakes.
    for (int i = 0; i < seats && i < mMatch->seatCount(); ++i) {
      Player* p = mPlayers[i];
      const match::Seat& s = mMatch->seat(i);
      p->mBetAmount = s.stake;
      if (i > 0) p->mName = s.name, p->mGuestProfID = s.picture;
      p->mIsPassOver = mMatch->phase() != match::Phase::Deal;
    }
    match::Seat& me = mMatch->seat(0);
    me.name = mPlayers[0]->mName;
    me.picture = mPlayers[0]->mGuestProfID;
  } else {
    for (Player* p : mPlayers) seatRecords.push_back({p->mID, p->mName, p->mGuestProfID, p->mBetAmount});
    setMatch(std::make_unique<match::Match>(std::move(seatRecords)));
  }
  mPlayers[0]->updateProfileInfo();
  if (!mJoinedPlayers.empty()) {
    for (int i = 1; i < seats; ++i)
      mPlayers[i]->updateProfileInfo(mPlayers[i]->mName, "", "", mPlayers[i]->mBetAmount, false);
  } else {
    for (int i = 1; i < seats; ++i)
      mPlayers[i]->updateProfileInfo(mPlayers[i]->mName, "", std::to_string(mPlayers[i]->mGuestProfID),
                                     mPlayers[i]->mBetAmount, false);
  }
  for (auto* p : mPlayers) p->enableProfiles();
  for (size_t i = seats; i < mPlayerProfiles.size(); ++i) mPlayerProfiles[i]->setVisible(false);
  for (size_t i = 0; i < mPlayerScores.size(); ++i) mPlayerScores[i]->node()->setActive(static_cast<int>(i) < seats);
  // A resumed game brings its own seat count, which may not be the one the table was built for.
  placeSeatWidgets(seats);
  updatePlayerScore();
  onSeatsBuilt().raise(*this);
}

std::array<rules::CardSet, 4> GameScene::dealtHands() const {
  // As CardManager deals the deck: one card at a time from the first seat round the table,
  // without the two of diamonds at three seats.
  std::array<rules::CardSet, 4> hands{};
  int seats = mMatch->seatCount();
  int seat = 0;
  if (mPhotonMgr && mPhotonMgr->isConnected() && mPhotonMgr->masterSeat() >= 0) seat = mPhotonMgr->masterSeat();
  for (const std::string& code : mCardsDeck->mDeck) {
    std::optional<rules::Card> c = rules::CardCode::parse(code);
    if (!c || (seats == 3 && *c == rules::TWO_OF_DIAMONDS)) continue;
    hands[seat].add(*c);
    seat = (seat + 1) % seats;
  }
  return hands;
}

void GameScene::onDeal(bool isNextMatch) {
  hideProgress();
  match::Outcome dealt = mMatch->deal(dealtHands());
  if (!dealt) std::fprintf(stderr, "hearts: the deal was refused (%s)\n", dealt.reason());
  mHeartBreakShown = false;
  const int round = mMatch->round();
  TableEvents::onRoundShown().raise(round, mMatch->total(0));
  if (isNextMatch) {
    mCardsManager->deal();
    return;
  }
  invoke("onDeal", t::DEAL_START_DELAY, [this, round] {
    if (GameConsts::PLAY_TYPE == PlayType::New) {
      int pot = 0;
      for (auto* p : mPlayers) {
        p->showBetAmountAnim();
        pot += p->mBetAmount;
      }
      {
        // The stake goes into the pot together with the game's count as played and a record of the
        // game it pays for: an app closed from here on resumes this game, counted once, rather
        // than losing the stake or replaying the last.
        Preferences::Batch batch;
        PlayerProfile::SubtractCoins(GameConsts::PLAYER_BET_AMOUNT);
        TriggerPlayGameAchievements();
        PrefsRecordStore store;
        match::SavedGame::writeFreshGame(*mMatch, store);
      }
      playClip(static_cast<int>(AudioClips::coinSlide));
      TableEvents::onPotShown().raise(pot, true);
    } else if (GameConsts::PLAY_TYPE == PlayType::Resume && round == 1) {
      // A resumed first round shows the stakes a fresh table shows, without taking them again.
      for (auto* p : mPlayers) p->showBetAmountAnim();
    }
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
    observer->onDeal(mMatch->round(), hands);
  }
  if (mPassesPending) {
    // Every pass came in while the cards were still being dealt here.
    mPassesPending = false;
    onPassesExchanged();
    return;
  }
  if (mMatch->phase() == match::Phase::Pass) {
    openPassPhase();
    return;
  }
  for (auto* p : mPlayers) p->mIsPassOver = true;
  if (mPhotonMgr) mPhotonMgr->mIsWaitingForPassAck = true;
  onPassCardsComplete();
}

void GameScene::onPassCardsComplete() {
  mIsPassComplete = true;
  if (mPhotonMgr && mPhotonMgr->isConnected() && !mPhotonMgr->mIsPlayingWithAi) {
    mPhotonMgr->mIsWaitingForPassAck = true;
    mPhotonMgr->onDealComplete();
    return;
  }
  invoke("leadAfterPass", t::LEAD_AFTER_PASS, [this] {
    int lead = mMatch->turn();
    if (lead >= 0) setTurn(mMatch->seat(lead).id);
  });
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
  Player* p = playerById(playerID);
  if (!p) return;
  if (p->mSeatID != mMatch->turn()) {
    // The match holds whose turn it is; a turn given to anyone else is a stale message.
    std::fprintf(stderr, "hearts: a turn for seat %d, but seat %d is to play\n", p->mSeatID, mMatch->turn());
    return;
  }
  if (mTrickList.empty())
    for (auto* other : mPlayers) other->mIsCardDropped = false;
  if (observer) observer->onTurn(mMatch->round(), mMatch->trickNumber(), p->mSeatID);
  p->disableDrag();
  for (auto* other : mPlayers) other->enableProfile(other == p);
  if (mPhotonMgr) mPhotonMgr->setBackgroundTimeout(30);
  startTimer(p->mSeatID, t::TURN_TIME);
  SeatDriver& d = driver(p->mSeatID);
  // Online only the master plays the computer's seats; the others hear its cards. This device's own
  // seat is its own to play, whoever plays it here.
  if (d.kind() == SeatDriver::Kind::Computer && p->mSeatID != 0 && mPhotonMgr && !mPhotonMgr->isMasterClient()) return;
  d.onPlayTurn(*this, p->mSeatID);
}

void GameScene::playAI(Player* player) {
  if (std::find(mAIPending.begin(), mAIPending.end(), player->mSeatID) != mAIPending.end()) return;
  mAIPending.push_back(player->mSeatID);
  startRoutine(playAIRoutine(player));
}

Routine GameScene::playAIRoutine(Player* player) {
  double delay = GameConsts::PLAY_MODE == PlayMode::Offline ? t::AI_THINK_OFFLINE
                                                            : Random::range(static_cast<float>(t::AI_THINK_ONLINE_MIN),
                                                                            static_cast<float>(t::AI_THINK_ONLINE_MAX));
  co_await WaitSeconds{delay};
  co_await WaitUntil{[this] { return !mHeld; }};
  std::erase(mAIPending, player->mSeatID);
  // A master that handed its role on while the computer thought leaves the card to the new one.
  if (player->mSeatID != 0 && isOnlineTable() && !mPhotonMgr->isMasterClient()) co_return;
  discardCardForPlayer(player);
}

void GameScene::discardCardForPlayer(Player* player) {
  int seat = player->mSeatID;
  rules::CardSet legal = mMatch->legalPlays(seat);
  if (legal.empty()) return;
  rules::Card pick = mComputers->chooseCard(seat);
  player->disableDrag();
  Card* card = player->findCard(pick);
  if (card) playCard(seat, card, false);
}

void GameScene::onCardDropCompleted(Card* card, Player* player) {
  if (!card || !player) return;
  if (mIsTimeout) {
    // The turn has gone to the computer: the card goes back into the hand without a word.
    mCardsManager->returnToHand(card);
    return;
  }
  const match::Outcome answer = mMatch->whyRefused(player->mSeatID, card->rulesCard());
  if (answer && playCard(player->mSeatID, card, true)) return;
  // Not played. A refusal the player can act on shakes the card back and says why; anything else
  // (a card the match no longer counts in the hand) only puts it back.
  std::optional<LKeys> why = refusalKey(answer);
  if (!why) {
    mCardsManager->returnToHand(card);
    return;
  }
  mCardsManager->shakeBackToHand(card);
  DialogBox::ShowToastMessage(Game::GetLocTxt(*why));
}

bool GameScene::playCard(int seat, Card* card, bool fromDrag) {
  const int trick = mMatch->trickNumber();
  match::Outcome done = mMatch->play(seat, card->rulesCard());
  if (!done) {
    std::fprintf(stderr, "hearts: seat %d cannot play %s (%s)\n", seat, card->mCardStr.c_str(), done.reason());
    return false;
  }
  Player* p = mPlayers[seat];
  stopTimer(seat);
  if (fromDrag) p->disableDrag();
  if (mPhotonMgr && mPhotonMgr->isConnected()) mPhotonMgr->onCardDiscardedByPlayer(p->mID, card->mCardStr, false);
  mCardsManager->discardCard(card, p);
  onCardOnTable(card, seat, trick);
  return true;
}

bool GameScene::dropACard(int playerID, const std::string& code, bool) {
  Player* p = playerById(playerID);
  std::optional<rules::Card> c = rules::CardCode::parse(code);
  Card* card = p ? p->findCard(code) : nullptr;
  if (!p || !c || !card) return false;
  const int trick = mMatch->trickNumber();
  match::Outcome done = mMatch->play(p->mSeatID, *c);
  if (!done) {
    std::fprintf(stderr, "hearts: seat %d cannot play %s (%s)\n", p->mSeatID, code.c_str(), done.reason());
    return false;
  }
  p->mIsCardDropped = true;
  stopTimer(p->mSeatID);
  playClip(static_cast<int>(AudioClips::CardDraw));
  mCardsManager->discardCard(card, p);
  onCardOnTable(card, p->mSeatID, trick);
  return true;
}

void GameScene::onCardOnTable(Card* cardObj, int seat, int trick) {
  Player* p = mPlayers[seat];
  p->enableProfile(false);
  p->mIsCardDropped = true;
  playClip(static_cast<int>(AudioClips::CardDraw));
  if (!mHeartBreakShown && mMatch->isHeartBroken()) {
    mHeartBreakShown = true;
    showHeartBreak();
  }
  cardObj->mPlayerID = p->mID;
  mTrickList.push_back(cardObj);
  if (observer) observer->onPlay(mMatch->round(), trick, seat, cardObj->mCardStr);
  if (seat == 0) mPlayers[0]->disableDragForOthersTurn();
  bool online = mPhotonMgr && mPhotonMgr->isConnected();
  if (online) {
    mPhotonMgr->ackCardDropOver(p->mID);
    return;
  }
  if (mMatch->phase() == match::Phase::TrickDone) {
    findWhoIsTakingTheTrick();
    return;
  }
  invoke("onTurnOver", t::TURN_OVER_DELAY, [this] { onTurnOver(); });
}

void GameScene::onTurnOver() {
  int next = mMatch->turn();
  if (next < 0) return;
  const rules::Trick& trick = mMatch->trickOnTable();
  if (!trick.empty()) mPlayers[trick.seatAt(trick.size() - 1)]->disableDrag();
  setTurn(mMatch->seat(next).id);
}

void GameScene::onTrickTakingComplete(Player* winner) {
  if (mMatch->phase() == match::Phase::RoundDone) {
    mMatch->closeRound();
    showResultScreen();
    return;
  }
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
