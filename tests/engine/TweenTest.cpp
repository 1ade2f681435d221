/*
 * Tests the easing curves as plain functions, then the tweens that move nodes or feed values to a
 * callback as frames pass. A tween is created through the shared Tweens instance and configured by
 * chained calls before any frame runs. It leaves the instance when it completes or its target is
 * destroyed, which count() shows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Easing.h"
#include "engine/Node.h"

using namespace engine;

struct EaseCase {
  Ease ease;
  const char* name;
  // Expected value at progress 0.5.
  float mid;
};

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndPassesItsMidpoint) {
  // Each Out curve mirrors its In curve, so their midpoints add up to 1, as 0.125 and 0.875 do for
  // the cubic pair, and the InOut curves cross at 0.5. The Back curves leave the 0 to 1 range on
  // the way: InBack is below zero at half way.
  const EaseCase cases[] = {
      {Ease::Linear, "Linear", 0.5f},
      {Ease::InQuad, "InQuad", 0.25f},
      {Ease::OutQuad, "OutQuad", 0.75f},
      {Ease::InOutQuad, "InOutQuad", 0.5f},
      {Ease::InCubic, "InCubic", 0.125f},
      {Ease::OutCubic, "OutCubic", 0.875f},
      {Ease::InOutCubic, "InOutCubic", 0.5f},
      {Ease::InCirc, "InCirc", 0.1339746f},
      {Ease::OutCirc, "OutCirc", 0.8660254f},
      {Ease::InOutCirc, "InOutCirc", 0.5f},
      {Ease::InBack, "InBack", -0.0876975f},
      {Ease::OutBack, "OutBack", 1.0876975f},
      {Ease::InOutBack, "InOutBack", 0.5f},
      {Ease::InSmoothStep, "InSmoothStep", 0.3125f},
      {Ease::OutSmoothStep, "OutSmoothStep", 0.6875f},
      {Ease::InOutSmoothStep, "InOutSmoothStep", 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(evaluate(c.ease, 0.f), 0.f, 1e-6);
    EXPECT_NEAR(evaluate(c.ease, 1.f), 1.f, 1e-6);
    EXPECT_NEAR(evaluate(c.ease, 0.5f), c.mid, 1e-5);
    // Out of range progress is clamped, never extrapolated.
    EXPECT_NEAR(evaluate(c.ease, 1.5f), 1.f, 1e-6);
  }
}

class TweenTest : public EngineFixture {};

TEST_F(TweenTest, MovesAfterItsDelayWithCallbacksInOrder) {
  Node* n = root().createChild("card");
  n->setLocalPosition({10, 10});
  std::vector<std::string> log;
  Tweens::instance()
      .moveLocal(n, {110, 10}, 1.0)
      .setEase(Ease::Linear)
      .setDelay(0.5)
      .onStart([&] { log.push_back("start"); })
      .onComplete([&] { log.push_back("complete"); });
  // Moving the node during the delay: the start value is read when the tween starts.
  n->setLocalPosition({0, 10});
  run(0.5);
  EXPECT_NEAR(n->localPosition().x, 0, 1e-3);
  run(0.5);
  // A start value read at creation, when x was 10, would give 60 here, outside the tolerance of 2.
  EXPECT_NEAR(n->localPosition().x, 55, 2);  // half way from 0 to 110
  run(0.6);
  EXPECT_NEAR(n->localPosition().x, 110, 1e-3);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "complete"}));
  EXPECT_EQ(Tweens::instance().count(), 0u);
}

TEST_F(TweenTest, YoyoLoopsEndWhereTheLastPlayEnds) {
  float v = -1;
  Node* n = root().createChild("n");
  // Two plays of 0.25 each: at 0.3 the value is 0.05 into the way back, about 8, and by 0.6 it has
  // returned to 0.
  Tweens::instance()
      .value(n, n->lifeToken(), 0, 10, 0.25, [&](float x) { v = x; })
      .setLoops(2, LoopType::Yoyo)
      .setEase(Ease::Linear);
  run(0.3);
  EXPECT_GT(v, 5);  // on its way back
  run(0.3);
  EXPECT_NEAR(v, 0, 1e-4);
  float w = -1;
  // An odd number of plays ends going forward, 0 to 10 to 0 to 10, so finishing early must leave
  // 10 and not the start value.
  Tweens::instance().value(n, n->lifeToken(), 0, 10, 0.25, [&](float x) { w = x; }).setLoops(3, LoopType::Yoyo);
  Tweens::instance().completeAll();
  EXPECT_NEAR(w, 10, 1e-4);
}

TEST_F(TweenTest, CompleteAllFinishesChainsStartedByCallbacksAndStopsEndlessLoops) {
  Node* n = root().createChild("n");
  int completions = 0;
  float spin = 0;
  // A loop count of -1 never ends by itself; completeAll has to drop it, or it would not return.
  Tweens::instance().value(n, n->lifeToken(), 0, 1, 0.5, [&](float x) { spin = x; }).setLoops(-1);
  // The second move is created inside the first one's completion callback, while completeAll is at
  // work, and must still be finished by that same call.
  Tweens::instance().moveLocal(n, {100, 0}, 2.0).onComplete([&] {
    ++completions;
    Tweens::instance().moveLocal(n, {100, 200}, 2.0).onComplete([&] { ++completions; });
  });
  Tweens::instance().completeAll();
  EXPECT_EQ(completions, 2);
  // x comes from the first move and y from the second, so both ran to their ends in order.
  EXPECT_EQ(n->localPosition(), Vec3(100, 200, 0));
  EXPECT_EQ(Tweens::instance().count(), 0u);
  (void)spin;
}

TEST_F(TweenTest, TweenDiesSilentlyWithItsTarget) {
  Node* n = root().createChild("n");
  bool completed = false;
  Tweens::instance().moveLocal(n, {100, 0}, 0.5).onComplete([&] { completed = true; });
  run(0.2);
  // Destroyed at 0.2, well before the tween's end at 0.5, so the completion callback has no chance
  // to have run already.
  n->destroy();
  run(1.0);
  EXPECT_FALSE(completed);
  EXPECT_EQ(Tweens::instance().count(), 0u);
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheTimeScale) {
  Node* a = root().createChild("a");
  Node* b = root().createChild("b");
  Time::setTimeScale(0);  // a paused game
  Tweens::instance().moveLocal(a, {100, 0}, 0.5).setEase(Ease::Linear);
  Tweens::instance().moveLocal(b, {100, 0}, 0.5).setEase(Ease::Linear).setRealTime();
  // Longer than the 0.5 duration, so b arrives while a, on game time, has not moved at all.
  run(0.6);
  EXPECT_NEAR(a->localPosition().x, 0, 1e-4);
  EXPECT_NEAR(b->localPosition().x, 100, 1e-4);
}
