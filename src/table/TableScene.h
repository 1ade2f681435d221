#pragma once
// The table scene "GameScene": felt, anchor rows, targets, seat widgets, panels, and the
// controllers on the table object.
namespace engine {
class Node;
}

namespace hearts {

class GameScene;

void registerTableScene();
// Builds the table under a scene root; returns its controller.
GameScene* buildTable(engine::Node& sceneRoot);

}  // namespace hearts
