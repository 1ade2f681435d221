#pragma once
// A node of the scene tree: name, parent, ordered children (sibling order is draw order), an active
// flag, a local transform and its components. Interface nodes also carry a RectTransform.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/Recycler.h"

namespace engine {

class Component;

class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  static void* operator new(std::size_t size) { return Recycler::take(size); }
  static void operator delete(void* p, std::size_t size) noexcept { Recycler::give(p, size); }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // --- tree
  Node* parent() const { return parent_; }
  Node* createChild(std::string name);
  Node* addChild(std::unique_ptr<Node> child);
  // Moves this node under another parent (nullptr: detached and owned by the caller via the result).
  // With keepWorld the node stays where it is on screen.
  std::unique_ptr<Node> setParent(Node* newParent, bool keepWorld = true);
  using Children = std::vector<std::unique_ptr<Node>, RecyclingAllocator<std::unique_ptr<Node>>>;
  using Components = std::vector<std::unique_ptr<Component>, RecyclingAllocator<std::unique_ptr<Component>>>;
  const Children& children() const { return children_; }
  // Room for n children, for a builder that knows how many it is about to add.
  void reserveChildren(size_t n) { children_.reserve(n); }
  size_t childCount() const { return children_.size(); }
  Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  Node* find(const std::string& name) const;      // direct child by name
  Node* findDeep(const std::string& path) const;  // "a/b/c" below this node
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling() { setSiblingIndex(1 << 30); }
  void setAsFirstSibling() { setSiblingIndex(0); }
  bool isAncestorOf(const Node* other) const;

  // --- activity
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // --- transform
  Vec3 localPosition() const;
  void setLocalPosition(Vec3 p);
  float localRotation() const { return rotation_; }
  void setLocalRotation(float degrees) { rotation_ = degrees; }
  Vec2 localScale() const { return scale_; }
  void setLocalScale(Vec2 s) { scale_ = s; }
  void setLocalScale(float s) { scale_ = {s, s}; }
  Affine localMatrix() const;
  Affine worldMatrix() const;
  Vec2 worldPosition() const { return worldMatrix().translation(); }
  void setWorldPosition(Vec2 p);
  float worldRotation() const;
  void setWorldRotation(float degrees);
  Vec2 worldScale() const;
  Vec2 worldToLocal(Vec2 world) const { return worldMatrix().inverse().apply(world); }
  Vec2 localToWorld(Vec2 local) const { return worldMatrix().apply(local); }

  // --- interface layout
  bool hasRect() const { return rect_.has_value(); }
  RectTransform& rect();  // makes this an interface node on first use
  const RectTransform* rectOrNull() const { return rect_ ? &*rect_ : nullptr; }
  void setRect(const RectTransform& r) { rect_ = r; }
  // This node's rectangle in its own space; empty at the origin for plain nodes.
  Rect localRect() const;
  // Axis-aligned screen bounds of localRect (for hit tests of unrotated interface nodes).
  Rect worldRect() const;

  // --- components
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  template <class T>
  T* getComponent() const {
    if (lookupType_ == &typeid(T)) return static_cast<T*>(lookupFound_);
    T* found = nullptr;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        break;
      }
    lookupType_ = &typeid(T);
    lookupFound_ = found;
    return found;
  }
  template <class T>
  T* getComponentInChildren() const {
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->getComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->getComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->getComponentsInChildren(out);
  }
  const Components& components() const { return components_; }
  void removeComponent(Component* c);

  // --- life
  // Destroys the node and its subtree at the end of the current frame.
  void destroy();
  bool destroyed() const { return destroyed_; }
  std::weak_ptr<void> lifeToken() const {
    // Made on first use (most nodes are never tweened); none once torn down.
    if (!life_ && !tornDown_) life_ = std::make_shared<char>(0);
    return life_;
  }

 private:
  friend class World;
  friend class Component;
  void attach(std::unique_ptr<Component> c);
  void refreshComponents();
  void teardown();
  Rect parentRect() const;

  std::string name_;
  Node* parent_ = nullptr;
  Children children_;
  Components components_;
  bool active_ = true;
  bool destroyed_ = false;
  bool tornDown_ = false;
  Vec3 position_;
  float rotation_ = 0;
  Vec2 scale_{1, 1};
  std::optional<RectTransform> rect_;
  mutable std::shared_ptr<char> life_;
  // activeInHierarchy is asked for every component of a subtree that moves or shows; the answer is
  // kept until any node anywhere changes its activity, parent or life (which bumps the epoch).
  static std::uint64_t activityEpoch_;
  static void activityChanged() { ++activityEpoch_; }
  mutable std::uint64_t activeEpoch_ = 0;
  mutable bool activeCache_ = false;
  // The last getComponent answer (a card's drag handle is asked for on every move); forgotten
  // whenever a component is added or removed.
  mutable const std::type_info* lookupType_ = nullptr;
  mutable void* lookupFound_ = nullptr;
};

}  // namespace engine
