// The leaderboard window's cost while its list scrolls: one frame (update and software drawing)
// with 10,000 rows against the same window with 20, the list filled straight into the panel, and
// the process's resident memory before and after the 10,000 records. The rows show guest avatars,
// so nothing is downloaded.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "backend/social/UILeaderboardPanel.h"
#include "backend/social/UILeaderboardPanelScrollView.h"
#include "engine/App.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Scenes.h"
#include "shell/IntroScene.h"
#include "shell/IntroScreenUIController.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/UIScrollView.h"
#include "ui/UIServices.h"
#include "ui/UIWindow.h"

namespace {

using namespace hearts;

// Resident set size in kilobytes.
long rssKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::vector<LeaderboardItemRef> records(int count) {
  std::vector<LeaderboardItemRef> list;
  list.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto item = std::make_shared<LeaderboardItem>();
    item->name = "Player " + std::to_string(i + 1);
    item->playfabID = "ID" + std::to_string(i);
    item->pictureURL = std::to_string(i % 14);
    item->position = i + 1;
    item->score = count - i;
    list.push_back(std::move(item));
  }
  return list;
}

void scrollingLeaderboard(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const auto dir = std::filesystem::temp_directory_path() / ("hearts-people-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    engine::AppOptions o;
    o.headless = true;
    o.offscreen = true;
    engine::App app(o);
    if (!app.init()) {
      state.SkipWithError("no software renderer");
      return;
    }
    engine::Preferences::instance().reset();
    engine::Preferences::instance().open(dir / "prefs.txt");
    std::string error;
    if (!GameSkinData::selectSkin("online", error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    registerIntroScene();
    engine::Scenes::load("IntroScene", true);
    for (int i = 0; i < 200; ++i) app.frame(1.0 / 60);
    auto* c = engine::Scenes::root("IntroScene")->getComponentInChildren<IntroScreenUIController>();
    c->ShowWindow(UIWindows::LeaderboardWindow);
    for (int i = 0; i < 60; ++i) app.frame(1.0 / 60);
    // No backend here: the list is given its records directly, as an answer would.
    DialogBox::HideLoadingScreen();
    auto* panel = c->GetWindow(UIWindows::LeaderboardWindow)->node()->getComponent<UILeaderboardPanel>();
    UILeaderboardPanelScrollView* view = panel->globalLeaderboardScrollView;
    const long before = rssKb();
    panel->globalLeaderboard = records(rows);
    view->node()->setActive(true);
    view->StartScrollView(panel->globalLeaderboard);
    for (int i = 0; i < 60; ++i) app.frame(1.0 / 60);
    const long filled = rssKb();
    auto* scroll = view->node()->getComponent<UIScrollView>();
    // A steady drag of 1,200 points a second, turning at either end.
    const float range = scroll->content->localRect().h - view->node()->localRect().h;
    float pos = 0, step = 20.f / range;
    for (auto _ : state) {
      pos += step;
      if (pos > 1 || pos < 0) {
        step = -step;
        pos += 2 * step;
      }
      scroll->setVerticalNormalizedPosition(pos);
      app.frame(1.0 / 60);
    }
    state.counters["cells"] = static_cast<double>(view->Cells().size());
    state.counters["rss_before_kB"] = static_cast<double>(before);
    state.counters["rss_filled_kB"] = static_cast<double>(filled);
    state.counters["rss_after_kB"] = static_cast<double>(rssKb());
    engine::Scenes::reset();
  }
  engine::Preferences::instance().reset();
  UIServices::reset();
  Game::reset();
  std::filesystem::remove_all(dir);
}
BENCHMARK(scrollingLeaderboard)->Arg(20)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
