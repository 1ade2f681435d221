#include "match/SavedGame.h"

#include <set>

#include "match/Stakes.h"
#include "rules/CardCode.h"

namespace match {

namespace {

using rules::Card;
using rules::CardSet;

// Per-seat keys, in seat order. Seat 0's name and picture come from the profile, not the record.
struct SeatKeys {
  const char* cards;
  const char* roundScore;
  const char* total;
  const char* bet;
  const char* name;
  const char* picture;
};
constexpr SeatKeys SEAT_KEYS[4] = {
    {"YourCards", "PlayerRoundScore", "PlayerScore", "PlayerBet", nullptr, nullptr},
    {"LeftCards", "LeftPlayerRoundScore", "LeftPlayerScore", "LeftBet", "LeftName", "LeftProfile"},
    {"TopCards", "TopPlayerRoundScore", "TopPlayerScore", "TopBet", "TopName", "TopProfile"},
    {"RightCards", "RightPlayerRoundScore", "RightPlayerScore", "RightBet", "RightName", "RightProfile"},
};
// The defaults of the keys as the game has always read them.
constexpr int DEFAULT_STAKE = 100;

std::string handText(CardSet hand) {
  std::vector<std::string> codes;
  for (Card c : hand.inHandOrder()) codes.emplace_back(rules::CardCode::toCode(c));
  return SavedGame::joinCodes(codes);
}

void writeSeats(const Match& m, RecordStore& store) {
  for (int s = 0; s < m.seatCount(); ++s) {
    const SeatKeys& k = SEAT_KEYS[s];
    if (k.name) store.setText(k.name, m.seat(s).name);
    if (k.picture) store.setInt(k.picture, m.seat(s).picture);
    store.setInt(k.bet, m.seat(s).stake);
  }
}

void writeBetweenRounds(const Match& m, RecordStore& store, int round, const std::vector<int>& totals) {
  store.setInt("RoundOver", 1);
  store.setInt("Players", m.seatCount());
  for (int s = 0; s < m.seatCount(); ++s) {
    store.setInt(SEAT_KEYS[s].total, totals[s]);
    store.setInt(SEAT_KEYS[s].roundScore, 0);
    store.setText(SEAT_KEYS[s].cards, "");
  }
  store.setInt("FirstTrick", 1);
  store.setInt("HeartBroken", 0);
  store.setInt("PassOver", 1);
  store.setInt("PassDir", m.passIndex());
  store.setInt("CurTurn", -1);
  store.setInt("TrickSuit", 0);
  store.setInt("Round", round);
  writeSeats(m, store);
  store.setInt(SavedGame::RESUME, 1);
}

}  // namespace

std::string SavedGame::joinCodes(const std::vector<std::string>& codes) {
  std::string out;
  for (const auto& c : codes) out += c + ":";
  return out;
}

std::vector<std::string> SavedGame::splitCodes(const std::string& text) {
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
  out.push_back(cur);
  return out;
}

void SavedGame::writeFreshGame(const Match& m, RecordStore& store) {
  writeBetweenRounds(m, store, 0, std::vector<int>(m.seatCount(), 0));
}

void SavedGame::write(const Match& m, RecordStore& store) {
  const Phase phase = m.phase();
  if (phase == Phase::GameOver) return clear(store);
  if (phase == Phase::Deal) {
    if (m.round() == 0) return clear(store);
    return writeBetweenRounds(m, store, m.round(), m.totals());
  }
  if (phase == Phase::Pass && m.round() <= 1) return clear(store);

  // Mid-round. The trick on the table goes back to its players: a completed trick is taken off
  // the rules core's last trick, and its points off its winner.
  const int seats = m.seatCount();
  std::array<CardSet, 4> hands{};
  std::array<int, 4> points{};
  for (int s = 0; s < seats; ++s) hands[s] = m.hand(s), points[s] = m.roundPoints(s);
  const rules::Round& r = m.roundPlay();
  bool completedOnTable = phase == Phase::TrickDone || phase == Phase::RoundDone;
  const rules::Trick& open = completedOnTable ? r.lastTrick() : r.trick();
  for (int i = 0; i < open.size(); ++i) hands[open.seatAt(i)].add(open.cardAt(i));
  if (phase == Phase::RoundDone) points[open.winnerSeat()] -= open.points();
  bool firstTrick = phase == Phase::Pass || m.isFirstTrick();
  // Hearts broken only by the cards going back do not count.
  bool broken = phase != Phase::Pass && m.heartBrokenAtTrickStart();
  int leader = open.empty() ? r.turn() : open.seatAt(0);

  store.setInt("RoundOver", 0);
  store.setInt("Players", seats);
  for (int s = 0; s < seats; ++s) {
    store.setText(SEAT_KEYS[s].cards, handText(hands[s]));
    store.setInt(SEAT_KEYS[s].total, m.total(s));
    store.setInt(SEAT_KEYS[s].roundScore, points[s]);
  }
  store.setInt("FirstTrick", firstTrick ? 1 : 0);
  store.setInt("HeartBroken", broken ? 1 : 0);
  store.setInt("PassOver", phase == Phase::Pass ? 0 : 1);
  store.setInt("PassDir", m.passIndex());
  if (firstTrick) {
    store.setInt("CurTurn", -1);
    store.setInt("TrickSuit", 0);
  } else {
    store.setInt("CurTurn", m.seat(leader).id);
    store.setInt("TrickSuit", open.empty() ? static_cast<int>(rules::Suit::None) : static_cast<int>(open.ledSuit()));
  }
  store.setInt("Round", m.round());
  writeSeats(m, store);
  store.setInt(RESUME, 1);
}

std::optional<Match> SavedGame::read(const RecordStore& store, std::string& why) {
  auto fail = [&why](std::string reason) {
    why = std::move(reason);
    return std::optional<Match>();
  };
  const int seats = store.getInt("Players", 4);
  if (seats != 3 && seats != 4) return fail("seat count " + std::to_string(seats));
  Match::Resumed state;
  state.round = store.getInt("Round", 1);
  state.passIndex = store.getInt("PassDir", 1);
  // Bounded here, where they come in: the match counts on them (a round, the pass cycle and the
  // pot are only added to), so an impossible value must never reach it.
  if (state.round < 0 || state.round > rules::maxRounds(seats))
    return fail("round " + std::to_string(state.round) + " (a game lasts at most " +
                std::to_string(rules::maxRounds(seats)) + ")");
  // Closing a round moves the index one past the cycle; the next deal wraps it.
  if (state.passIndex < 0 || state.passIndex > seats) return fail("pass direction " + std::to_string(state.passIndex));
  const int suit = store.getInt("TrickSuit", 0);
  if (suit < 0 || suit > 4) return fail("trick suit");
  const int turn = store.getInt("CurTurn", -1);
  if (turn < -1 || turn >= seats) return fail("turn");

  std::vector<Seat> seatList(seats);
  for (int s = 0; s < seats; ++s) {
    const SeatKeys& k = SEAT_KEYS[s];
    Seat& seat = seatList[s];
    seat.id = s;
    seat.stake = store.getInt(k.bet, DEFAULT_STAKE);
    if (k.name) seat.name = store.getText(k.name);
    if (k.picture) seat.picture = store.getInt(k.picture, 0);
    state.totals[s] = store.getInt(k.total, 0);
    state.roundPoints[s] = store.getInt(k.roundScore, 0);
    if (seat.stake < 0 || seat.stake > MAX_STAKE)
      return fail("stake " + std::to_string(seat.stake) + " of seat " + std::to_string(s) + " (stakes go up to " +
                  std::to_string(MAX_STAKE) + ")");
    // A total at the match point ends the game, and a finished game is never saved.
    if (state.totals[s] < 0 || state.totals[s] >= rules::MATCH_POINT || state.roundPoints[s] < 0 ||
        state.roundPoints[s] > rules::ROUND_POINTS)
      return fail("scores of seat " + std::to_string(s));
  }
  const bool roundOver = store.getInt("RoundOver", 0) != 0;
  state.passDone = store.getInt("PassOver", 0) != 0;
  if (roundOver && (state.round == 0 || state.passDone)) {
    // Between rounds: the next round is dealt afresh.
    state.betweenRounds = true;
    return Match::resumed(std::move(seatList), state);
  }
  state.betweenRounds = false;
  std::set<std::string> seen;
  int count = -1;
  CardSet all;
  for (int s = 0; s < seats; ++s) {
    int n = 0;
    for (const std::string& code : splitCodes(store.getText(SEAT_KEYS[s].cards))) {
      if (code.empty()) continue;
      std::optional<Card> c = rules::CardCode::parse(code);
      if (!c) return fail("card \"" + code + "\"");
      if (!seen.insert(code).second) return fail("card " + code + " twice");
      if (seats == 3 && *c == rules::TWO_OF_DIAMONDS) return fail("the two of diamonds at three seats");
      state.hands[s].add(*c);
      ++n;
    }
    if (count < 0) count = n;
    if (n != count || n == 0 || n > (seats == 4 ? 13 : 17)) return fail("hands of unequal or impossible size");
    all |= state.hands[s];
  }
  const int full = seats == 4 ? 13 : 17;
  if (!state.passDone && count != full) return fail("hands of unequal or impossible size");
  state.firstTrick = store.getInt("FirstTrick", 0) != 0;
  state.heartBroken = store.getInt("HeartBroken", 0) != 0;
  // Older builds could save the first trick as taken and still flag it as the first: its winner
  // is unknown, so the first seat leads, as those builds resumed it.
  if (state.firstTrick && !all.contains(rules::TWO_OF_CLUBS)) state.firstTrick = false;
  state.leader = turn;
  return Match::resumed(std::move(seatList), state);
}

}  // namespace match
