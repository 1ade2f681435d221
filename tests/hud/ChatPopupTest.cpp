// The table chat's window over the real table: own lines on the right in white, the others' on the
// left with their name, markup from anyone shown as the text it is, the new-message badge, the
// transcript's bounds, and the window making way for the results.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HudFixture.h"
#include "engine/App.h"
#include "engine/Label.h"
#include "engine/NullRenderer.h"
#include "engine/RichText.h"
#include "online/ChatPayload.h"
#include "table/hud/UIChatPopup.h"
#include "ui/UIInputField.h"

using namespace hearts;

namespace {

const engine::Color kRed = engine::Color::rgba8(255, 0, 0), kGreen = engine::Color::rgba8(0, 255, 0);

// A line from another device, as the online controller hands it on.
void fromOther(const std::string& name, const std::string& line, const std::string& sender = "5A1B2C3D4E5F6071") {
  Game::onMessageRecievedEvent().raise(sender, online::buildChatPayload(name, online::cleanChatLine(line)));
}

class ChatPopupTest : public HudFixture {
 protected:
  UIChatPopup* chat() { return hud()->mChatPopup; }
  void openTable() {
    open(4, 3);
    run(1.0);
    ASSERT_NE(chat(), nullptr);
  }
};

}  // namespace

TEST_F(ChatPopupTest, OwnLinesGoRightInWhiteAndOthersLeftWithTheirNameAllAsPlainText) {
  openTable();
  chat()->inputField->setText("  good luck <b>all</b> \xF0\x9F\x98\x80 ");
  chat()->SubmitMessage(chat()->inputField->text());
  EXPECT_EQ(chat()->inputField->text(), "") << "a sent line leaves the field";
  fromOther("Bo", "<size=200>BIG</size> <color=blue>x");
  ASSERT_EQ(chat()->transcript().size(), 2u);
  EXPECT_EQ(chat()->transcript()[0], "\n<align=\"right\" ><color=\"white\">good luck <lt>b>all<lt>/b>");
  EXPECT_EQ(chat()->transcript()[1],
            "\n<align=\"left\" ><color=\"red\">Bo: <color=\"green\"><lt>size=200>BIG<lt>/size> <lt>color=blue>x");

  // As the label draws it: nothing grew, nothing turned blue or bold, the colours and sides are right.
  engine::Label* label = chat()->chatWindowMessageLabel;
  const auto runs = engine::parseRichText(label->text(), label->textStyle(), label->color(), engine::HAlign::Left);
  std::string shown;
  for (const auto& r : runs) {
    shown += r.text;
    EXPECT_EQ(r.style.size, label->fontSize()) << r.text;
    EXPECT_FALSE(r.style.bold) << r.text;
  }
  EXPECT_EQ(shown, "good luck <b>all</b>Bo: <size=200>BIG</size> <color=blue>x");
  ASSERT_EQ(runs.size(), 4u);  // own line, the break, the name, the other's text
  EXPECT_EQ(runs[0].align, engine::HAlign::Right);
  EXPECT_EQ(runs[0].color, engine::Color::white());
  EXPECT_EQ(runs[2].text, "Bo: ");
  EXPECT_EQ(runs[2].align, engine::HAlign::Left);
  EXPECT_EQ(runs[2].color, kRed);
  EXPECT_EQ(runs[3].color, kGreen);
  const engine::TextBlock& block = label->layout();
  const float width = label->area().w;
  for (const auto& p : block.pieces) {
    if (p.text.starts_with("good luck")) {
      EXPECT_NEAR(p.box.x + p.box.w, width, 1.0f) << "own line on the right";
    }
    if (p.text == "Bo: ") {
      EXPECT_NEAR(p.box.x, 0, 0.5f) << "the other's on the left";
    }
  }
}

TEST_F(ChatPopupTest, NothingIsSentOrShownForLinesWithNothingLeft) {
  openTable();
  for (const char* typed : {"", "   ", "\xF0\x9F\x98\x80\xF0\x9F\x98\x82", "\xC3\xA9\xC3\xA8"}) {
    chat()->inputField->setText(typed);
    chat()->SubmitMessage(typed);
    EXPECT_EQ(chat()->inputField->text(), typed) << "nothing was sent, so the field keeps it";
  }
  Game::onMessageRecievedEvent().raise("5A1B", "");
  Game::onMessageRecievedEvent().raise("5A1B", "{ name : Bo}");
  Game::onMessageRecievedEvent().raise("5A1B", "not a payload");
  EXPECT_TRUE(chat()->transcript().empty());
  EXPECT_FALSE(chat()->notificationShowing());
  EXPECT_TRUE(chat()->emptyHint->activeSelf());
}

TEST_F(ChatPopupTest, TheBadgeLightsForOthersLinesOnlyWhileTheWindowIsClosed) {
  openTable();
  EXPECT_FALSE(chat()->notificationShowing()) << "none at first";
  fromOther("Bo", "hi");
  EXPECT_TRUE(chat()->notificationShowing());
  chat()->SubmitMessage("hello");
  EXPECT_FALSE(chat()->notificationShowing()) << "answering clears it";
  fromOther("Bo", "how are you");
  ASSERT_TRUE(chat()->notificationShowing());
  hud()->ShowChatWindow();
  run(1.0);
  ASSERT_TRUE(chat()->showingChatWindow());
  EXPECT_FALSE(chat()->notificationShowing()) << "opening the window clears it";
  fromOther("Bo", "fine");
  EXPECT_FALSE(chat()->notificationShowing()) << "a line read at once lights nothing";
  hud()->HideChatWindow();
  run(1.0);
  ASSERT_FALSE(chat()->showingChatWindow());
  fromOther("Bo", "still there?");
  EXPECT_TRUE(chat()->notificationShowing());
}

TEST_F(ChatPopupTest, TheTranscriptKeepsItsLastLinesAndBoundsWhatArrives) {
  openTable();
  hud()->ShowChatWindow();
  run(1.0);
  for (int i = 0; i < 150; ++i) fromOther("Bo", "line " + std::to_string(i));
  ASSERT_EQ(chat()->transcript().size(), online::ChatLimits::TRANSCRIPT_LINES);
  EXPECT_TRUE(chat()->transcript().front().ends_with("line 50"));
  // The label holds what fits its box, the newest line last.
  engine::Label* label = chat()->chatWindowMessageLabel;
  EXPECT_TRUE(label->text().ends_with("line 149"));
  EXPECT_LE(label->layout().size.y, label->area().h);
  EXPECT_GT(label->layout().lines, 5);
  // Dragged back, older lines come into view; never past the oldest.
  chat()->scrollBack(5);
  EXPECT_TRUE(label->text().ends_with("line 144"));
  fromOther("Bo", "line 150");
  EXPECT_TRUE(label->text().ends_with("line 144")) << "a new line does not move what is being read";
  chat()->scrollBack(0);
  // A finger dragging the transcript down pulls older lines in, about a line per line's height.
  const engine::Vec2 from = label->node()->worldRect().center();
  engine::Input::pointerDown(from);
  for (int step = 1; step <= 10; ++step) {
    engine::Input::pointerMove(from + engine::Vec2{0, 12.f * step});
    frames(1);
  }
  engine::Input::pointerUp(from + engine::Vec2{0, 120});
  frames(1);
  EXPECT_GE(chat()->scrolledBack(), 3);
  EXPECT_LE(chat()->scrolledBack(), 6);
  chat()->scrollBack(1000);
  EXPECT_TRUE(label->text().starts_with("<align=\"left\" >")) << label->text();
  EXPECT_NE(label->text().find("line 51"), std::string::npos);

  // A forged payload far past every bound: the line and the name shown are cut to theirs.
  Game::onMessageRecievedEvent().raise(
      "5A1B", "{ name : " + std::string(300, 'n') + ",message :\"" + std::string(2000, 'x') + "\"}");
  const std::string& last = chat()->transcript().back();
  EXPECT_NE(last.find(std::string(online::ChatLimits::NAME_BYTES, 'n') + ": "), std::string::npos);
  EXPECT_TRUE(last.ends_with(">" + std::string(online::ChatLimits::LINE_CHARS, 'x')));
}

TEST_F(ChatPopupTest, TheWindowMakesWayForTheResultsAndOfflineTheButtonStaysHidden) {
  openTable();
  ASSERT_TRUE(runUntil([&] { return game()->misDealComplete; }, 30));
  EXPECT_FALSE(hud()->mChatButton->activeSelf()) << "nobody to talk to offline";
  hud()->ShowChatWindow();
  run(1.0);
  ASSERT_TRUE(chat()->showingChatWindow());
  engine::Time::setTimeScale(20);
  ASSERT_TRUE(runUntil([&] { return resultsUp(); }, 600));
  ASSERT_TRUE(runUntil([&] { return !chat()->showingChatWindow(); }, 20));
  engine::Time::setTimeScale(1);
  ASSERT_TRUE(runUntil([&] { return Game::uiScreen == UIScreens::GameOverScreen; }, 20));
}

// Whatever the screen, the window, its transcript, the field and the send button are wholly on it,
// and the badge sits on the chat button.
TEST_F(ChatPopupTest, TheWindowFitsEveryShippedScreenSize) {
  const engine::Vec2 sizes[] = {{960, 540}, {1280, 720}, {1920, 1080}, {2560, 1080}, {1024, 768}, {1680, 1050}};
  for (engine::Vec2 size : sizes) {
    const std::string where = std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
    resetEngine();
    engine::App::setRenderer(std::make_unique<engine::NullRenderer>(size));
    openTable();
    if (HasFatalFailure()) return;
    hud()->ShowChatWindow();
    run(1.0);
    ASSERT_TRUE(chat()->showingChatWindow()) << where;
    engine::Node* card = chat()->chatPopUpRoot->find("Card");
    ASSERT_NE(card, nullptr);
    const engine::Rect screen{0, 0, size.x, size.y};
    auto inside = [&](engine::Node* n, const engine::Rect& outer) {
      const engine::Rect r = n->worldRect();
      return r.x >= outer.x - 0.5f && r.y >= outer.y - 0.5f && r.x + r.w <= outer.x + outer.w + 0.5f &&
             r.y + r.h <= outer.y + outer.h + 0.5f;
    };
    EXPECT_TRUE(inside(card, screen)) << where;
    for (const char* part : {"Transcript", "Input", "Send", "Close"})
      EXPECT_TRUE(inside(card->find(part), card->worldRect())) << where << ": " << part;
    EXPECT_TRUE(inside(chat()->chatWindowMessageLabel->node(), card->find("Transcript")->worldRect())) << where;
    const engine::Rect badge = chat()->messageNotificationIcon->worldRect();
    const engine::Rect button = hud()->mChatButton->worldRect();
    EXPECT_TRUE(button.contains(badge.center())) << where;
  }
}
