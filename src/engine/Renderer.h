#pragma once
// Drawing back end. The SDL back end draws through SDL_Renderer (a window, or an offscreen surface
// with the software renderer for screenshots); the null back end draws nothing, for headless runs.
// Coordinates handed in are a node's local space plus its world matrix.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Texture {
 public:
  virtual ~Texture() = default;
  int width() const { return width_; }
  int height() const { return height_; }

 protected:
  Texture(int w, int h) : width_(w), height_(h) {}
  int width_, height_;
};

struct TextStyle {
  int size = 24;
  bool bold = false;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Loaded once per path; a missing or broken file gives nullptr and one message on stderr.
  virtual std::shared_ptr<Texture> loadTexture(const std::string& path) = 0;
  // A picture from encoded bytes (PNG, JPEG) fetched at run time; nullptr when they are no picture.
  virtual std::shared_ptr<Texture> textureFromMemory(const std::string& bytes) = 0;
  // One line of text in white (tinted when drawn); cached.
  virtual std::shared_ptr<Texture> textTexture(const std::string& utf8, TextStyle style) = 0;

  virtual void beginFrame(Color clear) = 0;
  // Draws `tex` stretched over `dst` (node-local), under `world`, multiplied by `tint`.
  // `src` selects a part of the texture in fractions (0..1); default the whole.
  virtual void drawTexture(const Texture& tex, const Affine& world, const Rect& dst, Color tint,
                           const Rect& src = {0, 0, 1, 1}) = 0;
  // A filled rounded rectangle whose edges and radius land on whole output pixels, so that panels
  // side by side meet exactly and a panel's own pieces never leave a seam.
  virtual void drawRoundedRect(const Affine& world, const Rect& dst, float radius, Color color) = 0;
  // A pie of a texture from 12 o'clock clockwise over `fraction` of the full turn (ring timers).
  virtual void drawRadial(const Texture& tex, const Affine& world, const Rect& dst, float fraction, Color tint) = 0;
  virtual void endFrame() = 0;

  virtual bool saveScreenshot(const std::string& path) = 0;
  virtual Vec2 outputSize() const = 0;
  virtual int drawCalls() const = 0;

  // Until the matching popClip(), draws show only inside `screen` (output coordinates) and inside
  // any clip already set. A renderer that draws nothing may ignore it.
  void pushClip(const Rect& screen);
  void popClip();

  // The asset folder textures are loaded from (relative paths resolve here).
  static std::string assetPath(const std::string& relative);
  static void setAssetDir(std::string dir);

 protected:
  // The clip in force, or nullptr when draws may land anywhere.
  const Rect* clip() const { return clips_.empty() ? nullptr : &clips_.back(); }

 private:
  std::vector<Rect> clips_;
};

}  // namespace engine
