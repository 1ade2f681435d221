// Where the seat widgets, the local hand's anchors and its drop area sit for a game's seat count and the
// table's frame.
#include <algorithm>

#include "engine/Label.h"
#include "engine/Node.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/Profile.h"
#include "table/TableFit.h"
#include "table/TableLayout.h"

namespace hearts {

void GameScene::placeSeatWidgets(int seats) {
  using namespace layout;
  mLaidOutSeats = seats;
  // Three seats deal rows long enough to cover the places the widgets have at four.
  bool wide = seats == 3;
  size_t n = std::min({mPlayerProfiles.size(), mPlayerScores.size(), mPenaltyHeartAnims.size()});
  for (size_t s = 0; s < n && s < 4; ++s) {
    Anchor anchor = wide && s == 0 ? kWideHandLocalAnchor : kSeatAnchor[s];
    engine::Vec2 design = wide ? kWideHandProfiles[s] : kProfiles[s];
    engine::Vec2 at = mFit ? mFit->place(design, anchor) : design;
    mPlayerProfiles[s]->node()->setLocalPosition(engine::Vec3(at));
    mPlayerScores[s]->node()->setLocalPosition(engine::Vec3(at + (wide ? kWideHandScoreOffset[s] : kScoreOffset[s])));
    mPenaltyHeartAnims[s]->setLocalPosition(engine::Vec3(at + kPenaltyOffset));
    if (mCardsManager && mCardsManager->mTrickTargets[s])
      mCardsManager->mTrickTargets[s]->setLocalPosition(
          engine::Vec3(at + (wide ? kWideHandPileOffset[s] : kPileOffset[s])));
  }
  if (!mCardsManager) return;
  // Resting cards are children of their anchors and close up with them.
  const float step = localRowStep(seats, mFit ? mFit->frame().x : kDesign.x);
  auto& row = mCardsManager->mPlayerHolders;
  for (int i = 0; i < CardManager::ANCHORS; ++i)
    if (row[i])
      row[i]->setLocalPosition(
          engine::Vec3(kRows[0].centre + engine::Vec2{step, 0} * static_cast<float>(i - CardManager::ANCHORS / 2)));
  // Where a card let go of counts as put back: over the local row, wherever the row now is.
  const engine::Vec2 drop = mFit ? mFit->place(kPlayerDropArea.min(), kRowAnchor[0]) : kPlayerDropArea.min();
  mCardsManager->mPlayerDropArea = {drop.x, drop.y, kPlayerDropArea.w, kPlayerDropArea.h};
}

void GameScene::showSeatMarks(bool on) {
  // The result screen shows each seat's round itself; the badges and piles beside it would only
  // peek out from under it.
  for (int s = 0; s < mLaidOutSeats && s < static_cast<int>(mPlayerScores.size()); ++s) {
    mPlayerScores[s]->node()->setActive(on);
    if (mCardsManager && mCardsManager->mTrickTargets[s]) mCardsManager->mTrickTargets[s]->setActive(on);
  }
}

}  // namespace hearts
