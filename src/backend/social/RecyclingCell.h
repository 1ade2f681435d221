#pragma once
// What every row of a recycling list has whatever record it shows: its rectangle, the index of the
// record it shows, and its edges along the content.
//
// Edges are measured in the content's frame with y growing upwards, the way the list measures its
// distances (a cell below the content's top edge has a negative Top); the engine lays out with y
// growing downwards, so the vertical edges are the engine's, negated.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"

namespace hearts {

class RecyclingCell : public engine::Component {
 public:
  engine::RectTransform* rectTransform = nullptr;  // taken when the cell is created
  int dataIndex = -1;                              // the record shown; -1 until bound

  float Width() const { return rectTransform->sizeDelta.x; }
  float Height() const { return rectTransform->sizeDelta.y; }
  void SetWidth(float w) { rectTransform->sizeDelta.x = w; }
  void SetHeight(float h) { rectTransform->sizeDelta.y = h; }

  float Left() const;
  float Right() const;
  float Top() const;
  float Bottom() const;
  // Each puts that edge at `value` and the anchored position's other coordinate at 0.
  void SetLeft(float value);
  void SetRight(float value);
  void SetTop(float value);
  void SetBottom(float value);

  // Anchors as the engine reads them (fractions of the parent, y downwards).
  void SetAnchors(engine::Vec2 min, engine::Vec2 max);
  // Insets from the parent's top and bottom (or left and right) edges between the anchors.
  void SetOffsetVertical(float top, float bottom);
  void SetOffsetHorizontal(float left, float right);

 protected:
  RecyclingCell() = default;
  void awake() override;

 private:
  engine::Rect local() const;
};

}  // namespace hearts
