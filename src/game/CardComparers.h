#pragma once
// Orderings of cards and seats. Each returns negative, zero or positive as the first argument
// sorts before, level with or after the second.
#include "game/Card.h"

namespace hearts {

// By suit, highest first: Heart, Spade, Diamond, Club.
inline int SymbolSort(const Card& a, const Card& b) {
  return static_cast<int>(b.mSymbol) - static_cast<int>(a.mSymbol);
}
// By rank, lowest first.
inline int CardRankSort(const Card& a, const Card& b) { return a.mRank - b.mRank; }
// Seats by total points, highest first.
inline int ScoreSort(int totalA, int totalB) { return totalB - totalA; }
// Online participants by actor number, highest first.
inline int PlayerSort(int actorA, int actorB) { return actorB - actorA; }

// The hand order every seat keeps: suits by SymbolSort, then rank upwards.
inline bool handOrder(const Card* a, const Card* b) {
  int s = SymbolSort(*a, *b);
  return s != 0 ? s < 0 : CardRankSort(*a, *b) < 0;
}

}  // namespace hearts
