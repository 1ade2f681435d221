// A long name keeps to its place wherever the table and its HUD draw it: the seat plate, the result
// column, the moon line, the score sheet's column and the last trick. What is drawn is cut with
// "…" to the box of that place, measured in the font it is drawn in.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "ShippedSkins.h"
#include "MatchStates.h"
#include "engine/Label.h"
#include "table/LastTrickPanel.h"
#include "table/Player.h"
#include "table/Profile.h"
#include "table/hud/ResultItem.h"
#include "table/hud/UIGameOverPanel.h"
#include "ui/UIWindow.h"
#include "TableMatch.h"

using namespace hearts;

namespace {

const std::string kEllipsis = "\xE2\x80\xA6";

// Forty characters, wide letters among them, and a different start for each seat.
std::string longName(int seat) {
  std::string name = "Seat" + std::to_string(seat) + " Wilhelmina Bartholomew Featherston";
  EXPECT_EQ(name.size(), 40u);
  return name;
}

struct Place {
  std::string what;
  engine::Label* label;
};

// Each place as it is on screen now: one line, no wider than its box, the name cut with "…".
void check(const std::vector<Place>& places) {
  for (const Place& p : places) {
    SCOPED_TRACE(p.what);
    ASSERT_NE(p.label, nullptr);
    ASSERT_TRUE(p.label->node()->activeInHierarchy());
    const std::string drawn = p.label->shownText();
    const engine::TextBlock& block = p.label->layout();
    EXPECT_EQ(block.lines, 1);
    EXPECT_LE(block.size.x, p.label->area().w + 0.5f) << drawn;
    EXPECT_GT(block.size.x, p.label->area().w * 0.6f) << "cut no shorter than it must be: " << drawn;
    if (p.what == "moon line") {
      // The name gives way; the words after it stay whole.
      const std::string tail = " \xE2\x80\x94 " + Game::GetLocTxt(LKeys::SHOTTHEMOON);
      ASSERT_GT(drawn.size(), tail.size());
      EXPECT_EQ(drawn.substr(drawn.size() - tail.size()), tail) << drawn;
      // The shooter's name, whole when the line has room for it, else cut.
      const std::string name = drawn.substr(0, drawn.size() - tail.size());
      const std::string& full = p.label->text();
      EXPECT_TRUE(full.substr(0, full.size() - tail.size()) == name ||
                  (name.size() > kEllipsis.size() && name.substr(name.size() - kEllipsis.size()) == kEllipsis))
          << drawn;
      EXPECT_NE(name.find("Seat1 Wil"), std::string::npos) << drawn;
    } else {
      ASSERT_GT(drawn.size(), kEllipsis.size());
      EXPECT_EQ(drawn.substr(drawn.size() - kEllipsis.size()), kEllipsis) << drawn;
      // The start of the seat's own name, which the label still holds whole.
      EXPECT_EQ(p.label->text().size(), 40u) << p.label->text();
      EXPECT_EQ(p.label->text().rfind(drawn.substr(0, drawn.size() - kEllipsis.size()), 0), 0u) << drawn;
    }
  }
}

}  // namespace

// In every shipped skin: the skins may style the name labels differently.
class LongNameFit : public HudFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  LongNameFit() { skin_ = GetParam(); }
};

TEST_P(LongNameFit, EveryPlaceANameIsDrawnCutsItToItsBox) {
  for (int seats : {4, 3}) {
    SCOPED_TRACE(std::to_string(seats) + " seats");
    // Every seat long-named before anything shows it, as a resumed or online table brings names.
    auto named = GameScene::onSeatsBuilt().subscribe([](GameScene& g) {
      for (size_t s = 0; s < g.mPlayers.size(); ++s) {
        g.mPlayers[s]->mName = longName(static_cast<int>(s));
        g.match().seat(static_cast<int>(s)).name = g.mPlayers[s]->mName;
        g.mPlayers[s]->updateProfileInfo();
      }
    });
    open(seats, 3);
    frames(5);
    GameScene* g = game();
    ASSERT_EQ(g->mPlayers[1]->mName, longName(1));

    std::vector<Place> plates;
    for (int s = 0; s < seats; ++s) plates.push_back({"seat plate " + std::to_string(s), g->mPlayerProfiles[s]->mName});
    check(plates);

    // The last trick of a round whose leader shot the moon: the last trick names who played each card,
    // then the result screen names everybody and the shooter.
    std::vector<match::Seat> records;
    for (int s = 0; s < seats; ++s) records.push_back(g->match().seat(s));
    fixtures::putMatch(*g, std::make_unique<match::Match>(fixtures::lastTrick(records, {0, 26, 0, 0})));
    match::Match& m = g->match();
    for (int s = 0; s < seats; ++s) ASSERT_TRUE(m.play(s, *m.hand(s).lowest(rules::Suit::Club)).ok());
    m.takeTrick();
    auto* lastTrick = engine::Scenes::root("GameScene")->getComponentInChildren<LastTrickPanel>();
    ASSERT_NE(lastTrick, nullptr);
    ASSERT_TRUE(lastTrick->available());
    lastTrick->show();
    frames(1);
    std::vector<Place> places;
    for (int i = 0; i < seats; ++i)
      if (m.roundPlay().lastTrick().seatAt(i) != 0)  // the local seat reads "You"
        places.push_back({"last trick " + std::to_string(i), lastTrick->slot(i).name});
    ASSERT_EQ(places.size(), static_cast<size_t>(seats - 1));
    check(places);
    places.clear();

    m.closeRound();
    ASSERT_EQ(m.moonSeat(), 1);
    g->showResultScreen();
    run(1.5);
    UIGameOverPanel* panel = hud()->mGameOverPanel;
    for (int s = 0; s < seats; ++s)
      places.push_back({"result column " + std::to_string(s), panel->mResItems[s]->mName});
    places.push_back({"moon line", panel->mMoonText});
    check(places);
    places.clear();
    // The line has room for forty characters; a name three times as long is cut before the words.
    std::string longer = longName(1);
    for (int i = 0; i < 2; ++i) longer += " " + longName(1);
    g->mPlayers[1]->mName = longer;
    g->showResultScreen();
    run(1.5);
    check({{"moon line", panel->mMoonText}});
    EXPECT_NE(panel->mMoonText->shownText().find(kEllipsis + " \xE2\x80\x94 "), std::string::npos);

    hud()->ShowScoreSheetWindow();
    run(1.0);
    engine::Node* sheet = hud()->GetWindow(UIWindows::ScoreSheetWindow)->node();
    for (int s = 0; s < seats; ++s) {
      engine::Node* column = sheet->findDeep("Card/Sheet/Name" + std::to_string(s));
      ASSERT_NE(column, nullptr);
      places.push_back({"score sheet column " + std::to_string(s), column->getComponent<engine::Label>()});
    }

    check(places);
    hud()->HideAllWindows(false);
    run(1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedSkins, LongNameFit, ::testing::ValuesIn(testskins::names()), testskins::testName);
