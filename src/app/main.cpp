// hearts: the game client.
#include <cstdio>
#include <filesystem>

#include "app/CommandLine.h"
#include "app/DeckPreview.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/DataFolder.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/World.h"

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
  if (!cl.dataDir.empty()) engine::DataFolder::setPath(std::filesystem::absolute(cl.dataDir));
  if (cl.seed) engine::Random::seed(*cl.seed);

  engine::AppOptions options;
  options.width = cl.width;
  options.height = cl.height;
  options.headless = cl.headless;
  options.offscreen = cl.headless && (!cl.screenshot.empty() || !cl.script.empty());
  options.screenshot = cl.screenshot;
  options.screenshotAt = cl.screenshot.empty() ? -1 : cl.at;
  options.timeScale = cl.timeScale;
  options.script = cl.script;
  engine::Platform::setHeadless(cl.headless);

  engine::App app(options);
  if (!app.init()) return 1;
  engine::setAudio(engine::createAudio(cl.headless));
  // Opened now rather than on first use, so a damaged file is reported as the game starts.
  engine::Preferences::instance().open(engine::DataFolder::path() / engine::Preferences::kFileName);

  hearts::DeckPreview::build(&engine::World::instance().root());
  int status = app.run();
  engine::World::instance().reset();
  engine::setAudio(nullptr);
  return status;
}
