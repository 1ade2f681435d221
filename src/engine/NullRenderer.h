#pragma once
// Draws nothing. Pictures still report their true sizes (read from the PNG header) and text its
// true extent, so that layout in a headless run is what a window would show.
#include <map>
#include <memory>
#include <string>

#include "engine/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
 public:
  explicit NullRenderer(Vec2 size = {1280, 720}) : size_(size) {}
  std::shared_ptr<Texture> loadTexture(const std::string& path) override;
  std::shared_ptr<Texture> textureFromMemory(const std::string& bytes) override;
  std::shared_ptr<Texture> textTexture(const std::string& utf8, TextStyle style) override;
  void beginFrame(Color) override { drawCalls_ = 0; }
  void drawTexture(const Texture&, const Affine&, const Rect&, Color, const Rect&) override { ++drawCalls_; }
  void drawRoundedRect(const Affine&, const Rect&, float, Color) override { ++drawCalls_; }
  void drawRadial(const Texture&, const Affine&, const Rect&, float, Color) override { ++drawCalls_; }
  void endFrame() override {}
  bool saveScreenshot(const std::string&) override { return false; }
  Vec2 outputSize() const override { return size_; }
  // A window resized under a headless run.
  void setOutputSize(Vec2 size) { size_ = size; }
  int drawCalls() const override { return drawCalls_; }

 private:
  Vec2 size_;
  int drawCalls_ = 0;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
