#pragma once
// Tweens of positions, rotations, scales, colours, opacity and plain values. A tween belongs to a
// target's life token and dies silently with it. Durations are in game seconds unless realTime.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Easing.h"
#include "engine/Math.h"

namespace engine {

class Node;

enum class LoopType { Restart, Yoyo };

class Tween {
 public:
  using Apply = std::function<void(float eased)>;  // eased progress, 0..1 (may overshoot for Back)
  using Capture = std::function<void()>;           // reads start values when the tween starts

  Tween& setEase(Ease e) {
    ease_ = e;
    return *this;
  }
  Tween& setDelay(double seconds) {
    delay_ = seconds;
    return *this;
  }
  // loops: total number of plays; -1 forever.
  Tween& setLoops(int loops, LoopType type = LoopType::Restart) {
    loops_ = loops;
    loopType_ = type;
    return *this;
  }
  Tween& setRealTime(bool real = true) {
    realTime_ = real;
    return *this;
  }
  Tween& setId(std::string id) {
    id_ = std::move(id);
    return *this;
  }
  Tween& onStart(std::function<void()> fn) {
    onStart_ = std::move(fn);
    return *this;
  }
  Tween& onUpdate(std::function<void(float)> fn) {
    onUpdate_ = std::move(fn);
    return *this;
  }
  Tween& onComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }

  const std::string& id() const { return id_; }
  bool isAlive() const { return !dead_ && !life_.expired(); }
  double duration() const { return duration_; }
  // Jumps to the end state and fires the completion callback.
  void complete();
  // Stops where it is, without the completion callback.
  void kill() { dead_ = true; }

 private:
  friend class Tweens;
  // Node properties are tweened without callbacks of their own: no allocation per tween.
  enum class Prop { None, LocalPos, WorldPos, Anchored, Rotation, Scale };
  Tween() = default;
  void step(float dt);
  void applyAt(double elapsed);
  void captureProp();
  void applyProp(float eased);
  void begin();
  // Back to the state of a new tween, for reuse.
  void recycle();

  // recycle() sets every field below back to these values: keep the two in step.
  Prop prop_ = Prop::None;
  Node* node_ = nullptr;
  float from_[3] = {0, 0, 0}, to_[3] = {0, 0, 0};

  std::weak_ptr<void> life_;
  const void* target_ = nullptr;
  std::string id_;
  double duration_ = 0, delay_ = 0, elapsed_ = -1;
  int loops_ = 1, played_ = 0;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  bool realTime_ = false, started_ = false, dead_ = false;
  Capture capture_;
  Apply apply_;
  std::function<void()> onStart_;
  std::function<void(float)> onUpdate_;
  std::function<void()> onComplete_;
};

class Tweens {
 public:
  static Tweens& instance();

  // A generic tween over [0,1]; apply receives the eased progress.
  Tween& run(const void* target, std::weak_ptr<void> life, double duration, Tween::Capture capture, Tween::Apply apply);
  Tween& value(const void* target, std::weak_ptr<void> life, float from, float to, double duration,
               std::function<void(float)> setter);

  // Node shortcuts; start values are read when the tween starts (after its delay).
  Tween& moveLocal(Node* n, Vec3 to, double duration);
  Tween& moveWorld(Node* n, Vec2 to, double duration);
  Tween& anchoredMove(Node* n, Vec2 to, double duration);
  Tween& rotateLocal(Node* n, float degrees, double duration);
  Tween& scaleTo(Node* n, Vec2 to, double duration);

  void update(float dt, float unscaledDt);
  // Finishes every running tween now (end values, completion callbacks), including tweens that
  // those callbacks start; endless loops are stopped instead.
  void completeAll();
  void killTarget(const void* target, bool complete = false);
  void killId(const std::string& id, bool complete = false);
  bool isTweening(const void* target) const;
  size_t count() const;
  void reset();

 private:
  Tween& node(Node* n, int prop, Vec3 to, double duration);
  template <class Which>
  void kill(const Which& which, bool complete);
  void sweep();
  std::vector<std::unique_ptr<Tween>> tweens_;
  // Finished tweens kept for reuse: a busy table starts thousands a minute.
  std::vector<std::unique_ptr<Tween>> spare_;
  int depth_ = 0;
};

}  // namespace engine
