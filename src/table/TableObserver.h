#pragma once
// Watches a table's game as it is played: the autoplay log and tests listen here.
#include <array>
#include <string>
#include <vector>

namespace hearts {

struct PassRecord {
  int from, to;
  std::vector<std::string> cards;
};

class TableObserver {
 public:
  virtual ~TableObserver() = default;
  virtual void onDeal(int /*round*/, const std::vector<std::vector<std::string>>& /*hands*/) {}
  virtual void onPass(int /*round*/, int /*direction*/, const std::vector<PassRecord>&) {}
  virtual void onPlay(int /*round*/, int /*trick*/, int /*seat*/, const std::string& /*card*/) {}
  virtual void onTrick(int /*round*/, int /*trick*/, int /*winner*/, int /*points*/) {}
  virtual void onRound(int /*round*/, const std::vector<int>& /*points*/, const std::vector<int>& /*totals*/,
                       int /*moon*/) {}
  virtual void onGame(int /*rounds*/, const std::vector<int>& /*totals*/, const std::vector<int>& /*winners*/) {}
};

}  // namespace hearts
