#pragma once
// The process-wide scene: the root node, the registry that drives component updates in creation
// order, and the end-of-frame destruction of nodes and components.
#include <memory>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Component;

class World {
 public:
  static World& instance();
  Node& root() { return *root_; }

  // One frame of component updates (start before the first update).
  void update(float dt);
  // Destroys what was marked during the frame.
  void flushDestroyed();
  // Destroys every node and forgets every component; for tests and shutdown.
  void reset();
  size_t componentCount() const;

 private:
  friend class Component;
  friend class Node;
  World();
  ~World();
  void registerComponent(Component* c);
  void unregisterComponent(Component* c);
  void markDestroy(Node* n) { deadNodes_.push_back(n); }
  void markDestroy(Component* c) { deadComponents_.push_back(c); }

  std::unique_ptr<Node> root_;
  std::vector<Component*> registry_;
  size_t liveCount_ = 0;
  int updateDepth_ = 0;
  std::vector<Node*> deadNodes_;
  std::vector<Component*> deadComponents_;
};

}  // namespace engine
