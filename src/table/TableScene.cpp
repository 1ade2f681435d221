/*
 * Builds the whole card table as a node tree in code, then hands back the controller that runs it.
 * Nodes come first, in an order that also decides what covers what; the controllers are added to
 * one logic node and pointed at each other; then the loops fill their seat arrays and widget
 * lists. Seat numbers mean the same throughout: 0 is the local player, then left, top and right.
 * The fit component comes last, since it takes the finished groups and calls back into the
 * controller whenever it lays them out.
 */
#include "TableScene.h"

#include <algorithm>
#include <string>

#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scenes.h"
#include "engine/Sprite.h"
#include "game/CardTheme.h"
#include "game/Deck.h"
#include "table/CardManager.h"
#include "table/GameScene.h"
#include "table/LastTrickPanel.h"
#include "table/PassSummaryPanel.h"
#include "table/PhotonManager.h"
#include "table/Profile.h"
#include "table/SeatTimer.h"
#include "table/TableFit.h"
#include "table/TableLayout.h"
#include "table/TableTimings.h"
#include "ui/SceneCanvas.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"

namespace hearts {

using namespace engine;
using namespace layout;

namespace {

// Turns a click on a pass slot into a call on the card manager with that slot's index. It has no
// per-frame work, so it opts out of updates, and a click before `cards` is set does nothing.
struct PassSlotTap : Component, PointerHandler {
  PassSlotTap() { skipUpdates(); }
  CardManager* cards = nullptr;
  int slot = 0;
  void onPointerClick(const PointerEvent&) override {
    if (cards) cards->onPassSlotClicked(slot);
  }
};

Label* label(Node* parent, const char* name, Vec2 pos, Vec2 box, const std::string& text, int size, Color c,
             bool bold = false) {
  Node* n = parent->createChild(name);
  n->setLocalPosition(Vec3(pos));
  auto* l = n->addComponent<Label>(text, size, c, bold);
  l->setBox(box);
  return l;
}

// The heart starts inactive, so it stays unseen until its node is switched on.
Node* heart(Node* parent, const char* name, Vec2 pos, float size) {
  Node* n = parent->createChild(name);
  n->setLocalPosition(Vec3(pos));
  n->addComponent<Sprite>(CardTheme::suitPicture(3), Vec2{size, size});
  n->setActive(false);
  return n;
}

}  // namespace

GameScene* buildTable(Node& sceneRoot) {
  // The table scales with the interface: its frame is the screen in the same units as the HUD's.
  Node* table = SceneCanvas::create(sceneRoot, "Table");
  table->addComponent<Sprite>("table/felt.png");

  Node* piles = table->createChild("TrickPiles");
  Node* rows[4];
  const char* rowNames[4] = {"RowYou", "RowLeft", "RowTop", "RowRight"};
  // Opponents first, then the seat widgets, then the local hand, so the hand covers nothing it shouldn't.
  Node* opponents = table->createChild("Opponents");
  // Starts at 1 because the local row, seat 0, is made after the seat widgets; `rows` is complete
  // only from then on.
  for (int s = 1; s < 4; ++s) rows[s] = opponents->createChild(rowNames[s]);
  Node* seats = table->createChild("Seats");
  rows[0] = table->createChild(rowNames[0]);
  Node* centre = table->createChild("Discards");
  Node* passSlots = table->createChild("PassSlots");
  Node* overlays = table->createChild("Overlays");

  Node* logic = table->createChild("GameTable");
  auto* deck = logic->addComponent<Deck>();
  // Cards are made under the deck's parent; they belong to the table, not to the logic node.
  (void)deck;
  auto* cards = logic->addComponent<CardManager>();
  auto* photon = logic->addComponent<PhotonManager>();
  auto* game = logic->addComponent<GameScene>();
  cards->mPhotonMgr = photon;
  cards->mCardsDeck = deck;
  game->mCardsDeck = deck;
  game->mCardsManager = cards;
  game->mPhotonMgr = photon;
  // The game and photon components refer to each other, so this link has to wait until both exist.
  photon->mGameComp = game;

  for (int s = 0; s < 4; ++s) {
    // This must stay a reference: the anchors stored through `row` go straight into the card
    // manager's own array for that seat.
    auto& row = s == 0   ? cards->mPlayerHolders
                : s == 1 ? cards->mLeftCardHolders
                : s == 2 ? cards->mTopCardHolders
                         : cards->mRightCardHolders;
    for (int i = 0; i < CardManager::ANCHORS; ++i) {
      Node* a = rows[s]->createChild("Anchor" + std::to_string(i));
      // Integer division makes anchor ANCHORS / 2 the one on the row's centre; the one before it
      // sits one step back and the one after it one step forward.
      Vec2 p = kRows[s].centre + kRows[s].step * static_cast<float>(i - CardManager::ANCHORS / 2);
      a->setLocalPosition(Vec3(p));
      a->setLocalRotation(kRows[s].rotation);
      row[i] = a;
    }
    Node* d = centre->createChild("Discard" + std::to_string(s));
    d->setLocalPosition(Vec3(discardAt(GameConsts::NUM_OF_PLAYERS, s)));
    d->setLocalRotation(kDiscardTurn[s]);
    cards->mDiscardTargets[s] = d;
    cards->mTrickTargets[s] = piles->createChild("Pile" + std::to_string(s));
  }

  for (int i = 0; i < 3; ++i) {
    Node* slot = passSlots->createChild("PassSlot" + std::to_string(i));
    slot->setLocalPosition(Vec3(kPassSlots[i]));
    Node* pic = slot->createChild("Picture");
    auto* sp = pic->addComponent<Sprite>("table/deck_slot.png", Vec2{134, 184});
    // The picture takes the pointer hits, while the handler sits on its parent slot.
    sp->raycastTarget = true;
    pic->setActive(false);  // the outlines show during the pass phase only
    auto* tap = slot->addComponent<PassSlotTap>();
    tap->cards = cards;
    tap->slot = i;
    cards->mPassTargets[i] = slot;
  }
  passSlots->setActive(true);

  // The deck before the deal: a few backs, slightly fanned.
  Node* stack = centre->createChild("DeckStack");
  stack->setLocalPosition({640, 372});
  for (int i = 0; i < 5; ++i) {
    Node* b = stack->createChild("Back");
    // Each back shifts 1.2 further left and along y than the one before, so the fifth lies at
    // (-4.8, -4.8).
    b->setLocalPosition({-i * 1.2f, -i * 1.2f});
    b->setLocalScale(timings::OPPNT_CARD_SCALE);
    b->addComponent<Sprite>("cards/back.png", CardTheme::kCardSize);
  }
  cards->mDeckStack = stack;
  game->mDeckStack = stack;

  const char* seatNames[4] = {"ProfileYou", "ProfileLeft", "ProfileTop", "ProfileRight"};
  // All four seats get widgets whatever the player count, and one push per list per pass keeps
  // list index equal to seat number.
  for (int s = 0; s < 4; ++s) {
    Profile* p = Profile::build(seats, seatNames[s], kProfiles[s]);
    game->mPlayerProfiles.push_back(p);
    SeatTimer* ring = SeatTimer::build(p->node(), s);
    // The ring is built under the profile, so it follows when the profile moves; copying the
    // avatar's local position assumes the avatar has that same parent.
    ring->node()->setLocalPosition(p->mAvatar->localPosition());
    game->mTimers.push_back(ring);
    // Badge and penalty heart hang from the seats node, not from the profile, so moving a profile
    // does not carry them along.
    Vec2 at = kProfiles[s] + kScoreOffset[s];
    Node* badge = seats->createChild("Score" + std::to_string(s));
    badge->setLocalPosition(Vec3(at));
    badge->addComponent<Panel>(Color(0, 0, 0, 0.35f), 14, Vec2{44, 28});
    auto* score = badge->addComponent<Label>("0", 18, Color::rgba8(255, 222, 130), true);
    score->setBox({44, 28});
    game->mPlayerScores.push_back(score);
    game->mPenaltyHeartAnims.push_back(heart(seats, "Penalty", kProfiles[s] + kPenaltyOffset, 44));
  }
  game->placeSeatWidgets(GameConsts::NUM_OF_PLAYERS);

  // Pass panel: what to do, and the button once three cards lie in the slots.
  Node* pass = overlays->createChild("PassPanel");
  game->mPassComponent = pass;
  game->mPassText = label(pass, "PassText", {640, 246}, {700, 40}, "", 24, Color::rgba8(255, 244, 214), true);
  game->mPassText->setShadow(Color(0, 0, 0, 0.5f));
  game->mPassButton = UIBuild::button(pass, "PassButton", RectTransform::fixed({0, 0}, {640, 500}, {180, 54}),
                                      "button.primary", LKeys::PASS, [game] { game->onPass(); })
                          ->node();
  // Panel and button are hidden separately: showing the panel brings up the text alone until the
  // button is activated too.
  game->mPassButton->setActive(false);
  pass->setActive(false);

  game->mHeartBreakAnim = heart(overlays, "HeartBreak", {640, 372}, 150);

  Node* progress = overlays->createChild("Progress");
  progress->setLocalPosition({640, 372});
  progress->addComponent<Panel>(Color(0, 0, 0, 0.6f), 18, Vec2{420, 70});
  game->mProgressText = progress->addComponent<Label>("", 22, Color::white(), true);
  game->mProgressText->setBox({400, 60});
  progress->setActive(false);
  // Despite the field's name, this is only the progress box; switching it off leaves the other
  // overlays alone.
  game->mOverlayCanvas = progress;

  // What the table has already shown, on demand: the last trick and this round's pass.
  LastTrickPanel::build(overlays, game, cards);
  PassSummaryPanel::build(overlays, game);

  auto* fit = table->addComponent<TableFit>();
  for (int s = 0; s < 4; ++s) fit->addGroup(rows[s], kRowAnchor[s]);
  fit->addGroup(centre, kCentre);
  fit->addGroup(passSlots, kCentre);
  fit->addGroup(overlays, kCentre);
  // The seat widgets belong to no fit group, so they are placed again after each layout, using the
  // seat count the game has laid out at that moment.
  fit->onLayout = [game](Vec2) { game->placeSeatWidgets(game->laidOutSeats()); };
  game->mFit = fit;

  return game;
}

// Registering builds nothing yet; the table is made when the scene loads. The name must stay
// "GameScene", because the HUD looks up the table by that root and finds none otherwise.
void registerTableScene() {
  Scenes::registerScene("GameScene", [](Node& root) {
    buildTable(root);
    // The HUD rides beside the table when its scene is there.
    Scenes::loadAdditive("GameSceneHUD");
  });
}

}  // namespace hearts
