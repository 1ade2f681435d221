#pragma once
// A row of buttons that shares the row's width: each shown button takes an equal part, at most
// `widest`, and the row's words take one type size, the largest at which every word fits inside its
// button. The size caps each label's style size, so a label refreshed for a new language or on being
// shown keeps to it; the row fits itself again whenever the language changes or it is shown, and
// whoever shows or hides one of its buttons calls fit().
#include <map>

#include "engine/Component.h"
#include "engine/Event.h"

namespace engine {
class Label;
}

namespace hearts {

class UIButtonRowFit : public engine::Component {
 public:
  explicit UIButtonRowFit(float widest, float padding = 24, int smallest = 12)
      : widest_(widest), padding_(padding), smallest_(smallest) {
    skipUpdates();
  }
  void fit();

 protected:
  void onEnable() override;
  void onDisable() override { sub_.reset(); }

 private:
  float widest_, padding_;
  int smallest_;
  std::map<engine::Label*, int> authored_;  // sizes of labels without a style, as first seen
  engine::Event<>::Subscription sub_;
};

}  // namespace hearts
