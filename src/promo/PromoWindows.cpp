/*
 * Lays out the two promotion windows under the canvas and wires their panels to the nodes they
 * drive. The banner window is assembled by hand because its dialog and button move separately,
 * while the catalogue window starts from the common window frame and adds a scrolling grid and
 * three reader components. Widgets that callers need are handed back through PromoWindows. The
 * sizes given here also feed later code: the banner is fitted to its frame, and grid tiles copy
 * the template.
 */
#include "promo/PromoWindows.h"

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "promo/MG_GooglePlayStore.h"
#include "promo/MG_Itunes.h"
#include "promo/MG_OwnServer.h"
#include "promo/UIMoreGamesPanel.h"
#include "promo/UIVarnoAdsPanel.h"
#include "ui/GameSkinData.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIController.h"
#include "ui/UIPalette.h"
#include "ui/UIScrollView.h"
#include "ui/UIWindow.h"

namespace hearts {

using engine::Node;
using engine::RectTransform;
using place::at;
using place::centre;

namespace {

void buildVarnoAds(UIController& c, Node* canvas, PromoWindows& out) {
  Node* n = UIBuild::node(canvas, toString(UIWindows::VarnoAdsWindow), RectTransform::stretch());
  auto* group = n->addComponent<engine::Group>();
  auto* w = n->addComponent<UIWindow>(UIWindows::VarnoAdsWindow);
  w->panelEntryPos = {0, 120};
  w->panelExitPos = {0, 120};
  w->showBannerAd = false;  // a banner advert over the banner would cover its button
  // The backdrop is transparent to the eye only as far as its dim colour goes; as a raycast target
  // it takes the taps that fall beside the dialog.
  auto* backdrop = n->addComponent<engine::Panel>(UIPalette::dim, 0);
  backdrop->raycastTarget = true;
  auto* panel = n->addComponent<UIVarnoAdsPanel>();
  panel->panel = group;

  Node* dialog = UIBuild::card(n, "Dialog", centre({0, -46}, {900, 540}), UIPalette::feltDeep, 30);
  UIBuild::keyText(dialog, "Heading", at({0.5f, 0}, {0, 40}, {820, 50}), LKeys::CHECKOUTNEWGAME, "text.heading");
  // PlaceBanner() takes this frame's size as the room for a picture. The banner is a child of its
  // own because it is resized for each picture, while the frame keeps 860 by 456 for the next one.
  Node* frame = UIBuild::panel(dialog, "Frame", at({0.5f, 1}, {0, -250}, {860, 456}), UIPalette::felt, 20);
  frame->getComponent<engine::Panel>()->raycastTarget = false;
  Node* banner = UIBuild::node(frame, "Banner", centre({0, 0}, {860, 456}));
  auto* picture = banner->addComponent<engine::Sprite>();
  // The two buttons are their own frames: the close button spins in at the banner's corner, the
  // check-out button rises under it.
  UIButton* closeButton = UIBuild::plainButton(dialog, "CloseStoreButton", at({1, 0}, {-10, 10}, {56, 56}),
                                               "button.round", "×", nullptr, "text.round");
  Node* close = closeButton->node();
  // A child of the window rather than of the dialog, so it can fly in from below while the dialog
  // comes from above. Neither button gets an action here: the panel subscribes to their presses
  // when it is enabled.
  UIButton* checkOut = UIBuild::button(n, "VisitStoreButton", centre({0, 282}, {300, 72}), "button.primary", LKeys::GET,
                                       nullptr, "text.menuButton");
  Node* visit = checkOut->node();
  // The panel flies both buttons itself; a pop-in of their own would stop its tweens.
  closeButton->appearAnimation = false;
  checkOut->appearAnimation = false;
  panel->dialog = dialog;
  panel->visitStoreButton = visit;
  panel->closeStoreButton = close;
  panel->adBannerImage = picture;
  panel->checkOutButton = checkOut;
  panel->closeButton = closeButton;
  // Must follow the layout and the assignments above, since it reads the resting positions through
  // those pointers. A position changed later would be lost at the next entry or exit.
  panel->Created();
  c.windows.push_back(w);
  n->setActive(false);
  out.varnoAds = panel;
  out.adBannerImage = picture;
  out.checkOutButton = checkOut;
}

void buildMoreGames(UIController& c, Node* canvas, PromoWindows& out) {
  Node* body = nullptr;
  UIWindow* w = UIBuild::window(c, canvas, UIWindows::MoreGamesWindow, LKeys::MOREGAMES, {1040, 640}, &body);
  Node* n = w->node();
  auto* panel = n->addComponent<UIMoreGamesPanel>();
  // Lets the loading screen's callback hide this window while a read is still running.
  panel->controller = &c;

  Node* view = UIBuild::panel(body, "Games", at({0.5f, 0}, {0, 352}, {990, 520}), UIPalette::creamDim.withAlpha(0), 0);
  auto* scroll = view->addComponent<UIScrollView>();
  // Anchored and pivoted at the top centre, so that when addItem() raises the height the grid
  // grows downwards and the first row stays put. Five columns of 190 take 950 of the 990 width; a
  // third row of 200 needs 600, more than the 520 in view, and then there is something to scroll.
  Node* grid = UIBuild::node(view, "Grid", RectTransform::fixed({0.5f, 0}, {0, 0}, {990, 520}, {0.5f, 0}));
  scroll->content = grid;
  panel->grid = grid;
  // Only the sizes of this template are used: 172 by 186 for a tile, 128 by 128 for its icon. In a
  // cell of 190 by 200 that leaves gaps of 18 and 14. Its label and button stay null because
  // addItem() builds its own.
  Node* tmpl = UIBuild::node(grid, "Template", centre({0, 0}, {172, 186}));
  panel->icon.root = tmpl;
  panel->icon.icon = UIBuild::node(tmpl, "Icon", centre({0, -16}, {128, 128}))->addComponent<engine::Sprite>();

  const GameData& g = GameSkinData::currentGameData();
  Node* readers = UIBuild::node(n, "Readers", RectTransform::stretch());
  auto* play = UIBuild::node(readers, "PlayStore", RectTransform::stretch())->addComponent<MG_GooglePlayStore>();
  auto* ios = UIBuild::node(readers, "ITunes", RectTransform::stretch())->addComponent<MG_Itunes>();
  auto* own = UIBuild::node(readers, "OwnServer", RectTransform::stretch())->addComponent<MG_OwnServer>();
  // Set before the reader is enabled, since Configure() copies it into DeveloperUrl.
  own->DeveloperID = g.moreGamesURL;
  // The element type is spelled out because the three pointers have different types, from which a
  // plain braced list could not deduce one.
  for (MG_MoreGames* r : std::initializer_list<MG_MoreGames*>{play, ios, own})
    r->AlwaysUseCachedIcons = true;  // icons rarely change: the cache saves a download per app and showing
  panel->playStoreMoreGames = play;
  panel->iTunesMoreGames = ios;
  panel->ownServerMoreGames = own;
  // The publisher's own list, when the build names one, is the catalogue it keeps up to date.
  if (!g.moreGamesURL.empty()) panel->source = UIMoreGamesPanel::Source::OwnServer;
  out.moreGames = panel;
}

}  // namespace

PromoWindows PromoWindows::build(UIController& c, Node* canvas) {
  PromoWindows out;
  buildVarnoAds(c, canvas, out);
  buildMoreGames(c, canvas, out);
  return out;
}

}  // namespace hearts
