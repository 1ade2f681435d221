/*
 * Checks that a game survives being left and opened again. The first test plays a table one frame
 * at a time, saves after each frame and keeps the distinct records with a snapshot of the match;
 * each record is then checked on its own, put back into the preferences and resumed at a fresh
 * table. The other two tests resume stored preference files and follow the coins of a finished
 * game across closings of the app. They all work through global state (the preferences,
 * GameConsts, PlayerProfile), so a record and the play type must be in place before a table is
 * opened.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "TableFixture.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "rules/CardCode.h"
#include "rules/Trick.h"
#include "table/Profile.h"

using namespace hearts;
using engine::Time;

namespace {

// A saved game as it stood in the preferences: ints and texts, as Preferences keeps them.
using Value = std::variant<int, std::string>;
using Record = std::map<std::string, Value>;

// These four arrays are indexed by seat: 0 is the player, then left, top and right, so
// kCardsKey[2] is "TopCards". At three seats the loops stop at index 2 and the right-hand keys are
// not read.
constexpr const char* kCardsKey[4] = {"YourCards", "LeftCards", "TopCards", "RightCards"};
constexpr const char* kRoundKey[4] = {"PlayerRoundScore", "LeftPlayerRoundScore", "TopPlayerRoundScore",
                                      "RightPlayerRoundScore"};
constexpr const char* kTotalKey[4] = {"PlayerScore", "LeftPlayerScore", "TopPlayerScore", "RightPlayerScore"};
constexpr const char* kBetKey[4] = {"PlayerBet", "LeftBet", "TopBet", "RightBet"};

// Every key match::SavedGame writes (src/match/SavedGame.cpp).
const std::vector<std::string>& savedKeys() {
  // Built once, on the first call: 10 keys of the game, 4 x 4 seat keys and 6 names and profiles,
  // 32 in all. A key missing from this list would be neither captured nor cleared, so its value
  // would leak from one resumed record into the next.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out = {"Resume",   "RoundOver",  "Players",     "Round",     "PassDir",
                                    "PassOver", "FirstTrick", "HeartBroken", "TrickSuit", "CurTurn"};
    // The arrays decay to pointers inside the braces, so their length has to be given by hand as
    // 4.
    for (const auto* seatKeys : {kCardsKey, kRoundKey, kTotalKey, kBetKey})
      out.insert(out.end(), seatKeys, seatKeys + 4);
    for (const char* key : {"LeftName", "TopName", "RightName", "LeftProfile", "TopProfile", "RightProfile"})
      out.push_back(key);
    return out;
  }();
  return keys;
}

// Reading the record without the preferences in between: a fault the read finds is the record's.
class MapStore final : public match::RecordStore {
 public:
  explicit MapStore(Record r) : values(std::move(r)) {}
  // A missing key and a key that holds a text both give the default, so a caller that must notice
  // either has to pass a default no valid record contains.
  int getInt(const std::string& key, int def) const override {
    auto it = values.find(key);
    if (it == values.end()) return def;
    const int* i = std::get_if<int>(&it->second);
    return i ? *i : def;
  }
  std::string getText(const std::string& key) const override {
    auto it = values.find(key);
    if (it == values.end()) return "";
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : "";
  }
  void setInt(const std::string& key, int value) override { values[key] = value; }
  void setText(const std::string& key, const std::string& value) override { values[key] = value; }
  Record values;
};

// Keys absent from the preferences stay absent from the record instead of being stored as
// defaults, so restoreRecord brings back the same set of keys.
Record captureRecord() {
  auto& prefs = engine::Preferences::instance();
  // A text key read as a number gives the default, and a number read as text too: the sentinel
  // tells the two kinds apart without a list of types that could drift from the writer's.
  const std::string none = "\x1f<none>";
  Record r;
  for (const std::string& key : savedKeys()) {
    if (!prefs.hasKey(key)) continue;
    // A key holding the number 2 gives the sentinel here and is then read as 2 by getInt; a text
    // comes back as itself and is stored as a text.
    std::string text = prefs.getString(key, none);
    if (text != none)
      r[key] = text;
    else
      r[key] = prefs.getInt(key, 0);
  }
  return r;
}

// The preferences hold exactly the record afterwards: keys of a bigger table do not linger.
void restoreRecord(const Record& r) {
  auto& prefs = engine::Preferences::instance();
  engine::Preferences::Batch batch;
  // Deleting comes before writing, since a record names just the keys it has. Keys outside the
  // saved game are not touched.
  for (const std::string& key : savedKeys()) prefs.deleteKey(key);
  for (const auto& [key, value] : r) {
    if (const int* i = std::get_if<int>(&value))
      prefs.setInt(key, *i);
    else
      prefs.setString(key, std::get<std::string>(value));
  }
}

// Run before a fresh game, so that a record left by an earlier case cannot be captured as the new
// game's own.
void clearSavedKeys() {
  engine::Preferences::Batch batch;
  for (const std::string& key : savedKeys()) engine::Preferences::instance().deleteKey(key);
}

// Comparisons where 0 is a legal value pass -1 as the default, so that a key missing from the
// record fails them instead of passing as 0.
int intOf(const Record& r, const std::string& key, int def = 0) { return MapStore(r).getInt(key, def); }

// Texts are quoted and numbers are not, so a failure message shows which kind each value has. The
// map's order keeps the keys sorted.
std::string describe(const Record& r) {
  std::ostringstream out;
  for (const auto& [key, value] : r) {
    out << key << '=';
    if (const int* i = std::get_if<int>(&value))
      out << *i;
    else
      out << '"' << std::get<std::string>(value) << '"';
    out << ' ';
  }
  return out.str();
}

using Codes = std::set<std::string>;

// The empty piece that splitCodes leaves after the last ':' is dropped. Because the result is a
// set, a code written twice into one hand shows up as a hand one card too small.
Codes savedHand(const Record& r, int seat) {
  Codes out;
  for (const std::string& code : match::SavedGame::splitCodes(MapStore(r).getText(kCardsKey[seat])))
    if (!code.empty()) out.insert(code);
  return out;
}

// Turns the match's cards into the texts the record uses, so that the hands of the match, the
// record and the table can be compared directly.
Codes codesOf(rules::CardSet cards) {
  Codes out;
  for (rules::Card c : cards) out.insert(std::string(rules::CardCode::toCode(c)));
  return out;
}

// Reads the card objects the table holds for the player, not the match, so a resume that restores
// the rules but lays out other cards is caught.
Codes shownHand(const Player* p) {
  Codes out;
  for (Card* c : p->mCards) out.insert(c->mCardStr);
  return out;
}

// At three seats the two of diamonds is taken out, which leaves 51 cards, or 17 for each seat; the
// full 52 give 13 each at four.
rules::CardSet deckFor(int seats) {
  rules::CardSet deck = rules::CardSet::fullDeck();
  if (seats == 3) deck.remove(rules::TWO_OF_DIAMONDS);
  return deck;
}

int fullHand(int seats) { return seats == 3 ? 17 : 13; }

class SaveEveryFrame : public TableFixture {
 protected:
  // The time scale is global and the settlement test raises it to 50. A failed ASSERT can leave
  // that test early, so the scale is put back here, before the base fixture's own teardown.
  void TearDown() override {
    Time::setTimeScale(1);
    TableFixture::TearDown();
  }
  // A player without a profile counts as not lit, so this can be polled while a table is still
  // being laid out.
  bool turnLit() {
    return std::any_of(game->mPlayers.begin(), game->mPlayers.end(),
                       [](Player* p) { return p->mProfile && p->mProfile->selected(); });
  }
  // Without a table it just clears the pointer, so the first case of a loop can call it too. The
  // frame after destroy runs before the pointer is dropped.
  void closeTable() {
    if (engine::Node* t = root().find("Table")) {
      t->destroy();
      frames(1);
    }
    game = nullptr;
  }
  // The table as the app loads it, so that a new game's reload replaces it as it would.
  void openScene(int seats, unsigned seed) {
    // Seed, seat count and allComputer_ are set before the load, because the registered function
    // builds the table from them.
    engine::Random::seed(seed);
    GameConsts::NUM_OF_PLAYERS = seats;
    allComputer_ = true;
    engine::Scenes::registerScene("GameScene", [](engine::Node& sceneRoot) { buildTable(sceneRoot); });
    // A failed ASSERT returns from this helper but not from the test that called it, which is why
    // callers check HasFatalFailure afterwards.
    ASSERT_TRUE(engine::Scenes::load("GameScene", true));
    game = sceneTable();
    ASSERT_NE(game, nullptr);
  }
  // Looks the table up afresh each time, since a new game replaces it. Null means there is no
  // scene or no GameScene in it yet, so the result can be polled during a reload.
  static GameScene* sceneTable() {
    engine::Node* r = engine::Scenes::root("GameScene");
    return r ? r->getComponentInChildren<GameScene>() : nullptr;
  }
  // The process ends: only what reached the preferences file is there when it starts again.
  void closeApp() {
    // The scene goes first, while the preferences and the profile its table uses are still in
    // place. The three resets then drop what memory holds.
    engine::Scenes::unload("GameScene");
    frames(1);
    game = nullptr;
    engine::Preferences::instance().reset();
    PlayerProfile::reset();
    GameConsts::resetSettings();
  }
};

// What the table was showing when a record was taken; the moments a save is most likely to
// catch half-done must each be among the records resumed.
constexpr const char* kLastCardFlying = "the trick's last card in flight";
constexpr const char* kLastTrickToPile = "the round's last trick on its way to the pile";
constexpr const char* kResultScreen = "the result screen";
// Also serves as a mark: once a record has been reported as stale it carries this moment, and
// later frames that save the same record do not report it again.
constexpr const char* kStale = "a later frame whose game differs";

// The game as the live table had it when a record was taken. A trick not yet over when the table
// is left is played again from its lead: its cards count as still in their players' hands, its
// points as not yet taken, and its leader is the seat to lead.
struct Taken {
  // The first frame that gave the record. Later frames with an equal record add to the moments but
  // leave this number alone.
  int frame = 0;
  std::set<std::string> moments;
  std::vector<int> totals;
  int round = 0, passIndex = 0;
  // Sized for four seats at either table. At three the last entries keep their defaults, so
  // comparing whole arrays stays valid.
  std::array<rules::CardSet, 4> hands{};
  std::array<int, 4> roundPoints{};
  // Stays -1 outside play, when the deal or the pass has not yet given a seat the lead.
  int leader = -1;

  // The frame and the moments are left out on purpose: two frames of an unchanged game differ in
  // them and must still count as the same game.
  bool sameGame(const Taken& o) const {
    return totals == o.totals && round == o.round && passIndex == o.passIndex && hands == o.hands &&
           roundPoints == o.roundPoints && leader == o.leader;
  }

  // Starts from the match as it stands and, once play has begun, undoes the open trick. During the
  // deal or the pass there is no trick to undo, so hands and points are taken as they are.
  static Taken of(const match::Match& m, int frame) {
    Taken t{frame, {}, m.totals(), m.round(), m.passIndex()};
    for (int s = 0; s < m.seatCount(); ++s) t.hands[s] = m.hand(s), t.roundPoints[s] = m.roundPoints(s);
    const match::Phase phase = m.phase();
    if (phase == match::Phase::Play || phase == match::Phase::TrickDone || phase == match::Phase::RoundDone) {
      // By the time the round's last trick flies to its pile it is its winner's already.
      const bool taken = phase == match::Phase::RoundDone;
      // At the end of a round the match has already credited the last trick, so it is read from
      // lastTrick and its points are taken back. If the winner stands at 8 and that trick brought
      // 3, the snapshot says 5.
      const rules::Trick& open = taken ? m.roundPlay().lastTrick() : m.trickOnTable();
      for (int i = 0; i < open.size(); ++i) t.hands[open.seatAt(i)].add(open.cardAt(i));
      if (taken) t.roundPoints[open.winnerSeat()] -= open.points();
      // With no card on the table the seat to play is also the one to lead. Otherwise the leader
      // is the seat of the trick's first card, whoever's turn it is now.
      t.leader = open.empty() ? m.turn() : open.seatAt(0);
    }
    return t;
  }
};

// What a record must say on its own, before any table reads it.
void checkRecord(const Record& r, const Taken& at, int seats) {
  // The reader gets the record through MapStore and puts its reason for a refusal into why. The
  // checks go on after a refusal, so one run shows which values are wrong as well.
  std::string why;
  std::optional<match::Match> back = match::SavedGame::read(MapStore(r), why);
  EXPECT_TRUE(back.has_value()) << "does not read back: " << why;
  EXPECT_EQ(intOf(r, "Players"), seats);
  EXPECT_EQ(intOf(r, "PassDir"), at.passIndex);
  // A record taken between rounds has no hands and no round points, so it takes the short branch
  // and returns before the card checks, which need cards in the hands.
  const bool between = intOf(r, "RoundOver") != 0;
  int roundSum = 0;
  for (int s = 0; s < seats; ++s) {
    EXPECT_EQ(intOf(r, kTotalKey[s], -1), at.totals[s]) << "total of seat " << s;
    int points = intOf(r, kRoundKey[s], -1);
    EXPECT_GE(points, 0) << "round score of seat " << s;
    roundSum += points;
  }
  EXPECT_LE(roundSum, rules::ROUND_POINTS);
  if (between) {
    EXPECT_EQ(intOf(r, "Round"), at.round);
    EXPECT_EQ(roundSum, 0) << "between rounds no round is under way";
    for (int s = 0; s < seats; ++s) EXPECT_TRUE(savedHand(r, s).empty()) << "hand of seat " << s;
    return;
  }
  EXPECT_EQ(intOf(r, "Round"), at.round);
  for (int s = 0; s < seats; ++s) {
    EXPECT_EQ(savedHand(r, s), codesOf(at.hands[s])) << "hand of seat " << s << " against the table's";
    EXPECT_EQ(intOf(r, kRoundKey[s], -1), at.roundPoints[s]) << "round score of seat " << s << " against the table's";
  }
  const rules::CardSet deck = deckFor(seats);
  rules::CardSet held;
  // An unfinished trick is given back to its players, so all hands must be the same size whatever
  // seat was to play.
  size_t size = savedHand(r, 0).size();
  for (int s = 0; s < seats; ++s) {
    Codes hand = savedHand(r, s);
    EXPECT_EQ(hand.size(), size) << "hand of seat " << s << " against seat 0's";
    for (const std::string& code : hand) {
      std::optional<rules::Card> c = rules::CardCode::parse(code);
      // A code that does not parse is reported and skipped, because the checks below dereference
      // the card.
      if (!c) {
        ADD_FAILURE() << "seat " << s << " holds \"" << code << "\"";
        continue;
      }
      EXPECT_TRUE(deck.contains(*c)) << code << " is not in the deck at " << seats << " seats";
      EXPECT_FALSE(held.contains(*c)) << code << " is in two hands";
      held.add(*c);
    }
  }
  // Whatever no hand holds went in tricks the round already counts: their points are the round
  // scores, and only a heart among them can have broken hearts before the trick to be played.
  const rules::CardSet taken = deck - held;
  EXPECT_EQ(roundSum, rules::Trick::pointsOf(taken)) << "round scores against the cards no hand holds";
  EXPECT_EQ(intOf(r, "HeartBroken") != 0, taken.hasSuit(rules::Suit::Heart)) << "hearts broken";
  EXPECT_EQ(taken.count() % seats, 0) << "whole tricks only";
  const bool first = intOf(r, "FirstTrick") != 0;
  EXPECT_EQ(first, taken.empty()) << "the first trick is under way exactly while no trick is taken";
  // While the pass is still open no trick can have been played, so each hand must be full: 13
  // cards at four seats, 17 at three.
  if (intOf(r, "PassOver") == 0) {
    EXPECT_EQ(static_cast<int>(size), fullHand(seats)) << "passes come before play";
  }
  // In the first trick the two of clubs leads, whoever holds it; CurTurn names no seat then.
  if (!first && intOf(r, "PassOver") != 0) {
    EXPECT_EQ(intOf(r, "CurTurn", -1), at.leader) << "the seat to lead";
  }
}

}  // namespace

// Leaving the table can happen at any frame: whatever the save catches, the player must get the
// game back as it was, with the cards the record says in the hands the record says.
TEST_F(SaveEveryFrame, ASaveTakenAtAnyFrameOfARoundResumes) {
  // Both seat counts are played because the deck, the hand size and the set of seat keys differ
  // between them.
  struct Case {
    int seats;
    unsigned seed;
  } cases[] = {{4, 23}, {3, 8}};
  int checkedInAll = 0;
  for (const Case& c : cases) {
    const std::string where = std::to_string(c.seats) + " seats, seed " + std::to_string(c.seed);
    SCOPED_TRACE(where);
    const auto started = std::chrono::steady_clock::now();
    // The case before ends with a resumed table and its record still in the preferences. Both must
    // be gone before the new game starts, or its first captures would contain old keys.
    closeTable();
    clearSavedKeys();
    GameConsts::PLAY_TYPE = PlayType::New;
    table(c.seats, c.seed, true);

    // Keyed by the whole record, so frames that save the same values share one entry and each
    // distinct record is resumed once.
    std::map<Record, Taken> records;
    int frame = 0, nothingToResume = 0;
    // Limits the loop by the engine's clock, so a table that stops dealing or playing fails here
    // instead of looping for ever.
    const double budget = Time::time() + 600;
    // Running until the second deal is complete takes in the first round, its results and the
    // stretch in which the next round is being laid out.
    while (!(model().round() == 2 && game->misDealComplete)) {
      ASSERT_LT(Time::time(), budget) << "the second round was never dealt";
      frames(1);
      ++frame;
      game->saveGame();
      Record r = captureRecord();
      std::set<std::string> moments;
      // As many cards as seats means the trick's last card has been played; if it is also still
      // among its player's cards, it is in flight.
      if (static_cast<int>(game->mTrickList.size()) == c.seats) {
        Card* last = game->mTrickList.back();
        const auto& hand = game->mPlayers[last->mPlayerID]->mCards;
        // The card leaves its hand's objects only when its flight lands.
        if (std::find(hand.begin(), hand.end(), last) != hand.end()) moments.insert(kLastCardFlying);
      }
      if (model().phase() == match::Phase::RoundDone) moments.insert(kLastTrickToPile);
      if (game->mPhotonMgr->isShowingResult) moments.insert(kResultScreen);
      // Nothing to resume is accepted only in the deal or the pass up to round 1. Such frames are
      // counted but not kept, as there is no game to bring back from them.
      if (intOf(r, "Resume") == 0) {
        EXPECT_TRUE(model().round() <= 1 &&
                    (model().phase() == match::Phase::Deal || model().phase() == match::Phase::Pass))
            << "frame " << frame << ": nothing to resume in phase " << match::phaseName(model().phase()) << " of round "
            << model().round();
        ++nothingToResume;
        continue;
      }
      // A record that stands for two different games at two frames has not followed the table.
      Taken now = Taken::of(model(), frame);
      // try_emplace leaves an existing entry as it was, so a later frame is compared with the
      // snapshot of the first frame that saved this record.
      auto [it, fresh] = records.try_emplace(r, now);
      if (!fresh && !it->second.sameGame(now) && !it->second.moments.count(kStale)) {
        ADD_FAILURE() << "frame " << now.frame << " saved the record of frame " << it->second.frame
                      << ", but the game moved on in between: " << describe(r);
        it->second.moments.insert(kStale);
      }
      // Frames within one trick can share a record, so their moments are merged. Otherwise a
      // moment reached after the record was first seen would be lost and the coverage check below
      // would miss it.
      it->second.moments.insert(moments.begin(), moments.end());
    }
    EXPECT_GT(nothingToResume, 0) << "the first round's deal and pass leave nothing to resume";

    // The pointers into the map stay valid because nothing is added or removed from here on.
    // Sorting by frame makes failures appear in the order of play rather than of the keys.
    std::vector<std::pair<const Record*, const Taken*>> byFrame;
    for (const auto& [r, at] : records) byFrame.emplace_back(&r, &at);
    std::sort(byFrame.begin(), byFrame.end(),
              [](const auto& a, const auto& b) { return a.second->frame < b.second->frame; });
    // Guards the test itself: if the game's timing changed so that one of these moments was no
    // longer caught, the resumes below would pass without having tried it.
    for (const char* moment : {kLastCardFlying, kLastTrickToPile, kResultScreen})
      EXPECT_TRUE(std::any_of(byFrame.begin(), byFrame.end(),
                              [&](const auto& e) { return e.second->moments.count(moment) != 0; }))
          << "no record was taken at " << moment;

    int checked = 0;
    for (const auto& [rec, at] : byFrame) {
      const Record& r = *rec;
      const std::string context = where + ", frame " + std::to_string(at->frame) + ": " + describe(r);
      SCOPED_TRACE(context);
      checkRecord(r, *at, c.seats);

      const bool between = intOf(r, "RoundOver") != 0;
      // Read before the table is opened again, to show afterwards that resuming took no coins.
      const int coins = PlayerProfile::totalCoins();
      restoreRecord(r);
      closeTable();
      recorder = Recorder{};
      GameConsts::PLAY_TYPE = PlayType::Resume;
      // The seed differs from those of the cases, so matching hands must have come from the record
      // and not from repeating the same shuffle.
      table(c.seats, 99, true);
      // Between rounds a finished deal is enough. In the middle of a round the table must also
      // have lit a turn or opened the pass, since the checks below read the turn and the turn
      // light.
      const bool playable = runUntil(
          [&] { return between ? game->misDealComplete : game->misDealComplete && (turnLit() || passPhase()); }, 60);
      ++checked;
      if (!playable) {
        ADD_FAILURE() << "the resumed table never became playable";
        continue;
      }
      const match::Match& m = model();
      EXPECT_EQ(m.seatCount(), c.seats);
      // A record between rounds holds the number of the round just finished, so a saved 1 resumes
      // as round 2. PassDir needs no such step: it already stands for the round to be dealt.
      EXPECT_EQ(m.round(), intOf(r, "Round") + (between ? 1 : 0));
      EXPECT_EQ(m.passIndex(), intOf(r, "PassDir"));
      EXPECT_EQ(PlayerProfile::totalCoins(), coins) << "a resumed game takes no stake";
      for (int s = 0; s < c.seats; ++s) {
        EXPECT_EQ(m.total(s), intOf(r, kTotalKey[s], -1)) << "total of seat " << s;
        EXPECT_EQ(m.roundPoints(s), between ? 0 : intOf(r, kRoundKey[s], -1)) << "round points of seat " << s;
      }
      if (between) {
        rules::CardSet dealt;
        // Full hands whose union is the whole deck also prove that no card was dealt twice: 4 x 13
        // cards can cover 52 only if they all differ.
        for (int s = 0; s < c.seats; ++s) {
          EXPECT_EQ(m.hand(s).count(), fullHand(c.seats)) << "seat " << s;
          dealt |= m.hand(s);
        }
        EXPECT_EQ(dealt, deckFor(c.seats)) << "the next round is dealt from the whole deck";
        continue;
      }
      for (int s = 0; s < c.seats; ++s) {
        EXPECT_EQ(codesOf(m.hand(s)), savedHand(r, s)) << "hand of seat " << s;
        EXPECT_EQ(shownHand(game->mPlayers[s]), savedHand(r, s)) << "cards shown for seat " << s;
      }
      EXPECT_TRUE(m.trickOnTable().empty());
      // With the pass still open there is no leader and no trick to compare, so the remaining
      // checks are skipped.
      if (intOf(r, "PassOver") == 0) {
        EXPECT_EQ(m.phase(), match::Phase::Pass);
        EXPECT_TRUE(passPhase());
        continue;
      }
      EXPECT_EQ(m.isHeartBroken(), intOf(r, "HeartBroken") != 0);
      EXPECT_EQ(m.turn(), at->leader) << "the seat that led the interrupted trick leads it again";
      // Keeps a turn of -1 from being used as an index into the players.
      if (m.turn() >= 0) {
        EXPECT_TRUE(game->mPlayers[m.turn()]->mProfile->selected()) << "the turn light is on the leader";
      }
    }
    checkedInAll += checked;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("[ records  ] %s: %d frames, %d saved nothing to resume, %d distinct records, %d resumed (%.1f s)\n",
                where.c_str(), frame, nothingToResume, static_cast<int>(records.size()), checked, seconds);
  }
  std::printf("[ records  ] %d records checked in all\n", checkedInAll);
}

// Players who updated with a game left open must find it as they left it.
TEST_F(SaveEveryFrame, AGameSavedByThePreviousBuildStillResumes) {
  // The four-seat hands hold 11 cards each, so 8 of the 52 are gone: two tricks. The two of hearts
  // is among them, which is seat 1's single point and the reason hearts count as broken.
  struct SeatState {
    const char* hand;
    int roundPoints, total;
    const char* name;
  };
  // The values come from the fixtures' README, not from the files: the files are what is tested.
  const std::vector<SeatState> fourSeats = {
      {"4,h,:6,h,:9,h,:10,h,:10,s,:j,s,:4,d,:5,d,:6,d,:q,d,:9,c,:", 0, 0, nullptr},
      {"7,h,:8,h,:7,s,:9,s,:q,s,:k,s,:6,c,:8,c,:10,c,:k,c,:3,h,:", 1, 0, "Aria"},
      {"5,h,:k,h,:2,d,:3,d,:7,d,:j,d,:k,d,:a,d,:4,c,:7,c,:j,c,:", 0, 0, "Ezra"},
      {"j,h,:q,h,:a,h,:4,s,:5,s,:8,s,:a,s,:8,d,:9,d,:10,d,:a,c,:", 0, 0, "Levi"}};
  // Each hand has 15 of its 17 cards, so two tricks are gone, and the three of hearts in them gave
  // seat 1 its point. The totals 14, 2 and 10 add up to 26, the points of the round already
  // scored.
  const std::vector<SeatState> threeSeats = {
      {"2,h,:6,h,:7,h,:10,h,:q,h,:k,h,:a,h,:5,s,:9,s,:10,s,:q,s,:a,s,:a,d,:q,c,:a,c,:", 0, 14, nullptr},
      {"8,h,:9,h,:j,h,:4,s,:6,s,:7,s,:8,s,:j,s,:k,s,:10,d,:5,c,:6,c,:9,c,:10,c,:j,c,:", 1, 2, "Jose"},
      {"4,h,:5,h,:3,d,:4,d,:5,d,:6,d,:7,d,:8,d,:9,d,:j,d,:q,d,:k,d,:3,c,:8,c,:k,c,:", 0, 10, "Ava"}};
  struct Case {
    const char* file;
    int seats, round, passIndex, leader;
    // A reference, so the two seat lists have to outlive the cases; they are declared before them
    // for that reason.
    const std::vector<SeatState>& seatStates;
  } cases[] = {
      {"four-seats-mid-trick.prefs", 4, 1, 0, 1, fourSeats},
      {"three-seats-round-two-mid-trick.prefs", 3, 2, 1, 1, threeSeats},
  };
  const auto folder = std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "saved-games";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto started = std::chrono::steady_clock::now();
    closeTable();
    // copy_file does not create directories, so the target folder must exist first.
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(folder / c.file, dir / engine::Preferences::kFileName,
                               std::filesystem::copy_options::overwrite_existing);
    // The reset has to follow the copy, so that the values read from here on are those of the
    // file. The resume flag and the 900 coins asserted next confirm that it was read.
    engine::Preferences::instance().reset();
    ASSERT_TRUE(GameConsts::mIsResume) << "the app offers the saved game";
    const int coins = PlayerProfile::totalCoins();
    ASSERT_EQ(coins, 900);
    recorder = Recorder{};
    GameConsts::PLAY_TYPE = PlayType::Resume;
    table(c.seats, 99);
    ASSERT_TRUE(runUntil([&] { return turnLit(); }, 30)) << "the resumed table never gave anyone the turn";
    const match::Match& m = model();
    ASSERT_EQ(m.seatCount(), c.seats);
    EXPECT_EQ(m.round(), c.round);
    EXPECT_EQ(m.passIndex(), c.passIndex);
    EXPECT_EQ(m.phase(), match::Phase::Play);
    EXPECT_TRUE(m.trickOnTable().empty());
    EXPECT_TRUE(m.isHeartBroken());
    EXPECT_FALSE(m.isFirstTrick());
    EXPECT_EQ(m.turn(), c.leader) << "the seat that led the interrupted trick leads it again";
    EXPECT_TRUE(game->mPlayers[c.leader]->mProfile->selected());
    EXPECT_EQ(PlayerProfile::totalCoins(), coins) << "a resumed game takes no stake";
    for (int s = 0; s < c.seats; ++s) {
      const SeatState& seat = c.seatStates[s];
      Codes expected;
      for (const std::string& code : match::SavedGame::splitCodes(seat.hand))
        if (!code.empty()) expected.insert(code);
      EXPECT_EQ(codesOf(m.hand(s)), expected) << "hand of seat " << s;
      EXPECT_EQ(shownHand(game->mPlayers[s]), expected) << "cards shown for seat " << s;
      EXPECT_EQ(m.roundPoints(s), seat.roundPoints) << "round points of seat " << s;
      EXPECT_EQ(m.total(s), seat.total) << "total of seat " << s;
      EXPECT_EQ(game->mPlayers[s]->mBetAmount, 100) << "stake of seat " << s;
      // Seat 0 has no name among the expected values, so a null name means it is not compared.
      if (seat.name) {
        EXPECT_EQ(game->mPlayers[s]->mName, seat.name) << "seat " << s;
      }
    }
    // Goes one step past the turn light: the leader must really play. Seat 1 leads in both cases,
    // so this does not wait for the player at seat 0.
    ASSERT_TRUE(runUntil([&] { return !recorder.plays.empty(); }, 10));
    EXPECT_EQ(recorder.plays[0].seat, c.leader);
    std::printf("[ fixture  ] %s resumed (%.2f s)\n", c.file,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
}

// The pot of a finished game is paid when it ends and never again, and the stake of the game
// after it is taken once, whenever the app is closed and opened again.
TEST_F(SaveEveryFrame, AFinishedGameIsSettledExactlyOnce) {
  struct Case {
    const char* name;
    bool startsNewGame;  // the player taps New Game on the game-over screen
    unsigned seed;
  } cases[] = {{"closed at the game-over screen", false, 12}, {"closed during the next game's deal", true, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto started = std::chrono::steady_clock::now();
    // Coins and counters start from known values in each case, so the sums below can be exact.
    clearSavedKeys();
    PlayerPreference::setCoins(1000);
    PlayerPreference::setGamesWon(0);
    PlayerPreference::setGamesPlayed(0);
    GameConsts::PLAY_TYPE = PlayType::New;
    openScene(4, c.seed);
    // openScene can fail with game still null, so the test must stop before using it.
    if (HasFatalFailure()) return;
    const int bet = GameConsts::PLAYER_BET_AMOUNT;
    Time::setTimeScale(50);
    // Stopping in the third trick of round 2 puts the save in the middle of a game that already
    // has a scored round behind it, so the final settlement happens after a resume.
    ASSERT_TRUE(
        runUntil([&] { return model().round() == 2 && game->misDealComplete && model().trickNumber() == 3; }, 20000));
    ASSERT_EQ(PlayerProfile::totalCoins(), 1000 - bet);
    game->saveGame();
    closeApp();
    ASSERT_TRUE(GameConsts::mIsResume);
    GameConsts::PLAY_TYPE = PlayType::Resume;
    Time::setTimeScale(50);
    openScene(4, 99);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(runUntil([&] { return game->misDealComplete; }, 60));
    // A new game would stand at round 1 here, so this separates a real resume from a silent
    // restart.
    ASSERT_EQ(model().round(), 2) << "the saved game, not a new one";
    bool over = false;
    // The handler writes to over, which therefore has to live as long as the subscription does;
    // both last until the end of the case.
    auto sub = GameScene::onGameOver().subscribe([&] { over = true; });
    ASSERT_TRUE(runUntil([&] { return over; }, 60000));
    Time::setTimeScale(1);
    auto winners = game->getWinners();
    const bool won = std::find(winners.begin(), winners.end(), game->mPlayers[0]) != winners.end();
    // Several winners share the pot by integer division: a pot of 400 among 3 pays 133 each. The
    // division runs only when the player is among the winners, so the count is at least 1.
    const int pay = won ? game->getCollectiveBetAmount() / static_cast<int>(winners.size()) : 0;
    EXPECT_EQ(PlayerProfile::totalCoins(), 1000 - bet + pay) << "paid at the end of the game";
    EXPECT_EQ(PlayerProfile::gamesWon(), won ? 1 : 0);
    const int coins = PlayerProfile::totalCoins();
    const int gamesWon = PlayerProfile::gamesWon();
    std::printf("[ settled  ] %s: round %d, %s, %d coins\n", c.name, model().round(), won ? "won" : "lost", coins);

    if (!c.startsNewGame) {
      // Gives a second payment time to happen before the app is closed. The coins are then read
      // back from the file, not from memory.
      run(2.0);
      closeApp();
      EXPECT_FALSE(GameConsts::mIsResume) << "a finished game leaves nothing to resume";
      EXPECT_EQ(PlayerProfile::totalCoins(), coins);
      EXPECT_EQ(PlayerProfile::gamesWon(), gamesWon);
    } else {
      // The old table may still be found in the scene after New Game is tapped. Waiting for this
      // token to expire ensures that the table picked up next is the new one.
      std::weak_ptr<void> finished = game->lifeToken();
      const int playedBefore = PlayerProfile::gamesPlayed();
      game->onNewGame();
      ASSERT_TRUE(runUntil([&] { return finished.expired() && sceneTable() != nullptr; }, 5)) << "no new table";
      game = sceneTable();
      // Waits for the stake or the end of the deal, whichever comes first, and the checks after it
      // demand that the stake came while cards were still being dealt.
      ASSERT_TRUE(runUntil([&] { return PlayerProfile::totalCoins() != coins || game->misDealComplete; }, 10));
      ASSERT_EQ(PlayerProfile::totalCoins(), coins - bet) << "the new game's stake";
      ASSERT_FALSE(game->misDealComplete) << "still dealing";
      EXPECT_EQ(PlayerProfile::gamesPlayed(), playedBefore + 1) << "counted as played with its stake";
      // The test does not call saveGame before this closing, so what is resumed below is what the
      // game stored by itself.
      closeApp();
      EXPECT_EQ(PlayerProfile::totalCoins(), coins - bet) << "the stake reached the file";
      ASSERT_TRUE(GameConsts::mIsResume) << "the new game, whose stake is in its pot";
      GameConsts::PLAY_TYPE = PlayType::Resume;
      openScene(4, 99);
      if (HasFatalFailure()) return;
      // The deal outlasts the delays at which a fresh table takes its stake and counts the game.
      ASSERT_TRUE(runUntil([&] { return game->misDealComplete; }, 60));
      // The app was closed during the first deal, so the resumed game must deal round 1 in full,
      // with totals at 0 and nothing carried over from the finished game.
      EXPECT_EQ(model().round(), 1) << "the new game's first round";
      for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(model().total(s), 0) << "seat " << s;
        EXPECT_EQ(model().hand(s).count(), 13) << "seat " << s;
      }
      EXPECT_EQ(PlayerProfile::totalCoins(), coins - bet) << "no second stake and no second pay-out";
      EXPECT_EQ(PlayerProfile::gamesWon(), gamesWon);
      EXPECT_EQ(PlayerProfile::gamesPlayed(), playedBefore + 1) << "counted once, not again on resume";
    }
    std::printf("[ case     ] %s (%.1f s)\n", c.name,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }
}
