#include "World.h"

#include <algorithm>

#include "engine/Component.h"

namespace engine {

World& World::instance() {
  static World world;
  return world;
}

World::World() : root_(std::make_unique<Node>("Root")) {}

// A scene still alive at exit is torn down while the registry its components leave is still
// there; member order alone would free the registry first.
World::~World() { root_.reset(); }

void World::registerComponent(Component* c) {
  if (!c->updates_) return;
  c->registryIndex_ = registry_.size();
  registry_.push_back(c);
  ++liveCount_;
}

void World::unregisterComponent(Component* c) {
  if (c->registryIndex_ < registry_.size() && registry_[c->registryIndex_] == c) {
    registry_[c->registryIndex_] = nullptr;
    --liveCount_;
  }
  c->registryIndex_ = static_cast<size_t>(-1);
  std::erase(deadComponents_, c);
}

size_t World::componentCount() const { return liveCount_; }

void World::update(float dt) {
  ++updateDepth_;
  // Components added during the loop are appended and updated this frame too.
  for (size_t i = 0; i < registry_.size(); ++i) {
    Component* c = registry_[i];
    if (!c || !c->running_) continue;
    if (!c->started_) {
      c->started_ = true;
      c->start();
      if (registry_[i] != c || !c->running_) continue;
    }
    c->update(dt);
  }
  if (--updateDepth_ == 0 && liveCount_ < registry_.size() / 2) {
    std::erase(registry_, nullptr);
    for (size_t i = 0; i < registry_.size(); ++i) registry_[i]->registryIndex_ = i;
  }
}

void World::flushDestroyed() {
  // Destroying may mark more (onDestroy hooks); loop until quiet.
  while (!deadNodes_.empty() || !deadComponents_.empty()) {
    auto comps = std::move(deadComponents_);
    deadComponents_.clear();
    for (Component* c : comps)
      if (c->node_) c->node_->removeComponent(c);
    auto nodes = std::move(deadNodes_);
    deadNodes_.clear();
    // A node may be marked along with an ancestor; drop the ones whose ancestor goes too. A round's
    // end marks every card at once: look each ancestor up rather than test every pair.
    std::vector<Node*> marked(nodes);
    std::sort(marked.begin(), marked.end());
    for (Node* n : nodes) {
      bool covered = false;
      for (const Node* up = n->parent_; up && !covered; up = up->parent_)
        covered = std::binary_search(marked.begin(), marked.end(), up);
      if (covered) continue;
      if (n->parent_)
        n->setParent(nullptr, false).reset();
      else if (n == root_.get())
        continue;
    }
  }
}

void World::reset() {
  deadNodes_.clear();
  deadComponents_.clear();
  root_ = std::make_unique<Node>("Root");
  std::erase(registry_, nullptr);
  for (size_t i = 0; i < registry_.size(); ++i) registry_[i]->registryIndex_ = i;
}

}  // namespace engine
