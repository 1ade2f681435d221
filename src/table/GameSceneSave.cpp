// Saving an offline game when the table is left, and rebuilding it when it is resumed.
#include <cstdio>
#include <set>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "game/Card.h"
#include "game/Deck.h"
#include "game/GameConsts.h"
#include "rules/CardCode.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/hud/GameSceneUIController.h"
#include "table/Player.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"

namespace hearts {

namespace {
struct SeatKeys {
  const PrefText* cards;
  const PrefInt* roundScore;
  const PrefInt* total;
  const PrefInt* bet;
  const PrefText* name;
  const PrefInt* picture;
};
const SeatKeys kSeats[4] = {
    {&GameConsts::mPlayerCards, &GameConsts::mPlayerRoundScore, &GameConsts::mPlayerScore, &GameConsts::mPlayerBet,
     nullptr, nullptr},
    {&GameConsts::mLeftPlayerCards, &GameConsts::mLeftPlayerRoundScore, &GameConsts::mLeftPlayerScore,
     &GameConsts::mLeftPlayerBet, &GameConsts::mLeftPlayerName, &GameConsts::mLeftPlayerProfile},
    {&GameConsts::mTopPlayerCards, &GameConsts::mTopPlayerRoundScore, &GameConsts::mTopPlayerScore,
     &GameConsts::mTopPlayerBet, &GameConsts::mTopPlayerName, &GameConsts::mTopPlayerProfile},
    {&GameConsts::mRightPlayerCards, &GameConsts::mRightPlayerRoundScore, &GameConsts::mRightPlayerScore,
     &GameConsts::mRightPlayerBet, &GameConsts::mRightPlayerName, &GameConsts::mRightPlayerProfile},
};
}  // namespace

std::string GameScene::getConcatinatedCardStr(const std::vector<std::string>& codes) {
  std::string out;
  for (const auto& c : codes) out += c + ":";
  return out;
}

std::vector<std::string> GameScene::getCardsFromStr(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : text) {
    if (ch == ':') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  out.push_back(cur);  // the entry after the last ':' (empty for a well-formed record)
  return out;
}

void GameScene::saveGame() {
  if (GameConsts::PLAY_MODE != PlayMode::Offline || mPlayers.empty() || mIsRebuildingResume) return;
  // Every key of the record goes to disk in one replacement: a crash mid-save keeps the last game.
  engine::Preferences::Batch batch;
  Player* me = mPlayers[0];
  if (mRound <= 1 && !mIsPassed && !me->mIsPassOver) {
    GameConsts::mIsResume = false;
    return;
  }
  bool over = isGameOver();
  GameConsts::mIsResume = !over;
  if (over) return;
  int seats = static_cast<int>(mPlayers.size());
  // Left while a round was being dealt (after the previous one's reset): saved as the moment
  // between the two rounds, so that resuming deals that round afresh.
  bool dealing = !misDealComplete;
  bool between = isRoundOver() || dealing;
  GameConsts::mIsRoundOver = between;
  GameConsts::mNumOfPlayers = seats;
  if (between) {
    for (int i = 0; i < seats; ++i) {
      kSeats[i].total->set(mPlayers[i]->getTotalPoints());
      kSeats[i].roundScore->set(0);
      kSeats[i].cards->set("");
    }
    GameConsts::mIsFirstTrick = true;
    GameConsts::mIsHeartBroken = false;
  } else {
    std::vector<std::vector<std::string>> hands(seats);
    for (int i = 0; i < seats; ++i)
      for (Card* c : mPlayers[i]->mCards) hands[i].push_back(c->mCardStr);
    for (Card* c : mCardsManager->getCardsInPassSlot()) hands[0].push_back(c->mCardStr);
    // A trick under way is played again from its lead: its cards go back to their seats.
    if (!mTrickList.empty() && static_cast<int>(mTrickList.size()) < seats)
      for (Card* c : mTrickList)
        if (Player* p = playerById(c->mPlayerID)) {
          auto& h = hands[p->mSeatID];
          if (std::find(h.begin(), h.end(), c->mCardStr) == h.end()) h.push_back(c->mCardStr);
        }
    for (int i = 0; i < seats; ++i) {
      kSeats[i].cards->set(getConcatinatedCardStr(hands[i]));
      kSeats[i].total->set(mPlayers[i]->getTotalPoints());
      kSeats[i].roundScore->set(mPlayers[i]->mRoundPoint);
    }
    GameConsts::mIsFirstTrick = mIsFirstTrick;
    GameConsts::mIsHeartBroken = mIsHeartBroken;
  }
  GameConsts::mIsPassOver = dealing ? true : mIsPassed;
  GameConsts::mPassDir = mPassDirection;
  if (mIsFirstTrick || between) {
    GameConsts::mCurTurn = -1;
    GameConsts::mTrickSuit = 0;
  } else {
    GameConsts::mTrickSuit = static_cast<int>(mTrickSuit);
    GameConsts::mCurTurn = mLeadPlayerID;
  }
  // The round being dealt has not begun yet.
  GameConsts::mRound = dealing ? mRound - 1 : mRound;
  for (int i = 0; i < seats; ++i) {
    if (kSeats[i].name) kSeats[i].name->set(mPlayers[i]->mName);
    if (kSeats[i].picture) kSeats[i].picture->set(mPlayers[i]->mGuestProfID);
    kSeats[i].bet->set(mPlayers[i]->mBetAmount);
  }
}

namespace {
// Whether the saved record can make a playable table; `why` names the first fault.
bool savedGameIsPlayable(std::string& why) {
  int seats = GameConsts::mNumOfPlayers;
  if (seats != 3 && seats != 4) return why = "seat count " + std::to_string(seats), false;
  if (GameConsts::mRound < 0) return why = "round " + std::to_string(GameConsts::mRound), false;
  if (GameConsts::mPassDir < 0) return why = "pass direction", false;
  int suit = GameConsts::mTrickSuit;
  if (suit < 0 || suit > 4) return why = "trick suit", false;
  int turn = GameConsts::mCurTurn;
  if (turn < -1 || turn >= seats) return why = "turn", false;
  for (int i = 0; i < seats; ++i)
    if (kSeats[i].total->get() < 0 || kSeats[i].roundScore->get() < 0 || kSeats[i].roundScore->get() > 26 ||
        kSeats[i].bet->get() < 0)
      return why = "scores or stakes of seat " + std::to_string(i), false;
  if (GameConsts::mIsRoundOver && (GameConsts::mRound == 0 || GameConsts::mIsPassOver)) return true;  // a fresh deal
  // Mid-round: every seat holds the same number of distinct, real cards.
  std::set<std::string> seen;
  size_t count = 0;
  for (int i = 0; i < seats; ++i) {
    size_t n = 0;
    for (const auto& code : GameScene::getCardsFromStr(kSeats[i].cards->get())) {
      if (code.empty()) continue;
      if (!rules::CardCode::parse(code)) return why = "card \"" + code + "\"", false;
      if (!seen.insert(code).second) return why = "card " + code + " twice", false;
      if (seats == 3 && code == "2,d,") return why = "the two of diamonds at three seats", false;
      ++n;
    }
    if (i == 0) count = n;
    if (n != count || n == 0 || n > static_cast<size_t>(seats == 4 ? 13 : 17))
      return why = "hands of unequal or impossible size", false;
  }
  return true;
}
}  // namespace

void GameScene::onResume() {
  std::string why;
  if (!savedGameIsPlayable(why)) {
    // A damaged record must not become a broken table: say so and deal a new game.
    std::fprintf(stderr, "hearts: the saved game could not be resumed (%s)\n", why.c_str());
    GameConsts::mIsResume = false;
    GameConsts::PLAY_TYPE = PlayType::New;
    hideProgress();
    DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG));
    playNewGame();
    return;
  }
  GameConsts::NUM_OF_PLAYERS = GameConsts::mNumOfPlayers;
  mRound = GameConsts::mRound;
  mIsFirstTrick = GameConsts::mIsFirstTrick;
  mIsHeartBroken = GameConsts::mIsHeartBroken;
  mPassDirection = GameConsts::mPassDir;
  initPlayers(true);
  updatePlayerScore();
  if (auto* h = hud()) {
    h->updateRound(mRound);
    h->updatePoints(mPlayers[0]->getTotalPoints(), 0);
    h->updateBetAmount(getCollectiveBetAmount(), true);
  }
  mCardsManager->setPlayers(mPlayers);
  if (GameConsts::mIsRoundOver && (GameConsts::mRound == 0 || GameConsts::mIsPassOver)) {
    hideProgress();
    mTrickSuit = CardSymbols::Club;
    mIsPassed = false;
    for (auto* p : mPlayers) p->mIsPassOver = false;
    onDeal(false);
    return;
  }
  // Stakes stay on show through a game's first round; the round reset hides them.
  if (mRound == 1)
    for (auto* p : mPlayers) p->showBetAmountAnim();
  int suit = GameConsts::mTrickSuit;
  mTrickSuit = suit >= 0 && suit <= 4 ? static_cast<CardSymbols>(suit) : CardSymbols::None;
  mIsPassed = true;
  mPlayerIndex = mLeadPlayerID = GameConsts::mCurTurn;
  std::vector<std::string> hands[4];
  const PrefText* keys[4] = {&GameConsts::mPlayerCards, &GameConsts::mLeftPlayerCards, &GameConsts::mTopPlayerCards,
                             &GameConsts::mRightPlayerCards};
  for (int i = 0; i < GameConsts::NUM_OF_PLAYERS; ++i) hands[i] = getCardsFromStr(keys[i]->get());
  mCardsDeck->buildOrdered();
  mIsRebuildingResume = true;
  mCardsManager->dealCardsOnResume(hands[0], hands[1], hands[2], hands[3]);
}

void GameScene::onResumeComplete() {
  hideProgress();
  mIsRebuildingResume = false;
  misDealComplete = true;
  if (GameConsts::mIsPassOver) {
    mIsPassComplete = true;
    for (auto* p : mPlayers) p->mIsPassOver = true;
    int turn = mPlayerIndex;
    if (turn < 0) {
      Player* lead = findLeadPlayer();
      turn = lead ? lead->mID : 0;
      mLeadPlayerID = turn;
    }
    // Between tricks the saved suit is None; the first trick leads with clubs.
    if (mIsFirstTrick) mTrickSuit = CardSymbols::Club;
    setTurn(turn);
    return;
  }
  if (passDirectionOfRound() != 0) {
    for (auto* p : mPlayers) p->mIsPassOver = false;
    mIsTimeout = false;
    mIsPassed = false;
    openPassPhase();
    return;
  }
  for (auto* p : mPlayers) p->mIsPassOver = true;
  mIsPassed = true;
  onPassCardsComplete();
}

}  // namespace hearts
