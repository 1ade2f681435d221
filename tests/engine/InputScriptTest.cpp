/*
 * Checks text scripts that imitate a player: first that parsing accepts or refuses lines properly,
 * then that the steps act on a real node tree. The run test alternates one script step with one
 * engine frame, so waits and drags pass in game time. Pointer results are gathered by a component
 * on the pad, screenshots by a hook.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/InputScript.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

using namespace engine;

TEST(InputScriptParse, RejectsBadLinesNamingTheLine) {
  struct Case {
    const char* source;
    const char* error;
  } cases[] = {
      {"tap 10", "line 1"},  {"wait 1\nfly 3 4", "line 2"}, {"drag 1 2 3 4", "line 1"}, {"wait -1", "line 1"},
      {"key f13", "line 1"}, {"tap 1 2 3", "line 1"},       {"screenshot", "line 1"},
  };
  for (const auto& c : cases) {
    InputScript s;
    std::string error;
    EXPECT_FALSE(s.parse(c.source, error)) << c.source;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  InputScript ok;
  std::string error;
  EXPECT_TRUE(ok.parse("# a comment\n\ntap 1 2\ntype hello world\nkey escape\nwait 0.5\nscreenshot out.png\n", error));
  // The comment and the blank line yield no step, which leaves five and puts the typed text at
  // index 1.
  ASSERT_EQ(ok.steps().size(), 5u);
  EXPECT_EQ(ok.steps()[1].text, "hello world");
}

namespace {
struct Target : Component, PointerHandler {
  std::vector<std::string> log;
  bool handlesDrag() const override { return true; }
  void onPointerClick(const PointerEvent& e) override { log.push_back("click " + std::to_string(int(e.position.x))); }
  void onEndDrag(const PointerEvent& e) override { log.push_back("drop " + std::to_string(int(e.position.x))); }
};
}  // namespace

class InputScriptRun : public EngineFixture {};

TEST_F(InputScriptRun, StepsDriveInputInGameTime) {
  Node* n = root().createChild("pad");
  n->setLocalPosition({500, 300});
  n->addComponent<Panel>(Color::white(), 0, Vec2{1000, 600})->raycastTarget = true;
  auto* t = n->addComponent<Target>();
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.parse("tap 100 100\nwait 0.5\ndrag 100 100 400 100 0.25\nkey back\nscreenshot x.png\n", error));
  std::vector<std::string> shots;
  InputScript::Hooks hooks;
  hooks.screenshot = [&](const std::string& f) {
    shots.push_back(f);
    return true;
  };
  int frameCount = 0;
  double dragDoneAt = -1;
  // The limit of 1000 frames ends the loop if the script never finishes.
  for (bool more = true; more && frameCount < 1000; ++frameCount) {
    more = s.step(hooks);
    // Read before the frame advances the clock, so this is the time at which the drop arrived.
    if (dragDoneAt < 0 && t->log.size() == 2) dragDoneAt = Time::time();
    frames(1);
  }
  EXPECT_EQ(t->log, (std::vector<std::string>{"click 100", "drop 400"}));
  EXPECT_EQ(shots, (std::vector<std::string>{"x.png"}));
  // The wait of 0.5 and the drag of 0.25 make 0.75 s; the upper bound leaves 0.1 s for whole
  // frames.
  EXPECT_GE(dragDoneAt, 0.75 - 1e-6);
  EXPECT_LT(dragDoneAt, 0.85);
}
