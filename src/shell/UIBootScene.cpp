/*
 * Registers a builder for the boot scene that lays a stretched node with the background sprite and
 * this component under the scene root; once started, the component schedules the single change to
 * IntroScene.
 */
#include "shell/UIBootScene.h"

#include "engine/Node.h"
#include "engine/Scenes.h"
#include "engine/Sprite.h"
#include "ui/SceneCanvas.h"
#include "ui/UIBuild.h"

namespace hearts {

void UIBootScene::start() {
  invoke("LoadLevel", loadDelay, [this] { LoadLevel(); });
}

void UIBootScene::LoadLevel() { engine::Scenes::load("IntroScene"); }

void UIBootScene::Register() {
  engine::Scenes::registerScene(kSceneName, [](engine::Node& root) {
    engine::Node* n = UIBuild::node(SceneCanvas::create(root), "Boot", engine::RectTransform::stretch());
    n->addComponent<engine::Sprite>("table/felt.png");
    n->addComponent<UIBootScene>();
  });
}

}  // namespace hearts
