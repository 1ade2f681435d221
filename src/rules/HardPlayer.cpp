#include "rules/HardPlayer.h"

#include <array>
#include <cstdint>
#include <limits>

#include "rules/DealSampler.h"
#include "rules/LegalPlays.h"
#include "rules/PlayoutPolicy.h"
#include "rules/Round.h"
#include "rules/Scoring.h"

namespace rules {
namespace {

// How much keeping a card is likely to cost, for the pass: the queen and the spades above it
// unless enough low spades guard them, high hearts, and the cards of a short side suit, which
// passed together leave a void to shed points into.
int passRisk(Card c, CardSet hand) {
  const int face = c.face();
  const CardSet spades = hand.ofSuit(Suit::Spade);
  const int spadeGuards = (spades & CardSet((std::uint64_t{1} << QUEEN_OF_SPADES.bit()) - 1)).count();
  switch (c.suit()) {
    case Suit::Spade:
      if (c == QUEEN_OF_SPADES) return spadeGuards >= 4 ? 8 : 100;
      if (face > FACE_QUEEN) return (spadeGuards >= 4 || hand.contains(QUEEN_OF_SPADES)) ? 12 : 90;
      return face - 6;
    case Suit::Heart: return face + (face >= FACE_JACK ? 8 : 0);
    default: {
      const int length = hand.countOf(c.suit());
      const int voidBonus = length <= 2 ? 12 : (length == 3 ? 6 : 0);
      return face + voidBonus;
    }
  }
}

}  // namespace

std::optional<Difficulty> parseDifficulty(std::string_view name) {
  if (name == "default") return Difficulty::Default;
  if (name == "hard") return Difficulty::Hard;
  return std::nullopt;
}

CardList HardPlayer::choosePass(CardSet hand) {
  CardList pass;
  CardSet left = hand;
  while (pass.size() < 3 && !left.empty()) {
    Card best = *left.begin();
    int bestRisk = std::numeric_limits<int>::min();
    for (Card c : left) {
      const int risk = passRisk(c, left);
      if (risk > bestRisk) best = c, bestRisk = risk;
    }
    pass.push(best);
    left.remove(best);
  }
  return pass;
}

CardSet HardPlayer::distinctChoices(CardSet legal, const SeatKnowledge& known) {
  const CardSet gone = known.allPlayed() | known.hand;
  CardSet out;
  for (int suit = 0; suit < SUIT_COUNT; ++suit) {
    bool inRun = false;
    for (int bit = 16 * suit; bit < 16 * suit + 13; ++bit) {
      const Card c = Card::fromBit(bit);
      if (legal.contains(c)) {
        if (!inRun) out.add(c);
        inRun = true;
      } else if (!gone.contains(c) || known.hand.contains(c)) {
        // An unplayed card elsewhere, or one of ours that may not be played now, splits the run.
        inRun = false;
      }
    }
  }
  return out;
}

Card HardPlayer::chooseCard(const SeatKnowledge& known) {
  const CardSet legal = LegalPlays::legal(known.hand, known.trick.ledSuit(), known.heartBroken, known.firstTrick);
  if (legal.count() <= 1) return *legal.begin();
  const CardSet choices = distinctChoices(legal, known);
  if (choices.count() == 1) return *choices.begin();

  // The trick under way is replayed from its first card on every deal: the rules core resumes
  // only between tricks, and the cards already down are legal by having been played.
  const CardSet inTrick = known.trick.cards();
  const bool brokenBefore = (known.allPlayed() - inTrick).hasSuit(Suit::Heart);
  std::array<int, 52> total{};
  for (int n = 0; n < mSamples; ++n) {
    std::array<CardSet, 4> hands = DealSampler::sample(known, mRandom);
    for (int i = 0; i < known.trick.size(); ++i) hands[known.trick.seatAt(i)].add(known.trick.cardAt(i));
    Round start;
    start.resume(known.seats, hands, known.leader, brokenBefore, known.firstTrick, known.tricksDone + 1, known.points);
    for (int i = 0; i < known.trick.size(); ++i) start.play(known.trick.cardAt(i));
    for (Card c : choices) {
      Round play = start;
      play.play(c);
      while (!play.isOver()) play.play(PlayoutPolicy::choose(play));
      total[c.index()] += Scoring::closeRound(play.roundPoints()).points[known.seat];
    }
  }
  Card best = *choices.begin();
  for (Card c : choices) {
    if (total[c.index()] < total[best.index()]) best = c;
  }
  return best;
}

}  // namespace rules
