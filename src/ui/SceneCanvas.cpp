/*
 * Builds the canvas node of a scene, with its scaler, camera and root scaler wired together, and
 * the full-size layer that carries the message dialog.
 */
#include "ui/SceneCanvas.h"

#include "engine/Node.h"
#include "ui/CanvasScaler.h"
#include "ui/DialogBox.h"
#include "ui/UIBuild.h"
#include "ui/UIRootScaler.h"

namespace hearts {

engine::Node* SceneCanvas::create(engine::Node& sceneRoot, const std::string& name) {
  engine::Node* canvas = sceneRoot.createChild(name);
  auto* scaler = canvas->addComponent<CanvasScaler>();
  auto* cam = canvas->addComponent<UICamera>();
  auto* root = canvas->addComponent<UIRootScaler>();
  // The root scaler gets its two siblings by pointer, so both are created first.
  root->uiCam = cam;
  root->canvasScaler = scaler;
  return canvas;
}

engine::Node* SceneCanvas::addMessageLayer(engine::Node& canvas) {
  engine::Node* layer = UIBuild::node(&canvas, "DialogBox", engine::RectTransform::stretch());
  layer->addComponent<DialogBox>();
  return layer;
}

}  // namespace hearts
