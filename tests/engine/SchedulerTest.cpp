/*
 * Covers delayed calls, repeating calls and coroutine routines, all started through a component
 * that owns them. Each test steps the engine with the fixture's frames and run, then looks at
 * counters or recorded times. Calls are cancelled by name and routines by id, and both end when
 * the owner's node is destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Component.h"
#include "engine/Node.h"

using namespace engine;

namespace {

struct Owner : Component {};

class SchedulerTest : public EngineFixture {
 protected:
  // Made on first use, under the root that exists at that moment.
  Owner* owner() {
    if (!owner_) owner_ = root().createChild("owner")->addComponent<Owner>();
    return owner_;
  }
  // Must be set back to null after resetEngine, or owner() would hand out a component of the old
  // tree.
  Owner* owner_ = nullptr;
};

// The pointer is copied into the coroutine's frame, so its target must outlive the routine.
// Callers start it at -1, and a negative value then means the routine never resumed.
Routine waitThenRecord(double seconds, double* resumedAt) {
  co_await WaitSeconds{seconds};
  *resumedAt = Time::time();
}

}  // namespace

TEST_F(SchedulerTest, CancelledCallNeverRunsAndOthersStillDo) {
  int cancelled = 0, kept = 0;
  owner()->invoke("deal", 0.2, [&] { ++cancelled; });
  owner()->invoke("turn", 0.2, [&] { ++kept; });
  frames(3);
  EXPECT_TRUE(owner()->isInvoking("deal"));
  owner()->cancelInvoke("deal");
  EXPECT_FALSE(owner()->isInvoking("deal"));
  run(1.0);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(kept, 1);
}

TEST_F(SchedulerTest, CallCancelledByAnotherCallInTheSameFrameDoesNotRun) {
  int ran = 0;
  // Both calls fall due at 0.1, so the second may already be picked for this frame when the first
  // cancels it. Cancellation has to be honoured right up to the moment of each call.
  owner()->invoke("first", 0.1, [&] { owner()->cancelInvoke("second"); });
  owner()->invoke("second", 0.1, [&] { ++ran; });
  run(0.5);
  EXPECT_EQ(ran, 0);
}

// A wait of 0.5 s ends on the first frame whose game time reaches it, whatever the frame length
// and time scale.
TEST_F(SchedulerTest, RoutineResumesOnFirstFrameAtOrAfterItsWait) {
  const double steps[] = {1.0 / 144, 1.0 / 60, 1.0 / 30, 0.07, 0.3};
  const float scales[] = {1.f, 2.f, 0.5f, 3.3f};
  for (double dt : steps)
    for (float scale : scales) {
      resetEngine();
      owner_ = nullptr;
      Time::setTimeScale(scale);
      frames(1, dt);  // the wait starts mid-run, not at zero
      double start = Time::time(), resumed = -1;
      owner()->startRoutine(waitThenRecord(0.5, &resumed));
      // Caps the loop, so a routine that never resumes fails the assertion below instead of
      // hanging the run.
      int guard = 0;
      while (resumed < 0 && ++guard < 10000) frames(1, dt);
      SCOPED_TRACE("dt=" + std::to_string(dt) + " scale=" + std::to_string(scale));
      ASSERT_GE(resumed, 0);
      // Together the two bounds single out one frame. With dt 0.3 and scale 1 the routine resumes
      // at 0.6, which is past 0.5, and one frame earlier, at 0.3, it was not yet due.
      EXPECT_GE(resumed - start, 0.5 - 1e-6);
      EXPECT_LT(resumed - start - dt * scale, 0.5 - 1e-9) << "resumed a frame late";
    }
}

TEST_F(SchedulerTest, RoutineRunsAtOnceToItsFirstWaitAndFramesCountExactly) {
  std::vector<int> log;
  // The log is a parameter because arguments are copied into the coroutine's frame, whereas
  // captures stay in the lambda object.
  auto r = [](std::vector<int>* out) -> Routine {
    out->push_back(Time::frameCount());
    co_await WaitFrames{2};
    out->push_back(Time::frameCount());
    co_await WaitFrames{1};
    out->push_back(Time::frameCount());
  };
  frames(5);
  owner()->startRoutine(r(&log));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], 5);
  frames(4);
  // Started at frame 5, two frames on is 7 and one more is 8; the fourth frame adds nothing.
  EXPECT_EQ(log, (std::vector<int>{5, 7, 8}));
}

TEST_F(SchedulerTest, RealTimeWaitsIgnoreTheTimeScale) {
  Time::setTimeScale(4);
  int game = 0, real = 0;
  owner()->invoke("game", 1.0, [&] { ++game; });
  owner()->invokeRealtime("real", 1.0, [&] { ++real; });
  // Half a real second at scale 4 is two game seconds, past the game call's 1.0 but short of the
  // real one's. The next 0.6 brings real time to 1.1.
  run(0.5);
  EXPECT_EQ(game, 1);
  EXPECT_EQ(real, 0);
  run(0.6);
  EXPECT_EQ(real, 1);
}

TEST_F(SchedulerTest, EverythingScheduledDiesWithItsOwner) {
  int calls = 0;
  double resumed = -1;
  owner()->invoke("later", 0.3, [&] { ++calls; });
  owner()->invokeRepeating("tick", 0.1, 0.1, [&] { ++calls; });
  owner()->startRoutine(waitThenRecord(0.3, &resumed));
  owner()->node()->destroy();
  frames(1);  // destruction happens at the end of this frame
  run(1.0);
  EXPECT_EQ(calls, 0);
  EXPECT_LT(resumed, 0);
  EXPECT_EQ(Scheduler::instance().routineCount(), 0u);
}

TEST_F(SchedulerTest, RepeatingCallKeepsItsRhythmUntilCancelled) {
  int ticks = 0;
  owner()->invokeRepeating("tick", 0.5, 0.25, [&] { ++ticks; });
  // The next tick would be due at 1.25, so the small margin over 1.0 cannot let in a fourth.
  run(1.01);  // due at 0.5, 0.75, 1.0
  EXPECT_EQ(ticks, 3);
  owner()->cancelInvoke("tick");
  run(1.0);
  EXPECT_EQ(ticks, 3);
}

TEST_F(SchedulerTest, StoppedRoutineNeverResumes) {
  double resumed = -1;
  int id = owner()->startRoutine(waitThenRecord(0.2, &resumed));
  EXPECT_TRUE(Scheduler::instance().isRunning(id));
  owner()->stopRoutine(id);
  run(1.0);
  EXPECT_LT(resumed, 0);
  EXPECT_FALSE(Scheduler::instance().isRunning(id));
}
