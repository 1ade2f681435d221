/*
 * Runs the program: init picks a renderer and, unless headless, opens a window, then run repeats
 * frame until a quit is requested. A frame takes in events and scripted input, advances the world,
 * scheduler, tweens and web requests through step, and then draws the node tree. The picture is
 * confined to a letterboxed game area, and pointer positions are converted to that same area, so
 * drawing and input agree. The renderer sits in a static slot, which lets the static size queries
 * work without an App at hand.
 */
#include "App.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <utility>

#include "engine/ClipRect.h"
#include "engine/Fonts.h"
#include "engine/Input.h"
#include "engine/NullRenderer.h"
#include "engine/Scenes.h"
#include "engine/Scheduler.h"
#include "engine/SdlRenderer.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/WebRequests.h"
#include "engine/World.h"
#include "engine/Sprite.h"

namespace engine {

App* App::current_ = nullptr;

namespace {
std::unique_ptr<Renderer>& rendererSlot() {
  static std::unique_ptr<Renderer> r;
  return r;
}
void drawTree(Renderer& r, Node& n, const Affine& parent, float alpha);
}  // namespace

App::App(AppOptions options) : options_(std::move(options)) { current_ = this; }

// Game state is torn down first, while the renderer still exists. The renderer must go before the
// window it was created on, and the window before the video subsystem.
App::~App() {
  World::instance().reset();
  Scheduler::instance().reset();
  Tweens::instance().reset();
  WebRequests::instance().reset();
  rendererSlot().reset();
  Fonts::instance().reset();
  if (window_) SDL_DestroyWindow(window_);
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (current_ == this) current_ = nullptr;
}

Renderer* App::renderer() { return rendererSlot().get(); }
std::unique_ptr<Renderer> App::setRenderer(std::unique_ptr<Renderer> r) {
  // After the swap r holds the previous renderer, which passes to the caller; dropping the result
  // destroys it.
  std::swap(rendererSlot(), r);
  return r;
}

// Fits the game area into the output, limiting its shape to between 4:3 and 21:9 and centring it.
// An output of 2560x1080 is too wide, so the area becomes 2520x1080 at x 20; one of 1000x1000 is
// too narrow, giving 1000x750 at y 125. An empty output is returned as it is, which avoids
// dividing by zero.
Rect App::letterbox(Vec2 out) {
  constexpr float kNarrowest = 4.f / 3.f, kWidest = 21.f / 9.f;
  if (out.x <= 0 || out.y <= 0) return {0, 0, out.x, out.y};
  float w = out.x, h = out.y;
  if (w / h > kWidest) w = std::round(h * kWidest);
  if (w / h < kNarrowest) h = std::round(w / kNarrowest);
  return {std::floor((out.x - w) / 2), std::floor((out.y - h) / 2), w, h};
}

// Without a renderer the size comes from the options, and without an App from a 1280x720 default.
Rect App::gameArea() {
  Vec2 out{1280, 720};
  if (auto* r = renderer())
    out = r->outputSize();
  else if (current_)
    out = {static_cast<float>(current_->options_.width), static_cast<float>(current_->options_.height)};
  return letterbox(out);
}

Vec2 App::screenSize() { return gameArea().size(); }

Vec2 App::toGame(int x, int y) const {
  Vec2 p{static_cast<float>(x), static_cast<float>(y)};
  // Mouse events come in window points; the output may have more pixels than points.
  if (window_ && renderer()) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    Vec2 out = renderer()->outputSize();
    // With a window of 1280x720 points and an output of 2560x1440 pixels, the point (100, 50)
    // becomes (200, 100).
    if (ww > 0 && wh > 0) p = {p.x * out.x / ww, p.y * out.y / wh};
  }
  // Positions are relative to the game area, so a press on the left or top bar comes out negative.
  return p - gameArea().min();
}

float App::aspect() {
  Vec2 s = screenSize();
  return s.y > 0 ? s.x / s.y : 16.f / 9.f;
}

Event<bool>& App::onApplicationPause() {
  static Event<bool> e;
  return e;
}
Event<bool>& App::onApplicationFocus() {
  static Event<bool> e;
  return e;
}
Event<>& App::onFrame() {
  static Event<> e;
  return e;
}

// The script is loaded before any window opens, so a bad one fails early. A headless run returns
// before SDL video is started and needs no display.
bool App::init() {
  Time::setTimeScale(static_cast<float>(options_.timeScale));
  // Missing PNG support is reported but does not stop the start.
  if (IMG_Init(IMG_INIT_PNG) == 0) std::fprintf(stderr, "hearts: PNG support missing: %s\n", IMG_GetError());
  if (!options_.script.empty()) {
    std::string error;
    if (!script_.load(options_.script, error)) {
      std::fprintf(stderr, "hearts: %s\n", error.c_str());
      return false;
    }
    hasScript_ = true;
  }
  if (options_.headless) {
    if (options_.offscreen) {
      auto r = SdlRenderer::createOffscreen(options_.width, options_.height);
      if (!r) {
        std::fprintf(stderr, "hearts: no offscreen renderer; screenshots are off\n");
        setRenderer(std::make_unique<NullRenderer>(Vec2(options_.width, options_.height)));
      } else {
        setRenderer(std::move(r));
      }
    } else {
      setRenderer(std::make_unique<NullRenderer>(Vec2(options_.width, options_.height)));
    }
    return true;
  }
  // SDL reads this hint when a texture is created, so it is set before the renderer exists.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "hearts: no display available (%s); run with --headless for a game without a window\n",
                 SDL_GetError());
    return false;
  }
  // Recorded as soon as the subsystem is up, so that the destructor shuts it down even if the
  // window fails to open.
  sdlVideo_ = true;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    std::fprintf(stderr, "hearts: cannot open a window: %s\n", SDL_GetError());
    return false;
  }
  auto r = SdlRenderer::createWindowed(window_);
  if (!r) return false;
  // The interface scales itself to the window's pixels; below this it would not be readable.
  SDL_SetWindowMinimumSize(window_, 640, 360);
  setRenderer(std::move(r));
  SDL_StartTextInput();
  return true;
}

void App::setPaused(bool paused) {
  // A window event and an app event can report the same change; listeners hear of it once.
  if (paused == paused_) return;
  paused_ = paused;
  onApplicationPause().raise(paused);
}

void App::suspendFor(double seconds) {
  setPaused(true);
  // Measured in real time, because game time stands still during the suspension. A negative length
  // counts as zero and ends at the next frame.
  resumeAt_ = Time::realNow() + std::max(0.0, seconds);
}

void App::pollEvents() {
  if (!sdlVideo_) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: requestQuit(0); break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) Input::pointerDown(toGame(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION: Input::pointerMove(toGame(e.motion.x, e.motion.y)); break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) Input::pointerUp(toGame(e.button.x, e.button.y));
        break;
      case SDL_KEYDOWN:
        switch (e.key.keysym.sym) {
          case SDLK_ESCAPE:
          // Escape and the Android back button act as the same key.
          case SDLK_AC_BACK: Input::key(Key::Back); break;
          case SDLK_RETURN:
          case SDLK_KP_ENTER: Input::key(Key::Enter); break;
          case SDLK_BACKSPACE: Input::key(Key::Backspace); break;
          case SDLK_DELETE: Input::key(Key::Delete); break;
          case SDLK_LEFT: Input::key(Key::Left); break;
          case SDLK_RIGHT: Input::key(Key::Right); break;
          case SDLK_HOME: Input::key(Key::Home); break;
          case SDLK_END: Input::key(Key::End); break;
          case SDLK_TAB: Input::key(Key::Tab); break;
          default: break;
        }
        break;
      // Typed characters arrive here already composed by the keyboard layout; the key cases above
      // pass on only editing and navigation keys.
      case SDL_TEXTINPUT: Input::text(e.text.text); break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) setPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) setPaused(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) onApplicationFocus().raise(false);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) onApplicationFocus().raise(true);
        break;
      case SDL_APP_WILLENTERBACKGROUND: setPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
      default: break;
    }
  }
}

// Clears the game's running state but keeps the window, renderer and fonts, so a new game can
// start in the same App.
void App::resetState() {
  World::instance().reset();
  Scenes::reset();
  Scheduler::instance().reset();
  Tweens::instance().reset();
  Input::reset();
  Time::reset();
}

// The clock moves first, so everything after it sees the same delta. Destroyed nodes are flushed
// only after the updates and frame listeners have run, and a pending scene change comes last, so
// neither pulls nodes away in the middle of an update.
void App::step(double dt) {
  Time::advance(dt);
  World::instance().update(Time::deltaTime());
  Scheduler::instance().tick();
  Tweens::instance().update(Time::deltaTime(), Time::unscaledDeltaTime());
  WebRequests::instance().poll();
  onFrame().raise();
  World::instance().flushDestroyed();
  Scenes::applyPending();
}

void App::frame(double dt) {
  pollEvents();
  if (resumeAt_ > 0) {
    // While suspended, events are still polled, but nothing is stepped, drawn or counted as a
    // frame; the short sleep keeps the loop from spinning.
    if (Time::realNow() < resumeAt_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return;
    }
    resumeAt_ = 0;
    setPaused(false);
  }
  if (hasScript_) {
    InputScript::Hooks hooks;
    hooks.screenshot = [this](const std::string& path) {
      // The script runs ahead of this frame's drawing, so the scene is drawn afresh before it is
      // saved.
      drawFrame();
      return saveScreenshot(path);
    };
    hooks.pause = [this](bool p) { setPaused(p); };
    hooks.quit = [this] { requestQuit(0); };
    // A script with nothing left ends the run, unless a screenshot time of zero or later is set;
    // the run then goes on past the script.
    if (!script_.step(hooks) && options_.screenshotAt < 0) requestQuit(0);
  }
  step(dt);
  ++frames_;
  // The small tolerance lets a clock that rounding left just below the requested time still count
  // as having reached it.
  bool shotDue = !options_.screenshot.empty() && Time::time() + 1e-7 >= options_.screenshotAt;
  if (!options_.headless || options_.offscreen) drawFrame();
  if (shotDue) {
    if (!saveScreenshot(options_.screenshot)) status_ = 1;
    // An empty path marks the shot as taken, so it is not repeated on a later frame.
    options_.screenshot.clear();
    requestQuit(status_);
  }
  if (options_.maxFrames >= 0 && frames_ >= options_.maxFrames) requestQuit(status_);
}

void App::drawFrame() {
  Renderer* r = renderer();
  if (!r) return;
  r->beginFrame(options_.clearColor);
  Rect area = gameArea();
  Affine origin;
  // Nodes are laid out from the game area's corner, so the whole tree is shifted by the width of
  // the bars.
  origin.tx = area.x;
  origin.ty = area.y;
  drawTree(*r, World::instance().root(), origin, 1.f);
  // Whatever reaches past the game area (a card flying in from off the table) stays off the bars.
  Vec2 out = r->outputSize();
  if (area.w < out.x || area.h < out.y) {
    const Color bar{0, 0, 0, 1};
    // For a 1000x1000 output the area is 1000x750 at y 125, so bars cover 0 to 125 and 875 to
    // 1000; the side bars have no width and are skipped.
    for (Rect b : {Rect{0, 0, out.x, area.y}, Rect{0, area.y + area.h, out.x, out.y - area.y - area.h},
                   Rect{0, 0, area.x, out.y}, Rect{area.x + area.w, 0, out.x - area.x - area.w, out.y}})
      if (b.w > 0 && b.h > 0) r->drawRoundedRect(Affine{}, b, 0, bar);
  }
  r->endFrame();
}

bool App::saveScreenshot(const std::string& path) {
  Renderer* r = renderer();
  return r && r->saveScreenshot(path);
}

int App::run() {
  double last = Time::realNow();
  while (!quit_) {
    // Headless runs advance by a fixed step without waiting, so their game time does not depend on
    // the machine's speed.
    double dt = options_.fixedStep;
    if (!options_.headless) {
      double now = Time::realNow();
      // A long stall (window dragged, debugger) must not fast-forward the table.
      dt = std::clamp(now - last, 0.0, 0.1);
      last = now;
    }
    frame(dt);
    if (!options_.headless && !quit_) {
      double spent = Time::realNow() - last;
      // Caps the loop near 120 frames a second: if a frame took 3 ms of its 8.33, the delay is 5
      // ms after truncation.
      if (spent < 1.0 / 120) SDL_Delay(static_cast<Uint32>((1.0 / 120 - spent) * 1000));
    }
  }
  return status_;
}

namespace {
// Draws a node's own components before its children, so children appear on top. Transform and
// alpha build up on the way down: a Group at 0.5 inside another at 0.5 draws at 0.25.
void drawTree(Renderer& r, Node& n, const Affine& parent, float alpha) {
  if (!n.activeSelf()) return;
  Affine world = parent * n.localMatrix();
  if (auto* g = n.getComponent<Group>()) alpha *= g->alpha;
  // Too faint to change an 8-bit colour channel visibly, so the whole subtree is skipped.
  if (alpha <= 0.002f) return;
  for (auto& c : n.components())
    if (c->isActiveAndEnabled()) c->draw(r, world, alpha);
  // The clip is pushed after the node's own components are drawn, so it limits only the children.
  auto* clip = n.hasRect() ? n.getComponent<ClipRect>() : nullptr;
  const bool clipping = clip && clip->isActiveAndEnabled();
  if (clipping) {
    const Rect local = n.localRect();
    const Vec2 a = world.apply(local.min()), b = world.apply({local.x + local.w, local.y + local.h});
    // A negative scale can swap the two corners, so the smaller coordinates are taken as the
    // origin and the size is made positive.
    r.pushClip({std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
  }
  for (size_t i = 0; i < n.childCount(); ++i) drawTree(r, *n.child(i), world, alpha);
  // Must match the push above, or the clip would carry over to the siblings drawn next.
  if (clipping) r.popClip();
}
}  // namespace

}  // namespace engine
