#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/Fonts.h"
#include "engine/SdlRenderer.h"

using namespace engine;

namespace {

class SdlRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    r = SdlRenderer::createOffscreen(200, 200);
    ASSERT_NE(r, nullptr);
    r->beginFrame(Color::white());
  }
  void TearDown() override {
    r.reset();
    Fonts::instance().reset();
  }
  std::vector<uint8_t> pixels() {
    std::vector<uint8_t> px(200 * 200 * 4);
    SDL_RenderReadPixels(r->sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 200 * 4);
    return px;
  }
  template <class Pred>
  int count(Pred pred) {
    auto px = pixels();
    int n = 0;
    for (size_t i = 0; i < px.size(); i += 4) n += pred(px[i], px[i + 1], px[i + 2]);
    return n;
  }
  std::unique_ptr<SdlRenderer> r;
};

}  // namespace

// White text is tinted when drawn; turned text must be tinted too, or black ink on a white card
// vanishes.
TEST_F(SdlRendererTest, TextIsTintedStraightAndTurned) {
  for (float angle : {0.f, 12.f, -30.f}) {
    r->beginFrame(Color::white());
    auto tex = r->textTexture("10", {40, true});
    ASSERT_NE(tex, nullptr);
    Affine world = Affine::trs({100, 100}, angle, {1, 1});
    static_cast<Renderer&>(*r).drawTexture(*tex, world, {-30, -25, float(tex->width()), float(tex->height())},
                                           Color(0.1f, 0.1f, 0.1f));
    int dark = count([](int R, int G, int B) { return R < 80 && G < 80 && B < 80; });
    EXPECT_GT(dark, 150) << "angle " << angle;
  }
}

TEST_F(SdlRendererTest, RoundedPanelFillsItsBoxButNotItsCorners) {
  r->drawRoundedRect(Affine::trs({100, 100}, 0, {1, 1}), {-80, -50, 160, 100}, 20, Color(1, 0, 0));
  auto px = pixels();
  auto at = [&](int x, int y) { return px[(y * 200 + x) * 4 + 1]; };  // green falls where red is drawn
  EXPECT_LT(at(100, 100), 10);
  EXPECT_LT(at(25, 100), 10);
  EXPECT_GT(at(21, 51), 200) << "the very corner stays clear";
  EXPECT_GT(at(100, 160), 200) << "outside the box";
}

TEST_F(SdlRendererTest, RadialFillCoversItsShareOfTheTurn) {
  auto tex = r->textTexture("█", {120, false});  // any opaque white block will do
  ASSERT_NE(tex, nullptr);
  auto red = [](int R, int G, int B) { return R > 200 && G < 60 && B < 60; };
  r->drawRadial(*tex, Affine::trs({100, 100}, 0, {1, 1}), {-80, -80, 160, 160}, 1.f, Color(1, 0, 0));
  int full = count(red);
  r->beginFrame(Color::white());
  r->drawRadial(*tex, Affine::trs({100, 100}, 0, {1, 1}), {-80, -80, 160, 160}, 0.25f, Color(1, 0, 0));
  int quarter = count(red);
  ASSERT_GT(full, 1000);
  EXPECT_NEAR(double(quarter) / full, 0.25, 0.06);
}
