#include "Tween.h"

#include <algorithm>

#include "engine/Node.h"

namespace engine {

void Tween::applyAt(double elapsed) {
  double local = std::max(0.0, elapsed);
  float t = duration_ <= 0 ? 1.f : static_cast<float>(std::min(1.0, local / duration_));
  bool backwards = loopType_ == LoopType::Yoyo && (played_ % 2 == 1);
  float progress = backwards ? 1 - t : t;
  float eased = evaluate(ease_, progress);
  if (apply_) apply_(eased);
  if (onUpdate_) onUpdate_(eased);
}

void Tween::step(float dt) {
  if (dead_) return;
  if (life_.expired()) {
    dead_ = true;
    return;
  }
  if (elapsed_ < 0) elapsed_ = 0;
  elapsed_ += dt;
  if (elapsed_ < delay_) return;
  if (!started_) {
    started_ = true;
    if (capture_) capture_();
    if (onStart_) onStart_();
    if (dead_ || life_.expired()) return;
  }
  double inLoop = elapsed_ - delay_;
  // A long frame may cross several loop ends; each one applies its end state.
  while (!dead_ && inLoop >= duration_) {
    applyAt(duration_);
    ++played_;
    if (loops_ >= 0 && played_ >= loops_) {
      dead_ = true;
      if (onComplete_) onComplete_();
      return;
    }
    inLoop -= duration_;
    elapsed_ = delay_ + inLoop;
    if (duration_ <= 0) break;
  }
  if (!dead_) applyAt(inLoop);
}

void Tween::complete() {
  if (dead_) return;
  if (life_.expired()) {
    dead_ = true;
    return;
  }
  if (!started_) {
    started_ = true;
    if (capture_) capture_();
    if (onStart_) onStart_();
    if (dead_ || life_.expired()) return;
  }
  if (loops_ < 0) {
    dead_ = true;  // an endless loop has no end state
    return;
  }
  // The end state is where the last play finishes: for an even number of yoyo plays, the start.
  played_ = loops_ - 1;
  applyAt(duration_);
  played_ = loops_;
  dead_ = true;
  if (onComplete_) onComplete_();
}

Tweens& Tweens::instance() {
  static Tweens tweens;
  return tweens;
}

Tween& Tweens::run(const void* target, std::weak_ptr<void> life, double duration, Tween::Capture capture,
                   Tween::Apply apply) {
  auto t = std::unique_ptr<Tween>(new Tween());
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
  return run(target, std::move(life), duration, nullptr,
             [from, to, setter = std::move(setter)](float e) { setter(from + (to - from) * e); });
}

Tween& Tweens::moveLocal(Node* n, Vec3 to, double duration) {
  auto from = std::make_shared<Vec3>();
  return run(n, n->lifeToken(), duration, [n, from] { *from = n->localPosition(); },
             [n, from, to](float e) { n->setLocalPosition(lerp(*from, to, e)); });
}

Tween& Tweens::moveWorld(Node* n, Vec2 to, double duration) {
  auto from = std::make_shared<Vec2>();
  return run(n, n->lifeToken(), duration, [n, from] { *from = n->worldPosition(); },
             [n, from, to](float e) { n->setWorldPosition(lerp(*from, to, e)); });
}

Tween& Tweens::anchoredMove(Node* n, Vec2 to, double duration) {
  auto from = std::make_shared<Vec2>();
  return run(n, n->lifeToken(), duration, [n, from] { *from = n->rect().anchoredPosition; },
             [n, from, to](float e) { n->rect().anchoredPosition = lerp(*from, to, e); });
}

Tween& Tweens::rotateLocal(Node* n, float degrees, double duration) {
  auto from = std::make_shared<float>();
  return run(n, n->lifeToken(), duration, [n, from] { *from = n->localRotation(); },
             [n, from, degrees](float e) { n->setLocalRotation(lerp(*from, degrees, e)); });
}

Tween& Tweens::scaleTo(Node* n, Vec2 to, double duration) {
  auto from = std::make_shared<Vec2>();
  return run(n, n->lifeToken(), duration, [n, from] { *from = n->localScale(); },
             [n, from, to](float e) { n->setLocalScale(lerp(*from, to, e)); });
}

void Tweens::update(float dt, float unscaledDt) {
  ++depth_;
  // Tweens started by callbacks during this pass begin next frame.
  const size_t n = tweens_.size();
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

void Tweens::killTarget(const void* target, bool complete) {
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t->target_ != target || t->dead_) continue;
    if (complete)
      t->complete();
    else
      t->dead_ = true;
  }
  if (depth_ == 0) sweep();
}

void Tweens::killId(const std::string& id, bool complete) {
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Tween* t = tweens_[i].get();
    if (t->id_ != id || t->dead_) continue;
    if (complete)
      t->complete();
    else
      t->dead_ = true;
  }
  if (depth_ == 0) sweep();
}

bool Tweens::isTweening(const void* target) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [target](const auto& t) { return t->target_ == target && t->isAlive(); });
}

size_t Tweens::count() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->isAlive(); }));
}

void Tweens::sweep() {
  std::erase_if(tweens_, [](const auto& t) { return !t->isAlive(); });
}

void Tweens::reset() { tweens_.clear(); }

}  // namespace engine
