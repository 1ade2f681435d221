/*
 * Turns a component's enabled flag and its node's activity into paired onEnable and onDisable
 * calls, and ties what it schedules to its lifetime. Scheduling goes to the shared Scheduler with
 * this component as owner and its life token, which teardown() drops after cancelling the rest.
 */
#include "Component.h"

#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/World.h"

namespace engine {

Component::Component() = default;

Component::~Component() {
  // Does nothing if teardown() ran earlier. Otherwise the derived part is already gone, and the
  // hooks called from here are the empty base ones.
  teardown();
  World::instance().unregisterComponent(this);
}

void Component::teardown() {
  if (tornDown_) return;
  tornDown_ = true;
  // Cleared before the hook, so a setEnabled() call inside onDisable() cannot trigger it a second
  // time.
  if (running_) {
    running_ = false;
    onDisable();
  }
  onDestroy();
  // Without a life token this component never scheduled anything: nothing to look for.
  if (life_) {
    Scheduler::instance().cancelAll(this);
    Scheduler::instance().stopAllRoutines(this);
  }
  life_.reset();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  refresh();
}

void Component::refresh() {
  bool want = enabled_ && !tornDown_ && node_ && node_->activeInHierarchy();
  if (want == running_) return;
  // Stored before the hook runs: a hook that changes the enabled state re-enters here and must
  // compare against the new value.
  running_ = want;
  if (want)
    onEnable();
  else
    onDisable();
}

void Component::destroy() {
  if (pendingDestroy_) return;
  pendingDestroy_ = true;
  World::instance().markDestroy(this);
}

void Component::invoke(const std::string& name, double seconds, std::function<void()> fn) {
  Scheduler::instance().invoke(this, life(), name, seconds, std::move(fn));
}
void Component::invokeRealtime(const std::string& name, double seconds, std::function<void()> fn) {
  Scheduler::instance().invoke(this, life(), name, seconds, std::move(fn), true);
}
void Component::invokeRepeating(const std::string& name, double delay, double interval, std::function<void()> fn) {
  Scheduler::instance().invokeRepeating(this, life(), name, delay, interval, std::move(fn));
}
void Component::cancelInvoke(const std::string& name) { Scheduler::instance().cancel(this, name); }
void Component::cancelAllInvokes() { Scheduler::instance().cancelAll(this); }
bool Component::isInvoking(const std::string& name) const { return Scheduler::instance().isInvoking(this, name); }
int Component::startRoutine(Routine routine) {
  // life() is null by now; 0 tells the caller that no routine was started.
  if (tornDown_) return 0;
  return Scheduler::instance().startRoutine(this, life(), std::move(routine));
}
void Component::stopRoutine(int id) { Scheduler::instance().stopRoutine(id); }
void Component::stopAllRoutines() { Scheduler::instance().stopAllRoutines(this); }

}  // namespace engine
