#pragma once
// Delayed calls by name and timed routines, each owned by a component (or any life token): when
// the owner goes away, everything it scheduled goes with it, unrun.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Scheduler {
 public:
  static Scheduler& instance();

  using Owner = const void*;
  // Runs fn once `seconds` of game time (or real time) from now, on the first frame at or after it.
  void invoke(Owner owner, std::weak_ptr<void> life, std::string name, double seconds, std::function<void()> fn,
              bool realTime = false);
  // Runs fn every `interval` seconds after a first delay, until cancelled.
  void invokeRepeating(Owner owner, std::weak_ptr<void> life, std::string name, double delay, double interval,
                       std::function<void()> fn);
  void cancel(Owner owner, const std::string& name);
  void cancelAll(Owner owner);
  bool isInvoking(Owner owner, const std::string& name) const;

  // Starts a routine: it runs at once to its first wait. Returns an id for stopRoutine.
  int startRoutine(Owner owner, std::weak_ptr<void> life, Routine routine);
  void stopRoutine(int id);
  void stopAllRoutines(Owner owner);
  bool isRunning(int id) const;
  size_t routineCount() const;

  // One frame: due calls run, due routines resume. Called by the frame loop after updates.
  void tick();
  // Forgets everything without running it.
  void reset();

 private:
  struct Call {
    Owner owner;
    std::weak_ptr<void> life;
    std::string name;
    double due;
    double interval;  // < 0: once
    bool realTime;
    std::function<void()> fn;
    bool dead = false;
  };
  struct Task {
    int id;
    Owner owner;
    std::weak_ptr<void> life;
    Routine::Handle handle;
    bool dead = false;
    bool running = false;
  };
  static bool due(const WaitCondition& w);
  void resume(Task& t);
  void sweep();

  std::vector<Call> calls_;
  std::vector<Task> tasks_;
  int nextTask_ = 1;
  int depth_ = 0;
};

}  // namespace engine
