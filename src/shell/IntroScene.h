#pragma once
// The intro scene ("IntroScene"): splash, login, main menu and settings, with the windows the
// menu opens, run by IntroScreenUIController.
namespace engine {
class Node;
}

namespace hearts {

void registerIntroScene();
// Builds the scene under `root`; what the registered factory does.
void buildIntroScene(engine::Node& root);

}  // namespace hearts
