#pragma once
// The frame loop and the back ends it runs on. Headless is a back end choice made here at start:
// the null renderer (or an offscreen software one when screenshots are wanted) and fixed steps.
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/InputScript.h"
#include "engine/Math.h"

struct SDL_Window;

namespace engine {

class Renderer;

struct AppOptions {
  std::string title = "Hearts";
  int width = 1280, height = 720;
  bool headless = false;
  bool offscreen = false;       // headless with a software renderer (screenshots)
  double fixedStep = 1.0 / 60;  // headless step
  std::string screenshot;       // save this PNG at `screenshotAt` game seconds, then quit
  double screenshotAt = -1;
  double timeScale = 1;
  std::string script;  // input script file
  int maxFrames = -1;  // stop after this many frames (tests)
  Color clearColor{0.02f, 0.18f, 0.09f, 1};
};

class App {
 public:
  explicit App(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Opens the back ends; false (with a message on stderr) when nothing can be drawn.
  bool init();
  // Runs frames until quit; returns the exit status.
  int run();
  // One frame of `dt` real seconds; for tests and tools that drive time themselves.
  void frame(double dt);
  void drawFrame();
  // Advances clocks, updates, scheduler, tweens, web requests and per-frame services by one frame;
  // needs no window, so tests drive the real loop with it.
  static void step(double dt);
  // The world, the scenes, the scheduler, the tweens, the input and the clocks back to a fresh
  // process's: what a test or a benchmark starts each run from.
  static void resetState();
  bool saveScreenshot(const std::string& path);
  void requestQuit(int status = 0) {
    quit_ = true;
    status_ = status;
  }
  bool quitting() const { return quit_; }
  void setPaused(bool paused);
  bool paused() const { return paused_; }
  // As a phone does to an app it sends to the background: pauses it, runs no frame of the game for
  // `seconds` of real time (only what keeps running beside the frames, such as a connection's
  // keep-alive), then brings it back.
  void suspendFor(double seconds);
  const AppOptions& options() const { return options_; }

  static App* current() { return current_; }
  static Renderer* renderer();
  // Replaces the renderer (tests: the null one without any app) and hands back the one it replaces,
  // so a benchmark can put the real one back.
  static std::unique_ptr<Renderer> setRenderer(std::unique_ptr<Renderer> r);
  // The part of the output the game is drawn in: all of it when its aspect lies between 4:3 and
  // 21:9, the table's landscape range, and otherwise the widest such box in its middle.
  static Rect gameArea();
  // The game's screen: the game area's size. Everything laid out, drawn and touched is in it.
  static Vec2 screenSize();
  static float aspect();
  static Rect letterbox(Vec2 output);

  // true when the app goes to the background (minimised), false when it comes back.
  static Event<bool>& onApplicationPause();
  static Event<bool>& onApplicationFocus();
  // Raised once per frame after updates: per-frame services (network clients) poll here.
  static Event<>& onFrame();

 private:
  void pollEvents();
  // A pointer at window coordinates, in the game area's pixels.
  Vec2 toGame(int x, int y) const;

  AppOptions options_;
  SDL_Window* window_ = nullptr;
  bool sdlVideo_ = false;
  bool quit_ = false, paused_ = false;
  double resumeAt_ = 0;  // real time a suspended app comes back; 0 when it is not suspended
  int status_ = 0;
  int frames_ = 0;
  InputScript script_;
  bool hasScript_ = false;
  static App* current_;
};

}  // namespace engine
