#pragma once
// A label whose text is a localisation key: it follows every language change while visible.
#include "engine/Event.h"
#include "engine/Component.h"
#include "ui/LKeys.h"

namespace engine {
class Label;
}

namespace hearts {

class UIText;

class UILocalizedText : public engine::Component {
 public:
  UILocalizedText() { skipUpdates(); }
  explicit UILocalizedText(LKeys k) : key(k) { skipUpdates(); }

  LKeys key = LKeys::TITLE;
  void setKey(LKeys k);
  void Refresh();

 protected:
  void onEnable() override;
  void onDisable() override { sub_.reset(); }

 private:
  engine::Event<>::Subscription sub_;
};

}  // namespace hearts
