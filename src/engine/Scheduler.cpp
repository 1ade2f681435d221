/*
 * Runs delayed calls and coroutines from two lists that tick walks. A co_await stores its
 * condition in the routine's promise, and tick resumes the routine once due finds that condition
 * met. Cancelling, stopping, finishing or an expired life token only marks an entry dead; sweep
 * erases it when the outermost tick ends, so a callback may cancel or stop entries while the lists
 * are being walked.
 */
#include "Scheduler.h"

#include <algorithm>

#include "engine/Time.h"

namespace engine {

namespace {
// Sums of frame steps drift by a few ulps; a wait of 0.5 s must end on the frame that reaches it.
constexpr double kEpsilon = 1e-7;
}  // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = {WaitCondition::Kind::GameSeconds, Time::time() + seconds, 0, {}};
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = {WaitCondition::Kind::RealSeconds, Time::unscaledTime() + seconds, 0, {}};
}
// A count below 1 becomes 1, so the wait ends on the next frame at the earliest: on frame 10, both
// 0 and 1 give frame 11.
void WaitFrames::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = {WaitCondition::Kind::Frames, 0, Time::frameCount() + (frames < 1 ? 1 : frames), {}};
}
void WaitUntil::await_suspend(Routine::Handle h) const noexcept {
  h.promise().wait = {WaitCondition::Kind::Until, 0, 0, predicate};
}

Scheduler& Scheduler::instance() {
  static Scheduler scheduler;
  return scheduler;
}

void Scheduler::invoke(Owner owner, std::weak_ptr<void> life, std::string name, double seconds,
                       std::function<void()> fn, bool realTime) {
  double now = realTime ? Time::unscaledTime() : Time::time();
  calls_.push_back(
      {owner, std::move(life), std::move(name), now + std::max(0.0, seconds), -1, realTime, std::move(fn)});
}

void Scheduler::invokeRepeating(Owner owner, std::weak_ptr<void> life, std::string name, double delay, double interval,
                                std::function<void()> fn) {
  // The interval is held to at least 0.0001 s, because a negative one would mark a call that runs
  // once.
  calls_.push_back({owner, std::move(life), std::move(name), Time::time() + std::max(0.0, delay),
                    std::max(interval, 1e-4), false, std::move(fn)});
}

void Scheduler::cancel(Owner owner, const std::string& name) {
  for (auto& c : calls_)
    if (c.owner == owner && c.name == name) c.dead = true;
}

void Scheduler::cancelAll(Owner owner) {
  for (auto& c : calls_)
    if (c.owner == owner) c.dead = true;
}

bool Scheduler::isInvoking(Owner owner, const std::string& name) const {
  return std::any_of(calls_.begin(), calls_.end(),
                     [&](const Call& c) { return !c.dead && c.owner == owner && c.name == name && !c.life.expired(); });
}

int Scheduler::startRoutine(Owner owner, std::weak_ptr<void> life, Routine routine) {
  Routine::Handle h = routine.release();
  // Ids count up from 1, so 0 tells the caller that an empty routine was not started.
  if (!h) return 0;
  int id = nextTask_++;
  tasks_.push_back({id, owner, std::move(life), h});
  // Run to the first wait now. Index lookup: the routine may start others and grow the list.
  for (auto& t : tasks_)
    if (t.id == id) {
      resume(t);
      break;
    }
  return id;
}

void Scheduler::resume(Task& t) {
  // Handle and id are copied before resuming, since a routine that starts another can move the
  // list's storage and leave `t` dangling.
  Routine::Handle h = t.handle;
  int id = t.id;
  t.running = true;
  h.resume();
  // `t` may have moved if the routine started others; find it again.
  for (auto& task : tasks_)
    if (task.id == id) {
      task.running = false;
      // The coroutine stays suspended at its end, so done() can still be asked here and sweep has
      // to destroy it.
      if (h.done()) task.dead = true;
      break;
    }
}

// A routine may stop itself: it still runs on to its next wait or its end, and a later sweep
// destroys it.
void Scheduler::stopRoutine(int id) {
  for (auto& t : tasks_)
    if (t.id == id) t.dead = true;
}

void Scheduler::stopAllRoutines(Owner owner) {
  for (auto& t : tasks_)
    if (t.owner == owner) t.dead = true;
}

bool Scheduler::isRunning(int id) const {
  return std::any_of(tasks_.begin(), tasks_.end(),
                     [&](const Task& t) { return t.id == id && !t.dead && !t.life.expired(); });
}

size_t Scheduler::routineCount() const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.dead; }));
}

bool Scheduler::due(const WaitCondition& w) {
  switch (w.kind) {
    case WaitCondition::Kind::None: return true;
    case WaitCondition::Kind::GameSeconds: return Time::time() + kEpsilon >= w.until;
    case WaitCondition::Kind::RealSeconds: return Time::unscaledTime() + kEpsilon >= w.until;
    case WaitCondition::Kind::Frames: return Time::frameCount() >= w.frame;
    case WaitCondition::Kind::Until: return !w.predicate || w.predicate();
  }
  return true;
}

void Scheduler::tick() {
  ++depth_;
  // Calls and routines added during this tick wait for the next one.
  const size_t callCount = calls_.size();
  for (size_t i = 0; i < callCount; ++i) {
    Call& c = calls_[i];
    if (c.dead) continue;
    if (c.life.expired()) {
      c.dead = true;
      continue;
    }
    double now = c.realTime ? Time::unscaledTime() : Time::time();
    if (now + kEpsilon < c.due) continue;
    std::function<void()> fn = c.fn;  // calls_ may grow while fn runs
    // The entry is settled before fn runs, so fn can cancel or reschedule its own name. A repeat
    // counts from its due time, not from now, so lateness does not add up: due at 1.0 with
    // interval 0.5 and run at 1.1, it is next due at 1.5.
    if (calls_[i].interval < 0)
      calls_[i].dead = true;
    else
      calls_[i].due += calls_[i].interval;
    fn();
  }
  const size_t taskCount = tasks_.size();
  for (size_t i = 0; i < taskCount; ++i) {
    // A routine that is itself calling tick is still on the stack and must not be resumed again.
    if (tasks_[i].dead || tasks_[i].running) continue;
    if (tasks_[i].life.expired()) {
      tasks_[i].dead = true;
      continue;
    }
    if (due(tasks_[i].handle.promise().wait)) resume(tasks_[i]);
  }
  if (--depth_ == 0) sweep();
}

void Scheduler::sweep() {
  std::erase_if(calls_, [](const Call& c) { return c.dead; });
  // A dead routine that is still running keeps its handle, and so its entry, until a later sweep.
  for (auto& t : tasks_)
    if (t.dead && !t.running && t.handle) {
      t.handle.destroy();
      t.handle = {};
    }
  std::erase_if(tasks_, [](const Task& t) { return t.dead && !t.handle; });
}

void Scheduler::reset() {
  calls_.clear();
  for (auto& t : tasks_)
    if (t.handle && !t.running) t.handle.destroy();
  tasks_.clear();
}

}  // namespace engine
