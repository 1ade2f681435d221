// The skin file: the shipped one, faults reported with their place, and the current-skin rules.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "UIFixture.h"
#include "engine/Renderer.h"
#include "ui/GameSkinData.h"
#include "ui/UIRootScaler.h"
#include "ui/UILayout.h"

using namespace hearts;

namespace {

class SkinTest : public UIFixture {
 protected:
  // Receives the message of a failed load or selection. Passing it on to the assertions makes a
  // failing test say why the file or the choice was refused.
  std::string error_;
};

TEST_F(SkinTest, TheShippedSkinHoldsTheServiceEndpointsAndAvatars) {
  const GameData& g = GameSkinData::currentGameData();
  // Checked first because it carries the loader's own message: if the file could not be read, the
  // reason appears ahead of the failed values that follow from it.
  EXPECT_TRUE(GameSkinData::lastError().empty()) << GameSkinData::lastError();
  EXPECT_EQ(g.backendURL, "http://127.0.0.1:8085");
  EXPECT_EQ(g.playfabID, "HEARTS");
  EXPECT_EQ(g.relayHost, "127.0.0.1");
  EXPECT_EQ(g.relayPort, 5055);
  // Ends the test when the count is wrong, since front() and back() on an empty list are
  // undefined.
  ASSERT_EQ(g.guestAvatars.size(), 15u);
  EXPECT_EQ(g.guestAvatars.front(), "1");
  EXPECT_EQ(g.guestAvatars.back(), "15");
  EXPECT_EQ(g.backgroundMusicClip, "Music/Background");
  EXPECT_NE(GameSkinData::buttonStyle("button.primary"), nullptr);
  EXPECT_NE(GameSkinData::textStyle("text.dialogBody"), nullptr);
  EXPECT_EQ(GameSkinData::buttonStyle("text.dialogBody"), nullptr);  // a text style is not a button style
  EXPECT_FALSE(GameSkinData::currentUIData().buttonStyles.empty());
}

TEST_F(SkinTest, FaultsAreReportedWithTheirPlace) {
  struct Case {
    const char* json;
    // A part of the expected message, not the whole, so the wording around it may change as long
    // as the place or the reason is still named.
    const char* expect;
  };
  // A syntax error is placed by its line: the stray comma stands on the third line of the first
  // text. Once the text parses, the place is a path such as skins[0].name. Names have rules
  // because a skin can be picked by name or position: "12" could be taken for a position, and
  // "Online" equals "online" because case is ignored.
  const Case cases[] = {
      {"{\n \"skins\": [\n  {\"gameData\": {\"gameVersion\": 1,}}\n ]\n}", "line 3"},
      {R"({"skins": [{"gameData": {"relayPort": "fast"}}]})", "skins[0].gameData.relayPort has the wrong type"},
      {R"({"skins": [{"gameData": {"gameMode": "Sometimes"}}]})", "gameMode must be"},
      {R"({"styles": {"b": {"type": "button", "styles": [{"normalColor": "gold-ish"}]}}})",
       "styles.b.styles[0].normalColor is not a colour"},
      {R"({"styles": {"b": {"type": "widget", "styles": []}}})", "styles.b.type must be one of"},
      {R"({"styles": {"b": {"type": "button", "styles": [{"buttonTapAudioClip": "Boom"}]}}})",
       "not the name of a sound effect"},
      {"[1, 2]", "top level is not an object"},
      {R"({"skins": [{"name": 3}]})", "skins[0].name is not a string"},
      {R"({"skins": [{"name": " "}]})", "skins[0].name is empty"},
      {R"({"skins": [{"name": "12"}]})", "skins[0].name \"12\" is a number"},
      {R"({"skins": [{"name": "online"}, {"name": "Online"}]})",
       "skins[1].name \"Online\" is already the name of skins[0]"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(GameSkinData::loadFromText(c.json, "test.json", error)) << c.json;
    // The file's name has to be in the message as well, as a path alone does not tell which file
    // to open.
    EXPECT_NE(error.find("test.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
  std::string error;
  // A missing file takes the same route as a bad one: false is returned and the reason is put in
  // error.
  EXPECT_FALSE(GameSkinData::loadFromFile((dir_ / "none.json").string(), error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(SkinTest, CurrentSkinAndStyleEntries) {
  std::string error;
  // Index 3 with two skins. The game data falls back to the last skin, but styles are looked up
  // with the index as it stands: "two" has entries 0 and 1 and still gives null, and the checked
  // lookup also logs it. Code that uses a style must therefore expect null.
  ASSERT_TRUE(GameSkinData::loadFromText(R"({
    "_skinIndex": 3,
    "skins": [{"gameData": {"gameTitle": "A"}}, {"gameData": {"gameTitle": "B"}}],
    "styles": {"one": {"type": "button", "styles": [{"buttonHeight": 50}]},
               "two": {"type": "image", "styles": [{"normalColor": "#FF0000"}, {"normalColor": "#00FF00"}]}}
  })",
                                         "skins.json", error))
      << error;
  EXPECT_EQ(GameSkinData::currentGameData().gameTitle, "B");  // past the end: the last skin
  EXPECT_EQ(GameSkinData::buttonStyle("one")->currentStyle(), nullptr);
  EXPECT_EQ(GameSkinData::imageStyle("two")->currentStyleChecked(), nullptr);
  EXPECT_TRUE(logged("two asset does not have all the skin styles"));
  // The cleaner switches to skin 0 whatever the file's index says. Entry 0 of "one" exists, so its
  // button height of 50 is now found.
  Game::useGameSkinCleaner = true;
  EXPECT_EQ(GameSkinData::currentGameData().gameTitle, "A");
  ASSERT_NE(GameSkinData::buttonStyle("one")->currentStyle(), nullptr);  // one entry serves every skin
  EXPECT_FLOAT_EQ(GameSkinData::buttonStyle("one")->currentStyle()->buttonHeight, 50);
}

// One file carries both build modes: the online one is the default, the offline one is chosen by name.
TEST_F(SkinTest, TheShippedFileDefaultsToTheOnlineBuildAndCarriesTheOfflineOne) {
  // Forgets the skin the fixture has chosen, so the next call shows which skin the shipped file
  // itself starts with.
  GameSkinData::reset();
  ASSERT_EQ(GameSkinData::currentSkinIndex(), 0);
  EXPECT_TRUE(GameSkinData::lastError().empty()) << GameSkinData::lastError();
  const auto& skins = GameSkinData::gameSkin().skins;
  // Both positions are used below, so the test has to end here if the file does not hold exactly
  // two skins.
  ASSERT_EQ(skins.size(), 2u);
  EXPECT_EQ(skins[0].name, "online");
  EXPECT_EQ(GameSkinData::currentGameData().gameMode, GameMode::Online);
  // findSkin returns the position in the list, which is also the position of that skin's entry in
  // each style.
  ASSERT_EQ(GameSkinData::findSkin("offline"), 1);
  EXPECT_EQ(skins[1].gameData.gameMode, GameMode::Offline);
  // The same services and pictures in both: only the way in and where the profile lives differ.
  EXPECT_EQ(skins[0].gameData.backendURL, skins[1].gameData.backendURL);
  EXPECT_EQ(skins[0].gameData.guestAvatars, skins[1].gameData.guestAvatars);
}

// A style holds one entry per skin: a skin added without its entries would draw unstyled widgets.
TEST_F(SkinTest, EveryStyleHasAnEntryForEveryShippedSkin) {
  // The file is also read directly, because the styles are walked by name and kind, and each kind
  // has a lookup of its own.
  std::ifstream in(engine::Renderer::assetPath(GameSkinData::kSkinPath));
  const auto file = nlohmann::json::parse(in);
  // Without this check a file with no styles would pass, since the loop below would have nothing
  // to look at.
  ASSERT_FALSE(file.at("styles").empty());
  for (size_t i = 0; i < GameSkinData::gameSkin().skins.size(); ++i) {
    // currentStyle() answers for the current skin, so each skin has to be selected before its
    // styles are looked up. The position is passed as text, which selectSkin takes as well as a
    // name.
    ASSERT_TRUE(GameSkinData::selectSkin(std::to_string(i), error_)) << error_;
    for (auto it = file.at("styles").begin(); it != file.at("styles").end(); ++it) {
      SCOPED_TRACE(it.key() + " in skin " + std::to_string(i));
      // The kind decides which lookup is called. Asked through the wrong one, a style comes back
      // as null, and the call to currentStyle() on it would crash.
      const std::string type = it.value().at("type");
      if (type == "button") {
        EXPECT_NE(GameSkinData::buttonStyle(it.key())->currentStyle(), nullptr);
      }
      if (type == "text") {
        EXPECT_NE(GameSkinData::textStyle(it.key())->currentStyle(), nullptr);
      }
      if (type == "image") {
        EXPECT_NE(GameSkinData::imageStyle(it.key())->currentStyle(), nullptr);
      }
      if (type == "flash") {
        EXPECT_NE(GameSkinData::flashStyle(it.key())->currentStyle(), nullptr);
      }
    }
  }
}

TEST_F(SkinTest, ASkinIsChosenByNameInAnyCaseOrByPosition) {
  ASSERT_TRUE(GameSkinData::loadFromText(R"({
    "_skinIndex": 0,
    "skins": [{"name": "red", "gameData": {"gameTitle": "A"}}, {"gameData": {"gameTitle": "B"}},
              {"name": "Blue", "gameData": {"gameTitle": "C"}}]
  })",
                                         "skins.json", error_))
      << error_;
  struct Case {
    const char* choice;
    bool ok;
    const char* title;  // the current skin's title afterwards
  };
  // The cases run in order and build on each other: "RED" selects A, and the four refused choices
  // after it must leave A in place. "3" is refused here, although an index past the end in the
  // file itself is accepted and means the last skin.
  const Case cases[] = {{"blue", true, "C"}, {"1", true, "B"}, {"RED", true, "A"}, {"green", false, "A"},
                        {"3", false, "A"},   {"", false, "A"}, {"-1", false, "A"}, {"2", true, "C"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    EXPECT_EQ(GameSkinData::selectSkin(c.choice, error_), c.ok);
    EXPECT_EQ(GameSkinData::currentGameData().gameTitle, c.title) << "a refused choice leaves the skin as it was";
    if (!c.ok) {
      // The message lists what could have been chosen: a named skin with its position in brackets,
      // an unnamed one by its position alone, here 1.
      EXPECT_NE(error_.find("its skins are red (0), 1, Blue (2)"), std::string::npos) << error_;
    }
  }
  Game::useGameSkinCleaner = true;  // the cleaner still serves skin 0
  EXPECT_EQ(GameSkinData::currentGameData().gameTitle, "A");
}

TEST_F(SkinTest, WithoutASkinTableGameDataPairsWithUIDataByPosition) {
  std::string error;
  // The number of skins follows the game data: two entries give two skins. The single uiData goes
  // to the first, and the second gets an empty one instead of sharing it or being refused.
  ASSERT_TRUE(GameSkinData::loadFromText(R"({
    "gameDataAssets": [{"gameTitle": "A"}, {"gameTitle": "B"}],
    "uiDataAssets": [{"buttonStyles": ["x"]}]
  })",
                                         "skins.json", error))
      << error;
  ASSERT_EQ(GameSkinData::gameSkin().skins.size(), 2u);
  EXPECT_EQ(GameSkinData::gameSkin().skins[0].uiData.buttonStyles, std::vector<std::string>{"x"});
  EXPECT_TRUE(GameSkinData::gameSkin().skins[1].uiData.buttonStyles.empty());
}

TEST(UIRootScaler, TheAspectTable) {
  struct Case {
    float aspect;
    // Wide screens from 2.0 up, such as 19.5:9 at about 2.17, get 800. Below that, 1.99 down to
    // 1.65 gives 720. At 1.6 it is 800 again, and from 1.59 down it is 960. The pairs 2.0 and
    // 1.99, 1.6 and 1.59 pin the edges, which belong to the upper side.
    int expected;
  };
  // 10:9 height 720, 10:16 height 800, 4:3 height 960.
  for (Case c : {Case{19.5f / 9.f, 800}, Case{2.0f, 800}, Case{1.99f, 720}, Case{16.f / 9.f, 720}, Case{1.7f, 720},
                 Case{1.65f, 720}, Case{1.6f, 800}, Case{1.59f, 960}, Case{4.f / 3.f, 960}})
    EXPECT_EQ(UIRootScaler::referenceHeight(c.aspect, 720, 800, 960), c.expected) << c.aspect;
}

TEST(UILayoutSnapShot, ReadsVectors) {
  struct Case {
    const char* text;
    bool ok;
    // How many numbers were read: 0 for an empty text, which is accepted, otherwise 2 or 3. One
    // number or four are refused. Brackets may be left out, but an opened one has to be closed.
    // With two numbers the third value stays 0.
    int components;
    float x, y, z;
  };
  for (Case c : {Case{"", true, 0, 0, 0, 0}, Case{"(1.5, -2)", true, 2, 1.5f, -2, 0}, Case{"1,2,3", true, 3, 1, 2, 3},
                 Case{"(1,2", false, 0, 0, 0, 0}, Case{"1", false, 0, 0, 0, 0}, Case{"a,b", false, 0, 0, 0, 0},
                 Case{"1,2,3,4", false, 0, 0, 0, 0}}) {
    std::array<float, 3> v{};
    // Starts at a value no case expects, so for the empty text a count of 0 proves that
    // parseVector wrote it.
    int n = -1;
    EXPECT_EQ(UILayoutSnapShot::parseVector(c.text, v, n), c.ok) << c.text;
    // After a refusal only the return value is checked, so a caller should not use the values or
    // the count then.
    if (!c.ok) continue;
    EXPECT_EQ(n, c.components);
    EXPECT_FLOAT_EQ(v[0], c.x);
    EXPECT_FLOAT_EQ(v[1], c.y);
    EXPECT_FLOAT_EQ(v[2], c.z);
  }
}

}  // namespace
