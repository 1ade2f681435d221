#pragma once
// Where things sit on the table. Every place is given as it sits on a 1280x720 table, with the edge
// or middle it keeps its distance from; a frame of another size moves each place by the room the
// frame gains or loses at that side, so nothing is stretched and the seats stay at their edges.
#include "engine/Math.h"

namespace hearts::layout {

using engine::Vec2;

inline constexpr Vec2 kDesign{1280, 720};

enum class Side { Start, Middle, End };
struct Anchor {
  Side x, y;
};
inline constexpr Anchor kCentre{Side::Middle, Side::Middle};
// Each row of cards keeps to its own edge: the local one to the bottom, the others to theirs.
inline constexpr Anchor kRowAnchor[4] = {
    {Side::Middle, Side::End}, {Side::Start, Side::Middle}, {Side::Middle, Side::Start}, {Side::End, Side::Middle}};
// The seat widgets (avatar, badges, pile) keep to their row, the local one to its corner.
inline constexpr Anchor kSeatAnchor[4] = {
    {Side::Start, Side::End}, {Side::Start, Side::Middle}, {Side::Middle, Side::Start}, {Side::End, Side::Middle}};
// Three seats move the local seat's widgets into the empty right-hand corner.
inline constexpr Anchor kWideHandLocalAnchor{Side::End, Side::End};

constexpr float shiftAlong(Side side, float room) {
  return side == Side::Start ? 0.f : side == Side::Middle ? room / 2 : room;
}
// How far a place anchored so moves from its 1280x720 spot on a table of `frame` units.
constexpr Vec2 shift(Anchor a, Vec2 frame) {
  return {shiftAlong(a.x, frame.x - kDesign.x), shiftAlong(a.y, frame.y - kDesign.y)};
}

// Seat geometry on the 1280x720 table: where each row runs and how its cards turn.
struct RowLayout {
  Vec2 centre;
  Vec2 step;  // from one anchor to the next
  float rotation;
};
// The top 90 pixels belong to the HUD's bar.
inline constexpr RowLayout kRows[4] = {
    {{640, 621}, {52, 0}, 0},      // YOU, along the bottom, whole cards just above the edge
    {{70, 372}, {0, 22}, 90},      // LEFT, down the left edge
    {{640, 156}, {-26, 0}, 180},   // TOP, upside down under the HUD
    {{1210, 372}, {0, -22}, -90},  // RIGHT
};
// A trick's cards, each on its player's side and turned to them a little off square, as if thrown.
// Whichever card lies above, none hides the index in another's top-left corner: the local and top
// cards share the middle column 44 px apart sideways, so each one's corner shows past the other, and
// the side cards keep their inner ends, where their corners are, out of that column.
inline constexpr Vec2 kDiscard[4] = {{618, 432}, {462, 368}, {662, 302}, {818, 376}};
inline constexpr float kDiscardTurn[4] = {-2, 87, 178, -87};
// With no right seat the trick moves over to sit in the middle of the table.
inline constexpr Vec2 kThreeSeatDiscardShift{80, 0};
constexpr Vec2 discardAt(int seats, int seat) {
  return seats == 3 ? kDiscard[seat] + kThreeSeatDiscardShift : kDiscard[seat];
}
// The side seats sit low enough that the top seat's name clears their stake badges on the
// narrowest table.
inline constexpr Vec2 kProfiles[4] = {{118, 590}, {196, 274}, {364, 160}, {1072, 274}};
inline constexpr Vec2 kScoreOffset[4] = {{80, 10}, {80, 10}, {-82, 10}, {-82, 10}};
// Seventeen cards run the top row into its seat's widget and shut the local one in between the
// left column and the local hand; with no right seat, both move to the free right side and sit
// as the right seat would, badges to the left of the avatar.
inline constexpr Vec2 kWideHandProfiles[4] = {{1200, 490}, {196, 274}, {1020, 160}, {1084, 274}};
inline constexpr Vec2 kWideHandScoreOffset[4] = {{-82, 10}, {80, 10}, {-82, 10}, {-82, 10}};
inline constexpr Vec2 kPenaltyOffset{0, -56};
// Each trick pile sits beside its owner's avatar, clear of the hands and the trick: above the
// local seat's stake, right of the left seat's score, left of the top seat's score, under the
// right seat's name.
inline constexpr Vec2 kPileOffset[4] = {{72, -134}, {144, 6}, {-158, 0}, {0, 128}};
inline constexpr Vec2 kWideHandPileOffset[4] = {{0, 134}, {0, 128}, {112, 0}, {0, 128}};
inline constexpr float kPileScale = 0.45f;
// Where the local hand's cards count as put back rather than played.
inline constexpr engine::Rect kPlayerDropArea{200, 548, 880, 172};
// The local hand closes up on a narrow table rather than run into the seat widgets beside it: a
// hand of 13 keeps clear of the local score on its left; one of 17, with the local seat in the
// right-hand corner, keeps clear of it and of the left row.
constexpr float localRowStep(int seats, float frameWidth) {
  constexpr float kCardWidth = 140, kFullStep = 52;
  const float margin = seats == 3 ? 140.f : 222.f;
  const int gaps = seats == 3 ? 16 : 12;
  const float fits = (frameWidth - 2 * margin - kCardWidth) / gaps;
  return fits < kFullStep ? fits : kFullStep;
}
inline constexpr Vec2 kPassSlots[3] = {{470, 366}, {640, 366}, {810, 366}};

}  // namespace hearts::layout
