#pragma once
// Drawing through SDL_Renderer: into a window, or into an offscreen surface through the software
// renderer (screenshots with no display at all).
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Renderer.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
 public:
  // A window renderer (accelerated when possible, software otherwise); nullptr when no window opens.
  static std::unique_ptr<SdlRenderer> createWindowed(SDL_Window* window);
  // An offscreen software renderer of the given size.
  static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
  ~SdlRenderer() override;

  std::shared_ptr<Texture> loadTexture(const std::string& path) override;
  std::shared_ptr<Texture> textureFromMemory(const std::string& bytes) override;
  std::shared_ptr<Texture> textTexture(const std::string& utf8, TextStyle style) override;
  void beginFrame(Color clear) override;
  void drawTexture(const Texture& tex, const Affine& world, const Rect& dst, Color tint, const Rect& src) override;
  void drawRoundedRect(const Affine& world, const Rect& dst, float radius, Color color) override;
  void drawRadial(const Texture& tex, const Affine& world, const Rect& dst, float fraction, Color tint) override;
  void endFrame() override;
  bool saveScreenshot(const std::string& path) override;
  Vec2 outputSize() const override;
  int drawCalls() const override { return drawCalls_; }
  SDL_Renderer* sdl() const { return renderer_; }

 private:
  SdlRenderer() = default;
  std::shared_ptr<Texture> fromSurface(SDL_Surface* surface, bool mipmaps);
  void makeCorner();

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* target_ = nullptr;  // offscreen only
  bool software_ = false;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  struct TextEntry {
    std::shared_ptr<Texture> tex;
    std::list<std::string>::iterator age;
  };
  std::map<std::string, TextEntry> text_;
  std::list<std::string> textAge_;
  std::shared_ptr<Texture> corner_;
  int drawCalls_ = 0;
};

}  // namespace engine
