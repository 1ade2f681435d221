#pragma once
// Scenes by name. A scene is a node under the world root built by its registered factory. Loading
// a scene alone replaces every loaded scene at the end of the frame; loading it additively adds it
// beside them. Nodes kept across loads live under the persistent node and survive every load.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace engine {

class Node;

class Scenes {
 public:
  using Factory = std::function<void(Node& sceneRoot)>;

  static void registerScene(const std::string& name, Factory factory);
  // Takes effect at the end of the current frame (or at once with `now`, for start-up and tests).
  static bool load(const std::string& name, bool now = false);
  static bool loadAdditive(const std::string& name, bool now = false);
  static void unload(const std::string& name);
  static bool isLoaded(const std::string& name);
  static Node* root(const std::string& name);
  // The scene loaded alone last.
  static const std::string& active();
  // The node that survives every load; process-wide objects hang here.
  static Node& persistent();
  // Runs pending loads; the frame loop calls it after destroying what the frame marked.
  static void applyPending();
  static Event<const std::string&>& onSceneLoaded();
  static void reset();

 private:
  static bool request(const std::string& name, bool additive, bool now);
  static void build(const std::string& name, bool additive);
};

}  // namespace engine
