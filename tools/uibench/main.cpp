// hearts_uibench [FRAMES]: frame cost of the intro screens at 1280x720 through the software
// renderer, and the cost of a language switch with every keyed label on screen refreshed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/App.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "shell/IntroScene.h"
#include "shell/IntroScreenUIController.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/Localization.h"
#include "engine/Node.h"

namespace {
// A steady clock, so a change of the system time cannot distort a measurement.
double nowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 600;
  auto dir = std::filesystem::temp_directory_path() / "hearts-uibench";
  std::filesystem::create_directories(dir);
  engine::AppOptions o;
  o.headless = true;
  o.offscreen = true;
  engine::App app(o);
  if (!app.init()) return 1;
  engine::Preferences::instance().open(dir / "prefs.txt");
  // The offline build's screens, so that figures compare across runs with no backend about.
  std::string error;
  // The skin is selected before the scene is loaded, so the screens come up in it from the start.
  if (!hearts::GameSkinData::selectSkin("offline", error)) {
    std::fprintf(stderr, "hearts_uibench: %s\n", error.c_str());
    return 1;
  }
  hearts::registerIntroScene();
  engine::Scenes::load("IntroScene", true);
  auto* c = engine::Scenes::root("IntroScene")->getComponentInChildren<hearts::IntroScreenUIController>();
  // Four simulated seconds pass untimed, which keeps start-up work out of the first figure.
  for (int i = 0; i < 240; ++i) app.frame(1.0 / 60);

  // Each frame advances the simulation by a fixed 1/60 s however long it takes to draw, so a slow
  // machine plays through the same animation steps as a fast one.
  auto measure = [&](const char* what) {
    double t0 = nowMs();
    for (int i = 0; i < frames; ++i) app.frame(1.0 / 60);
    double ms = (nowMs() - t0) / frames;
    std::printf("%-40s %.3f ms/frame\n", what, ms);
  };
  measure("main menu");
  hearts::DialogBox::Show("Quit", "Are you sure?", "Quit", "Cancel", nullptr);
  measure("main menu + two-button dialog");
  // The dialog has to go before the settings screen is measured, or its cost would be counted
  // there too.
  hearts::DialogBox::ForceCloseDialogWithCancelCallback();
  c->ShowSettingsScreen();
  // Two more untimed seconds let the change of screen settle.
  for (int i = 0; i < 120; ++i) app.frame(1.0 / 60);
  measure("settings screen (most keyed labels)");

  const int switches = 200;
  // The language alternates so that consecutive calls always ask for a different one. This loop
  // ends on English and the next begins with French, so that change is real as well.
  double t0 = nowMs();
  for (int i = 0; i < switches; ++i)
    hearts::Localization::SetLanguage(i % 2 ? hearts::GD_LangCode::en : hearts::GD_LangCode::de);
  double setMs = (nowMs() - t0) / switches;
  t0 = nowMs();
  for (int i = 0; i < switches; ++i) {
    hearts::Localization::SetLanguage(i % 2 ? hearts::GD_LangCode::en : hearts::GD_LangCode::fr);
    app.drawFrame();
  }
  double withDraw = (nowMs() - t0) / switches;
  // The same number of draws without a switch gives the baseline: the figure with switches minus
  // this one is what a switch adds to a frame.
  t0 = nowMs();
  for (int i = 0; i < switches; ++i) app.drawFrame();
  double drawOnly = (nowMs() - t0) / switches;
  std::printf("%-40s %.3f ms\n", "language switch (labels refreshed)", setMs);
  std::printf("%-40s %.3f ms (draw alone %.3f ms)\n", "language switch + next frame drawn", withDraw, drawOnly);
  std::filesystem::remove_all(dir);
  return 0;
}
