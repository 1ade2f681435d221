#pragma once
// The interface root every scene of the app builds on: a canvas scaled to its reference height
// by the aspect table, and the message layer (DialogBox) above everything in it.
#include <string>

namespace engine {
class Node;
}

namespace hearts {

struct SceneCanvas {
  // The canvas under the scene root; panels go below it, before the message layer.
  static engine::Node* create(engine::Node& sceneRoot, const std::string& name = "Canvas");
  // The scene's message layer; call last, so that it draws above every panel.
  static engine::Node* addMessageLayer(engine::Node& canvas);
};

}  // namespace hearts
