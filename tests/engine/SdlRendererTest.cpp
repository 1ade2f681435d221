#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Fonts.h"
#include "engine/PngFile.h"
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

namespace {

// An opaque picture of one colour, through a PNG file as the game's pictures come.
std::shared_ptr<Texture> solidPicture(SdlRenderer& r, int w, int h, uint8_t red, uint8_t green, uint8_t blue) {
  std::vector<uint8_t> px(w * h * 4);
  for (int i = 0; i < w * h; ++i) {
    px[i * 4] = red;
    px[i * 4 + 1] = green;
    px[i * 4 + 2] = blue;
    px[i * 4 + 3] = 255;
  }
  auto file = (std::filesystem::temp_directory_path() /
               ("hearts-solid-" + std::to_string(w) + "x" + std::to_string(h) + "-" + std::to_string(red) + ".png"))
                  .string();
  std::string error;
  if (!writePng(file, px.data(), w, h, w * 4, error)) return nullptr;
  auto tex = r.loadTexture(file);
  std::filesystem::remove(file);
  return tex;
}

}  // namespace

// The frame's clear is left out only when an opaque picture covers every pixel: a smaller one must
// not leave the last frame showing around it.
TEST_F(SdlRendererTest, TheClearIsLeftOutOnlyUnderAPictureCoveringEverything) {
  ASSERT_TRUE(r->fastPaths());
  auto small = solidPicture(*r, 100, 100, 0, 0, 255);
  auto full = solidPicture(*r, 200, 200, 0, 255, 0);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(full, nullptr);
  Renderer& base = *r;
  auto at = [&](int x, int y) {
    auto px = pixels();
    const uint8_t* p = &px[(y * 200 + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  r->beginFrame(Color(1, 0, 0));
  r->endFrame();
  EXPECT_EQ(at(150, 150), (std::array<int, 3>{255, 0, 0}));

  r->beginFrame(Color::white());
  base.drawTexture(*small, Affine{}, {0, 0, 100, 100}, Color::white());
  r->endFrame();
  EXPECT_EQ(at(50, 50), (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(at(150, 150), (std::array<int, 3>{255, 255, 255})) << "the clear went missing beside the picture";

  r->beginFrame(Color::white());
  base.drawTexture(*full, Affine{}, {0, 0, 200, 200}, Color::white());
  r->endFrame();
  EXPECT_EQ(at(150, 150), (std::array<int, 3>{0, 255, 0}));

  // Moved off by a pixel, it leaves a column to the clear.
  r->beginFrame(Color::white());
  base.drawTexture(*full, Affine{}, {1, 0, 200, 200}, Color::white());
  r->endFrame();
  EXPECT_EQ(at(0, 100), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(at(1, 100), (std::array<int, 3>{0, 255, 0}));
}

// Turned a quarter, a half and three quarters, mirrored, faded and tinted, a picture lands on the
// same pixels with the fast paths as without: a turn the wrong way or a lost fade moves hundreds.
TEST_F(SdlRendererTest, QuarterTurnsDrawTheSameWithTheFastPaths) {
  auto tex = r->textTexture("F7", {60, true});
  ASSERT_NE(tex, nullptr);
  Renderer& base = *r;
  struct Case {
    float angle;
    Vec2 scale;
    Color tint;
  };
  const Case cases[] = {
      {90, {1, 1}, Color(0.1f, 0.2f, 0.9f)},       {180, {0.7f, 0.7f}, Color(0.8f, 0.1f, 0.1f, 0.55f)},
      {-90, {1.3f, 1.3f}, Color(0, 0, 0, 0.3f)},   {270, {1, -1}, Color(0.2f, 0.6f, 0.2f)},
      {0, {1, -1}, Color(0.3f, 0.3f, 0.3f, 0.8f)}, {0, {0.6f, 0.6f}, Color(0, 0, 0, 0.55f)}};
  for (const Case& c : cases) {
    std::vector<uint8_t> shots[2];
    for (int fast = 0; fast < 2; ++fast) {
      r->setFastPaths(fast != 0);
      // The third frame: a picture is prepared the second time it is drawn alike.
      for (int frame = 0; frame < 3; ++frame) {
        r->beginFrame(Color(0.9f, 0.8f, 0.3f));
        base.drawTexture(*tex, Affine::trs({100.3f, 99.6f}, c.angle, c.scale),
                         {-tex->width() / 2.f, -tex->height() / 2.f, float(tex->width()), float(tex->height())},
                         c.tint);
        r->endFrame();
      }
      if (fast) {
        EXPECT_EQ(r->preparedDraws(), 1) << "angle " << c.angle;
      }
      shots[fast] = pixels();
    }
    int beyond = 0, ink = 0;
    for (size_t i = 0; i < shots[0].size(); i += 4) {
      int worst = 0;
      for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::abs(shots[0][i + ch] - shots[1][i + ch]));
      beyond += worst > 8;
      const int background[3] = {230, 204, 77};
      int away = 0;
      for (int ch = 0; ch < 3; ++ch) away = std::max(away, std::abs(shots[0][i + ch] - background[ch]));
      ink += away > 40;
    }
    EXPECT_GT(ink, 200) << "angle " << c.angle << ": the picture must show";
    EXPECT_EQ(beyond, 0) << "angle " << c.angle;
  }
}

namespace {

// The pixels that differ by more than a blend's rounding between two pictures.
int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int beyond = 0;
  for (size_t i = 0; i < a.size(); i += 4) {
    int worst = 0;
    for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::abs(a[i + ch] - b[i + ch]));
    beyond += worst > 8;
  }
  return beyond;
}

}  // namespace

// A picture at rest at an angle off the right angles (a card in the trick) is prepared once its
// bounding box is known and copied from then on, and lands where the triangles put it: placed at
// its own corner rather than its box's, or another angle's picture reused, moves hundreds.
TEST_F(SdlRendererTest, PicturesAtRestAtAnyAngleDrawTheSameWithTheFastPaths) {
  auto tex = r->textTexture("F7", {60, true});
  ASSERT_NE(tex, nullptr);
  Renderer& base = *r;
  const Rect dst{-tex->width() / 2.f, -tex->height() / 2.f, float(tex->width()), float(tex->height())};
  auto frame = [&](float angle, Vec2 scale, Color tint) {
    r->beginFrame(Color(0.9f, 0.8f, 0.3f));
    base.drawTexture(*tex, Affine::trs({100.3f, 99.6f}, angle, scale), dst, tint);
    r->endFrame();
  };
  struct Case {
    float angle;
    Vec2 scale;
    Color tint;
  };
  const Case cases[] = {{82, {1, 1}, Color(0.1f, 0.2f, 0.9f)},
                        {176, {0.8f, 0.8f}, Color(0.8f, 0.1f, 0.1f, 0.55f)},
                        {-84, {1.2f, 1.2f}, Color(0, 0, 0, 0.3f)},
                        {33.5f, {1, -1}, Color(0.2f, 0.6f, 0.2f)}};
  for (const Case& c : cases) {
    std::vector<uint8_t> shots[2];
    for (int fast = 0; fast < 2; ++fast) {
      r->setFastPaths(fast != 0);
      for (int i = 0; i < 3; ++i) frame(c.angle, c.scale, c.tint);
      if (fast) {
        EXPECT_EQ(r->preparedDraws(), 1) << "angle " << c.angle;
        EXPECT_EQ(r->preparedSlantedDraws(), 1) << "angle " << c.angle;
      }
      shots[fast] = pixels();
    }
    EXPECT_EQ(differing(shots[0], shots[1]), 0) << "angle " << c.angle;
  }

  // Angles whose turned boxes are the same size, at the same place, each prepared in turn:
  // none is drawn from another's picture.
  r->setFastPaths(false);
  const float angles[] = {82, -82, 262};
  std::vector<uint8_t> plain[3];
  for (int k = 0; k < 3; ++k) {
    frame(angles[k], {1, 1}, Color(0.1f, 0.2f, 0.9f));
    plain[k] = pixels();
  }
  ASSERT_GT(differing(plain[0], plain[1]), 100) << "the angles must look apart for the test to tell them";
  ASSERT_GT(differing(plain[0], plain[2]), 100) << "the angles must look apart for the test to tell them";
  r->setFastPaths(true);
  int prepared = 0;
  for (int k : {0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 1, 2}) {
    frame(angles[k], {1, 1}, Color(0.1f, 0.2f, 0.9f));
    prepared += r->preparedSlantedDraws();
    EXPECT_EQ(differing(pixels(), plain[k]), 0) << "angle " << angles[k];
  }
  EXPECT_EQ(prepared, 9);
}

// A picture turning a little every frame never repeats itself: it is never prepared, and drawn as
// the triangles draw it.
TEST_F(SdlRendererTest, ATurningPictureStaysWithTheTriangles) {
  auto tex = r->textTexture("F7", {60, true});
  ASSERT_NE(tex, nullptr);
  Renderer& base = *r;
  const Rect dst{-tex->width() / 2.f, -tex->height() / 2.f, float(tex->width()), float(tex->height())};
  // Fast first, all in a row: turning the fast paths off lets go of everything they hold.
  std::vector<uint8_t> shots[2][6];
  for (int fast = 1; fast >= 0; --fast) {
    r->setFastPaths(fast != 0);
    for (int i = 0; i < 6; ++i) {
      r->beginFrame(Color(0.9f, 0.8f, 0.3f));
      base.drawTexture(*tex, Affine::trs({100.3f, 99.6f}, 40 + 3.5f * i, {1, 1}), dst, Color(0.1f, 0.2f, 0.9f));
      r->endFrame();
      shots[fast][i] = pixels();
      EXPECT_EQ(r->preparedDraws(), 0) << "frame " << i;
      EXPECT_EQ(r->preparedCount(), 0u) << "frame " << i;
    }
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(differing(shots[0][i], shots[1][i]), 0) << "frame " << i;
}

// A clip cuts panels and pictures straight at its edge, the same with the fast paths as without;
// nothing of them lands outside it.
TEST_F(SdlRendererTest, AClipCutsPanelsAndPicturesStraightAtItsEdges) {
  auto tex = r->textTexture("F7", {60, true});
  ASSERT_NE(tex, nullptr);
  Renderer& base = *r;
  // On whole pixels, so that the cut and the whole picture fall on the same ones.
  const Rect picture{-float(tex->width() / 2), -float(tex->height() / 2), float(tex->width()), float(tex->height())};
  const Affine at = Affine::trs({100, 150}, 0, {1, 1});
  for (int fast = 0; fast < 2; ++fast) {
    r->setFastPaths(fast != 0);
    // The picture whole, for what the clipped one must keep of it.
    r->beginFrame(Color::white());
    base.drawTexture(*tex, at, picture, Color(0.1f, 0.1f, 0.6f));
    const std::vector<uint8_t> whole = pixels();
    r->endFrame();
    for (int frame = 0; frame < 3; ++frame) {  // a picture is prepared the second time alike
      r->beginFrame(Color::white());
      base.pushClip({60, 0, 40, 200});
      r->drawRoundedRect(Affine::trs({100, 60}, 0, {1, 1}), {-80, -40, 160, 80}, 20, Color(1, 0, 0));
      base.drawTexture(*tex, at, picture, Color(0.1f, 0.1f, 0.6f));
      base.popClip();
      r->endFrame();
    }
    const std::vector<uint8_t> px = pixels();
    auto green = [&](int x, int y) { return px[(y * 200 + x) * 4 + 1]; };
    EXPECT_GT(green(59, 60), 240) << "left of the clip, fast " << fast;
    EXPECT_LT(green(60, 21), 10) << "the panel's top edge runs on to the cut, fast " << fast;
    EXPECT_LT(green(99, 60), 10) << "inside the clip, fast " << fast;
    EXPECT_GT(green(100, 60), 240) << "right of the clip, fast " << fast;
    int kept = 0, strayed = 0;
    for (int y = 110; y < 190; ++y)
      for (int x = 0; x < 200; ++x) {
        const size_t i = (y * 200 + x) * 4;
        if (x >= 60 && x < 100) {
          kept += std::abs(int(px[i]) - int(whole[i])) <= 2 && std::abs(int(px[i + 2]) - int(whole[i + 2])) <= 2;
        } else {
          strayed += px[i] < 250;
        }
      }
    EXPECT_EQ(kept, 40 * 80) << "the part inside the clip is the picture's own, fast " << fast;
    EXPECT_EQ(strayed, 0) << "fast " << fast;
  }
}
