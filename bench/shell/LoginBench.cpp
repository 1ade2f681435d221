// From the guest window's Submit to the menu, against the real hearts-backend on loopback: the
// frames run at 60 a second of real time, as in a window, so the screens' own animations count.
// Each iteration is a new device's first login.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "BackendProcess.h"
#include "TempDir.h"
#include "backend/AchievementsHandler.h"
#include "backend/BackendClient.h"
#include "backend/PlayFabManager.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/App.h"
#include "engine/DataFolder.h"
#include "engine/Input.h"
#include "engine/NullRenderer.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/WebRequests.h"
#include "engine/World.h"
#include "promo/AdsManager.h"
#include "shell/GameManager.h"
#include "shell/IntroScene.h"
#include "shell/IntroScreenUIController.h"
#include "table/hud/HudScene.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/Localization.h"
#include "ui/UIInputField.h"
#include "ui/UIServices.h"

namespace {

using namespace hearts;

// One frame of a 60 Hz window: the engine steps, then waits out the rest of the frame.
void frame() {
  // The deadline is taken before the step, so the step's own time counts towards the 16,667 µs. A
  // step that overruns makes the sleep return at once, and the lost time is not caught up, while
  // engine time still advances by exactly 1/60 s.
  auto next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
  engine::App::step(1.0 / 60);
  std::this_thread::sleep_until(next);
}

// Makes this one process stand in for a newly started app by resetting the shared state and
// opening preferences under `folder`. The caller passes a different folder for each device, or
// stored preferences would carry over from the last login.
void freshProcess(const std::string& folder, int port) {
  engine::App::resetState();
  engine::WebRequests::instance().reset();
  engine::Platform::reset();
  // The path has to be set before the preferences are opened, because their file name is built
  // from it.
  engine::DataFolder::setPath(folder);
  engine::Preferences::instance().reset();
  engine::Preferences::instance().open(engine::DataFolder::path() / engine::Preferences::kFileName);
  Game::reset();
  UIServices::reset();
  Localization::reset();
  GameSkinData::reset();
  std::string error;
  if (!GameSkinData::selectSkin("online", error)) std::abort();
  AdsManager::instance().reset();
  AchievementsHandler::instance().reset();
  PlayerProfile::reset();
  PlayFabManager::instance().reset();
  GameManager::reset();
  PlayerPreference::SetupGamePreferenceOnFirstLaunch();
  PlayerPreference::setDefaultLangSelected(true);
  BackendConfig config;
  config.baseUrl = "http://127.0.0.1:" + std::to_string(port);
  PlayFabManager::instance().setClient(std::make_unique<BackendClient>(config));
}

// The screen value alone is not enough: waiting for the tween flag as well puts the transition
// into the menu inside the measured time.
bool inMenu() { return Game::uiScreen == UIScreens::MainMenuScreen && !Game::tweeningUI; }

void BM_GuestSubmitToMenu(benchmark::State& state) {
  backendtest::TempDir dir;
  backendtest::BackendProcess service({"--data-dir", dir.file("service")}, dir.path(), dir.file("service.log"));
  engine::App::setRenderer(std::make_unique<engine::NullRenderer>());
  registerIntroScene();
  registerHudScene();
  int device = 0, requests = 0;
  double setupSeconds = 0;
  for (auto _ : state) {
    freshProcess(dir.file("device-" + std::to_string(device++)), service.port());
    engine::Scenes::load("IntroScene", true);
    auto* c = engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>();
    for (int i = 0; i < 600 && Game::uiScreen != UIScreens::LoginScreen; ++i) frame();
    c->ShowGuestLoginWindow();
    // One second of frames for the guest window before it is filled in, spent before the clock
    // starts.
    for (int i = 0; i < 60; ++i) frame();
    c->guestNameInputField->setText("Bench Player");
    c->SelectAvatar(2);
    const auto start = std::chrono::steady_clock::now();
    // Subscribed before the submit so that the event cannot be missed. The flag it carries is
    // ignored, so the time is added whatever the outcome.
    auto setup = PlayFabManager::onPlayfabSetupCompleteEvent().subscribe(
        [&](bool) { setupSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); });
    c->SubmitUserName();
    // Gives up after 1200 frames, about 20 s. The menu is checked once a frame, so the result is
    // only as fine as one frame, about 17 ms.
    for (int i = 0; i < 1200 && !inMenu(); ++i) frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!inMenu()) return state.SkipWithError("the menu never came");
    state.SetIterationTime(seconds);
    // Runs after the time is recorded, so requests still under way do not lengthen the result.
    engine::WebRequests::instance().drain(10);
    requests = PlayFabManager::instance().requestsSent();
  }
  state.counters["requests"] = requests;
  // The part of the wait that is the service's: from Submit to the login's data applied.
  state.counters["signed_in_ms"] = benchmark::Counter(setupSeconds * 1000, benchmark::Counter::kAvgIterations);
  engine::Scenes::reset();
  engine::World::instance().reset();
}
// Manual time keeps the intro and window frames out of the result. Each repetition calls the
// function again with its own service and directory, so device numbers restart at 0.
BENCHMARK(BM_GuestSubmitToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

}  // namespace
