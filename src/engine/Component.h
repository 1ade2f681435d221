#pragma once
// Behaviour attached to a node. Hooks, in order: awake (when added), onEnable (when it becomes
// active and enabled), start (before its first update), update (each frame while active),
// onDisable, onDestroy. What a component schedules dies with it.
#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Recycler.h"
#include "engine/Routine.h"

namespace engine {

class Node;
class Renderer;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  // The size given back is the whole object's: the destructor is virtual.
  static void* operator new(std::size_t size) { return Recycler::take(size); }
  static void operator delete(void* p, std::size_t size) noexcept { Recycler::give(p, size); }

  Node* node() const { return node_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const { return running_; }
  // Removes this component at the end of the frame.
  void destroy();
  std::weak_ptr<void> lifeToken() const { return life(); }

  // --- scheduling, owned by this component
  void invoke(const std::string& name, double seconds, std::function<void()> fn);
  void invokeRealtime(const std::string& name, double seconds, std::function<void()> fn);
  void invokeRepeating(const std::string& name, double delay, double interval, std::function<void()> fn);
  void cancelInvoke(const std::string& name);
  void cancelAllInvokes();
  bool isInvoking(const std::string& name) const;
  int startRoutine(Routine routine);
  void stopRoutine(int id);
  void stopAllRoutines();

  // --- drawing and hit testing (drawable components override)
  virtual void draw(Renderer&, const Affine& /*world*/, float /*alpha*/) {}
  // Whether a pointer at this local point lands on the component (and is stopped by it).
  virtual bool hitTest(Vec2 /*localPoint*/) const { return false; }

 protected:
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update(float /*dt*/) {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // For components that neither start nor update (pictures, texts): the frame loop passes them by.
  // Call it in the constructor.
  void skipUpdates() { updates_ = false; }

 private:
  friend class Node;
  friend class World;
  void refresh();  // calls onEnable/onDisable to match the node's activity
  void teardown();

  Node* node_ = nullptr;
  bool enabled_ = true;
  bool running_ = false;
  bool started_ = false;
  bool tornDown_ = false;
  bool pendingDestroy_ = false;
  bool updates_ = true;
  size_t registryIndex_ = static_cast<size_t>(-1);
  // Made on first use: most components (pictures, texts) never schedule anything. None once torn
  // down, so what is scheduled after that is dead from the start.
  const std::shared_ptr<char>& life() const {
    if (!life_ && !tornDown_) life_ = std::make_shared<char>(0);
    return life_;
  }
  mutable std::shared_ptr<char> life_;
};

}  // namespace engine
