// The software renderer's fast paths must draw the very picture the plain paths draw: the real
// table with its HUD, drawn both ways through SDL's software renderer, compared pixel by pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/App.h"
#include "engine/SdlRenderer.h"
#include "engine/Tween.h"
#include "game/Card.h"

namespace {

constexpr int kW = 1280, kH = 720;
// Rounding differs between SDL's blends: a channel may move a little, and a few pixels more
// (a sampling edge); a card out of place or a shadow gone opaque moves thousands.
constexpr int kChannelTolerance = 8;
constexpr double kShareBeyond = 0.005;

struct Difference {
  int beyond = 0;
  int largest = 0;
  int firstX = -1, firstY = -1;
};

class FastPaths : public HudFixture {
 protected:
  void SetUp() override {
    HudFixture::SetUp();
    auto r = engine::SdlRenderer::createOffscreen(kW, kH);
    ASSERT_NE(r, nullptr);
    sdl = r.get();
    // Before the table is built: its pictures load through the renderer that draws them.
    engine::App::setRenderer(std::move(r));
    engine::AppOptions o;
    o.headless = true;
    app = std::make_unique<engine::App>(o);
  }
  void TearDown() override {
    HudFixture::TearDown();
    sdl = nullptr;
  }

  // The picture after a few frames: a prepared picture is made the second time a draw is seen.
  std::vector<uint8_t> picture(bool fast) {
    sdl->setFastPaths(fast);
    for (int i = 0; i < 3; ++i) app->drawFrame();
    std::vector<uint8_t> px(kW * kH * 4);
    EXPECT_EQ(SDL_RenderReadPixels(sdl->sdl(), nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), kW * 4), 0);
    return px;
  }

  static Difference compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    for (int i = 0; i < kW * kH; ++i) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a[i * 4 + c] - b[i * 4 + c]));
      d.largest = std::max(d.largest, worst);
      if (worst > kChannelTolerance && d.beyond++ == 0) {
        d.firstX = i % kW;
        d.firstY = i / kW;
      }
    }
    return d;
  }

  // Plain paths, then fast ones, then plain again: the fast paths leave nothing behind that
  // changes the plain picture.
  void expectSamePicture(int minPrepared, int minSlanted = 0) {
    auto plain = picture(false);
    EXPECT_EQ(sdl->preparedDraws(), 0);
    auto fast = picture(true);
    EXPECT_GE(sdl->preparedDraws(), minPrepared) << "the fast paths drew too little to be tested";
    EXPECT_GE(sdl->preparedSlantedDraws(), minSlanted) << "too few cards at rest at their angles were prepared";
    auto again = picture(false);
    Difference d = compare(plain, fast);
    EXPECT_LE(d.beyond, kShareBeyond * kW * kH)
        << d.beyond << " pixels differ by more than " << kChannelTolerance << ", the first at " << d.firstX << ","
        << d.firstY << "; the largest difference is " << d.largest;
    EXPECT_EQ(compare(plain, again).beyond, 0);
  }

  static bool cardInFlight() {
    auto* g = game();
    if (!g || g->match().phase() != match::Phase::Play || g->mTrickList.size() < 2) return false;
    return engine::Tweens::instance().isTweening(g->mTrickList.back()->node());
  }

  engine::SdlRenderer* sdl = nullptr;
  std::unique_ptr<engine::App> app;
};

}  // namespace

// Every seat's hand, the turned hands of the three others (quarter and half turns) with their
// shadows, the felt, the seat widgets and the HUD's bar.
TEST_F(FastPaths, TheDealtTableWithItsHudLooksTheSame) {
  open(4, 12, false);
  ASSERT_TRUE(runUntil([] { return game()->misDealComplete; }, 60));
  engine::Tweens::instance().completeAll();
  frames(2);
  // 39 turned backs and their shadows, 13 cards of the local hand and theirs, and more.
  expectSamePicture(120);
}

// Cards on the table at their own angles, one still flying, over the turned hands.
TEST_F(FastPaths, ATrickUnderWayLooksTheSame) {
  open(4, 31);
  ASSERT_TRUE(runUntil([] { return game()->match().trickNumber() >= 2; }, 600));
  ASSERT_TRUE(runUntil(cardInFlight, 60));
  frames(6);
  ASSERT_TRUE(cardInFlight());
  // Every card at rest in the trick, at its own angle, is drawn from a prepared picture.
  int resting = static_cast<int>(game()->mTrickList.size()) - 1;
  ASSERT_GE(resting, 1);
  expectSamePicture(60, resting);
}

// The round's results panel over the table: large panels, text, avatars.
TEST_F(FastPaths, TheResultScreenLooksTheSame) {
  open(4, 17);
  ASSERT_TRUE(runUntil([&] { return resultsUp(); }, 900));
  run(1.5);
  expectSamePicture(40);
}
