/*
 * Draws pictures and rounded panels in their node's local space. draw() and hitTest() share
 * drawRect(), so the clickable area follows the full rectangle, even when a fill shows less. A
 * sprite's picture is loaded on first need.
 */
#include "Sprite.h"

#include "engine/App.h"
#include "engine/Node.h"

namespace engine {

namespace {
// Without a node rectangle, the pivot lands on the origin: size 100x40 with pivot 0.5, 0.5 gives
// {-50, -20, 100, 40}.
Rect rectFor(const Node* n, Vec2 size, Vec2 pivot) {
  if (n && n->hasRect()) return n->localRect();
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}
}  // namespace

void Sprite::setPicture(const std::string& path) {
  if (path == path_ && loaded_) return;
  path_ = path;
  texture_.reset();
  loaded_ = false;
}

std::shared_ptr<Texture> Sprite::texture() {
  if (!loaded_ && !path_.empty()) {
    // Set before loading, so a failed load is not repeated every frame.
    loaded_ = true;
    if (Renderer* r = App::renderer()) texture_ = r->loadTexture(path_);
  }
  return texture_;
}

Vec2 Sprite::size() {
  if (size_.x > 0 || size_.y > 0) return size_;
  auto t = texture();
  return t ? Vec2{static_cast<float>(t->width()), static_cast<float>(t->height())} : Vec2{0, 0};
}

// With a node rectangle the size is not used, and skipping size() avoids loading the picture for
// it.
Rect Sprite::drawRect() { return rectFor(node(), node() && node()->hasRect() ? Vec2{} : size(), pivot); }

void Sprite::draw(Renderer& r, const Affine& world, float alpha) {
  auto tex = texture();
  if (!tex) return;
  Rect d = drawRect();
  Color c = color.withAlpha(color.a * alpha);
  switch (fill) {
    case FillMode::None: r.drawTexture(*tex, world, d, c); break;
    case FillMode::Horizontal: {
      float f = fillAmount < 0 ? 0 : fillAmount > 1 ? 1 : fillAmount;
      r.drawTexture(*tex, world, {d.x, d.y, d.w * f, d.h}, c, {0, 0, f, 1});
      break;
    }
    case FillMode::Vertical: {
      float f = fillAmount < 0 ? 0 : fillAmount > 1 ? 1 : fillAmount;
      // Rectangle and texture part shrink together, so nothing is squeezed: at 0.25 the last
      // quarter in y remains, textured from 0.75.
      r.drawTexture(*tex, world, {d.x, d.y + d.h * (1 - f), d.w, d.h * f}, c, {0, 1 - f, 1, f});
      break;
    }
    case FillMode::Radial: r.drawRadial(*tex, world, d, fillAmount, c); break;
  }
}

bool Sprite::hitTest(Vec2 local) const {
  if (!raycastTarget) return false;
  return const_cast<Sprite*>(this)->drawRect().contains(local);
}

Rect Panel::drawRect() const { return rectFor(node(), size_, pivot); }

void Panel::draw(Renderer& r, const Affine& world, float alpha) {
  r.drawRoundedRect(world, drawRect(), radius, color.withAlpha(color.a * alpha));
}

bool Panel::hitTest(Vec2 local) const { return raycastTarget && drawRect().contains(local); }

}  // namespace engine
