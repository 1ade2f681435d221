#pragma once
// One pass: three cards from one seat to another.
#include <string>
#include <vector>

namespace hearts {

class Card;

struct PassComp {
  int mFromPlayerId = -1;
  int mToPlayerId = -1;
  std::vector<std::string> mCardsStr;
  std::vector<Card*> mCardsObjs;  // only for the local player's own pass

  PassComp(int from, int to, std::vector<std::string> codes)
      : mFromPlayerId(from), mToPlayerId(to), mCardsStr(std::move(codes)) {}
  bool hasPlayer(int from, int to) const { return mFromPlayerId == from && mToPlayerId == to; }
};

}  // namespace hearts
