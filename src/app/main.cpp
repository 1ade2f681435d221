// hearts: the game client.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

#include "app/Autoplay.h"
#include "app/CommandLine.h"
#include "app/SignIn.h"
#include "backend/PlayerPreference.h"
#include "support/SoundManager.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/DataFolder.h"
#include "engine/DesktopNotifications.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Processes.h"
#include "engine/Random.h"
#include "engine/Scenes.h"
#include "game/GameConsts.h"
#include "engine/Time.h"
#include "engine/WebRequests.h"
#include "engine/World.h"
#include "shell/GameManager.h"
#include "shell/IntroScene.h"
#include "shell/UIBootScene.h"
#include "table/TableScene.h"
#include "table/hud/HudScene.h"
#include "ui/GameSkinData.h"

int main(int argc, char** argv) {
  hearts::CommandLine cl;
  std::string error;
  if (!cl.parse(argc, argv, error)) {
    std::fprintf(stderr, "hearts: %s\n%s", error.c_str(), hearts::CommandLine::usage().c_str());
    return 2;
  }
  if (cl.help) {
    std::fputs(hearts::CommandLine::usage().c_str(), stdout);
    return 0;
  }
  // Before anything reads the game data: the build mode decides the way in and where the profile lives.
  if (std::string skin = cl.skinChoice(); !skin.empty() && !hearts::GameSkinData::selectSkin(skin, error)) {
    std::fprintf(stderr, "hearts: %s: %s\n", cl.skin.empty() ? "HEARTS_SKIN" : "--skin", error.c_str());
    return 2;
  }
  if (!cl.dataDir.empty()) engine::DataFolder::setPath(std::filesystem::absolute(cl.dataDir));
  for (const std::string& notice : cl.notices) std::fprintf(stderr, "hearts: %s\n", notice.c_str());
  if (cl.deliverNotification) {
    // A day on screen at most: by then a newer reminder has its own delivery.
    constexpr double kShownSeconds = 24 * 3600;
    return engine::DesktopNotifications::deliver(engine::Processes::self(), kShownSeconds);
  }
  {
    // Reminders reach the desktop only from a run a person sees; headless runs keep them in the file.
    engine::DesktopNotifications::Options reminders;
    reminders.handOff = !cl.headless;
    auto service = std::make_unique<engine::DesktopNotifications>(reminders);
    if (!cl.notificationData.empty()) service->setLaunchData(cl.notificationData);
    engine::LocalNotifications::install(std::move(service));
  }
  if (cl.seed) engine::Random::seed(*cl.seed);
  // The hard seats' streams start from the seed too, apart from the deal's; unseeded, from entropy.
  hearts::GameConsts::COMPUTER_SEED = cl.seed ? *cl.seed ^ 0x9E3779B97F4A7C15ULL : std::random_device{}();
  if (!cl.seatLevels.empty()) {
    std::array<rules::Difficulty, 4> levels{};
    for (int s = 0; s < 4; ++s)
      levels[s] = cl.seatLevels[cl.seatLevels.size() == 1 ? 0 : std::min<std::size_t>(s, cl.seatLevels.size() - 1)];
    hearts::GameConsts::SEAT_LEVELS = levels;
  }
  // Before the file is read: an impossible value in it is damage, not a balance to show.
  hearts::PlayerPreference::declareSavedRanges(engine::Preferences::instance());

  engine::AppOptions options;
  options.width = cl.width;
  options.height = cl.height;
  options.headless = cl.headless;
  // Autoplay's screenshots of its table (HEARTS_AUTOPLAY_SHOTS, tests and tools) need a renderer too.
  const char* autoplayShots = std::getenv("HEARTS_AUTOPLAY_SHOTS");
  const bool shotsWanted = cl.autoplay && autoplayShots && *autoplayShots;
  options.offscreen = cl.headless && (!cl.screenshot.empty() || !cl.script.empty() || shotsWanted);
  options.screenshot = cl.screenshot;
  options.screenshotAt = cl.screenshot.empty() ? -1 : cl.at;
  // Autoplay in the dark need not wait for animations nobody sees.
  // At an online table it keeps real time (the other devices do), ten times faster unless told.
  const double autoplayScale = cl.online.empty() ? 1000 : 10;
  options.timeScale = cl.autoplay && cl.headless && !cl.timeScaleGiven ? autoplayScale : cl.timeScale;
  options.script = cl.script;
  engine::Platform::setHeadless(cl.headless);

  if (!cl.signIn.empty()) {
    // No window, no scenes: the login path alone, against the configured backend.
    engine::Platform::setHeadless(true);
    engine::Preferences::instance().open(engine::DataFolder::path() / engine::Preferences::kFileName);
    hearts::GameManager::OnAppStart();
    hearts::SignInOutcome signedIn = hearts::signInGuest(cl.name, 30);
    if (!signedIn.ok) {
      std::fprintf(stderr, "hearts: sign-in failed: %s\n", signedIn.error.c_str());
      return 1;
    }
    std::printf("%s\n", hearts::signInLine(signedIn).c_str());
    if (!cl.leaderboard.empty()) {
      std::string line = hearts::leaderboardLine(cl.leaderboard, 100, 30, error);
      if (line.empty()) {
        std::fprintf(stderr, "hearts: %s\n", error.c_str());
        return 1;
      }
      std::printf("%s\n", line.c_str());
    }
    return 0;
  }

  engine::App app(options);
  if (!app.init()) return 1;
  engine::setAudio(engine::createAudio(cl.headless));
  // Opened now rather than on first use, so a damaged file is reported as the game starts.
  engine::Preferences::instance().open(engine::DataFolder::path() / engine::Preferences::kFileName);
  hearts::GameManager::OnAppStart();
  hearts::SoundManager::ensure();

  std::unique_ptr<hearts::Autoplay> autoplay;
  if (cl.autoplay) {
    // An online build's games count for the account: the device signs in before it plays.
    hearts::signInBeforeAutoplay(cl.name);
    autoplay = std::make_unique<hearts::Autoplay>();
    autoplay->setChatLines(cl.chatLines);
    if (!autoplay->start(cl.games, cl.players, cl.log, {cl.online, cl.room, cl.roomFile, cl.rematch})) return 1;
  }
  hearts::registerTableScene();
  hearts::registerHudScene();
  hearts::registerIntroScene();
  hearts::UIBootScene::Register();
  // Autoplay goes straight to the table; a person starts at the boot scene, then the menu.
  engine::Scenes::load(cl.autoplay ? "GameScene" : hearts::UIBootScene::kSceneName, true);
  int status = app.run();
  // The last game's results are on their way to the backend; a short wait lets them land.
  engine::WebRequests::instance().drain(10);
  if (autoplay && autoplay->leftTable()) {
    std::fprintf(stderr, "hearts: autoplay left the table after %d of %d games, as asked\n", autoplay->gamesFinished(),
                 cl.games);
  } else if (autoplay && !autoplay->done()) {
    std::fprintf(stderr, "hearts: autoplay stopped after %d of %d games\n", autoplay->gamesFinished(), cl.games);
    status = 1;
  }
  engine::World::instance().reset();
  autoplay.reset();
  engine::setAudio(nullptr);
  return status;
}
