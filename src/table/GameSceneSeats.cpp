// Where the seat widgets sit for a game's seat count.
#include <algorithm>

#include "engine/Label.h"
#include "engine/Node.h"
#include "table/GameScene.h"
#include "table/Profile.h"
#include "table/TableLayout.h"

namespace hearts {

void GameScene::placeSeatWidgets(int seats) {
  using namespace layout;
  // Three seats deal rows long enough to cover the places the widgets have at four.
  bool wide = seats == 3;
  size_t n = std::min({mPlayerProfiles.size(), mPlayerScores.size(), mPenaltyHeartAnims.size()});
  for (size_t s = 0; s < n && s < 4; ++s) {
    engine::Vec2 at = wide ? kWideHandProfiles[s] : kProfiles[s];
    mPlayerProfiles[s]->node()->setLocalPosition(engine::Vec3(at));
    mPlayerScores[s]->node()->setLocalPosition(engine::Vec3(at + (wide ? kWideHandScoreOffset[s] : kScoreOffset[s])));
    mPenaltyHeartAnims[s]->setLocalPosition(engine::Vec3(at + kPenaltyOffset));
  }
}

}  // namespace hearts
