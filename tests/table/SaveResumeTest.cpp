/*
 * Tests chosen moments of leaving and resuming a table, where the outcome can be stated exactly.
 * Most tests play with a fixed seed up to a condition, note hands, scores or badges, pass through
 * leaveAndResume and compare the new table with the notes. Others check when a save must leave
 * nothing to resume, how card lists are split and joined, and how a damaged record is turned down.
 * The saved values are reached through GameConsts, which the damage cases overwrite between the
 * save and the next table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "TableFixture.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/Label.h"
#include "engine/Preferences.h"
#include "table/Profile.h"
#include "table/PhotonManager.h"

using namespace hearts;
using engine::Time;

namespace {

// A multiset, so that a card shown twice in one hand makes the comparison fail instead of
// disappearing.
std::multiset<std::string> codesOf(const Player* p) {
  std::multiset<std::string> out;
  for (Card* c : p->mCards) out.insert(c->mCardStr);
  return out;
}

class SaveResume : public TableFixture {
 protected:
  // Leaves the table (saving it), then opens a fresh one that resumes.
  void leaveAndResume(int seats, bool allComputer) {
    // Saving needs the live table, so it comes before the destroy. The recorder is emptied so that
    // plays[0] is the resumed table's first play, and the play type is set before the table that
    // reads it is opened.
    game->saveGame();
    root().find("Table")->destroy();
    frames(1);
    recorder = Recorder{};
    GameConsts::PLAY_TYPE = PlayType::Resume;
    table(seats, 99, allComputer);
  }
  // Each seat's stake badge as shown: its text, or empty while the badge is hidden.
  std::vector<std::string> stakeBadges() {
    std::vector<std::string> out;
    for (Player* p : game->mPlayers)
      out.push_back(p->mProfile->node()->find("Bet")->activeSelf() ? p->mProfile->mBetAmount->text() : "");
    return out;
  }
  bool turnLit() {
    // With no players yet this is false, so it can be polled from the moment a table opens.
    return std::any_of(game->mPlayers.begin(), game->mPlayers.end(), [](Player* p) { return p->mProfile->selected(); });
  }
};

}  // namespace

// The flag is set beforehand, so the test shows that saving clears it during the first pass, not
// merely that it was never set.
TEST_F(SaveResume, LeavingDuringTheFirstPassLeavesNothingToResume) {
  GameConsts::mIsResume = true;  // an older saved game
  table(4, 2);
  ASSERT_TRUE(runUntil([&] { return passPhase(); }));
  game->saveGame();
  EXPECT_FALSE(GameConsts::mIsResume);
}

TEST_F(SaveResume, ATrickUnderWayGoesBackToItsPlayersAndItsLeaderLeadsAgain) {
  table(4, 31, true);
  // Two tricks are done and two cards of the third are out, so once these are given back each seat
  // must hold 11 cards.
  ASSERT_TRUE(runUntil([&] { return model().trickNumber() == 3 && model().trickOnTable().size() == 2; }, 600));
  std::vector<std::multiset<std::string>> before;
  for (auto* p : game->mPlayers) before.push_back(codesOf(p));
  for (Card* c : game->mTrickList)  // a card still in flight has not left its hand yet
    if (!before[c->mPlayerID].count(c->mCardStr)) before[c->mPlayerID].insert(c->mCardStr);
  // Read before leaving, because the trick on the table is not kept: the resumed table starts with
  // an empty one.
  int leader = model().trickOnTable().seatAt(0);
  std::vector<int> totals, rounds;
  for (int s = 0; s < 4; ++s) rounds.push_back(model().roundPoints(s));
  leaveAndResume(4, true);
  ASSERT_TRUE(runUntil([&] { return turnLit(); }, 10));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(codesOf(game->mPlayers[i]), before[i]) << "seat " << i;
    EXPECT_EQ(model().roundPoints(i), rounds[i]);
  }
  EXPECT_EQ(model().turn(), leader);
  EXPECT_TRUE(game->mTrickList.empty());
  ASSERT_TRUE(runUntil([&] { return !recorder.plays.empty(); }, 10));
  EXPECT_EQ(recorder.plays[0].seat, leader);
}

TEST_F(SaveResume, LeavingAgainWhileTheResumedTableIsBeingLaidOutKeepsTheGame) {
  table(4, 31, true);
  // With no card on the table the hands are complete as they stand, so nothing has to be added
  // back before comparing.
  ASSERT_TRUE(runUntil([&] { return model().trickNumber() == 4 && game->mTrickList.empty(); }, 600));
  std::vector<std::multiset<std::string>> before;
  std::vector<int> rounds;
  for (int s = 0; s < 4; ++s) before.push_back(codesOf(game->mPlayers[s])), rounds.push_back(model().roundPoints(s));
  leaveAndResume(4, true);
  // Cards have reached the first player but the layout is not finished. A save that took the hands
  // from the half-laid table would lose cards here.
  ASSERT_TRUE(runUntil([&] { return !game->mPlayers.empty() && !game->mPlayers[0]->mCards.empty(); }, 10));
  ASSERT_FALSE(game->misDealComplete) << "still laying the cards out";
  leaveAndResume(4, true);
  ASSERT_TRUE(runUntil([&] { return turnLit(); }, 10));
  // The half-laid table must not be saved as a finished round, which would deal new cards in place
  // of the old hands.
  EXPECT_FALSE(GameConsts::mIsRoundOver);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(codesOf(game->mPlayers[i]), before[i]) << "seat " << i;
    EXPECT_EQ(model().roundPoints(i), rounds[i]);
  }
}

TEST_F(SaveResume, BetweenRoundsTheNextRoundIsDealtWithTheNextDirectionAndNoStake) {
  PlayerPreference::setCoins(1000);
  table(4, 17, true);
  // While the results show, the round is scored and the next one is not yet dealt, so the record
  // holds totals but no hands.
  ASSERT_TRUE(runUntil([&] { return game->mPhotonMgr->isShowingResult; }, 600));
  EXPECT_EQ(PlayerProfile::totalCoins(), 900) << "the stake of the first deal";
  std::vector<int> totals;
  totals = model().totals();
  leaveAndResume(4, true);
  EXPECT_TRUE(GameConsts::mIsRoundOver);
  ASSERT_TRUE(runUntil([&] { return game->misDealComplete; }, 30));
  EXPECT_EQ(model().round(), 2);
  EXPECT_EQ(model().passIndex(), 1) << "the second step of the cycle: right";
  EXPECT_EQ(model().totals(), totals);
  for (auto* p : game->mPlayers) EXPECT_EQ(p->mCards.size(), 13u);
  EXPECT_EQ(PlayerProfile::totalCoins(), 900) << "a resumed game takes no stake";
}

TEST_F(SaveResume, LeftWhileTheNextRoundIsBeingDealtResumesToThatRound) {
  table(3, 5, true);
  // Some cards of round 2 are out but the deal is not complete. Resuming must end in that same
  // round with 17 cards a seat, and not skip on to round 3.
  ASSERT_TRUE(runUntil(
      [&] { return model().round() == 2 && !game->mPlayers[0]->mCards.empty() && !game->misDealComplete; }, 900));
  leaveAndResume(3, true);
  ASSERT_TRUE(runUntil([&] { return game->misDealComplete; }, 30));
  EXPECT_EQ(model().round(), 2);
  for (auto* p : game->mPlayers) EXPECT_EQ(p->mCards.size(), 17u);
  ASSERT_TRUE(runUntil([&] { return !recorder.plays.empty(); }, 30));
  // The two of clubs leads a round's first trick, so seeing it first shows that the round began at
  // its beginning.
  EXPECT_EQ(recorder.plays[0].card, "2,c,");
}

TEST_F(SaveResume, AFinishedGameLeavesNothingAndThreeSeatsWriteNoRightKeys) {
  table(3, 12, true);
  bool over = false;
  auto sub = GameScene::onGameOver().subscribe([&] { over = true; });
  Time::setTimeScale(50);
  ASSERT_TRUE(
      runUntil([&] { return model().round() == 2 && game->misDealComplete && model().trickNumber() == 2; }, 20000));
  // This save in mid-game sets the resume flag, which gives the save after the game is over
  // something to clear.
  game->saveGame();
  auto& prefs = engine::Preferences::instance();
  EXPECT_TRUE(GameConsts::mIsResume);
  for (const char* key :
       {"RightCards", "RightPlayerScore", "RightPlayerRoundScore", "RightBet", "RightName", "RightProfile"})
    EXPECT_FALSE(prefs.hasKey(key)) << key;
  EXPECT_EQ(match::SavedGame::splitCodes(GameConsts::mPlayerCards).back(), "") << "every code ends with ':'";
  ASSERT_TRUE(runUntil([&] { return over; }, 60000));
  game->saveGame();
  EXPECT_FALSE(GameConsts::mIsResume);
}

TEST_F(SaveResume, AResumedTableShowsTheStakeBadgesAFreshOneShows) {
  // Stakes show from the first deal until the first round's reset: left mid-round, the resumed table
  // shows what the table showed when it was left; left on the first round's results, the next round
  // is dealt without them, as at a table that played on.
  struct Case {
    const char* name;
    int seats;
    unsigned seed;
    std::function<bool(GameScene*)> leaveAt;
    bool between;
  };
  const std::vector<Case> cases = {
      {"first round, mid-trick", 4, 31,
       [](GameScene* g) { return g->match().trickNumber() == 3 && g->match().trickOnTable().size() == 2; }, false},
      {"first round, three seats", 3, 5,
       [](GameScene* g) { return g->match().round() == 1 && g->match().trickNumber() == 4; }, false},
      {"first round's results", 4, 17, [](GameScene* g) { return g->mPhotonMgr->isShowingResult; }, true},
      {"second round", 3, 5, [](GameScene* g) { return g->match().round() == 2 && g->match().trickNumber() == 2; },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the first case no table has been opened yet, so there is nothing to destroy.
    if (game) {
      root().find("Table")->destroy();
      frames(1);
    }
    GameConsts::PLAY_TYPE = PlayType::New;
    // Unlike the 100 of the computer seats, so a badge showing another seat's stake is noticed.
    GameConsts::PLAYER_BET_AMOUNT = 500;
    table(c.seats, c.seed, true);
    ASSERT_TRUE(runUntil([&] { return c.leaveAt(game); }, 900));
    std::vector<std::string> before = stakeBadges();
    if (model().round() == 1) {
      ASSERT_EQ(before[0], "-500");
      for (int i = 1; i < c.seats; ++i) EXPECT_EQ(before[i], "-100") << "seat " << i;
    }
    leaveAndResume(c.seats, true);
    ASSERT_TRUE(runUntil([&] { return game->misDealComplete && turnLit(); }, 30));
    // A vector of empty texts means that each badge is hidden, as is expected once the first
    // round's reset is past.
    EXPECT_EQ(stakeBadges(), c.between ? std::vector<std::string>(c.seats) : before);
  }
}

// Each code is followed by ':', so splitting gives one empty piece more than there are cards, and
// an empty list gives a single empty piece. Code that counts or walks the pieces has to allow for
// it.
TEST_F(SaveResume, CardListsRoundTrip) {
  EXPECT_EQ(match::SavedGame::joinCodes({"2,c,"}), "2,c,:");
  auto back = match::SavedGame::splitCodes("2,c,:q,s,:");
  EXPECT_EQ(back, (std::vector<std::string>{"2,c,", "q,s,", ""}));
  EXPECT_EQ(match::SavedGame::splitCodes(""), (std::vector<std::string>{""}));
}

// A damaged record never becomes a broken table: the game says so and deals a new one.
TEST_F(SaveResume, ADamagedRecordStartsANewGameInstead) {
  // Each case starts from a good save and spoils one value. The diagnostic is the part of the
  // message that must name that value, so a record refused for another reason fails the case.
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* diagnostic;
  } cases[] = {
      {"seat count", [] { GameConsts::mNumOfPlayers = 5; }, "(seat count 5)"},
      {"unknown card", [] { GameConsts::mLeftPlayerCards = GameConsts::mLeftPlayerCards.get() + "z,q,:"; },
       "(card \"z,q,\")"},
      {"duplicate card", [] { GameConsts::mTopPlayerCards = GameConsts::mPlayerCards.get(); }, "twice)"},
      {"unequal hands",
       [] {
         // At this moment each hand has 12 cards, which split into 13 pieces. Dropping the first
         // card and the empty last piece leaves 11 to join, one card fewer than the other hands.
         auto cards = match::SavedGame::splitCodes(GameConsts::mRightPlayerCards);
         cards.erase(cards.begin());
         cards.pop_back();
         GameConsts::mRightPlayerCards = match::SavedGame::joinCodes(cards);
       },
       "(hands of unequal or impossible size)"},
      {"turn out of range", [] { GameConsts::mCurTurn = 7; }, "(turn)"},
      {"round score", [] { GameConsts::mPlayerRoundScore = -4; }, "(scores of seat 0)"},
      // Values the match would add to: resumed, they would overflow in the settlement or the HUD.
      {"a stake at the int limit", [] { GameConsts::mPlayerBet = INT_MAX; },
       "(stake 2147483647 of seat 0 (stakes go up to 5000))"},
      {"a computer's stake above the largest", [] { GameConsts::mTopPlayerBet = 5001; }, "(stake 5001 of seat 2"},
      {"a round at the int limit", [] { GameConsts::mRound = INT_MAX; },
       "(round 2147483647 (a game lasts at most 16))"},
      {"a pass index at the int limit", [] { GameConsts::mPassDir = INT_MAX; }, "(pass direction 2147483647)"},
      {"a total at the match point", [] { GameConsts::mLeftPlayerScore = 100; }, "(scores of seat 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetEngine();
    GameConsts::PLAY_TYPE = PlayType::New;
    table(4, 31, true);
    ASSERT_TRUE(runUntil([&] { return model().trickNumber() == 2 && model().trickOnTable().size() == 1; }, 600));
    game->saveGame();
    ASSERT_TRUE(GameConsts::mIsResume);
    // The damage has to follow the save, which would otherwise write good values over it.
    c.damage();
    root().find("Table")->destroy();
    frames(1);
    const int played = PlayerProfile::gamesPlayed();
    GameConsts::PLAY_TYPE = PlayType::Resume;
    // Capturing starts before the table is opened, so that a message printed while it is being
    // built is not missed.
    testing::internal::CaptureStderr();
    table(4, 99, true);
    ASSERT_TRUE(runUntil([&] { return game->misDealComplete; }, 30));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the saved game could not be resumed ("), std::string::npos) << err;
    EXPECT_NE(err.find(c.diagnostic), std::string::npos) << err;
    // The 300 is three computer seats at 100 each. A stake left over from the damaged record would
    // change the sum.
    EXPECT_EQ(game->getCollectiveBetAmount(), GameConsts::PLAYER_BET_AMOUNT + 300) << "the new game's own stakes";
    // What is saved now is the new game, whose stake is in its pot: about to deal its first round.
    EXPECT_TRUE(GameConsts::mIsResume);
    EXPECT_TRUE(GameConsts::mIsRoundOver);
    // A record between rounds names the round last finished. Here none is, so it holds 0, and a
    // resume would go on to deal round 1.
    EXPECT_EQ(GameConsts::mRound, 0);
    EXPECT_EQ(model().round(), 1) << "a new game";
    for (auto* p : game->mPlayers) EXPECT_EQ(p->mCards.size(), 13u);
    // The game may be counted some time after the deal completes, so this waits instead of
    // comparing at once.
    EXPECT_TRUE(runUntil([&] { return PlayerProfile::gamesPlayed() == played + 1; }, 30))
        << "the new game counts as played";
  }
}

TEST_F(SaveResume, WhileResumingTheSeatsWaitEmptyAndTheDealtDeckStaysAway) {
  table(4, 31, true);
  ASSERT_TRUE(runUntil([&] { return model().trickNumber() == 2 && model().trickOnTable().size() == 1; }, 600));
  leaveAndResume(4, true);
  // Two frames are few enough to find the table still resuming, which the overlay check below
  // confirms before the seats are looked at.
  frames(2);
  ASSERT_TRUE(game->mOverlayCanvas->activeSelf()) << "the resuming notice is up";
  for (Profile* p : game->mPlayerProfiles) EXPECT_FALSE(p->node()->activeSelf()) << "no blank seat shows meanwhile";
  ASSERT_TRUE(runUntil([&] { return turnLit(); }, 10));
  for (int s = 0; s < 4; ++s) {
    EXPECT_TRUE(game->mPlayerProfiles[s]->node()->activeSelf());
    // Seat 0 shows the player's own name, while the other seats must show the names held by the
    // match.
    EXPECT_EQ(game->mPlayerProfiles[s]->shownName(), s == 0 ? game->mPlayers[0]->mName : model().seat(s).name);
  }
  // Trick after trick: the cards are in the hands, so no deck lies under the trick.
  for (int i = 0; i < 2; ++i) {
    // The number is noted first, so that the wait below ends when this trick is over and the deck
    // is checked again in the next one.
    const int trick = model().trickNumber();
    EXPECT_FALSE(game->mDeckStack->activeInHierarchy()) << "trick " << trick;
    ASSERT_TRUE(runUntil([&] { return model().trickNumber() > trick; }, 30));
  }
}
