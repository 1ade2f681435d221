// Whole offline games played by the computer at every seat through the real table (deal, pass,
// tricks, settlement and save), headless at the autoplay time scale: the cost of one game.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/Autoplay.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/DataFolder.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Scenes.h"
#include "engine/World.h"
#include "shell/GameManager.h"
#include "support/SoundManager.h"
#include "table/TableScene.h"
#include "table/hud/HudScene.h"
#include "ui/GameSkinData.h"

namespace {

struct Table {
  std::unique_ptr<engine::App> app;
  hearts::Autoplay autoplay;
};

// Set up once as `hearts --headless --skin offline --autoplay --seed 1` would; each iteration plays one more game.
Table& table(int seats) {
  static Table* t = [seats] {
    auto* made = new Table;
    // A profile of its own; saves go through the real atomic write (with its flushes to disk).
    static const auto dir =
        std::filesystem::temp_directory_path() / ("hearts-autoplay-bench-" + std::to_string(getpid()));
    engine::DataFolder::setPath(dir);
    engine::Random::seed(1);
    std::string error;
    if (!hearts::GameSkinData::selectSkin("offline", error))
      std::fprintf(stderr, "autoplay_bench: %s\n", error.c_str());
    engine::AppOptions o;
    o.headless = true;
    o.timeScale = 1000;
    engine::Platform::setHeadless(true);
    made->app = std::make_unique<engine::App>(o);
    made->app->init();
    engine::setAudio(engine::createAudio(true));
    engine::Preferences::instance().open(engine::DataFolder::path() / engine::Preferences::kFileName);
    hearts::GameManager::OnAppStart();
    hearts::SoundManager::ensure();
    made->autoplay.start(1000000, seats, "");
    hearts::registerTableScene();
    hearts::registerHudScene();
    engine::Scenes::load("GameScene", true);
    // As the game does before it exits: the scene goes while the world, the sound back end and
    // the rest are still there (registered after they were made, so this runs before they go).
    std::atexit([] {
      engine::World::instance().reset();
      engine::setAudio(nullptr);
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    return made;
  }();
  return *t;
}

void AutoplayWholeGameFourSeats(benchmark::State& state) {
  Table& t = table(4);
  const double step = t.app->options().fixedStep;
  long frames = 0;
  for (auto _ : state) {
    int target = t.autoplay.gamesFinished() + 1;
    while (t.autoplay.gamesFinished() < target) {
      t.app->frame(step);
      ++frames;
    }
  }
  state.counters["frames_per_game"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
  state.counters["games_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(AutoplayWholeGameFourSeats)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
