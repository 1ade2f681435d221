/*
 * Turns the match's round history into a table, with a column for each seat and the totals below.
 * contentOf reduces the match to a plain Content value; follow computes it on every update and
 * compares it with the one on show, and only a difference reaches show, which rewrites the labels.
 * build makes the full set of rows and columns up front, and later calls only fill, move or hide
 * them.
 */
#include "table/hud/ScoreSheet.h"

#include <algorithm>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "match/Match.h"
#include "rules/Scoring.h"
#include "table/GameScene.h"
#include "table/hud/GameSceneUIController.h"
#include "table/hud/HudStyle.h"
#include "ui/UIBuild.h"
#include "ui/UIButton.h"
#include "ui/UIPalette.h"
#include "ui/UIScreen.h"

namespace hearts {

using engine::Color;
using engine::HAlign;
using engine::Node;
using engine::RectTransform;
using engine::Vec2;

namespace {

using place::at;
RectTransform top(float x, float y, Vec2 size) { return at({0.5f, 0}, {x, y}, size); }

constexpr Vec2 kWindow{1040, 660};
constexpr float kTableWidth = kWindow.x - 48;
constexpr float kRoundColumn = 150;
constexpr float kHeaderY = 118;
constexpr float kFirstRowY = 150;
constexpr float kRowHeight = 32;
// The rows fill kRowCapacity strips of 32 pixels from y = 150; the totals bar, centred 28 below
// them and 48 high, leaves a gap of 4.
constexpr float kTotalY = kFirstRowY + ScoreSheet::kRowCapacity * kRowHeight + 28;
constexpr float kLegendY = kTotalY + 56;
constexpr Color kMoonBlue = Color::rgba8(34, 48, 92);
constexpr Color kMoonGlyph = Color::rgba8(255, 232, 150);
constexpr const char* kMoon = "\xE2\x98\xBE";
constexpr const char* kDash = "\xE2\x80\x93";

float roundColumnX() { return -kTableWidth / 2 + kRoundColumn / 2; }
// At least one column is assumed, so a sheet with no seats does not divide by zero. Four seats get
// (992 - 150) / 4 = 210.5 each.
float seatColumnWidth(int seats) { return (kTableWidth - kRoundColumn) / static_cast<float>(std::max(seats, 1)); }
// Centres are measured from the middle of the table. With four seats the first is at -496 + 150 +
// 105.25 = -240.75 and the last at 390.75, its right edge on the table's at 496.
float seatColumnX(int seat, int seats) {
  return -kTableWidth / 2 + kRoundColumn + seatColumnWidth(seats) * (static_cast<float>(seat) + 0.5f);
}

// The rounds the match has closed: the one under way (and one played out but not yet counted)
// is not finished.
int finishedRounds(const match::Match& m) {
  // In the deal and game-over phases the round counter equals the closed rounds; in the others it
  // is one ahead, so play in round 4 gives 3. The clamp keeps a counter of 0 from giving -1.
  switch (m.phase()) {
    case match::Phase::Deal:
    case match::Phase::GameOver: return m.round();
    default: return std::max(0, m.round() - 1);
  }
}

// The match keeps the shooter of the last round only; the moon rule leaves a mark no other round
// can, since the points a round hands out sum to 26: nothing for one seat and 26 for every other.
int moonOf(const ScoreSheet::Line& line, int seats) {
  // A line that sums several rounds could show the same numbers by chance, so it gets no mark.
  if (line.first != line.last) return -1;
  int shooter = -1;
  for (int s = 0; s < seats; ++s) {
    // 26, 0, 26, 26 makes seat 1 the shooter. With 0, 0, 26, 0 the second zero ends the search,
    // and a score such as 13 ends it at once.
    if (line.points[s] == rules::ROUND_POINTS) continue;
    if (line.points[s] != 0 || shooter >= 0) return -1;
    shooter = s;
  }
  return shooter;
}

Node* moonBadge(Node* parent, const std::string& name, Vec2 pos) {
  Node* badge = UIBuild::panel(parent, name, at({0.5f, 0.5f}, pos, {24, 24}), kMoonBlue, 12);
  badge->getComponent<engine::Panel>()->raycastTarget = false;
  ownStyle(UIBuild::text(badge, "Glyph", RectTransform::stretch(), kMoon, "text.labelLight"), 17, kMoonGlyph);
  return badge;
}

}  // namespace

ScoreSheet::Content ScoreSheet::contentOf(const match::Match& m, int capacity) {
  Content c;
  const int seats = std::min(m.seatCount(), kMaxSeats);
  for (int s = 0; s < seats; ++s) {
    c.names.push_back(m.seat(s).name);
    c.totals[s] = m.total(s);
  }
  // Seat 0 stands for the others: the match needs at least one seat, and the other histories must
  // be as long as this one, since they are read with the same index.
  const int entries = static_cast<int>(m.roundHistory(0).size());
  // A resumed game brings the rounds before it as one sum: the first entry then covers every
  // finished round the later entries do not (none at all when it was saved in its first round).
  const int carried = finishedRounds(m) - (entries - 1);
  int next = 1;
  for (int e = 0; e < entries; ++e) {
    Line line;
    int covers = e == 0 ? carried : 1;
    if (covers <= 0) {
      bool none = true;
      for (int s = 0; s < seats; ++s) none = none && m.roundHistory(s)[e] == 0;
      if (none) continue;
      // Points with no round to their name still count in the totals: the columns must add up.
      covers = 1;
    }
    line.first = next;
    line.last = next + covers - 1;
    next = line.last + 1;
    for (int s = 0; s < seats; ++s) line.points[s] = m.roundHistory(s)[e];
    line.moonSeat = moonOf(line, seats);
    c.lines.push_back(line);
  }
  // With a capacity of 0 the fold point below would lie one past the end of the list.
  capacity = std::max(capacity, 1);
  if (static_cast<int>(c.lines.size()) > capacity) {
    // The oldest lines are merged so the latest keep a row of their own. Ten lines with room for
    // eight give a fold point of 10 - 8 + 1 = 3: the first three become one, and seven follow it.
    const auto fold = c.lines.begin() + (static_cast<long>(c.lines.size()) - capacity + 1);
    Line folded;
    folded.first = c.lines.front().first;
    folded.last = (fold - 1)->last;
    for (auto it = c.lines.begin(); it != fold; ++it)
      for (int s = 0; s < seats; ++s) folded.points[s] += it->points[s];
    c.lines.erase(c.lines.begin() + 1, fold);
    c.lines.front() = folded;
  }
  return c;
}

ScoreSheet* ScoreSheet::build(GameSceneUIController& c, Node* canvas) {
  Node* body = nullptr;
  UIBuild::window(c, canvas, UIWindows::ScoreSheetWindow, LKeys::SCORESHEET, kWindow, &body);
  Node* table = UIBuild::node(body, "Sheet", RectTransform::stretch());
  auto* sheet = table->addComponent<ScoreSheet>();

  ownStyle(UIBuild::keyText(table, "RoundCaption", top(roundColumnX(), kHeaderY, {kRoundColumn - 10, 30}), LKeys::ROUND,
                            "text.small"),
           17, UIPalette::inkSoft);
  for (int s = 0; s < kMaxSeats; ++s) {
    sheet->names_[s] =
        ownStyle(UIBuild::text(table, "Name" + std::to_string(s), top(0, kHeaderY, {180, 32}), "", "text.label"), 20,
                 s == 0 ? UIPalette::felt : UIPalette::ink);
    // Cut to the column, which is narrower the more seats share the sheet.
    sheet->names_[s]->setEllipsis(true);
  }
  Node* rule = UIBuild::panel(table, "HeaderRule", top(0, kFirstRowY - 4, {kTableWidth, 2}), UIPalette::felt, 1);
  rule->getComponent<engine::Panel>()->raycastTarget = false;

  // Rows are made once and hidden. Points and badges start at x = 0, and placeColumns moves them
  // when the number of seats is known.
  for (int r = 0; r < kRowCapacity; ++r) {
    RowView row;
    const float y = kFirstRowY + kRowHeight * (static_cast<float>(r) + 0.5f);
    row.node = UIBuild::node(table, "Row" + std::to_string(r), top(0, y, {kTableWidth, kRowHeight}));
    // Every other row on a darker stripe, so the eye keeps to a round across the columns.
    if (r % 2 == 1) row.node->addComponent<engine::Panel>(UIPalette::creamDim, 8);
    row.rounds = ownStyle(
        UIBuild::text(row.node, "Rounds", at({0.5f, 0.5f}, {roundColumnX(), 0}, {kRoundColumn, 28}), "", "text.label"),
        18, UIPalette::inkSoft);
    for (int s = 0; s < kMaxSeats; ++s) {
      row.points[s] = ownStyle(
          UIBuild::text(row.node, "Seat" + std::to_string(s), at({0.5f, 0.5f}, {0, 0}, {120, 28}), "", "text.label"),
          20, UIPalette::ink);
      row.moons[s] = moonBadge(row.node, "Moon" + std::to_string(s), {0, 0});
    }
    row.node->setActive(false);
    sheet->rows_.push_back(row);
  }

  Node* totals = UIBuild::panel(table, "Totals", top(0, kTotalY, {kTableWidth, 48}), UIPalette::felt, 14);
  totals->getComponent<engine::Panel>()->raycastTarget = false;
  ownStyle(UIBuild::keyText(totals, "TotalCaption", at({0, 0.5f}, {kRoundColumn / 2, 0}, {kRoundColumn - 10, 30}),
                            LKeys::TOTAL, "text.label"),
           20, UIPalette::cream);
  for (int s = 0; s < kMaxSeats; ++s)
    sheet->totals_[s] = ownStyle(
        UIBuild::text(totals, "Total" + std::to_string(s), at({0.5f, 0.5f}, {0, 0}, {120, 34}), "0", "text.heading"),
        26, UIPalette::cream);

  Node* legend = UIBuild::node(table, "Legend", top(0, kLegendY, {kTableWidth, 30}));
  moonBadge(legend, "Moon", {-12, 0});
  ownStyle(UIBuild::keyText(legend, "Caption", at({0.5f, 0.5f}, {146, 0}, {260, 28}), LKeys::SHOTTHEMOON, "text.small",
                            HAlign::Left),
           17, UIPalette::inkSoft);

  sheet->empty_ = UIBuild::node(table, "Empty", top(0, kFirstRowY + kRowHeight * 3, {kTableWidth - 40, 60}));
  ownStyle(UIBuild::keyText(sheet->empty_, "Text", RectTransform::stretch(), LKeys::NOROUNDSYET, "text.label"), 20,
           UIPalette::inkSoft);

  // Two ways in: the bar while playing, and the pause screen beside the rules.
  GameSceneUIController* ctl = &c;
  // The buttons are added to screens built earlier; where a screen or its card is not found, that
  // button is left out without notice.
  if (UIScreen* bar = c.GetScreen(UIScreens::GameplayScreen))
    UIBuild::plainButton(
        bar->node(), "ScoreSheet", at({1, 0}, {-148, 45}, {66, 66}), "button.chip", "\xE2\x98\xB0",
        [ctl] { ctl->ShowScoreSheetWindow(); }, "text.labelLight");
  if (UIScreen* pause = c.GetScreen(UIScreens::PauseScreen))
    if (Node* card = pause->node()->find("Card"))
      UIBuild::button(
          card, "ScoreSheet", top(0, 382, {514, 56}), "button.chip", LKeys::SCORESHEET,
          [ctl] { ctl->ShowScoreSheetWindow(); }, "text.labelLight");
  return sheet;
}

void ScoreSheet::onEnable() { follow(); }

void ScoreSheet::update(float) { follow(); }

void ScoreSheet::follow() {
  GameScene* t = GameSceneUIController::table();
  Content now = t ? contentOf(t->match()) : Content{};
  // filled_ matters on the first call: with no table the empty Content equals the initial shown_,
  // and show would not run to hide the unused columns and set the notice.
  if (filled_ && now == shown_) return;
  show(now);
}

void ScoreSheet::placeColumns(int seats) {
  const float width = seatColumnWidth(seats);
  for (int s = 0; s < kMaxSeats; ++s) {
    const bool used = s < seats;
    // One x serves the names, the rows and the totals, because they are centred on the same
    // middle.
    const float x = seatColumnX(s, seats);
    names_[s]->node()->setActive(used);
    names_[s]->node()->rect().anchoredPosition.x = x;
    names_[s]->node()->rect().sizeDelta.x = width - 12;
    totals_[s]->node()->setActive(used);
    totals_[s]->node()->rect().anchoredPosition.x = x;
    for (RowView& row : rows_) {
      row.points[s]->node()->setActive(used);
      row.points[s]->node()->rect().anchoredPosition.x = x;
      row.moons[s]->rect().anchoredPosition.x = x + 30;
    }
  }
}

void ScoreSheet::show(const Content& content) {
  shown_ = content;
  filled_ = true;
  const int seats = static_cast<int>(content.names.size());
  placeColumns(seats);
  for (int s = 0; s < seats; ++s) names_[s]->setText(content.names[s]);

  int lowest = 0;
  // The guard keeps min_element from an empty range, whose result may not be read. Tied seats are
  // all gold, as each equals the lowest.
  if (seats > 0) lowest = *std::min_element(content.totals.begin(), content.totals.begin() + seats);
  for (int s = 0; s < seats; ++s) {
    totals_[s]->setText(std::to_string(content.totals[s]));
    // Once a round is in, the lowest total is the one winning: it stands out in gold.
    const bool leads = !content.lines.empty() && content.totals[s] == lowest;
    totals_[s]->setColor(leads ? UIPalette::gold : UIPalette::cream);
  }

  for (size_t r = 0; r < rows_.size(); ++r) {
    RowView& row = rows_[r];
    const bool used = r < content.lines.size();
    row.node->setActive(used);
    if (!used) continue;
    const Line& line = content.lines[r];
    row.rounds->setText(line.first == line.last ? std::to_string(line.first)
                                                : std::to_string(line.first) + kDash + std::to_string(line.last));
    for (int s = 0; s < seats; ++s) {
      row.points[s]->setText(std::to_string(line.points[s]));
      row.points[s]->setColor(line.points[s] == 0 ? UIPalette::inkSoft : UIPalette::ink);
      row.moons[s]->setActive(line.moonSeat == s);
    }
    // placeColumns hides the unused points but not the badges, so they are hidden here.
    for (int s = seats; s < kMaxSeats; ++s) row.moons[s]->setActive(false);
  }
  empty_->setActive(content.lines.empty());
}

// activeSelf is the row's own flag, so the count holds while the window itself is closed.
int ScoreSheet::shownLines() const {
  return static_cast<int>(
      std::count_if(rows_.begin(), rows_.end(), [](const RowView& r) { return r.node->activeSelf(); }));
}

int ScoreSheet::shownSeats() const {
  return static_cast<int>(
      std::count_if(names_.begin(), names_.end(), [](engine::Label* l) { return l->node()->activeSelf(); }));
}

// at() throws for an index out of range, here and in the readers below that take one.
std::string ScoreSheet::nameText(int seat) const { return names_.at(seat)->text(); }

std::string ScoreSheet::roundsText(int line) const { return rows_.at(line).rounds->text(); }

std::string ScoreSheet::pointsText(int line, int seat) const { return rows_.at(line).points.at(seat)->text(); }

bool ScoreSheet::moonShown(int line, int seat) const {
  const RowView& row = rows_.at(line);
  // show leaves a hidden row's badges as they were, so an old mark counts only if its row is
  // visible.
  return row.node->activeSelf() && row.moons.at(seat)->activeSelf();
}

std::string ScoreSheet::totalText(int seat) const { return totals_.at(seat)->text(); }

bool ScoreSheet::emptyNoticeShown() const { return empty_->activeSelf(); }

}  // namespace hearts
