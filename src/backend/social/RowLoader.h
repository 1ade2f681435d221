#pragma once
// The small turning ring a list row shows while its picture is on the way. It turns only while
// shown, so hidden rows cost nothing.
#include <string>

#include "engine/Component.h"
#include "engine/RectTransform.h"

namespace hearts {

class RowLoader : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 300.f;
  // A ring of dots in the row's gold, on a node of its own.
  static engine::Node* build(engine::Node* parent, const std::string& name, const engine::RectTransform& rect);

 protected:
  void update(float dt) override;
};

}  // namespace hearts
