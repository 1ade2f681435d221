// The sheet: every key in every language, balanced tags, texts that fit their widgets, and the
// language switch that keyed labels follow and that survives a restart.
#include <gtest/gtest.h>

#include <regex>

#include "UIFixture.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "ui/LKeys.h"
#include "ui/TextCase.h"
#include "ui/UIBuild.h"
#include "ui/UILocalizedText.h"
#include "ui/UIText.h"

using namespace hearts;

namespace {

using LocalizationTest = UIFixture;

// The texts laid out in the styles of each shipped skin: a skin may give its text styles other sizes.
class LocalizationFit : public UIFixture, public ::testing::WithParamInterface<std::string> {
 protected:
  // Set in the constructor because gtest builds the fixture before it calls SetUp, so the skin's
  // name is already in place when the base class prepares the test.
  LocalizationFit() { skin_ = GetParam(); }
};

TEST_F(LocalizationTest, EveryKeyHasATextInEveryLanguage) {
  // Together with the HasToken check below this works both ways: with every key found in the sheet
  // and the two counts equal, the sheet cannot hold an entry that has no key.
  EXPECT_EQ(Localization::tokenCount(), static_cast<size_t>(kLKeysCount));
  for (int k = 0; k < kLKeysCount; ++k)
    for (int l = 0; l < kLanguageCount; ++l) {
      const char* token = toString(static_cast<LKeys>(k));
      std::string text = Localization::GetLocalizedString(token, static_cast<GD_LangCode>(l));
      EXPECT_FALSE(text.empty()) << token << " " << toString(static_cast<GD_LangCode>(l));
      // Needed beside the test for empty text, since a lookup of an unknown token returns the
      // token itself, which is not empty and would pass.
      EXPECT_TRUE(Localization::HasToken(token)) << token << " is missing from the sheet";
    }
  EXPECT_EQ(toString(LKeys::TITLE), std::string("TITLE"));
  // Two keys pinned to their numbers. A key inserted anywhere before them shifts the values, so
  // NONET would become 85 and fail here; new keys have to go after the pinned ones.
  EXPECT_EQ(static_cast<int>(LKeys::NONET), 84);
  EXPECT_EQ(static_cast<int>(LKeys::WATCHREWARDMSG), 223);
}

TEST_F(LocalizationTest, RichTextTagsAreBalanced) {
  // Group 1 is the slash of a closing tag and group 2 the name; the rest up to the bracket is
  // skipped, so a tag such as <size=20> gives "size".
  std::regex tag("<(/?)([a-z#]+)[^>]*>");
  for (int k = 0; k < kLKeysCount; ++k)
    for (int l = 0; l < kLanguageCount; ++l) {
      std::string text = Localization::GetLocalizedString(toString(static_cast<LKeys>(k)), static_cast<GD_LangCode>(l));
      std::vector<std::string> open;
      for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
        std::string name = (*it)[2];
        // A colour may be written in short as <#ff0000>. The pattern takes "#ff" as its name, and
        // it is closed by </color>, so both must count as the same tag.
        if (name[0] == '#') name = "color";
        if ((*it)[1] == "/") {
          // Stops the test instead of going on, because back() and pop_back() on an empty vector
          // are undefined.
          ASSERT_FALSE(open.empty()) << text;
          // Tags must close in the reverse order of opening. In <b><i></b></i> the stack holds b,
          // i when </b> arrives, so "i" is compared with "b" and the text fails.
          EXPECT_EQ(open.back(), name) << text;
          open.pop_back();
        } else {
          open.push_back(name);
        }
      }
      EXPECT_TRUE(open.empty()) << text;
    }
}

// Every text, in every language, laid out in the widget its kind is shown in, at the size the
// font-size rule gives it there (a page at its own size), in every shipped skin.
TEST_P(LocalizationFit, NoTextOverflowsItsWidget) {
  // Overflows are gathered and reported together, so one run lists every text that needs
  // shortening in this skin instead of ending at the first.
  std::vector<std::string> overflows;
  for (int l = 0; l < kLanguageCount; ++l) {
    // Chosen before the labels are made, as both the text and the size a label gets depend on the
    // language.
    Localization::SetLanguage(static_cast<GD_LangCode>(l));
    for (int k = 0; k < kLKeysCount; ++k) {
      auto key = static_cast<LKeys>(k);
      UIBuild::Fit fit = UIBuild::fitOf(Localization::FitOf(toString(key)));
      engine::Label* label =
          UIBuild::keyText(&root(), "Probe", engine::RectTransform::fixed({0.5f, 0.5f}, {0, 0}, fit.box), key,
                           fit.textStyle, engine::HAlign::Center, fit.wrap);
      if (fit.fontSize > 0) {
        // The style is taken off before the page's own size is set, so that the measured size is
        // the one given by fit and not the one in the style.
        label->node()->getComponent<UIText>()->style = nullptr;
        label->setSize(fit.fontSize);
      }
      frames(1);
      engine::Vec2 size = label->preferredSize();
      // Half a unit of slack absorbs rounding in the layout: a width of 400.4 passes in a box of
      // 400, and 400.6 does not.
      if (size.x > fit.box.x + 0.5f || size.y > fit.box.y + 0.5f)
        overflows.push_back(
            std::string(toString(key)) + " (" + toString(static_cast<GD_LangCode>(l)) +
            "): " + std::to_string(static_cast<int>(size.x)) + "x" + std::to_string(static_cast<int>(size.y)) + " in " +
            std::to_string(static_cast<int>(fit.box.x)) + "x" + std::to_string(static_cast<int>(fit.box.y)));
      label->node()->destroy();
    }
    frames(1);
  }
  // gtest evaluates what is streamed only when the expectation fails, so the list is not joined on
  // a passing run.
  EXPECT_TRUE(overflows.empty()) << [&] {
    std::string all;
    for (auto& o : overflows) all += o + "\n";
    return all;
  }();
}

// One run of the suite for each name that names() returns; a skin added there is measured without
// a change here.
INSTANTIATE_TEST_SUITE_P(ShippedSkins, LocalizationFit, ::testing::ValuesIn(testskins::names()), testskins::testName);

// The help pages tell the player which button to tap by the words on it, in every language.
TEST_F(LocalizationTest, TheHelpPagesNameTheButtonsAsTheyRead) {
  struct Mention {
    LKeys page, button;
  };
  const Mention mentions[] = {{LKeys::HOWTOPLAYTEXT, LKeys::PASS},
                              {LKeys::HOWTOPLAYTEXT, LKeys::NEWGAME},
                              {LKeys::MENUHOWTOPLAYTEXT, LKeys::CHOOSE}};
  for (int l = 0; l < kLanguageCount; ++l)
    for (const Mention& m : mentions) {
      auto lang = static_cast<GD_LangCode>(l);
      std::string page = Localization::GetLocalizedString(toString(m.page), lang);
      std::string button = Localization::GetLocalizedString(toString(m.button), lang);
      // An exact search, so capitals and accents count. Whoever renames one of these buttons in a
      // language has to change the help page in that language too.
      EXPECT_NE(page.find(button), std::string::npos)
          << toString(m.page) << " (" << toString(lang) << ") never says " << button;
    }
}

// The German sheet speaks to the player as "du"; a formal "Sie" or "Ihr" inside a sentence gives a
// text away that does not.
TEST_F(LocalizationTest, TheGermanSheetSaysDuThroughout) {
  // The character before the space must be a small letter, a comma, a semicolon or a colon.
  // "Wählen Sie" is caught, but "fertig. Sie" is not, because at the start of a sentence the
  // capital proves nothing: the word may mean "she" or "they". The closing \b keeps "Sieg" from
  // matching.
  std::regex formal(R"([a-zäöüß,;:] (Sie|Ihr|Ihre|Ihren|Ihrem|Ihrer|Ihres|Ihnen)\b)");
  for (int k = 0; k < kLKeysCount; ++k) {
    const char* token = toString(static_cast<LKeys>(k));
    std::string text = Localization::GetLocalizedString(token, GD_LangCode::de);
    EXPECT_FALSE(std::regex_search(text, formal)) << token << ": " << text;
  }
}

TEST_F(LocalizationTest, KeyedLabelsFollowTheLanguageAndTheFontSizeRule) {
  engine::Label* label =
      UIBuild::keyText(&root(), "Settings", engine::RectTransform::fixed({0.5f, 0.5f}, {0, 0}, {400, 60}),
                       LKeys::SETTINGS, "text.heading");
  frames(1);
  // Read from the style rather than written as a number, so a skin may change its heading size
  // without breaking this test.
  int styleSize = static_cast<int>(GameSkinData::textStyle("text.heading")->currentStyle()->fontSize);
  EXPECT_EQ(label->text(), "Settings");
  EXPECT_EQ(label->fontSize(), styleSize);
  // No frame runs before the checks, so a visible label must change its text and size inside
  // SetLanguage.
  Localization::SetLanguage(GD_LangCode::fr);
  EXPECT_EQ(label->text(), "Paramètres");
  EXPECT_EQ(label->fontSize(), styleSize - UIText::LOCALIZATIONSCALEOVERRIDE);
  Localization::SetLanguage(GD_LangCode::en);
  // The reduction has to be worked out from the style's size each time. If it were taken from the
  // label's current size, switching back and forth would shrink the text step by step.
  EXPECT_EQ(label->fontSize(), styleSize);
  EXPECT_EQ(Game::GetLocTxt(LKeys::SETTINGS), "Settings");
}

TEST_F(LocalizationTest, AHiddenLabelCatchesUpWhenShownAgain) {
  engine::Label* label = UIBuild::keyText(&root(), "Ok", engine::RectTransform::fixed({0.5f, 0.5f}, {0, 0}, {200, 60}),
                                          LKeys::YES, "text.button");
  frames(1);
  label->node()->setActive(false);
  // An inactive label is not updated, so its text may be in the old language. It catches up inside
  // setActive(true), before another frame is drawn, and the player does not see the old word.
  Localization::SetLanguage(GD_LangCode::de);
  EXPECT_EQ(label->text(), "Yes");
  label->node()->setActive(true);
  EXPECT_EQ(label->text(), "Ja");
}

TEST_F(LocalizationTest, TheChosenLanguageSurvivesARestart) {
  Localization::SetLanguage(GD_LangCode::pt);
  EXPECT_EQ(engine::Preferences::instance().getString("defaultSelectedLangCode"), "pt");
  // Read before the reset because the same file has to be opened again below, as a new start of
  // the program would do.
  std::filesystem::path file = engine::Preferences::instance().file();
  engine::Preferences::instance().reset();
  // With both the preferences and the language cleared from memory, Portuguese can only come back
  // from the file. The file has to be open before Init, which picks the language from it.
  Localization::reset();
  engine::Preferences::instance().open(file);
  ASSERT_TRUE(Localization::Init());
  EXPECT_EQ(Localization::CurrentLanguage(), GD_LangCode::pt);
  EXPECT_EQ(Game::GetLocTxt(LKeys::YES), "Sim");
}

TEST_F(LocalizationTest, UnknownTokensAndBrokenSheets) {
  // The token itself comes back, so a missing text shows up on the screen by its key instead of as
  // a blank.
  EXPECT_EQ(Localization::GetLocalizedString("NOSUCHKEY"), "NOSUCHKEY");
  std::string error;
  EXPECT_FALSE(Localization::LoadSheet("{\"strings\": [1, 2", error));
  EXPECT_NE(error.find("not valid JSON"), std::string::npos);
  // Valid JSON can still be refused. The message names the part that was expected, so whoever
  // edits the sheet knows where to look.
  EXPECT_FALSE(Localization::LoadSheet("{\"languages\": []}", error));
  EXPECT_NE(error.find("\"strings\""), std::string::npos);
  EXPECT_TRUE(Localization::LoadSheet(R"({"strings": {"OK": {"en": "OK", "de": ""}}})", error));
  EXPECT_EQ(Localization::GetLocalizedString("OK", GD_LangCode::de), "OK");  // English stands in
}

TEST(TextCase, TitlesAreUpperCasedInEveryLanguage) {
  // The accented letters take two bytes each in UTF-8, so upper-casing byte by byte would miss
  // them. The ß stays as it is, and signs such as ¿ pass through unchanged.
  EXPECT_EQ(toUpperText("Paramètres"), "PARAMÈTRES");
  EXPECT_EQ(toUpperText("Configurações"), "CONFIGURAÇÕES");
  EXPECT_EQ(toUpperText("Schließen"), "SCHLIEßEN");
  EXPECT_EQ(toUpperText("¿Cómo jugar?"), "¿CÓMO JUGAR?");
}

}  // namespace
