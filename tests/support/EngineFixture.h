#pragma once
// A clean engine for each test: fresh clocks, scheduler, tweens, scene and input, the null
// renderer, and a helper that runs real frames of a chosen length.
#include <gtest/gtest.h>

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/NullRenderer.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/World.h"

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { resetEngine(); }
  void TearDown() override { resetEngine(); }

  static void resetEngine() {
    engine::World::instance().reset();
    engine::Scheduler::instance().reset();
    engine::Tweens::instance().reset();
    engine::Input::reset();
    engine::Time::reset();
    engine::App::setRenderer(std::make_unique<engine::NullRenderer>());
  }
  static void frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine::App::step(dt);
  }
  // Runs frames until `seconds` of real time passed.
  static void run(double seconds, double dt = 1.0 / 60) {
    double until = engine::Time::unscaledTime() + seconds - 1e-9;
    while (engine::Time::unscaledTime() < until) engine::App::step(dt);
  }
  static engine::Node& root() { return engine::World::instance().root(); }
};
