#pragma once
// A picture on a node: tint and alpha, optional fill (horizontal bars, radial rings). An interface
// node draws it over its rectangle; a plain node over `size` around `pivot`.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Renderer.h"

namespace engine {

enum class FillMode { None, Horizontal, Vertical, Radial };

class Sprite : public Component {
 public:
  Sprite() { skipUpdates(); }
  explicit Sprite(std::string path, Vec2 size = {0, 0}) : path_(std::move(path)), size_(size) { skipUpdates(); }

  void setPicture(const std::string& path);
  void setTexture(std::shared_ptr<Texture> tex) {
    texture_ = std::move(tex);
    loaded_ = true;
  }
  const std::string& picture() const { return path_; }
  std::shared_ptr<Texture> texture();

  Color color{1, 1, 1, 1};
  bool raycastTarget = false;
  FillMode fill = FillMode::None;
  float fillAmount = 1.f;
  Vec2 pivot{0.5f, 0.5f};

  void setSize(Vec2 s) { size_ = s; }
  // The given size, else the picture's own size.
  Vec2 size();
  void setAlpha(float a) { color.a = a; }
  Rect drawRect();

  void draw(Renderer& r, const Affine& world, float alpha) override;
  bool hitTest(Vec2 local) const override;

 private:
  std::string path_;
  std::shared_ptr<Texture> texture_;
  bool loaded_ = false;
  Vec2 size_{0, 0};
};

// A filled rounded rectangle (panels, buttons, badges).
class Panel : public Component {
 public:
  Panel() { skipUpdates(); }
  Panel(Color c, float radius, Vec2 size = {0, 0}) : color(c), radius(radius), size_(size) { skipUpdates(); }
  Color color{1, 1, 1, 1};
  float radius = 12;
  bool raycastTarget = false;
  Vec2 pivot{0.5f, 0.5f};
  void setSize(Vec2 s) { size_ = s; }
  Rect drawRect() const;
  void draw(Renderer& r, const Affine& world, float alpha) override;
  bool hitTest(Vec2 local) const override;

 private:
  Vec2 size_{0, 0};
};

// Fades and blocks a whole subtree: alpha multiplies every drawable below.
class Group : public Component {
 public:
  Group() { skipUpdates(); }
  float alpha = 1.f;
  bool blocksRaycasts = true;
  bool interactable = true;
};

}  // namespace engine
