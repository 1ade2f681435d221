// The recycling list as the player sees it, drawn by the software renderer: after a drag and its
// glide, each row on screen is painted in its own record's colour, and rows the view has left
// are not painted at all.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ListRig.h"
#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "SurfacePixels.h"

namespace {

using listrig::Row;

using testpixels::Pixel;
using testpixels::pixelAt;

// Gold rows for records whose id is a multiple of three, blue ones otherwise: a row rebound to the
// wrong record shows the wrong colour.
const engine::Color kGold{0.93f, 0.74f, 0.25f, 1}, kBlue{0.25f, 0.45f, 0.85f, 1};

class PaintedRow : public listrig::RowCell {
 public:
  engine::Panel* panel = nullptr;
  engine::Label* label = nullptr;
  void UpdateContent(const Row& item) override {
    RowCell::UpdateContent(item);
    panel->color = item.id % 3 == 0 ? kGold : kBlue;
    label->setText(item.name);
  }
};

TEST(RecyclingListDraw, RowsArePaintedInTheirRecordsColoursWhereTheListPutsThem) {
  std::filesystem::create_directories(HEARTS_SHOT_DIR);
  const std::string file = std::string(HEARTS_SHOT_DIR) + "/recycling-list.png";
  {
    engine::AppOptions o;
    o.headless = true;
    o.offscreen = true;
    engine::App app(o);
    ASSERT_TRUE(app.init());
    engine::App::resetState();
    listrig::Shape shape = listrig::named("Painted");
    shape.activePadding = 150;  // rows kept wholly out of view, within the screen
    shape.view = {400, 450};
    shape.padding = {16, 16, 10, 10};
    listrig::Rig rig(shape);
    rig.list->defaultCellSize = 90;
    rig.list->spacing = 12;
    rig.list->cellObject = [](engine::Node* parent) {
      engine::Node* n = hearts::UIBuild::node(parent, "Row", engine::RectTransform::fixed({0, 0}, {0, 0}, {300, 90}));
      auto* cell = n->addComponent<PaintedRow>();
      cell->panel = n->addComponent<engine::Panel>(kBlue, 14);
      engine::Node* text = hearts::UIBuild::node(n, "Name", engine::RectTransform::stretch());
      cell->label = text->addComponent<engine::Label>("", 28, engine::Color{0.1f, 0.1f, 0.1f, 1});
      return cell;
    };
    rig.fill(listrig::rows(1000));
    engine::Vec2 at = rig.centre();
    engine::Input::pointerDown(at);
    for (int i = 0; i < 6; ++i) {
      at = at + rig.fingerMove(45);
      engine::Input::pointerMove(at);
      app.frame(1.0 / 60);
    }
    engine::Input::pointerUp(at);
    for (int i = 0; i < 600 && rig.scroll->velocity() != engine::Vec2{0, 0}; ++i) app.frame(1.0 / 60);
    ASSERT_TRUE(rig.consistent());
    app.drawFrame();
    ASSERT_TRUE(app.saveScreenshot(file));

    SDL_Surface* s = IMG_Load(file.c_str());
    ASSERT_NE(s, nullptr) << file;
    engine::Rect view = rig.view->worldRect();
    int painted = 0, unpainted = 0;
    for (auto* cell : rig.cells()) {
      engine::Rect r = cell->node()->worldRect();
      // Near the row's left end, clear of its text and of its rounded corners.
      int x = static_cast<int>(r.x + 12), y = static_cast<int>(r.y + r.h / 2);
      if (y < 0 || y >= 720) continue;
      Pixel p = pixelAt(s, x, y);
      if (r.y > view.y + view.h || r.y + r.h < view.y) {
        EXPECT_LT(p.r + p.b, 150) << "row of record " << cell->shown.id << " out of view, painted at y " << y;
        ++unpainted;
      } else if (y >= view.y && y <= view.y + view.h) {
        EXPECT_EQ(p.r > p.b, cell->shown.id % 3 == 0) << "row of record " << cell->shown.id << " at y " << y;
        ++painted;
      }
    }
    EXPECT_GE(painted, 4);
    EXPECT_GE(unpainted, 1);
    SDL_FreeSurface(s);
  }
  engine::App::resetState();
}

}  // namespace
