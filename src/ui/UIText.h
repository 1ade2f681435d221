#pragma once
// Styled text. The font-size rule: the style's size in English, five points less in every other
// language, whose words run longer.
#include "ui/UIFramework.h"
#include "ui/UIStyles.h"

namespace engine {
class Label;
}

namespace hearts {

class UIText : public UIFramework {
 public:
  static constexpr int LOCALIZATIONSCALEOVERRIDE = 5;

  UIText() { skipUpdates(); }
  explicit UIText(const UITextStyle* s, bool overrideLoc = false) : style(s), overrideLocalization(overrideLoc) {
    skipUpdates();
  }

  const UITextStyle* style = nullptr;
  bool overrideLocalization = false;
  // Above 0, the largest size the label may take whatever the rule gives: set by a layout that shares
  // one size among labels too narrow for the rule's (UIButtonRowFit), so a refresh keeps to it.
  int sizeCap = 0;

  engine::Label* label();
  // The size the rule gives a style size in the current language.
  static int ruleSize(float styleSize);
  // The style's size under the rule (the label's own size when there is no style), at most sizeCap.
  int currentFontSize();
  void UpdateUI() override;

 protected:
  void awake() override;
  void onEnable() override { UpdateUI(); }

 private:
  engine::Label* label_ = nullptr;
  int authoredSize_ = 0;
};

}  // namespace hearts
