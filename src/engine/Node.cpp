/*
 * Runs the scene tree: ownership, activity, component hooks and the transforms derived from the
 * parent chain. Each parent owns its children, while parent_ is a plain back pointer that moves
 * must keep in step. Changes to activity or parentage make cached answers stale first, and only
 * then refresh the components, whose hooks may ask for the new state. World positions are computed
 * on demand by walking up the parents, so moving a node needs no update below it. Destruction has
 * two stages: teardown notifies the subtree while it still exists, then the destructor frees it.
 */
#include "Node.h"

#include <algorithm>

#include "engine/App.h"
#include "engine/Component.h"
#include "engine/World.h"

namespace engine {

// Starts at 1 because a node's own epoch starts at 0, so a new node never mistakes its empty cache
// for an answer.
std::uint64_t Node::activityEpoch_ = 1;

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  teardown();
  // World may still list this node for destruction; removing it leaves no pointer to freed memory
  // there.
  std::erase(World::instance().deadNodes_, this);
  // Children first, so that no child outlives the state its parent's components hold.
  children_.clear();
  lookupType_ = nullptr;
  components_.clear();
}

// Runs once per node: the flag set at the start turns the destructor's call into a no-op if the
// subtree was already torn down. Children go before this node's components, and resetting life_
// expires the tokens that were handed out.
void Node::teardown() {
  if (tornDown_) return;
  tornDown_ = true;
  activityChanged();
  destroyed_ = true;
  for (auto& ch : children_) ch->teardown();
  for (auto& c : components_) c->teardown();
  life_.reset();
}

Node* Node::createChild(std::string name) { return addChild(std::make_unique<Node>(std::move(name))); }

Node* Node::addChild(std::unique_ptr<Node> child) {
  Node* raw = child.get();
  raw->parent_ = this;
  // A new parent changes the activity of the child's subtree only: a leaf just forgets its own.
  if (raw->children_.empty())
    raw->activeEpoch_ = 0;
  else
    activityChanged();
  children_.push_back(std::move(child));
  raw->refreshComponents();
  return raw;
}

// Returns ownership only when detaching; the caller must hold that result or the node is deleted.
// A move to the current parent, to itself or into its own subtree changes nothing, since the
// latter two would make a cycle.
std::unique_ptr<Node> Node::setParent(Node* newParent, bool keepWorld) {
  if (newParent == parent_) return nullptr;
  if (newParent && (newParent == this || isAncestorOf(newParent))) return nullptr;
  const Affine world = keepWorld ? worldMatrix() : Affine{};
  const bool wasActive = activeInHierarchy();
  std::unique_ptr<Node> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership moves out before the slot is erased; erasing a filled slot would delete this node
    // in the middle of its own method.
    self = std::move(*it);
    sib.erase(it);
  } else {
    // A detached node is owned by whoever holds it; only a parent can take ownership from here.
    return nullptr;
  }
  parent_ = nullptr;
  activityChanged();
  if (keepWorld) {
    Affine parentWorld = newParent ? newParent->worldMatrix() : Affine{};
    // Solves parentWorld * local = world. A node at world x 140 with scale 1, put under a parent
    // at x 100 with scale 2, gets local x 20 and scale 0.5.
    Affine local = parentWorld.inverse() * world;
    position_ = Vec3(local.translation().x, local.translation().y, position_.z);
    rotation_ = local.rotationDegrees();
    scale_ = local.scale();
    if (rect_) rect_->anchoredPosition = {0, 0};  // re-derived below against the new parent
  }
  if (!newParent) {
    refreshComponents();
    return self;
  }
  parent_ = newParent;
  activityChanged();
  newParent->children_.push_back(std::move(self));
  // Every component already runs as its node's activity says; only a change of that activity
  // (moved under an inactive parent, or out of one) has hooks to call.
  if (activeInHierarchy() != wasActive) refreshComponents();
  // An interface node's position depends on its parent's rectangle, so the offset can be worked
  // out only now that parent_ points to the new one.
  if (keepWorld && rect_) {
    Affine parentWorld = newParent->worldMatrix();
    setLocalPosition(Vec3((parentWorld.inverse() * world).translation()));
  }
  return nullptr;
}

Node* Node::find(const std::string& name) const {
  for (auto& ch : children_)
    if (ch->name_ == name) return ch.get();
  return nullptr;
}

// Takes one path part per step and the first child of that name, without trying later namesakes if
// the rest fails. An empty part is looked up as an empty name, so "a/" asks for a nameless child
// of "a".
Node* Node::findDeep(const std::string& path) const {
  const Node* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    cur = cur->find(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Node*>(cur);
}

int Node::siblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  int cur = siblingIndex();
  // Clamping lets callers pass a huge index to mean last. The index is the final place: moving A
  // to 2 in A, B, C, D gives B, C, A, D.
  index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  if (index == cur) return;
  auto self = std::move(sib[cur]);
  sib.erase(sib.begin() + cur);
  sib.insert(sib.begin() + index, std::move(self));
}

bool Node::isAncestorOf(const Node* other) const {
  for (const Node* n = other ? other->parent_ : nullptr; n; n = n->parent_)
    if (n == this) return true;
  return false;
}

// Asking one node also fills the caches of the ancestors it has to consult, so its siblings then
// stop at the shared parent.
bool Node::activeInHierarchy() const {
  if (activeEpoch_ == activityEpoch_) return activeCache_;
  bool active = active_ && !tornDown_ && (!parent_ || parent_->activeInHierarchy());
  activeEpoch_ = activityEpoch_;
  activeCache_ = active;
  return active;
}

void Node::setActive(bool active) {
  if (active_ == active) return;
  const bool was = activeInHierarchy();
  active_ = active;
  activityChanged();
  // Under an inactive parent (or torn down) the subtree stays off either way: no hooks to call.
  if (activeInHierarchy() != was) refreshComponents();
}

void Node::refreshComponents() {
  // Index loops: hooks may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->refresh();
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshComponents();
}

// The component is linked, listed and registered before awake runs, so its hooks can already reach
// the node and find it there. The lookup cache is cleared because it may hold a "not found" for
// this very type.
void Node::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->node_ = this;
  lookupType_ = nullptr;
  components_.push_back(std::move(c));
  World::instance().registerComponent(raw);
  raw->awake();
  raw->refresh();
}

void Node::removeComponent(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
  if (it == components_.end()) return;
  // Taken out of the list before it dies, so lookups made during its destruction no longer find
  // it.
  auto owned = std::move(*it);
  components_.erase(it);
  lookupType_ = nullptr;
  owned.reset();
}

void Node::destroy() {
  if (destroyed_) return;
  // Set at once, so destroyed() is true while the node still waits in the tree, and a second call
  // does not queue it again.
  destroyed_ = true;
  World::instance().markDestroy(this);
}

Rect Node::parentRect() const {
  if (parent_ && parent_->rect_) return parent_->localRect();
  // An interface node with no interface parent is laid out on the screen, like a canvas.
  Vec2 screen = App::screenSize();
  return {0, 0, screen.x, screen.y};
}

Vec3 Node::localPosition() const {
  if (!rect_) return position_;
  Vec2 p = rect_->pivotInParent(parentRect());
  return {p.x, p.y, position_.z};
}

void Node::setLocalPosition(Vec3 p) {
  if (rect_) {
    // Base is where the pivot would lie with no offset. With the pivot at 150 and an offset of 30
    // it is 120, so a request for 200 stores an offset of 80.
    Vec2 base = rect_->pivotInParent(parentRect()) - rect_->anchoredPosition;
    rect_->anchoredPosition = p.xy() - base;
  }
  position_ = p;
}

Affine Node::localMatrix() const { return Affine::trs(localPosition().xy(), rotation_, scale_); }

Affine Node::worldMatrix() const {
  Affine m = localMatrix();
  for (const Node* n = parent_; n; n = n->parent_) m = n->localMatrix() * m;
  return m;
}

void Node::setWorldPosition(Vec2 p) {
  Vec2 local = parent_ ? parent_->worldMatrix().inverse().apply(p) : p;
  setLocalPosition(Vec3(local.x, local.y, position_.z));
}

float Node::worldRotation() const {
  float r = rotation_;
  for (const Node* n = parent_; n; n = n->parent_) r += n->rotation_;
  return r;
}

void Node::setWorldRotation(float degrees) { rotation_ = degrees - (parent_ ? parent_->worldRotation() : 0.f); }

Vec2 Node::worldScale() const {
  Vec2 s = scale_;
  for (const Node* n = parent_; n; n = n->parent_) s = s * n->scale_;
  return s;
}

RectTransform& Node::rect() {
  if (!rect_) {
    // The plain position carries over as the anchored offset; from here on x and y come from the
    // rectangle, and position_ still supplies z.
    rect_ = RectTransform{};
    rect_->anchoredPosition = position_.xy();
  }
  return *rect_;
}

Rect Node::localRect() const {
  if (!rect_) return {};
  Rect pr = parentRect();
  return rect_->localRect(pr.size());
}

Rect Node::worldRect() const {
  Rect r = localRect();
  Affine m = worldMatrix();
  // All four corners are needed, since a turn or mirror can make any of them the extreme one; a 10
  // by 10 square turned 45 degrees gives bounds about 14.1 wide.
  Vec2 corners[4] = {m.apply({r.x, r.y}), m.apply({r.x + r.w, r.y}), m.apply({r.x, r.y + r.h}),
                     m.apply({r.x + r.w, r.y + r.h})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (auto& c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
