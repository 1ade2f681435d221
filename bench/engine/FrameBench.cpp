// The cost of drawing one frame of the dealt deck (52 cards on the felt) with the software
// renderer at 1280x720, and of a frame's updates without drawing.
#include <benchmark/benchmark.h>

#include "app/DeckPreview.h"
#include "engine/App.h"
#include "engine/NullRenderer.h"
#include "engine/Renderer.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace {

engine::App& table() {
  static engine::App* app = [] {
    engine::AppOptions o;
    o.headless = true;
    o.offscreen = true;
    auto* a = new engine::App(o);
    a->init();
    hearts::DeckPreview::build(&engine::World::instance().root());
    for (int i = 0; i < 120; ++i) engine::App::step(1.0 / 60);
    engine::Tweens::instance().completeAll();
    a->drawFrame();  // loads every picture once
    return a;
  }();
  return *app;
}

void DrawDealtDeckSoftware1280x720(benchmark::State& state) {
  engine::App& app = table();
  for (auto _ : state) app.drawFrame();
  state.counters["draw_calls"] = engine::App::renderer()->drawCalls();
}
BENCHMARK(DrawDealtDeckSoftware1280x720)->Unit(benchmark::kMillisecond);

void UpdateFrameWithoutDrawing(benchmark::State& state) {
  table();
  for (auto _ : state) engine::App::step(1.0 / 60);
}
BENCHMARK(UpdateFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// The tree walk alone: the same frame handed to the null renderer.
void WalkDealtDeckNullRenderer(benchmark::State& state) {
  engine::App& app = table();
  auto saved = std::unique_ptr<engine::Renderer>();
  engine::App::setRenderer(std::make_unique<engine::NullRenderer>());
  for (auto _ : state) app.drawFrame();
  state.counters["draw_calls"] = engine::App::renderer()->drawCalls();
}
BENCHMARK(WalkDealtDeckNullRenderer)->Unit(benchmark::kMicrosecond);
}  // namespace
