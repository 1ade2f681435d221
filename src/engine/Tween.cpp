/*
 * Animates node properties and plain values over time. Tweens::run() takes a tween from the spare
 * pool or makes one, and update() steps each: after its delay it captures start values, then
 * applies eased progress until its plays are used up. Callbacks may start or kill tweens while the
 * list is being walked, so finished ones are only marked dead, and sweep() moves them to the pool
 * once depth_ is back at 0.
 */
#include "Tween.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

// Runs from begin(), so a tween starts from where the node is after the delay, not where it was
// when the tween was made. Rotation uses only the first of the three slots.
void Tween::captureProp() {
  Vec3 v;
  switch (prop_) {
    case Prop::LocalPos: v = node_->localPosition(); break;
    case Prop::WorldPos: v = Vec3(node_->worldPosition()); break;
    case Prop::Anchored: v = Vec3(node_->rect().anchoredPosition); break;
    case Prop::Rotation: v = {node_->localRotation(), 0, 0}; break;
    case Prop::Scale: v = Vec3(node_->localScale()); break;
    case Prop::None: return;
  }
  from_[0] = v.x, from_[1] = v.y, from_[2] = v.z;
}

void Tween::applyProp(float e) {
  Vec3 v{lerp(from_[0], to_[0], e), lerp(from_[1], to_[1], e), lerp(from_[2], to_[2], e)};
  switch (prop_) {
    case Prop::LocalPos: node_->setLocalPosition(v); break;
    case Prop::WorldPos: node_->setWorldPosition(v.xy()); break;
    case Prop::Anchored: node_->rect().anchoredPosition = v.xy(); break;
    case Prop::Rotation: node_->setLocalRotation(v.x); break;
    case Prop::Scale: node_->setLocalScale(v.xy()); break;
    case Prop::None: break;
  }
}

// Start values are read before onStart_, which may already move things. Either callback may kill
// the tween or its target, so callers check again afterwards.
void Tween::begin() {
  started_ = true;
  captureProp();
  if (capture_) capture_();
  if (onStart_) onStart_();
}

void Tween::recycle() {
  prop_ = Prop::None;
  node_ = nullptr;
  for (int i = 0; i < 3; ++i) from_[i] = to_[i] = 0;
  life_.reset();
  target_ = nullptr;
  id_.clear();
  duration_ = 0, delay_ = 0, elapsed_ = -1;
  loops_ = 1, played_ = 0;
  loopType_ = LoopType::Restart;
  ease_ = Ease::OutQuad;
  realTime_ = false, started_ = false, dead_ = false;
  capture_ = nullptr;
  apply_ = nullptr;
  onStart_ = nullptr;
  onUpdate_ = nullptr;
  onComplete_ = nullptr;
}

// played_ counts finished plays, so odd ones run backwards under Yoyo: with duration 2, played_ 1
// and elapsed 0.5, t is 0.25 and progress 0.75 goes into the easing. A zero duration counts as
// finished, which also avoids dividing by it.
void Tween::applyAt(double elapsed) {
  double local = std::max(0.0, elapsed);
  float t = duration_ <= 0 ? 1.f : static_cast<float>(std::min(1.0, local / duration_));
  bool backwards = loopType_ == LoopType::Yoyo && (played_ % 2 == 1);
  float progress = backwards ? 1 - t : t;
  float eased = evaluate(ease_, progress);
  if (prop_ != Prop::None) applyProp(eased);
  if (apply_) apply_(eased);
  if (onUpdate_) onUpdate_(eased);
}

void Tween::step(float dt) {
  if (dead_) return;
  // node_ is a plain pointer, so the life token must be checked before it is touched.
  if (life_.expired()) {
    dead_ = true;
    return;
  }
  // -1 marks a tween that has not been stepped yet.
  if (elapsed_ < 0) elapsed_ = 0;
  elapsed_ += dt;
  if (elapsed_ < delay_) return;
  if (!started_) {
    begin();
    if (dead_ || life_.expired()) return;
  }
  double inLoop = elapsed_ - delay_;
  // A long frame may cross several loop ends; each one applies its end state.
  while (!dead_ && inLoop >= duration_) {
    applyAt(duration_);
    // Counted after applying, since applyAt() takes the direction from the plays finished before
    // this one.
    ++played_;
    if (loops_ >= 0 && played_ >= loops_) {
      // Dead before the callback, so that code asking there whether this tween still runs gets no.
      dead_ = true;
      if (onComplete_) onComplete_();
      return;
    }
    inLoop -= duration_;
    // Keeps only the time inside the current play: with delay 0.5, duration 1 and elapsed 2.8, two
    // plays end and elapsed_ becomes 0.8.
    elapsed_ = delay_ + inLoop;
    // With no duration inLoop never shrinks, so an endless tween would hang here; it gets one play
    // per step instead.
    if (duration_ <= 0) break;
  }
  if (!dead_) applyAt(inLoop);
}

// Works before the delay is over as well: begin() then runs now, so start values and onStart_ are
// not skipped.
void Tween::complete() {
  if (dead_) return;
  if (life_.expired()) {
    dead_ = true;
    return;
  }
  if (!started_) {
    begin();
    if (dead_ || life_.expired()) return;
  }
  if (loops_ < 0) {
    dead_ = true;  // an endless loop has no end state
    return;
  }
  // The end state is where the last play finishes: for an even number of yoyo plays, the start.
  played_ = loops_ - 1;
  // For two yoyo plays played_ is 1 here, so the full duration maps to progress 0.
  applyAt(duration_);
  played_ = loops_;
  dead_ = true;
  if (onComplete_) onComplete_();
}

Tweens& Tweens::instance() {
  static Tweens tweens;
  return tweens;
}

// The tween sits behind a unique_ptr, so the returned reference survives growth of the list and
// the setters can be chained on it. It must not be kept past the tween's end, when the object is
// reused for another.
Tween& Tweens::run(const void* target, std::weak_ptr<void> life, double duration, Tween::Capture capture,
                   Tween::Apply apply) {
  std::unique_ptr<Tween> t;
  if (spare_.empty()) {
    t.reset(new Tween());
  } else {
    t = std::move(spare_.back());
    spare_.pop_back();
  }
  t->target_ = target;
  t->life_ = std::move(life);
  t->duration_ = std::max(0.0, duration);
  t->capture_ = std::move(capture);
  t->apply_ = std::move(apply);
  tweens_.push_back(std::move(t));
  return *tweens_.back();
}

Tween& Tweens::value(const void* target, std::weak_ptr<void> life, float from, float to, double duration,
                     std::function<void(float)> setter) {
  // Unlike node tweens, `from` is fixed at the call, not read after the delay.
  return run(target, std::move(life), duration, nullptr,
             [from, to, setter = std::move(setter)](float e) { setter(from + (to - from) * e); });
}

Tween& Tweens::node(Node* n, int prop, Vec3 to, double duration) {
  Tween& t = run(n, n->lifeToken(), duration, nullptr, nullptr);
  t.prop_ = static_cast<Tween::Prop>(prop);
  t.node_ = n;
  t.to_[0] = to.x, t.to_[1] = to.y, t.to_[2] = to.z;
  return t;
}

Tween& Tweens::moveLocal(Node* n, Vec3 to, double duration) {
  return node(n, static_cast<int>(Tween::Prop::LocalPos), to, duration);
}
Tween& Tweens::moveWorld(Node* n, Vec2 to, double duration) {
  return node(n, static_cast<int>(Tween::Prop::WorldPos), Vec3(to), duration);
}
Tween& Tweens::anchoredMove(Node* n, Vec2 to, double duration) {
  return node(n, static_cast<int>(Tween::Prop::Anchored), Vec3(to), duration);
}
Tween& Tweens::rotateLocal(Node* n, float degrees, double duration) {
  return node(n, static_cast<int>(Tween::Prop::Rotation), {degrees, 0, 0}, duration);
}
Tween& Tweens::scaleTo(Node* n, Vec2 to, double duration) {
  return node(n, static_cast<int>(Tween::Prop::Scale), Vec3(to), duration);
}

void Tweens::update(float dt, float unscaledDt) {
  ++depth_;
  // Tweens started by callbacks during this pass begin next frame.
  const size_t n = tweens_.size();
  // Indexed, because a callback that starts a tween may reallocate the vector.
  for (size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();
    t->step(t->realTime_ ? unscaledDt : dt);
  }
  if (--depth_ == 0) sweep();
}

void Tweens::completeAll() {
  ++depth_;
  for (int round = 0; round < 64; ++round) {
    bool any = false;
    // The size is read anew each time, so tweens added by callbacks are finished in the same walk.
    // Another round follows until one finds nothing left to do.
    for (size_t i = 0; i < tweens_.size(); ++i) {
      Tween* t = tweens_[i].get();
      if (t->dead_) continue;
      any = true;
      t->complete();
    }
    if (!any) break;
  }
  if (--depth_ == 0) sweep();
}

template <class Which>
void Tweens::kill(const Which& which, bool complete) {
  bool any = false;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t->dead_ || !which(*t)) continue;
    any = true;
    if (complete)
      t->complete();
    else
      t->dead_ = true;
  }
  // Within an update the dead are only marked; the outer pass sweeps them.
  if (any && depth_ == 0) sweep();
}

void Tweens::killTarget(const void* target, bool complete) {
  kill([target](const Tween& t) { return t.target_ == target; }, complete);
}

void Tweens::killId(const std::string& id, bool complete) {
  kill([&id](const Tween& t) { return t.id_ == id; }, complete);
}

// A tween still in its delay counts; one that is dead but not yet swept does not.
bool Tweens::isTweening(const void* target) const {
  return std::any_of(tweens_.begin(), tweens_.end(),
                     [target](const auto& t) { return t->target_ == target && t->isAlive(); });
}

size_t Tweens::count() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->isAlive(); }));
}

void Tweens::sweep() {
  // The living keep their order; the finished gather at the back.
  size_t kept = 0;
  for (size_t i = 0; i < tweens_.size(); ++i)
    if (tweens_[i]->isAlive()) {
      // With A and B alive, [A, x, B, y] becomes [A, B, x, y] and kept ends at 2.
      if (i != kept) std::swap(tweens_[kept], tweens_[i]);
      ++kept;
    }
  while (tweens_.size() > kept) {
    // Off the list first: recycle() destroys the callbacks, and with them whatever they held.
    std::unique_ptr<Tween> t = std::move(tweens_.back());
    tweens_.pop_back();
    // Back to a fresh tween now, so that what its callbacks hold goes when it ends, as before.
    t->recycle();
    spare_.push_back(std::move(t));
  }
}

// Drops everything without end values or completion callbacks.
void Tweens::reset() {
  tweens_.clear();
  spare_.clear();
}

}  // namespace engine
