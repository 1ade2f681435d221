// Rounded panels are drawn in nine pieces; at any scale the pieces must meet without a seam. Each
// panel below is drawn at a fractional place and scale (a 1280x720 layout shown at 960x540 and
// others), with the fast paths and without, and every pixel well inside it must be the panel's own
// colour: a gap between pieces shows the felt, an overlap blends a shade twice, and a piece of no
// size drawn anyway puts a line through a pill or a disc.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/SdlRenderer.h"

namespace {

constexpr int kW = 400, kH = 300;
constexpr engine::Color kFelt = engine::Color::rgba8(18, 96, 58);
// How far inside the panel's true outline a pixel must lie to be checked: past the anti-aliased
// edge and the half pixel the outline may move to meet the pixel grid.
constexpr float kInset = 2.5f;
constexpr int kTolerance = 3;

struct Case {
  const char* what;
  float scale;
  engine::Vec2 at;    // where the panel's top-left corner lands, in output pixels
  engine::Vec2 size;  // in layout units
  float radius;
  engine::Color color;
};

// Whether an output pixel's centre lies deep inside the rounded rectangle `box` with corner radius `r`.
bool deepInside(float px, float py, const engine::Rect& box, float r) {
  const float x0 = box.x + kInset, y0 = box.y + kInset, x1 = box.x + box.w - kInset, y1 = box.y + box.h - kInset;
  if (px < x0 || px > x1 || py < y0 || py > y1) return false;
  // The distance from the corner discs' centres, for points in the corners.
  const float cx = std::clamp(px, box.x + r, box.x + box.w - r), cy = std::clamp(py, box.y + r, box.y + box.h - r);
  return std::hypot(px - cx, py - cy) <= r - kInset;
}

SDL_Color over(engine::Color c, engine::Color under) {
  auto mix = [&](float a, float b) { return static_cast<Uint8>(std::lround((a * c.a + b * (1 - c.a)) * 255)); };
  return {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), 255};
}

TEST(PanelSeams, NoSeamInsideARoundedPanelAtAnyScale) {
  const engine::Color gold = engine::Color::rgba8(232, 182, 76);
  const engine::Color badge = engine::Color::rgba8(8, 46, 29, 217);  // a shade, as the score badges are
  const Case cases[] = {
      {"a button at 960x540", 0.75f, {40.4f, 30.7f}, {270, 64}, 18, gold},
      {"a score badge, a pill", 0.75f, {30.2f, 140.9f}, {44, 30}, 15, badge},
      {"a score badge at 1280x720", 1.f, {120, 60}, {44, 30}, 15, badge},
      {"an avatar ring, a disc", 0.75f, {250.6f, 20.3f}, {78, 78}, 39, gold},
      {"a level badge, a shaded disc", 0.75f, {330.9f, 100.45f}, {32, 32}, 16, badge},
      {"a guest picture's ring", 0.75f, {180.3f, 230.8f}, {108, 108}, 54, engine::Color{0.22f, 0.34f, 0.27f, 1}},
      {"a card at 1366x768", 1366.f / 1280.f, {20.5f, 190.25f}, {340, 80}, 28, badge},
      {"a chip at 640x360", 0.5f, {300.1f, 150.6f}, {120, 52}, 26, gold},
      {"a panel on whole pixels", 1.f, {10, 250}, {100, 40}, 12, gold},
  };
  for (bool fast : {false, true}) {
    auto r = engine::SdlRenderer::createOffscreen(kW, kH);
    ASSERT_NE(r, nullptr);
    r->setFastPaths(fast);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (fast ? ", fast paths" : ", plain paths"));
      const engine::Affine world = engine::Affine::trs(c.at, 0, {c.scale, c.scale});
      std::vector<Uint8> px(kW * kH * 4);
      // Three frames: the fast paths prepare a picture the second time they see a draw.
      for (int frame = 0; frame < 3; ++frame) {
        r->beginFrame(kFelt);
        r->drawRoundedRect(world, {0, 0, c.size.x, c.size.y}, c.radius, c.color);
        r->endFrame();
      }
      ASSERT_EQ(SDL_RenderReadPixels(r->sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kW * 4), 0);
      const engine::Rect box{c.at.x, c.at.y, c.size.x * c.scale, c.size.y * c.scale};
      const SDL_Color want = over(c.color, kFelt);
      int checked = 0, wrong = 0;
      std::string first;
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
          if (!deepInside(x + 0.5f, y + 0.5f, box, c.radius * c.scale)) continue;
          ++checked;
          const Uint8* p = &px[(y * kW + x) * 4];
          const bool same = std::abs(p[0] - want.r) <= kTolerance && std::abs(p[1] - want.g) <= kTolerance &&
                            std::abs(p[2] - want.b) <= kTolerance;
          if (!same && wrong++ == 0)
            first = std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(p[0]) + " " +
                    std::to_string(p[1]) + " " + std::to_string(p[2]);
        }
      EXPECT_GT(checked, 100);
      EXPECT_EQ(wrong, 0) << "first at " << first;
    }
  }
}

}  // namespace
