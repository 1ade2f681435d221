/*
 * Turns the icons-loaded event into grid tiles while the window shows. Showing the panel
 * subscribes to the event, puts up the loading screen and enables the chosen reader; when its
 * icons are done, the event takes the screen down and adds a tile for each app not yet in the
 * grid. Tiles and their ids outlive a closing, so a later showing only appends what is new.
 */
#include "promo/UIMoreGamesPanel.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "promo/MG_Events.h"
#include "promo/MG_MoreGames.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/LKeys.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIPalette.h"
#include "ui/UIText.h"
#include "ui/UIController.h"

namespace hearts {

// May return null if that reader was not assigned; the callers test for it.
MG_MoreGames* UIMoreGamesPanel::activeReader() const {
  switch (source) {
    case Source::ITunes: return iTunesMoreGames;
    case Source::OwnServer: return ownServerMoreGames;
    default: return playStoreMoreGames;
  }
}

void UIMoreGamesPanel::Created() {
  created_ = true;
  // Has to run before the chosen reader is enabled, or it would switch that one off again.
  for (MG_MoreGames* r : {playStoreMoreGames, iTunesMoreGames, ownServerMoreGames})
    if (r) r->setEnabled(false);
  if (icon.root) icon.root->setActive(false);
}

void UIMoreGamesPanel::onEnable() {
  if (!created_) Created();
  // Subscription and loading screen both precede the enabling of the reader. An event raised
  // during the enabling would otherwise be missed, or the screen would go up after the call that
  // hides it.
  iconsSub_ = MG_Events::onLoadIconComplete().subscribe(
      [this](const MG_IconMap& icons, const MG_OrderedMap& links) { OnIconsLoaded(icons, links); });
  // The callback copies the controller pointer instead of capturing the panel, so it does not
  // depend on the panel's lifetime.
  UIController* c = controller;
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::PLEASEWAIT), true, [c] {
    if (c) c->HideWindow(UIWindows::MoreGamesWindow);
  });
  // Enabling the reader starts its read; it is disabled again when the window goes, so each
  // showing reads anew.
  if (MG_MoreGames* r = activeReader()) r->setEnabled(true);
}

void UIMoreGamesPanel::onDisable() {
  iconsSub_.reset();
  // source must not change while the panel shows, or the reader enabled at the start would be left
  // running.
  if (MG_MoreGames* r = activeReader()) r->setEnabled(false);
}

void UIMoreGamesPanel::OnIconsLoaded(const MG_IconMap& icons, const MG_OrderedMap& links) {
  DialogBox::HideLoadingScreen();
  // The grid follows the catalogue's order, which the links keep.
  for (const auto& [id, link] : links) {
    // An app without a loaded icon gets no tile now but may get one from a later event. This check
    // is also what allows addItem() to call icons.at().
    auto it = icons.find(id);
    if (it == icons.end() || !it->second) continue;
    if (std::find(AlreadyCreated.begin(), AlreadyCreated.end(), id) != AlreadyCreated.end()) continue;
    addItem(id, icons, link);
    AlreadyCreated.push_back(id);
  }
}

void UIMoreGamesPanel::addItem(const std::string& id, const MG_IconMap& icons, const std::string& link) {
  if (!icon.root || !grid) return;
  // The tile count gives the next free place, so columns must be above zero. The eighth tile has i
  // = 7, hence column 2 and row 1: left is -190 * 4 / 2 = -380, x is -380 + 380 = 0 and y is 100 +
  // 200 = 300.
  int i = static_cast<int>(items.size());
  int col = i % columns, row = i / columns;
  float left = -cell.x * static_cast<float>(columns - 1) / 2;
  // Rows from the top of the grid, whatever the template's own anchor.
  engine::RectTransform r =
      place::at({0.5f, 0}, {left + cell.x * static_cast<float>(col), cell.y / 2 + cell.y * static_cast<float>(row)},
                icon.root->rect().sizeDelta);
  engine::Node* n = UIBuild::panel(grid, id, r, UIPalette::creamDim, 22);
  n->getComponent<engine::Panel>()->raycastTarget = false;
  // The grid only ever grows here. Two rows need 400 and keep the built 520; the third makes it
  // 600.
  engine::Vec2 size = grid->rect().sizeDelta;
  grid->rect().sizeDelta = {size.x, std::max(size.y, cell.y * static_cast<float>(row + 1))};

  UIMoreGamesItem item;
  item.root = n;
  engine::Vec2 iconSize = icon.icon ? icon.icon->node()->rect().sizeDelta : engine::Vec2{120, 120};
  engine::Node* pic = UIBuild::node(n, "Icon", place::at({0.5f, 0}, {0, 12 + iconSize.y / 2}, iconSize));
  item.icon = pic->addComponent<engine::Sprite>();
  // The tile itself ignores taps, so the picture has to accept them for its button.
  item.icon->raycastTarget = true;
  item.icon->setTexture(icons.at(id));
  item.button = pic->addComponent<UIButton>();
  item.button->appearAnimation = false;
  item.button->SCALETO = {0.93f, 0.93f};
  // link is a reference parameter; the capture copies the string, so it stays valid after the
  // event's map is gone.
  item.button->onButtonPressAction += [link] { engine::Platform::openUrl(link); };
  // Stays empty when the reader knows no name for the id, and the label is then blank.
  std::string name;
  if (MG_MoreGames* reader = activeReader())
    if (auto it = reader->data().GameName.find(id); it != reader->data().GameName.end()) name = it->second;
  item.nameLabel =
      UIBuild::text(n, "Name", place::at({0.5f, 1}, {0, -26}, {r.sizeDelta.x - 10, 32}), name, "text.label");
  // Small dark ink on the cream tile, whatever the label style's size: a name of two words fits.
  item.nameLabel->node()->getComponent<UIText>()->style = nullptr;
  item.nameLabel->setSize(15);
  item.nameLabel->setColor(UIPalette::ink);
  item.nameLabel->setEllipsis(true);
  items.push_back(item);
}

}  // namespace hearts
