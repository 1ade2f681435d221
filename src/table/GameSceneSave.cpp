// Saving an offline game when the table is left, and rebuilding it when it is resumed. The record
// is the match's own (match::SavedGame); this side lays the cards out again.
#include <cstdio>

#include "engine/Preferences.h"
#include "game/Deck.h"
#include "game/GameConsts.h"
#include "rules/CardCode.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/Player.h"
#include "table/PrefsRecordStore.h"
#include "table/TableEvents.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"

namespace hearts {

void GameScene::saveGame() {
  if (GameConsts::PLAY_MODE != PlayMode::Offline || mPlayers.empty()) return;
  // Every key of the record goes to disk in one replacement: a crash mid-save keeps the last game.
  engine::Preferences::Batch batch;
  PrefsRecordStore store;
  match::SavedGame::write(*mMatch, store);
}

void GameScene::onResume() {
  std::string why;
  PrefsRecordStore store;
  std::optional<match::Match> saved = match::SavedGame::read(store, why);
  if (!saved) {
    // A damaged record must not become a broken table: say so and deal a new game.
    std::fprintf(stderr, "hearts: the saved game could not be resumed (%s)\n", why.c_str());
    match::SavedGame::clear(store);
    GameConsts::PLAY_TYPE = PlayType::New;
    hideProgress();
    DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG));
    playNewGame();
    return;
  }
  setMatch(std::make_unique<match::Match>(std::move(*saved)));
  GameConsts::NUM_OF_PLAYERS = mMatch->seatCount();
  initPlayers(true);
  updatePlayerScore();
  TableEvents::onRoundShown().raise(mMatch->round(), mMatch->total(0));
  TableEvents::onPotShown().raise(getCollectiveBetAmount(), true);
  mCardsManager->setPlayers(mPlayers);
  if (mMatch->phase() == match::Phase::Deal) {
    hideProgress();
    for (auto* p : mPlayers) p->mIsPassOver = false;
    onDeal(false);
    return;
  }
  mHeartBreakShown = mMatch->isHeartBroken();
  // Stakes stay on show through a game's first round; the round reset hides them.
  if (mMatch->round() == 1)
    for (auto* p : mPlayers) p->showBetAmountAnim();
  std::array<std::vector<std::string>, 4> hands;
  for (int s = 0; s < mMatch->seatCount(); ++s)
    for (rules::Card c : mMatch->hand(s).inHandOrder()) hands[s].emplace_back(rules::CardCode::toCode(c));
  mCardsDeck->buildOrdered();
  mCardsManager->dealCardsOnResume(hands[0], hands[1], hands[2], hands[3]);
}

void GameScene::onResumeComplete() {
  hideProgress();
  misDealComplete = true;
  if (mMatch->phase() == match::Phase::Play) {
    mIsPassComplete = true;
    for (auto* p : mPlayers) p->mIsPassOver = true;
    setTurn(mMatch->seat(mMatch->turn()).id);
    return;
  }
  for (auto* p : mPlayers) p->mIsPassOver = false;
  mIsTimeout = false;
  openPassPhase();
}

}  // namespace hearts
