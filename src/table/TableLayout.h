#pragma once
// Where things sit on the 1280x720 table: the builder lays the table out from these, and the seat
// widgets move by them when a game's seat count is known.
#include "engine/Math.h"

namespace hearts::layout {

using engine::Vec2;

// Seat geometry on the 1280x720 table: where each row runs and how its cards turn.
struct RowLayout {
  Vec2 centre;
  Vec2 step;  // from one anchor to the next
  float rotation;
};
// The top 90 pixels belong to the HUD's bar.
inline constexpr RowLayout kRows[4] = {
    {{640, 640}, {52, 0}, 0},      // YOU, along the bottom
    {{70, 372}, {0, 22}, 90},      // LEFT, down the left edge
    {{640, 156}, {-26, 0}, 180},   // TOP, upside down under the HUD
    {{1210, 372}, {0, -22}, -90},  // RIGHT
};
// A trick's cards, each on its player's side and turned to them a little off square, as if thrown.
// Whichever card lies above, none hides the index in another's top-left corner: the local and top
// cards share the middle column 44 px apart sideways, so each one's corner shows past the other, and
// the side cards keep their inner ends, where their corners are, out of that column.
inline constexpr Vec2 kDiscard[4] = {{618, 442}, {462, 368}, {662, 302}, {818, 376}};
inline constexpr float kDiscardTurn[4] = {-2, 87, 178, -87};
// With no right seat the trick moves over to sit in the middle of the table.
inline constexpr Vec2 kThreeSeatDiscardShift{80, 0};
constexpr Vec2 discardAt(int seats, int seat) {
  return seats == 3 ? kDiscard[seat] + kThreeSeatDiscardShift : kDiscard[seat];
}
inline constexpr Vec2 kPiles[4] = {{1130, 626}, {196, 520}, {880, 160}, {1084, 520}};
inline constexpr Vec2 kProfiles[4] = {{118, 590}, {196, 262}, {364, 160}, {1072, 262}};
inline constexpr Vec2 kScoreOffset[4] = {{80, 10}, {80, 10}, {-82, 10}, {-82, 10}};
// Seventeen cards run the top row into its seat's widget and shut the local one in between the
// left column and the local hand; with no right seat, both move to the free right side and sit
// as the right seat would, badges to the left of the avatar.
inline constexpr Vec2 kWideHandProfiles[4] = {{1200, 490}, {196, 262}, {1020, 160}, {1084, 262}};
inline constexpr Vec2 kWideHandScoreOffset[4] = {{-82, 10}, {80, 10}, {-82, 10}, {-82, 10}};
inline constexpr Vec2 kPenaltyOffset{0, -56};
inline constexpr Vec2 kPassSlots[3] = {{470, 366}, {640, 366}, {810, 366}};

}  // namespace hearts::layout
