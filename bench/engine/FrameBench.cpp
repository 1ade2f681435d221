// The cost of drawing one frame of a dealt table (four hands, 52 cards, seat widgets, felt) with
// the software renderer at 1280x720, and of one frame's updates without drawing.
#include <benchmark/benchmark.h>

#include "engine/App.h"
#include "engine/NullRenderer.h"
#include "engine/Renderer.h"
#include "engine/Scenes.h"
#include "engine/Tween.h"
#include "engine/World.h"
#include "table/TableScene.h"

namespace {

engine::App& table() {
  static engine::App* app = [] {
    engine::AppOptions o;
    o.headless = true;
    o.offscreen = true;
    auto* a = new engine::App(o);
    a->init();
    hearts::registerTableScene();
    engine::Scenes::load("GameScene", true);
    // Through the deal, to the pass phase.
    for (int i = 0; i < 60 * 8; ++i) engine::App::step(1.0 / 60);
    engine::Tweens::instance().completeAll();
    a->drawFrame();  // loads every picture once
    return a;
  }();
  return *app;
}

void DrawDealtTableSoftware1280x720(benchmark::State& state) {
  engine::App& app = table();
  for (auto _ : state) app.drawFrame();
  state.counters["draw_calls"] = engine::App::renderer()->drawCalls();
}
BENCHMARK(DrawDealtTableSoftware1280x720)->Unit(benchmark::kMillisecond);

void UpdateFrameWithoutDrawing(benchmark::State& state) {
  table();
  for (auto _ : state) engine::App::step(1.0 / 60);
}
BENCHMARK(UpdateFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

// The tree walk alone: the same frame handed to the null renderer.
void WalkDealtTableNullRenderer(benchmark::State& state) {
  engine::App& app = table();
  engine::App::setRenderer(std::make_unique<engine::NullRenderer>());
  for (auto _ : state) app.drawFrame();
  state.counters["draw_calls"] = engine::App::renderer()->drawCalls();
}
BENCHMARK(WalkDealtTableNullRenderer)->Unit(benchmark::kMicrosecond);

}  // namespace
