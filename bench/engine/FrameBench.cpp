// The cost of one frame of the busiest table screens with SDL's software renderer at 1280x720, each
// with the software renderer's fast paths off (`/fast:0`, every draw as SDL was always asked for
// it) and on (`/fast:1`), so one run gives both figures; and of one frame's updates without drawing.
//
// The screens are the real table with its HUD, loaded as the app loads them, at a fixed seed:
//   Dealt   the hands dealt, the local seat choosing its pass (52 cards, seat widgets, HUD bar);
//   Trick   a trick under way, a card still in flight to the middle;
//   Result  the round over, its results panel up over the table.
// FRAME_BENCH_SHOTS=DIR saves each screen as drawn both ways (DIR/dealt-plain.png, ...), to see
// what was measured.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "backend/PlayerPreference.h"
#include "engine/App.h"
#include "engine/DataFolder.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/NullRenderer.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Scenes.h"
#include "engine/Scheduler.h"
#include "engine/SdlRenderer.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "game/GameConsts.h"
#include "promo/AdsManager.h"
#include "support/SoundSettings.h"
#include "game/Card.h"
#include "table/GameScene.h"
#include "table/PhotonManager.h"
#include "table/TableScene.h"
#include "table/hud/GameSceneUIController.h"
#include "table/hud/HudScene.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/Localization.h"
#include "ui/UIServices.h"

namespace {

enum class Screen { None, Dealt, Trick, Result };

engine::App& app() {
  static engine::App* a = [] {
    engine::AppOptions o;
    o.headless = true;
    o.offscreen = true;
    auto* made = new engine::App(o);
    made->init();
    auto dir = std::filesystem::temp_directory_path() / "hearts-frame-bench";
    std::filesystem::remove_all(dir);
    engine::DataFolder::setPath(dir);
    engine::Platform::setForceOffline(true);
    hearts::registerTableScene();
    hearts::registerHudScene();
    engine::Scenes::registerScene("IntroScene", [](engine::Node&) {});
    return made;
  }();
  return *a;
}

hearts::GameScene* table() { return hearts::GameSceneUIController::table(); }

void frames(int n) {
  for (int i = 0; i < n; ++i) engine::App::step(1.0 / 60);
}

bool runUntil(const std::function<bool()>& done, double seconds) {
  double until = engine::Time::time() + seconds;
  while (!done()) {
    if (engine::Time::time() > until) return false;
    frames(1);
  }
  return true;
}

// A fresh table with its HUD, as the app opens it; the computer plays the local seat too when
// `allComputer`, else the table waits for the local seat's choices.
void openTable(unsigned seed, bool allComputer) {
  engine::App::resetState();
  engine::Preferences::instance().reset();
  hearts::Game::reset();
  hearts::UIServices::reset();
  hearts::Localization::reset();
  hearts::GameSkinData::reset();
  std::string skinError;
  hearts::GameSkinData::selectSkin("offline", skinError);  // an offline table on the device's coins
  hearts::AdsManager::instance().reset();
  hearts::GameConsts::resetSettings();
  hearts::GameConsts::PLAY_MODE = hearts::PlayMode::Offline;
  hearts::GameConsts::PLAY_TYPE = hearts::PlayType::New;
  hearts::GameConsts::NUM_OF_PLAYERS = 4;
  hearts::SoundSettings::setMusicEnabled(true);
  hearts::SoundSettings::setSfxEnabled(true);
  hearts::PlayerPreference::setCoins(1000);
  engine::Random::seed(seed);
  auto sub = hearts::GameScene::onSeatsBuilt().subscribe([allComputer](hearts::GameScene& g) {
    if (allComputer) g.setDriver(0, hearts::SeatDriver::computer());
  });
  engine::Scenes::load("GameScene", true);
  frames(2);
}

void fail(const char* what) {
  std::fprintf(stderr, "frame_bench: %s\n", what);
  std::exit(1);
}

bool cardInFlight() {
  auto* g = table();
  if (!g || g->match().phase() != match::Phase::Play || g->mTrickList.size() < 2) return false;
  return engine::Tweens::instance().isTweening(g->mTrickList.back()->node());
}

Screen shown = Screen::None;

// Puts the table in the given state; the same seed gives the same picture every time.
void show(Screen s) {
  app();
  if (shown == s) return;
  shown = s;
  switch (s) {
    case Screen::Dealt:
      openTable(12, false);
      if (!runUntil([] { return table() && table()->misDealComplete; }, 60)) fail("the deal did not finish");
      engine::Tweens::instance().completeAll();
      frames(2);
      break;
    case Screen::Trick:
      openTable(31, true);
      if (!runUntil([] { return table() && table()->match().trickNumber() >= 2; }, 600)) fail("no second trick came");
      if (!runUntil(cardInFlight, 60)) fail("no card flew to the middle");
      frames(6);  // mid-flight, neither at its start nor at its end
      break;
    case Screen::Result:
      openTable(17, true);
      if (!runUntil([] { return table() && table()->mPhotonMgr->isShowingResult; }, 900)) fail("the round did not end");
      // The panel slides in; then it stands.
      for (int i = 0; i < 90; ++i) frames(1);
      break;
    case Screen::None: break;
  }
  if (!engine::Scenes::root("GameSceneHUD")) fail("the HUD is missing");
}

engine::SdlRenderer& software() {
  auto* r = dynamic_cast<engine::SdlRenderer*>(engine::App::renderer());
  if (!r) fail("no software renderer");
  return *r;
}

void draw(benchmark::State& state, Screen s, bool fast) {
  show(s);
  engine::SdlRenderer& r = software();
  r.setFastPaths(fast);
  app().drawFrame();  // loads and prepares every picture once
  app().drawFrame();
  if (const char* dir = std::getenv("FRAME_BENCH_SHOTS")) {
    static const char* names[] = {"none", "dealt", "trick", "result"};
    app().saveScreenshot(std::string(dir) + "/" + names[static_cast<int>(s)] + (fast ? "-fast.png" : "-plain.png"));
  }
  for (auto _ : state) app().drawFrame();
  state.counters["draw_calls"] = r.drawCalls();
  state.counters["prepared_draws"] = r.preparedDraws();
  r.setFastPaths(true);
}

void DrawDealtTable(benchmark::State& state) { draw(state, Screen::Dealt, state.range(0) != 0); }
void DrawTrickInFlight(benchmark::State& state) { draw(state, Screen::Trick, state.range(0) != 0); }
void DrawResultScreen(benchmark::State& state) { draw(state, Screen::Result, state.range(0) != 0); }

#define FRAME_BENCH(fn) BENCHMARK(fn)->ArgName("fast")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
FRAME_BENCH(DrawDealtTable);
FRAME_BENCH(DrawTrickInFlight);
FRAME_BENCH(DrawResultScreen);

// One real frame's updates on the dealt table waiting for the local seat's pass: the table, the
// HUD and every component's update, the scheduler and the tweens. Offline the pass waits for the
// local seat however long it takes, so every iteration times the same waiting table.
void StepDealtTableWaiting(benchmark::State& state) {
  show(Screen::Dealt);
  auto* g = table();
  size_t components = engine::World::instance().componentCount();
  for (auto _ : state) engine::App::step(1.0 / 60);
  if (g->match().phase() != match::Phase::Pass) state.SkipWithError("the table left the pass phase");
  state.counters["components"] = static_cast<double>(components);
}
BENCHMARK(StepDealtTableWaiting)->Unit(benchmark::kMicrosecond);

// One real frame's updates of a round in play, every seat the computer's: seats think, cards fly
// and tricks are taken. When the round ends the same round starts over, untimed.
void StepTableInPlay(benchmark::State& state) {
  show(Screen::Trick);
  shown = Screen::None;  // the table moves on from the shown trick
  size_t components = engine::World::instance().componentCount();
  int restarts = 0;
  for (auto _ : state) {
    engine::App::step(1.0 / 60);
    if (table()->mPhotonMgr->isShowingResult) {
      state.PauseTiming();
      show(Screen::Trick);
      shown = Screen::None;
      ++restarts;
      state.ResumeTiming();
    }
  }
  state.counters["components"] = static_cast<double>(components);
  state.counters["rounds"] = restarts;
}
BENCHMARK(StepTableInPlay)->Unit(benchmark::kMicrosecond);

// The tree walk alone: the same frame handed to the null renderer.
void WalkDealtTableNullRenderer(benchmark::State& state) {
  show(Screen::Dealt);
  app().drawFrame();  // every picture loaded through the real renderer first
  auto sdl = engine::App::setRenderer(std::make_unique<engine::NullRenderer>());
  for (auto _ : state) app().drawFrame();
  state.counters["draw_calls"] = engine::App::renderer()->drawCalls();
  engine::App::setRenderer(std::move(sdl));
}
BENCHMARK(WalkDealtTableNullRenderer)->Unit(benchmark::kMicrosecond);

}  // namespace

// The table goes before main returns, as the app's does: at exit the services its components leave
// on the way out are gone already.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  engine::World::instance().reset();
  engine::App::setRenderer(nullptr);
  return 0;
}
