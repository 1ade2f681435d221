#pragma once
// The table's HUD scene ("GameSceneHUD"), loaded beside "GameScene": the gameplay, pause and
// game-over screens and the rules, how-to-play and chat windows, run by GameSceneUIController.
namespace engine {
class Node;
}

namespace hearts {

void registerHudScene();
void buildHudScene(engine::Node& root);

}  // namespace hearts
