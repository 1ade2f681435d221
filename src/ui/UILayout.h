#pragma once
// Keeps a panel's rectangle and two layout snapshots (vertical and horizontal). Recording and
// restoring do nothing in the running app; the snapshot strings are read as vectors.
#include <array>
#include <string>

#include "engine/Component.h"

namespace hearts {

struct UILayoutSnapShot {
  std::string verticalLayout;
  std::string HorizontalLayout;
  // "(x, y[, z])" or "x,y[,z]"; an empty string is the zero vector. False on anything else.
  static bool parseVector(const std::string& text, std::array<float, 3>& out, int& components);
};

class UILayout : public engine::Component {
 public:
  UILayoutSnapShot snapshot;
  void RecordSnapshot() {}
  void RestoreSnapshot() {}
};

}  // namespace hearts
