/*
 * Drives one seat by reacting to realtime calls by name. "onWaitTimeOver" builds the match, and
 * every other call is ignored until then. The master's 52-argument deck is dealt into it, passes
 * and cards heard are applied, and a turn naming this actor makes it play. Players travel as actor
 * numbers and are turned into seat indices on arrival. Refused moves are collected in problems_
 * and do not stop the game.
 */
#include "ForgingPeer.h"

#include <algorithm>
#include <array>

#include "rules/CardCode.h"
#include "rules/ComputerPlayer.h"
#include "rules/PassCycle.h"

using online::CallTarget;
using online::Value;

namespace {
// Throws when the argument is missing or holds another type.
int intArg(const online::RealtimeCall& c, size_t i) { return std::get<int32_t>(c.args.at(i)); }
}  // namespace

bool ForgingPeer::start(uint16_t port, const std::string& gameVersion) {
  return client_.connect({"127.0.0.1", port}, gameVersion);
}

void ForgingPeer::onJoinedLobby() { client_.joinRandomRoom({{"RT", Value{std::string("knock")}}}, seats_); }

void ForgingPeer::onJoinRandomFailed(online::FailCode) { problems_.push_back("no table to join"); }

void ForgingPeer::send(const std::string& name, CallTarget target, std::vector<Value> args) {
  client_.call(name, target, std::move(args));
}

std::vector<std::pair<int, int>> ForgingPeer::totals() const {
  std::vector<std::pair<int, int>> out;
  // Before seat() has built a match the condition is false at once, so the list comes back empty.
  for (int s = 0; match_ && s < match_->seatCount(); ++s) out.emplace_back(match_->seat(s).id, match_->total(s));
  return out;
}

void ForgingPeer::seat() {
  std::vector<int> actors;
  for (const auto& p : client_.participants()) actors.push_back(p.actor);
  // Seats follow ascending actor number whatever order the participants arrive in: actors 3, 1, 2
  // take seats 2, 0, 1. Another order would put the dealt cards in the wrong hands.
  std::sort(actors.begin(), actors.end());
  std::vector<match::Seat> seats;
  for (int a : actors) seats.push_back({a, "peer", 0, 100});
  match_ = std::make_unique<match::Match>(std::move(seats));
}

void ForgingPeer::deal(const online::RealtimeCall& call) {
  // As every device deals: one card at a time from the dealer's seat round the table.
  std::array<rules::CardSet, 4> hands{};
  int seat = match_->seatOf(call.sender);
  for (const Value& v : call.args) {
    auto card = rules::CardCode::parse(std::get<std::string>(v));
    // A skipped card does not move the deal on to the next seat. At three seats this leaves 51
    // cards, 17 each; at four all 52 go out, 13 each.
    if (!card || (seats_ == 3 && *card == rules::TWO_OF_DIAMONDS)) continue;
    hands[seat].add(*card);
    seat = (seat + 1) % seats_;
  }
  if (!match_->deal(hands)) problems_.push_back("the deal was refused");
  // With no pass this round the deal is acknowledged here; otherwise the acknowledgement waits in
  // onCall until the passes bring the match to Play.
  if (match_->phase() == match::Phase::Play) {
    send("dealACK", CallTarget::All, {Value{online::Participant{me()}}});
  } else {
    passOwn();
  }
  forge();
}

void ForgingPeer::passOwn() {
  // Only chooses and sends: match_ changes when the "passCardsToPlayer" branch of onCall handles a
  // pass.
  const rules::CardList cards = rules::ComputerPlayer::choosePass(match_->hand(mySeat()));
  const int to = rules::PassCycle::getPassPlayer(mySeat(), match_->passDirection(), seats_);
  online::TextArray codes;
  for (rules::Card c : cards) codes.emplace_back(rules::CardCode::toCode(c));
  send("passCardsToPlayer", CallTarget::All,
       {Value{int32_t(me())}, Value{int32_t(match_->seat(to).id)}, Value{std::move(codes)}});
}

void ForgingPeer::forge() {
  // deal() runs again for later rounds, so the flag keeps this to the first.
  if (forged_) return;
  forged_ = true;
  // A second deck, from a device that is not the master.
  std::vector<Value> deck;
  for (int suit = 0; suit < 4; ++suit)
    for (const char* face : {"2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k", "a"})
      deck.emplace_back(std::string(face) + "," + "cdsh"[suit] + ",");
  // All 52 codes are well formed, such as "10,c,", so the sender is what sets this deck apart from
  // a real one.
  send("setDeck", CallTarget::Others, deck);
  // A card of its own hand out of turn, one of another seat's, and one that is no card at all.
  const rules::Card mine = *match_->hand(mySeat()).begin();
  const std::string code(rules::CardCode::toCode(mine));
  send("onCardDiscardedByOtherPlayer", CallTarget::Others, {Value{int32_t(me())}, Value{code}, Value{false}});
  const int other = match_->seat((mySeat() + 1) % seats_).id;
  send("onCardDiscardedByOtherPlayer", CallTarget::Others, {Value{int32_t(other)}, Value{code}, Value{false}});
  send("onCardDiscardedByOtherPlayer", CallTarget::Others,
       {Value{int32_t(me())}, Value{std::string("z,x,")}, Value{false}});
  // 52 parameters of garbage where a deck goes, and a turn given by a device that is not the master.
  std::vector<Value> garbage;
  // The count matches a real deck while the types cycle: 0 is an integer, 1 a bool, 2 a string, 3
  // an integer again.
  for (int i = 0; i < 52; ++i)
    garbage.push_back(i % 3 == 0 ? Value{int32_t(i)} : i % 3 == 1 ? Value{true} : Value{std::string(40, 'x')});
  send("setDeck", CallTarget::Others, garbage);
  send("setNextPlayerTurn", CallTarget::Others, {Value{int32_t(me())}});
  send("noSuchMessage", CallTarget::Others, {});
  // Written by hand to equal the sends above, so it must change with them.
  forgeries_ = 7;
}

void ForgingPeer::play() {
  const rules::CardSet legal = match_->legalPlays(mySeat());
  if (legal.empty()) {
    problems_.push_back("a turn without a legal card");
    return;
  }
  const rules::Card card = rules::ComputerPlayer::chooseLowest(legal);
  // The card is applied here because the message goes to the others only.
  match_->play(mySeat(), card);
  const std::string code(rules::CardCode::toCode(card));
  send("onCardDiscardedByOtherPlayer", CallTarget::Others, {Value{int32_t(me())}, Value{code}, Value{false}});
  send("onAckCardDropOver", CallTarget::All, {Value{int32_t(me())}});
}

void ForgingPeer::onCall(const online::RealtimeCall& c) {
  const std::string& n = c.name;
  if (n == "onWaitTimeOver") {
    seat();
  } else if (!match_) {
    return;
  } else if (n == "setDeck" || n == "setDeckForNextRound") {
    // The length is checked before dealing, and a deck from anyone but the master is dropped
    // silently.
    if (c.sender == client_.masterActor() && c.args.size() == 52) deal(c);
  } else if (n == "passCardsToPlayer") {
    rules::CardList cards;
    for (const auto& code : std::get<online::TextArray>(c.args.at(2))) cards.push(*rules::CardCode::parse(code));
    if (!match_->pass(match_->seatOf(intArg(c, 0)), cards)) problems_.push_back("a pass was refused");
    if (match_->phase() == match::Phase::Play) send("dealACK", CallTarget::All, {Value{online::Participant{me()}}});
  } else if ((n == "setNextLeadPlayer" || n == "setNextPlayerTurn") && c.sender == client_.masterActor()) {
    if (intArg(c, 0) == me()) play();
  } else if (n == "onCardDiscardedByOtherPlayer") {
    const int id = intArg(c, 0);
    if (!match_->play(match_->seatOf(id), *rules::CardCode::parse(std::get<std::string>(c.args.at(1)))))
      problems_.push_back("a card was refused");
    send("onAckCardDropOver", CallTarget::All, {Value{int32_t(id)}});
  } else if (n == "onAskPlayersToTakeTrick") {
    // Read before takeTrick(), while the trick is still on the table.
    const int winner = match_->seat(match_->trickOnTable().winnerSeat()).id;
    match_->takeTrick();
    // The last trick of a round closes it and sends no acknowledgement.
    if (match_->phase() == match::Phase::RoundDone)
      match_->closeRound();
    else
      send("onAckTrickTaken", CallTarget::All, {Value{int32_t(winner)}});
  }
}
