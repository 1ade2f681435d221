/*
 * Checks the logs that devices keep of the same card games and returns the problems found as lines
 * of text. Each log is first taken apart by Reader into a Device, then Replay runs its rounds
 * through the rules core and holds the logged tricks, points, totals and winners against the
 * result. With two or more logs, Compare then sets the others against one reference log, matching
 * seats by actor number because each device counts seats from itself. The stages append to one
 * shared list of problems, each through a Sink that limits how many it adds.
 */
#include "TableLogCheck.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <utility>

#include "rules/CardCode.h"
#include "rules/CardSet.h"
#include "rules/PassCycle.h"
#include "rules/PlayFault.h"
#include "rules/Round.h"
#include "rules/Scoring.h"

namespace {

using json = nlohmann::json;
using rules::Card;
using rules::CardSet;

// The seat is an index in the log it came from. Before two logs are compared it has to be turned
// into an actor with actorOf.
struct Play {
  int line = 0, trick = 0, seat = 0;
  Card card;
};
struct TrickLine {
  int line = 0, trick = 0, winner = 0, points = 0;
};
// Plays and trick lines in log order: a trick line must follow the card that completes its trick.
struct Step {
  // Says which of the two members below holds data; the other keeps its defaults and must not be
  // read.
  bool isPlay = true;
  Play play;
  TrickLine trick;
};
// The cards stay a vector and not a CardSet, so that a card listed twice can still be noticed.
struct Gift {
  int from = 0, to = 0;
  std::vector<Card> cards;
};
struct PassLine {
  int line = 0, direction = 0;
  std::vector<Gift> gifts;
};
// Points and totals are listed by seat. A moon of -1 means that nobody shot it, which who() writes
// as "nobody".
struct RoundLine {
  int line = 0, moon = -1;
  std::vector<int> points, totals;
};
// Filled line by line as the log is read: pass and end stay empty until their lines arrive, and
// end being set closes the round to further lines.
struct Round {
  int line = 0, game = 0, round = 0, seats = 0;
  std::vector<int> actors;  // empty: the deal line carries none
  std::string mode;
  std::vector<std::vector<Card>> hands;
  std::optional<PassLine> pass;
  std::vector<Step> steps;
  std::optional<RoundLine> end;
};
struct GameLine {
  int line = 0, game = 0, rounds = 0;
  std::vector<int> totals, winners;
  int matchPoint = rules::MATCH_POINT;  // a test's shorter game says where it ended
};
// Game lines are kept by game number, apart from the rounds, so that Replay can look up a game's
// match point before it replays the first round.
struct Device {
  std::string name;
  std::vector<Round> rounds;
  std::map<int, GameLine> games;
  bool lacksActors = false;
};

using Problems = std::vector<std::string>;
using RoundKey = std::pair<int, int>;  // game, round

// Past a dozen problems in one log, or between two, the rest are mostly echoes of the first ones
// (a device that seats everyone wrongly differs in every round), and a page of them hides the cause.
class Sink {
 public:
  Sink(Problems& out, std::string rest) : out_(out), rest_(std::move(rest)) {}
  void push_back(std::string problem) {
    // With kMost at 12, calls 1 to 12 add their problem, call 13 adds the closing sentence
    // instead, and later calls just count. The count belongs to this Sink and not to the shared
    // list, so one noisy log does not silence the next.
    if (told_ < kMost) out_.push_back(std::move(problem));
    if (told_++ == kMost) out_.push_back(rest_);
  }

 private:
  static constexpr int kMost = 12;
  Problems& out_;
  std::string rest_;
  int told_ = 0;
};

// Trick 0 stands for the round as a whole and is left out of the text.
std::string where(const std::string& device, int game, int round, int trick = 0) {
  std::string s = device + " game " + std::to_string(game) + " round " + std::to_string(round);
  if (trick > 0) s += " trick " + std::to_string(trick);
  return s + ": ";
}
std::string where(const std::string& device, const Round& r, int trick = 0) {
  return where(device, r.game, r.round, trick);
}

std::string code(Card c) { return std::string(rules::CardCode::toCode(c)); }

std::string list(const std::vector<int>& v) {
  std::string s = "[";
  for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + std::to_string(v[i]);
  return s + "]";
}

// An empty set is written as "nothing", so that a sentence such as "is dealt nothing where the
// other deals it 2,c," still reads.
std::string cardsOf(CardSet set) {
  std::string s;
  for (Card c : set) s += (s.empty() ? "" : " ") + code(c);
  return s.empty() ? "nothing" : s;
}

// Repeated cards melt into one. Where that matters, the caller compares the number of cards listed
// with the count of the set.
CardSet setOf(const std::vector<Card>& cards) {
  CardSet s;
  for (Card c : cards) s.add(c);
  return s;
}

// Seats come straight from the log, so an index out of range, or a log without actors, gives -1
// instead of a read past the end. A moon of -1 takes the same way.
int actorOf(const Round& r, int seat) { return seat >= 0 && seat < int(r.actors.size()) ? r.actors[seat] : -1; }
int seatOf(const Round& r, int actor) {
  auto at = std::find(r.actors.begin(), r.actors.end(), actor);
  return at == r.actors.end() ? -1 : int(at - r.actors.begin());
}
// "actor 3 (seat 1)": the actor is what the logs share, the seat where to look in this one.
std::string who(const Round& r, int seat) {
  // A log without actors falls back to the bare seat, as in "seat 2".
  if (seat < 0) return "nobody";
  const int actor = actorOf(r, seat);
  return actor < 0 ? "seat " + std::to_string(seat)
                   : "actor " + std::to_string(actor) + " (seat " + std::to_string(seat) + ")";
}

// ---- Reading -------------------------------------------------------------------------------------

// Takes one log's lines apart. A line it cannot use is reported and left out, and the rest goes on.
class Reader {
 public:
  Reader(Device& device, Problems& problems)
      : d_(device), out_(problems, device.name + ": more unreadable lines, not listed") {}

  void read(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
      // Numbers count from 1 and include empty lines, so they agree with what an editor shows for
      // the lines handed in.
      line_ = int(i) + 1;
      if (lines[i].empty()) continue;
      // With false as the third argument, broken JSON gives a discarded value instead of an
      // exception. That value is no object, so the next test catches it together with lines that
      // hold a bare number or an array.
      const json j = json::parse(lines[i], nullptr, false);
      if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        problem("is no JSON object with a type");
        continue;
      }
      // Kept in a member because the helpers below put the type into their messages and inRound
      // chooses by it.
      type_ = j["type"].get<std::string>();
      if (type_ == "deal") {
        deal(j);
      } else if (type_ == "pass" || type_ == "play" || type_ == "trick" || type_ == "round") {
        inRound(j);
      } else if (type_ == "game") {
        game(j);
      }
      // Other lines (notices and the like) say nothing about the cards.
    }
    if (d_.rounds.empty()) out_.push_back(d_.name + ": holds no deal");
    // Speaks up just at the last of a run of rounds with the same game number: three rounds of
    // game 1 without a game line give one problem, not three. The test for the last element comes
    // first, so that the following round is never read past the end.
    for (const Round& r : d_.rounds)
      if (!d_.games.count(r.game) && (&r == &d_.rounds.back() || (&r + 1)->game != r.game))
        out_.push_back(d_.name + " game " + std::to_string(r.game) + ": has no game line");
  }

 private:
  void problem(const std::string& what) { out_.push_back(d_.name + " line " + std::to_string(line_) + ": " + what); }

  // Reports the fault itself and returns false, so a caller has nothing left to do but drop the
  // line. The key is looked for first because reading a missing key of a const json object is
  // undefined.
  bool integer(const json& j, const char* key, int& v) {
    if (j.contains(key) && j[key].is_number_integer()) {
      v = j[key].get<int>();
      return true;
    }
    problem("a " + type_ + " line without a whole number \"" + key + "\"");
    return false;
  }
  bool integers(const json& j, const char* key, std::vector<int>& v) {
    v.clear();
    if (j.contains(key) && j[key].is_array()) {
      for (const auto& e : j[key]) {
        // Stopping early leaves v shorter than the array: for [1,2,"x",4] it holds 2 values
        // against 4, and the comparison below fails. An empty array passes with an empty list.
        if (!e.is_number_integer()) break;
        v.push_back(e.get<int>());
      }
      if (v.size() == j[key].size()) return true;
    }
    problem("a " + type_ + " line without a list of whole numbers \"" + key + "\"");
    return false;
  }
  // Writes to c on success alone. A value that is no text takes the same way out as an unknown
  // code and is shown as JSON.
  bool card(const json& j, Card& c) {
    const auto parsed = j.is_string() ? rules::CardCode::parse(j.get<std::string>()) : std::nullopt;
    if (parsed) {
      c = *parsed;
      return true;
    }
    problem(j.dump() + " is no card code");
    return false;
  }
  bool cards(const json& j, std::vector<Card>& out) {
    if (!j.is_array()) {
      problem("a " + type_ + " line with " + j.dump() + " where a list of cards belongs");
      return false;
    }
    out.clear();
    for (const auto& e : j) {
      Card c;
      if (!card(e, c)) return false;
      out.push_back(c);
    }
    return true;
  }

  // Builds the round apart and adds it at the end. A deal line given up halfway leaves no round
  // behind, and the lines that belong to it are then told as outside that round.
  void deal(const json& j) {
    Round r;
    r.line = line_;
    if (!integer(j, "game", r.game) || !integer(j, "round", r.round) || !integer(j, "seats", r.seats)) return;
    if (!j.contains("hands") || !j["hands"].is_array()) {
      problem("a deal line without hands");
      return;
    }
    for (const auto& h : j["hands"]) {
      r.hands.emplace_back();
      if (!cards(h, r.hands.back())) return;
    }
    if (j.contains("actors") && !integers(j, "actors", r.actors)) return;
    if (j.contains("mode") && j["mode"].is_string()) r.mode = j["mode"].get<std::string>();
    // Rounds come one after another, and a game starts again from round 1.
    const RoundKey previous =
        d_.rounds.empty() ? RoundKey{1, 0} : RoundKey{d_.rounds.back().game, d_.rounds.back().round};
    // After game 1 round 3 the next deal may be game 1 round 4 or game 2 round 1. With no deal
    // yet, the previous key is game 1 round 0, so a log that begins with game 1 round 1 fits. A
    // deal out of order is told but still kept, so that its cards are checked.
    if (RoundKey{r.game, r.round} != RoundKey{previous.first, previous.second + 1} &&
        RoundKey{r.game, r.round} != RoundKey{previous.first + 1, 1})
      problem("game " + std::to_string(r.game) + " round " + std::to_string(r.round) + " follows game " +
              std::to_string(previous.first) + " round " + std::to_string(previous.second));
    if (d_.games.count(r.game)) problem("a deal after the game line of game " + std::to_string(r.game));
    d_.rounds.push_back(std::move(r));
  }

  void inRound(const json& j) {
    int game = 0, round = 0;
    if (!integer(j, "game", game) || !integer(j, "round", round)) return;
    // Lines may add to the latest deal alone. Going back to an earlier round is refused, even when
    // that round is in the log.
    if (d_.rounds.empty() || d_.rounds.back().game != game || d_.rounds.back().round != round) {
      problem("a " + type_ + " line of game " + std::to_string(game) + " round " + std::to_string(round) +
              " outside that round's lines");
      return;
    }
    Round& r = d_.rounds.back();
    if (r.end) {
      problem("a " + type_ + " line after the round line");
      return;
    }
    if (type_ == "pass") {
      PassLine p;
      p.line = line_;
      if (!integer(j, "direction", p.direction)) return;
      if (!j.contains("passes") || !j["passes"].is_array()) {
        problem("a pass line without passes");
        return;
      }
      // Gifts gather in p and reach the round after the last one has been read, so one bad gift
      // drops the whole pass line and not just a part of it.
      for (const auto& g : j["passes"]) {
        Gift gift;
        if (!g.is_object() || !integer(g, "from", gift.from) || !integer(g, "to", gift.to)) return;
        if (!g.contains("cards") || !cards(g["cards"], gift.cards)) return;
        p.gifts.push_back(std::move(gift));
      }
      // A pass counts once, and before the first card. A later one would change hands that have
      // already been played from.
      if (r.pass || !r.steps.empty()) {
        problem(r.pass ? "a second pass line" : "a pass line after the first card");
        return;
      }
      r.pass = std::move(p);
    } else if (type_ == "play") {
      Step s;
      s.play.line = line_;
      if (!integer(j, "trick", s.play.trick) || !integer(j, "seat", s.play.seat)) return;
      if (!j.contains("card") || !card(j["card"], s.play.card)) return;
      r.steps.push_back(s);
    } else if (type_ == "trick") {
      Step s;
      s.isPlay = false;
      s.trick.line = line_;
      if (!integer(j, "trick", s.trick.trick) || !integer(j, "winner", s.trick.winner) ||
          !integer(j, "points", s.trick.points))
        return;
      r.steps.push_back(s);
    } else {
      RoundLine e;
      e.line = line_;
      if (!integers(j, "points", e.points) || !integers(j, "totals", e.totals) || !integer(j, "moon", e.moon)) return;
      // From here on the round is closed, and a further pass, play, trick or second round line is
      // reported.
      r.end = std::move(e);
    }
  }

  void game(const json& j) {
    GameLine g;
    g.line = line_;
    if (!integer(j, "game", g.game) || !integer(j, "rounds", g.rounds) || !integers(j, "totals", g.totals) ||
        !integers(j, "winners", g.winners))
      return;
    if (j.contains("matchPoint")) {
      if (!integer(j, "matchPoint", g.matchPoint)) return;
      // A test may shorten a game but not lengthen it, so the limit has to lie between 1 and the
      // regular match point.
      if (g.matchPoint < 1 || g.matchPoint > rules::MATCH_POINT) {
        problem("a game line with match point " + std::to_string(g.matchPoint) + ", which is no game's limit");
        return;
      }
    }
    // The game line must follow the rounds it sums up: once the deal of another game has come, it
    // is too late for it.
    if (d_.rounds.empty() || d_.rounds.back().game != g.game) {
      problem("the game line of game " + std::to_string(g.game) + " after the rounds of another game");
      return;
    }
    if (d_.games.count(g.game)) {
      problem("a second game line for game " + std::to_string(g.game));
      return;
    }
    // std::move is just a cast, so g.game still holds its number when the map looks up the key.
    // The first game line for a number stays, as a second one has been refused above.
    d_.games[g.game] = std::move(g);
  }

  Device& d_;
  Sink out_;
  int line_ = 0;
  std::string type_;
};

// ---- Replaying one log through the rules --------------------------------------------------------

class Replay {
 public:
  Replay(const Device& device, Problems& problems)
      : d_(device), out_(problems, device.name + ": more problems, not listed") {}

  // Walks the rounds in log order, carries the totals along and closes a game when the number
  // changes. Game 0 marks the time before the first deal, for which closeGame does nothing.
  void run() {
    int game = 0;
    std::vector<int> totals;
    int rounds = 0;
    for (const Round& r : d_.rounds) {
      if (r.game != game) {
        closeGame(game, totals, rounds);
        game = r.game;
        // The seat count is taken from the log and may be negative, which would ask for an
        // enormous vector without the lower bound of 0.
        totals.assign(std::max(r.seats, 0), 0);
        offset_.assign(totals.size(), 0);
        rounds = 0;
        const auto line = d_.games.find(game);
        // The limit stands in the game line at the end of the game but is needed from the first
        // round on. It can be looked up here because Reader has been through the whole log.
        matchPoint_ = line == d_.games.end() ? rules::MATCH_POINT : line->second.matchPoint;
      }
      ++rounds;
      // Runs before this round's points are added, so totals holds what the earlier rounds gave.
      // If one of them had ended the game, this round should not have been dealt. The sizes are
      // compared first in case the log changes its seat count within a game.
      if (int(totals.size()) == r.seats && rules::Scoring::isGameOver(span(totals), matchPoint_))
        add(where(d_.name, r) + "dealt after a total had reached " + std::to_string(matchPoint_));
      round(r, totals);
    }
    // No further deal follows to close the last game, so it is closed here.
    closeGame(game, totals, rounds);
  }

 private:
  static std::span<const int> span(const std::vector<int>& v) { return {v.data(), v.size()}; }
  void add(const std::string& s) { out_.push_back(s); }

  // A wrong seat count or number of hands ends the check at once, because the loops below index
  // the hands by seat. Later faults are gathered, so one call can report several of them.
  bool dealIsWhole(const Round& r) {
    if (r.seats != 3 && r.seats != 4) {
      add(where(d_.name, r) + "a table of " + std::to_string(r.seats) + " seats");
      return false;
    }
    if (int(r.hands.size()) != r.seats) {
      add(where(d_.name, r) + std::to_string(r.hands.size()) + " hands dealt to " + std::to_string(r.seats) + " seats");
      return false;
    }
    bool whole = true;
    // Four seats get 4 times 13, or 52 cards, and three get 3 times 17, or 51.
    const size_t size = r.seats == 4 ? 13 : 17;
    CardSet all, twice;
    for (int s = 0; s < r.seats; ++s) {
      if (r.hands[s].size() != size) {
        add(where(d_.name, r) + who(r, s) + " is dealt " + std::to_string(r.hands[s].size()) + " cards, not " +
            std::to_string(size));
        whole = false;
      }
      for (Card c : r.hands[s]) {
        if (all.contains(c)) twice.add(c);
        all.add(c);
      }
    }
    if (!twice.empty()) {
      add(where(d_.name, r) + "dealt twice: " + cardsOf(twice));
      whole = false;
    }
    // Three seats play without the two of diamonds, 17 cards each.
    CardSet deck = CardSet::fullDeck();
    if (r.seats == 3) deck.remove(rules::TWO_OF_DIAMONDS);
    if (all != deck) {
      add(where(d_.name, r) + "the hands are not the deck: missing " + cardsOf(deck - all) + ", extra " +
          cardsOf(all - deck));
      whole = false;
    }
    if (!r.actors.empty()) {
      // Both counts are needed: actors [3,5,5] has three entries for three seats but names just
      // two players. A log without actors passes this check and can still be replayed.
      std::set<int> distinct(r.actors.begin(), r.actors.end());
      if (int(r.actors.size()) != r.seats || int(distinct.size()) != r.seats) {
        add(where(d_.name, r) + "actors " + list(r.actors) + " do not name each of " + std::to_string(r.seats) +
            " seats once");
        whole = false;
      }
    }
    return whole;
  }

  // The hands after the pass; nothing when the pass cannot be followed.
  std::optional<std::array<CardSet, 4>> afterPass(const Round& r, std::array<CardSet, 4> hands) {
    // The direction follows from the round number and the seat count, not from the log, and 0
    // means that the round holds. A pass line with no gifts is tolerated in such a round.
    const int direction = rules::PassCycle::directionOfRound(r.round, r.seats);
    if (direction == 0) {
      if (r.pass && !r.pass->gifts.empty()) {
        add(where(d_.name, r) + "cards passed in a round that holds");
        return std::nullopt;
      }
      return hands;
    }
    if (!r.pass) {
      add(where(d_.name, r) + "no pass line, though this round passes (direction " + std::to_string(direction) + ")");
      return std::nullopt;
    }
    bool ok = true;
    if (r.pass->direction != direction) {
      add(where(d_.name, r) + "passes in direction " + std::to_string(r.pass->direction) + ", but round " +
          std::to_string(r.round) + " passes in direction " + std::to_string(direction));
      ok = false;
    }
    std::array<CardSet, 4> given{};
    std::set<int> givers;
    for (const Gift& g : r.pass->gifts) {
      // The range is tested before the insert, so an invalid seat never counts as a giver. The
      // insert fails for a seat that has passed already. Such a gift is skipped, since the hands
      // below are indexed by its seat.
      if (g.from < 0 || g.from >= r.seats || !givers.insert(g.from).second) {
        add(where(d_.name, r) + "a pass from seat " + std::to_string(g.from) + ", which does not pass once");
        ok = false;
        continue;
      }
      const int to = rules::PassCycle::getPassPlayer(g.from, direction, r.seats);
      if (g.to != to) {
        add(where(d_.name, r) + who(r, g.from) + " passes to " + who(r, g.to) + ", not to " + who(r, to));
        ok = false;
      }
      const CardSet cards = setOf(g.cards);
      // Size and count catch different faults: two cards fail the first, while three with one
      // repeated have size 3 but count 2.
      if (g.cards.size() != 3 || cards.count() != 3) {
        add(where(d_.name, r) + who(r, g.from) + " passes " + std::to_string(g.cards.size()) +
            " cards, not 3 different");
        ok = false;
      }
      if (!(cards - hands[g.from]).empty()) {
        add(where(d_.name, r) + who(r, g.from) + " passes " + cardsOf(cards - hands[g.from]) + ", not dealt to it");
        ok = false;
      }
      given[g.from] = cards;
    }
    // Asked just when nothing else was wrong, because a gift skipped above would make the number
    // too small and tell the same fault again.
    if (int(givers.size()) != r.seats && ok) {
      add(where(d_.name, r) + std::to_string(givers.size()) + " of " + std::to_string(r.seats) + " seats pass");
      ok = false;
    }
    if (!ok) return std::nullopt;
    // The exchange runs once the gifts have been checked, over the four hands together, so no seat
    // can pass on a card it has just received. It changes this method's own copy and not the
    // caller's hands.
    rules::PassCycle::exchange(hands, given, direction, r.seats);
    return hands;
  }

  // Plays the round's cards through the rules core. The round's points, or nothing when a card was
  // refused: what follows an illegal card says nothing more about the rules.
  std::optional<std::vector<int>> play(const Round& r, const std::array<CardSet, 4>& hands) {
    rules::Round round;
    round.begin(r.seats, hands);
    struct Taken {
      int trick, winner, points;
    };
    // Holds the trick the cards have just completed until its trick line comes. The next card or
    // the end of the steps finds it still set if that line is missing.
    std::optional<Taken> pending;
    int played = 0;
    for (const Step& s : r.steps) {
      if (!s.isPlay) {
        const TrickLine& t = s.trick;
        if (!pending) {
          add(where(d_.name, r, t.trick) + "a trick line before the trick's last card");
          // A stray trick line is told and passed over. The cards alone move the round on, so the
          // replay can continue, just as it does after a wrong winner or wrong points.
          continue;
        }
        if (t.trick != pending->trick)
          add(where(d_.name, r, pending->trick) + "its trick line is numbered " + std::to_string(t.trick));
        if (t.winner != pending->winner)
          add(where(d_.name, r, pending->trick) + "the log says " + who(r, t.winner) + " took it, the cards say " +
              who(r, pending->winner));
        if (t.points != pending->points)
          add(where(d_.name, r, pending->trick) + "the log says it holds " + std::to_string(t.points) +
              " points, the cards hold " + std::to_string(pending->points));
        pending.reset();
        continue;
      }
      const Play& p = s.play;
      if (pending) {
        add(where(d_.name, r, pending->trick) + "no trick line");
        pending.reset();
      }
      // Comes before the turn and trick number are asked for, since after the last trick a further
      // card has no seat to belong to.
      if (round.isOver()) {
        add(where(d_.name, r, p.trick) + who(r, p.seat) + " plays " + code(p.card) + " after the last trick");
        return std::nullopt;
      }
      const int trick = round.trickNumber();
      if (p.trick != trick) add(where(d_.name, r, trick) + "a card logged as trick " + std::to_string(p.trick));
      // Also guards the next step: once the seat equals the round's own turn, it is a valid index
      // for hand(), whatever number the log gave.
      if (p.seat != round.turn()) {
        add(where(d_.name, r, trick) + who(r, p.seat) + " plays " + code(p.card) + " out of turn: it is " +
            who(r, round.turn()) + "'s turn");
        return std::nullopt;
      }
      const CardSet hand = round.hand(p.seat);
      if (!hand.contains(p.card)) {
        add(where(d_.name, r, trick) + who(r, p.seat) + " plays " + code(p.card) + ", which it does not hold");
        return std::nullopt;
      }
      // The cases are told apart from the plainest on: wrong seat, card not held, then card held
      // but not allowed. Just the last needs playFault to name the rule that was broken.
      if (!round.legalPlays().contains(p.card)) {
        const auto fault =
            rules::playFault(hand, round.trickSuit(), round.isHeartBroken(), round.isFirstTrick(), p.card);
        add(where(d_.name, r, trick) + who(r, p.seat) + " plays " + code(p.card) + ": " + rules::faultName(fault));
        return std::nullopt;
      }
      const auto result = round.play(p.card);
      ++played;
      if (result.trickTaken) pending = Taken{trick, result.winner, result.points};
    }
    // The loop notices a missing trick line when the next card comes, which never happens for the
    // last trick.
    if (pending) add(where(d_.name, r, pending->trick) + "no trick line");
    if (!round.isOver()) {
      add(where(d_.name, r) + "ends after " + std::to_string(played) + " cards, with cards still in hand");
      return std::nullopt;
    }
    const auto taken = round.roundPoints();
    return std::vector<int>(taken.begin(), taken.end());
  }

  void round(const Round& r, std::vector<int>& totals) {
    std::optional<std::vector<int>> taken;
    if (dealIsWhole(r)) {
      std::array<CardSet, 4> hands{};
      for (int s = 0; s < r.seats; ++s) hands[s] = setOf(r.hands[s]);
      // The replay needs a whole deal and a pass that can be followed. If either fails, taken
      // stays empty and the round line is still used for the totals.
      if (const auto passed = afterPass(r, hands)) taken = play(r, *passed);
    }
    if (!r.end) {
      add(where(d_.name, r) + "no round line");
      return;
    }
    const RoundLine& e = *r.end;
    // The sizes are settled before the loop below indexes the three lists by seat. A round refused
    // here adds nothing to the running totals.
    if (int(e.points.size()) != r.seats || int(e.totals.size()) != r.seats || int(totals.size()) != r.seats) {
      add(where(d_.name, r) + "a round line of " + std::to_string(e.points.size()) + " points and " +
          std::to_string(e.totals.size()) + " totals for " + std::to_string(r.seats) + " seats");
      return;
    }
    // Starts from the logged points, so the totals can go on when the round could not be replayed.
    // Where it could, the points from the tricks replace them, after the moon has been accounted
    // for in closeRound.
    std::vector<int> points = e.points;
    if (taken) {
      const auto closed = rules::Scoring::closeRound(span(*taken));
      points.assign(closed.points.begin(), closed.points.begin() + r.seats);
      if (e.points != points)
        add(where(d_.name, r) + "the round line gives points " + list(e.points) + ", the tricks give " + list(points));
      if (e.moon != closed.moonSeat)
        add(where(d_.name, r) + "the round line says " + who(r, e.moon) + " shot the moon, the tricks say " +
            who(r, closed.moonSeat));
    }
    // Totals go on from what the rules say. A wrong total is told when the log first strays from them
    // or strays further, not again in every round after a missing or miscounted one.
    std::vector<int> offset(r.seats);
    // If seat 2 should stand at 20 and the log says 15, its offset is -5 and the problem is told.
    // As long as it stays at -5 in later rounds, nothing more is said. A change to -8 is told
    // again, and a return to 0 for each seat is accepted silently.
    for (int s = 0; s < r.seats; ++s) {
      totals[s] += points[s];
      offset[s] = e.totals[s] - totals[s];
    }
    if (offset != offset_ && offset != std::vector<int>(r.seats, 0))
      add(where(d_.name, r) + "the round line gives totals " + list(e.totals) + ", the rounds add up to " +
          list(totals));
    offset_ = offset;
  }

  void closeGame(int game, const std::vector<int>& totals, int rounds) {
    if (game == 0) return;
    const auto at = d_.games.find(game);
    if (at == d_.games.end()) return;  // reported as the log was read
    const GameLine& g = at->second;
    const std::string here = d_.name + " game " + std::to_string(game) + ": ";
    if (g.rounds != rounds)
      add(here + "the game line counts " + std::to_string(g.rounds) + " rounds, the log holds " +
          std::to_string(rounds));
    // Compares with the totals the replay added up. An error that a round line carried on without
    // a second report is therefore told here once more if the game line repeats it.
    if (g.totals != totals)
      add(here + "the game line gives totals " + list(g.totals) + ", the rounds add up to " + list(totals));
    if (!rules::Scoring::isGameOver(span(totals), g.matchPoint))
      add(here + "ends with totals " + list(totals) + ", none of them " + std::to_string(g.matchPoint));
    const auto best = rules::Scoring::winners(span(totals));
    const std::vector<int> winners(best.begin(), best.end());
    // Sorted in a copy, because the order in which a log lists its winners does not matter, while
    // the message shows them as they were logged.
    std::vector<int> logged = g.winners;
    std::sort(logged.begin(), logged.end());
    if (logged != winners)
      add(here + "the game line's winners are seats " + list(g.winners) + ", the totals say " + list(winners));
  }

  const Device& d_;
  Sink out_;
  std::vector<int> offset_;  // how far the logged totals are from the rules' in the game so far
  int matchPoint_ = rules::MATCH_POINT;
};

// ---- Lining two logs up by actor ----------------------------------------------------------------

class Compare {
 public:
  // `a` is the log the others are held against; problems name `b`, the one compared with it.
  Compare(const Device& a, const Device& b, Problems& problems)
      : a_(a), b_(b), out_(problems, b.name + ": more differences from " + a.name + ", not listed") {}

  void run() {
    // Rounds are found by game and round, so a round missing in one log does not shift the ones
    // after it. The maps hold pointers into the devices' vectors, which must not change while this
    // runs.
    std::map<RoundKey, const Round*> inA, inB;
    for (const Round& r : a_.rounds) inA[{r.game, r.round}] = &r;
    for (const Round& r : b_.rounds) inB[{r.game, r.round}] = &r;
    // Asked once, for the first shared round in which both logs carry actors, because the same
    // seating would repeat itself in later rounds.
    bool seatZeroChecked = false;
    for (const auto& [key, ra] : inA) {
      const auto rb = inB.find(key);
      if (rb == inB.end()) {
        out_.push_back(where(b_.name, key.first, key.second) + "missing; " + a_.name + " has it");
        continue;
      }
      if (!seatZeroChecked && !ra->actors.empty() && !rb->second->actors.empty()) {
        seatZeroChecked = true;
        if (ra->actors[0] == rb->second->actors[0])
          out_.push_back(where(b_.name, *ra) + "sits actor " + std::to_string(ra->actors[0]) + " at seat 0, as " +
                         a_.name + " does: each device sits itself at seat 0, so one of them is not its own view");
      }
      round(*ra, *rb->second);
    }
    // The loop above goes by the rounds of the first log and cannot see one that stands in the
    // second alone.
    for (const auto& [key, rb] : inB)
      if (!inA.count(key)) out_.push_back(where(a_.name, key.first, key.second) + "missing; " + b_.name + " has it");
    games(inA, inB);
  }

 private:
  void add(const Round& r, int trick, const std::string& what) { out_.push_back(where(b_.name, r, trick) + what); }

  // Reorders values listed by seat into ascending actor order. With actors [5,3,8] and values
  // [10,0,16] the result is [0,10,16], the values for 3, 5 and 8, so two devices that number the
  // seats differently give equal lists. A value past the last actor is ignored, and an actor
  // without one gets 0.
  std::vector<int> byActor(const Round& r, const std::vector<int>& bySeat) {
    std::vector<int> out(r.actors.size(), 0);
    std::vector<int> sorted = r.actors;
    std::sort(sorted.begin(), sorted.end());
    for (size_t s = 0; s < bySeat.size() && s < r.actors.size(); ++s) {
      const auto at = std::lower_bound(sorted.begin(), sorted.end(), r.actors[s]);
      out[at - sorted.begin()] = bySeat[s];
    }
    return out;
  }
  // Values per actor in ascending actor order, written with the actors so a reader can match them.
  std::string perActor(const Round& r, const std::vector<int>& bySeat) {
    std::vector<int> sorted = r.actors;
    std::sort(sorted.begin(), sorted.end());
    const auto values = byActor(r, bySeat);
    std::string s;
    for (size_t i = 0; i < sorted.size(); ++i)
      s += (i ? ", " : "") + std::string("actor ") + std::to_string(sorted[i]) + " " + std::to_string(values[i]);
    return s;
  }

  // Different seat counts or players end the comparison, because what follows needs an actor for
  // each seat. Differences after that are told one by one, and the comparison goes on.
  void round(const Round& a, const Round& b) {
    if (a.seats != b.seats) {
      add(b, 0, std::to_string(b.seats) + " seats; " + a_.name + " has " + std::to_string(a.seats));
      return;
    }
    // Sorted copies make [3,5,8,9] and [8,9,3,5] equal: the same players, seen from different
    // chairs.
    std::vector<int> actorsA = a.actors, actorsB = b.actors;
    std::sort(actorsA.begin(), actorsA.end());
    std::sort(actorsB.begin(), actorsB.end());
    if (actorsA != actorsB || int(a.actors.size()) != a.seats || int(b.actors.size()) != b.seats) {
      add(b, 0, "actors " + list(b.actors) + "; " + a_.name + " has " + list(a.actors));
      return;
    }
    if (a.mode != b.mode) add(b, 0, "mode \"" + b.mode + "\"; " + a_.name + " has \"" + a.mode + "\"");
    // The seat in `a` of the actor at seat `s` of `b`.
    auto inA = [&](int s) { return seatOf(a, actorOf(b, s)); };

    // The number of hands is tested along with the seats, because a deal that Replay found broken
    // is still compared here. The two set differences then show what each log has that the other
    // lacks.
    for (int s = 0; s < b.seats && s < int(b.hands.size()); ++s) {
      const int t = inA(s);
      if (t < 0 || t >= int(a.hands.size())) continue;
      const CardSet hb = setOf(b.hands[s]), ha = setOf(a.hands[t]);
      if (hb != ha)
        add(b, 0, who(b, s) + " is dealt " + cardsOf(hb - ha) + " where " + a_.name + " deals it " + cardsOf(ha - hb));
    }

    if (a.pass.has_value() != b.pass.has_value()) {
      add(b, 0, std::string(b.pass ? "a pass" : "no pass") + "; " + a_.name + " has " + (a.pass ? "one" : "none"));
    } else if (a.pass) {
      if (a.pass->direction != b.pass->direction)
        add(b, 0,
            "passes in direction " + std::to_string(b.pass->direction) + "; " + a_.name + " in direction " +
                std::to_string(a.pass->direction));
      for (const Gift& g : b.pass->gifts) {
        // The giver is translated into a seat of the other log before the search. Receivers are
        // compared as actors and cards as sets, so neither seat numbering nor the order of the
        // cards counts as a difference.
        const int from = inA(g.from);
        const auto ga =
            std::find_if(a.pass->gifts.begin(), a.pass->gifts.end(), [&](const Gift& x) { return x.from == from; });
        if (ga == a.pass->gifts.end()) {
          add(b, 0, who(b, g.from) + " passes; in " + a_.name + " it does not");
          continue;
        }
        if (actorOf(b, g.to) != actorOf(a, ga->to))
          add(b, 0, who(b, g.from) + " passes to " + who(b, g.to) + "; in " + a_.name + " to " + who(a, ga->to));
        if (setOf(g.cards) != setOf(ga->cards))
          add(b, 0,
              who(b, g.from) + " passes " + cardsOf(setOf(g.cards)) + "; in " + a_.name + " " +
                  cardsOf(setOf(ga->cards)));
      }
    }

    plays(a, b);
    tricks(a, b);

    if (a.end.has_value() != b.end.has_value()) {
      add(b, 0,
          std::string(b.end ? "a round line" : "no round line") + "; " + a_.name + " has " + (a.end ? "one" : "none"));
    } else if (a.end) {
      if (byActor(a, a.end->points) != byActor(b, b.end->points))
        add(b, 0, "points " + perActor(b, b.end->points) + "; " + a_.name + " has " + perActor(a, a.end->points));
      if (byActor(a, a.end->totals) != byActor(b, b.end->totals))
        add(b, 0, "totals " + perActor(b, b.end->totals) + "; " + a_.name + " has " + perActor(a, a.end->totals));
      // If neither log has a moon, both sides give -1 and agree.
      if (actorOf(a, a.end->moon) != actorOf(b, b.end->moon))
        add(b, 0, who(b, b.end->moon) + " shot the moon; in " + a_.name + " " + who(a, a.end->moon));
    }
  }

  // The first difference in a list is told in full and the rest counted: past a difference the
  // lists often differ at every step, and a page of that hides the cause.
  template <class T, class Same, class Tell>
  void sequence(const Round& b, const std::vector<T>& inA, const std::vector<T>& inB, const char* what, Same same,
                Tell tell) {
    // Counts the positions that differ over the common length. With differences at steps 4, 5 and
    // 9, step 4 is told in full and the line after the loop says "2 more". Unequal lengths are
    // told apart from that.
    int differences = 0;
    for (size_t i = 0; i < inA.size() && i < inB.size(); ++i) {
      if (same(inA[i], inB[i])) continue;
      if (differences++ == 0) tell(inA[i], inB[i]);
    }
    if (differences > 1)
      add(b, 0, std::to_string(differences - 1) + " more " + what + " differ from " + a_.name + "'s");
    if (inA.size() != inB.size())
      add(b, 0, std::to_string(inB.size()) + " " + what + "; " + a_.name + " has " + std::to_string(inA.size()));
  }

  // Takes the cards out of the mixed steps, so a missing trick line in one log does not shift its
  // cards against the other's.
  void plays(const Round& a, const Round& b) {
    auto of = [](const Round& r) {
      std::vector<Play> v;
      for (const Step& s : r.steps)
        if (s.isPlay) v.push_back(s.play);
      return v;
    };
    sequence(
        b, of(a), of(b), "cards played",
        [&](const Play& x, const Play& y) {
          return x.trick == y.trick && x.card == y.card && actorOf(a, x.seat) == actorOf(b, y.seat);
        },
        [&](const Play& x, const Play& y) {
          add(b, y.trick,
              who(b, y.seat) + " plays " + code(y.card) + "; in " + a_.name + " " + who(a, x.seat) + " plays " +
                  code(x.card) + (x.trick != y.trick ? " in trick " + std::to_string(x.trick) : ""));
        });
  }

  // The same for the trick lines. Both methods turn seats into actors before comparing, each with
  // its own log's round.
  void tricks(const Round& a, const Round& b) {
    auto of = [](const Round& r) {
      std::vector<TrickLine> v;
      for (const Step& s : r.steps)
        if (!s.isPlay) v.push_back(s.trick);
      return v;
    };
    sequence(
        b, of(a), of(b), "tricks",
        [&](const TrickLine& x, const TrickLine& y) {
          return x.trick == y.trick && x.points == y.points && actorOf(a, x.winner) == actorOf(b, y.winner);
        },
        [&](const TrickLine& x, const TrickLine& y) {
          add(b, y.trick,
              who(b, y.winner) + " takes " + std::to_string(y.points) + " points; in " + a_.name + " " +
                  who(a, x.winner) + " takes " + std::to_string(x.points) +
                  (x.trick != y.trick ? " in trick " + std::to_string(x.trick) : ""));
        });
  }

  void games(const std::map<RoundKey, const Round*>& inA, const std::map<RoundKey, const Round*>& inB) {
    // A game line speaks of the seats of its game's last round.
    auto lastRound = [](const std::map<RoundKey, const Round*>& rounds, int game) -> const Round* {
      // The map is ordered by game and then round, so the last match found is the highest round of
      // that game.
      const Round* last = nullptr;
      for (const auto& [key, r] : rounds)
        if (key.first == game) last = r;
      return last;
    };
    std::set<int> all;
    for (const auto& [game, line] : a_.games) all.insert(game);
    for (const auto& [game, line] : b_.games) all.insert(game);
    for (int game : all) {
      const auto ga = a_.games.find(game), gb = b_.games.find(game);
      const std::string here = " game " + std::to_string(game) + ": ";
      if (ga == a_.games.end() || gb == b_.games.end()) {
        const bool inB = gb != b_.games.end();
        out_.push_back((inB ? a_.name : b_.name) + here + "no game line; " + (inB ? b_.name : a_.name) + " has one");
        continue;
      }
      const Round* ra = lastRound(inA, game);
      const Round* rb = lastRound(inB, game);
      // Totals and winners are listed by seat, and without a round on each side there are no
      // actors to translate them with. Such a game is passed over without a message.
      if (!ra || !rb || ra->actors.size() != rb->actors.size()) continue;
      const GameLine &x = ga->second, &y = gb->second;
      if (x.rounds != y.rounds)
        out_.push_back(b_.name + here + std::to_string(y.rounds) + " rounds; " + a_.name + " has " +
                       std::to_string(x.rounds));
      if (byActor(*ra, x.totals) != byActor(*rb, y.totals))
        out_.push_back(b_.name + here + "totals " + perActor(*rb, y.totals) + "; " + a_.name + " has " +
                       perActor(*ra, x.totals));
      // Sets of actors make the order of the winners irrelevant and the two seat numberings
      // comparable.
      std::set<int> wa, wb;
      for (int s : x.winners) wa.insert(actorOf(*ra, s));
      for (int s : y.winners) wb.insert(actorOf(*rb, s));
      if (wa != wb)
        out_.push_back(b_.name + here + "winners " + list(std::vector<int>(wb.begin(), wb.end())) + " by actor; " +
                       a_.name + " has " + list(std::vector<int>(wa.begin(), wa.end())));
    }
  }

  const Device& a_;
  const Device& b_;
  Sink out_;
};

// The shortest tails of the paths that tell the logs apart: "a/log.jsonl" and "b/log.jsonl".
std::vector<std::string> namesOf(const std::vector<std::filesystem::path>& logs) {
  // For "a/log.jsonl" and "b/log.jsonl", one part gives the same name twice, and two parts tell
  // them apart. The same path given twice never becomes distinct, so the loop also ends once no
  // path has more parts to add.
  for (size_t parts = 1;; ++parts) {
    std::vector<std::string> names;
    bool longer = false;
    for (const auto& p : logs) {
      std::vector<std::string> pieces;
      for (const auto& piece : p) pieces.push_back(piece.string());
      longer = longer || pieces.size() > parts;
      std::filesystem::path tail;
      for (size_t i = pieces.size() > parts ? pieces.size() - parts : 0; i < pieces.size(); ++i) tail /= pieces[i];
      names.push_back(tail.generic_string());
    }
    if (std::set<std::string>(names.begin(), names.end()).size() == names.size() || !longer) return names;
  }
}

}  // namespace

// Checks logs given as lines and returns an empty list when there is nothing to report. A single
// log is read and replayed but not compared, so it needs no actors.
std::vector<std::string> checkTableLogLines(const std::vector<TableLog>& logs) {
  Problems problems;
  if (logs.empty()) return {"no logs to check"};
  // Given its full size at once: the readers, replays and comparisons below hold references to the
  // elements, which a growing vector would move.
  std::vector<Device> devices(logs.size());
  for (size_t i = 0; i < logs.size(); ++i) {
    devices[i].name = logs[i].name;
    Reader(devices[i], problems).read(logs[i].lines);
    // Replay needs the complete Device, game lines included, so it runs after the whole log has
    // been read.
    Replay(devices[i], problems).run();
  }
  if (logs.size() < 2) return problems;
  for (Device& d : devices) {
    // Settled for each device before the reference is chosen. One deal without actors is enough to
    // leave a log out of the comparison, though its own replay has already been reported.
    d.lacksActors = std::any_of(d.rounds.begin(), d.rounds.end(), [](const Round& r) { return r.actors.empty(); });
    if (d.lacksActors)
      problems.push_back(d.name + ": a deal line without actors, so the log cannot be lined up with the others");
  }
  // Held against the first log that can be lined up at all.
  const auto reference = std::find_if(devices.begin(), devices.end(), [](const Device& d) { return !d.lacksActors; });
  // If no log can be lined up, reference is the end and the loop does not run, so it is never
  // dereferenced.
  for (auto d = devices.begin(); reference != devices.end() && d != devices.end(); ++d)
    if (d != reference && !d->lacksActors) Compare(*reference, *d, problems).run();
  return problems;
}

// Opens each file before checking anything. If one cannot be opened, the result names just the
// unreadable files, so that a mistyped path is not buried among problems of the others.
std::vector<std::string> checkTableLogs(const std::vector<std::filesystem::path>& logs, int game) {
  const auto names = namesOf(logs);
  std::vector<TableLog> read;
  Problems unreadable;
  for (size_t i = 0; i < logs.size(); ++i) {
    std::ifstream in(logs[i]);
    if (!in) {
      unreadable.push_back(names[i] + ": cannot be read");
      continue;
    }
    TableLog log{names[i], {}};
    for (std::string line; std::getline(in, line);) log.lines.push_back(line);
    // A game of 0 or less keeps the whole log. With a filter, the line numbers in later messages
    // count the kept lines and not those of the file.
    read.push_back(game > 0 ? onlyGame(log, game) : std::move(log));
  }
  if (!unreadable.empty()) return unreadable;
  return checkTableLogLines(read);
}

// Keeps the lines of one game unchanged and in their order. Parsing does not throw here either:
// broken JSON becomes a value that is no object and is left out.
TableLog onlyGame(const TableLog& log, int game) {
  TableLog one{log.name, {}};
  for (const std::string& line : log.lines) {
    const json j = json::parse(line, nullptr, false);
    // A line that is no object, or of no game, is not this game's; kept, it would be told as unreadable.
    if (j.is_object() && j.contains("game") && j["game"] == game) one.lines.push_back(line);
  }
  return one;
}
