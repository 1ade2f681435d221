#pragma once
// A styled picture or panel: takes the current skin's picture (unless overrideSprite) and colour.
// UISpriteRenderer is the same for pictures placed in the table's world rather than the interface.
#include "ui/UIFramework.h"
#include "ui/UIStyles.h"

namespace hearts {

class UIImage : public UIFramework {
 public:
  UIImage() = default;
  explicit UIImage(const UIImageStyle* s, bool keepSprite = false) : style(s), overrideSprite(keepSprite) {}
  const UIImageStyle* style = nullptr;
  bool overrideSprite = false;
  void UpdateUI() override;

 protected:
  void awake() override {}
  void start() override { UpdateUI(); }
};

class UISpriteRenderer : public UIFramework {
 public:
  UISpriteRenderer() = default;
  explicit UISpriteRenderer(const UISpriteRendererStyle* s, bool keepSprite = false)
      : style(s), overrideSprite(keepSprite) {}
  const UISpriteRendererStyle* style = nullptr;
  bool overrideSprite = false;
  void UpdateUI() override;

 protected:
  void awake() override {}
  void start() override { UpdateUI(); }
};

}  // namespace hearts
