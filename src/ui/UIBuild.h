#pragma once
// Builders for the standard widgets, styled from the skin file, so that every scene's panels
// share one look: rounded cream cards on the green table, gold buttons, DejaVu Sans text.
#include <functional>
#include <string>

#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/RichText.h"
#include "ui/LKeys.h"
#include "ui/Localization.h"
#include "ui/UIScreens.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class UIButton;
class UIInputField;
class UIScreen;
class UIToggle;
class UIWindow;
class UIController;

// The rectangles the screen builders place their widgets with: a fixed size at an anchor of the
// parent, or in its middle.
namespace place {
inline engine::RectTransform at(engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
  return engine::RectTransform::fixed(anchor, pos, size);
}
inline engine::RectTransform centre(engine::Vec2 pos, engine::Vec2 size) {
  return engine::RectTransform::fixed({0.5f, 0.5f}, pos, size);
}
}  // namespace place

struct UIBuild {
  // The room each kind of text gets in the standard widgets, and the style it is drawn in.
  struct Fit {
    engine::Vec2 box;
    const char* textStyle;
    bool wrap;
    int fontSize = 0;  // a size of its own, whatever the language; 0 for the style's
  };
  static Fit fitOf(TextFit kind);

  // A page window: a card of kPageWindow with a page of the sheet's prose in kPageFontSize ink, the
  // layout of the table's rules window, so the one rules text fits the menu's page and the table's.
  static constexpr engine::Vec2 kPageWindow{1040, 670};
  static constexpr int kPageFontSize = 18;
  static engine::Label* pageWindow(UIController& c, engine::Node* parent, UIWindows name, LKeys title, LKeys text);
  // The gold coin that stands for the player's coins wherever they are counted.
  static engine::Node* coin(engine::Node* parent, const std::string& name, const engine::RectTransform& rect);

  static engine::Node* node(engine::Node* parent, const std::string& name, const engine::RectTransform& rect);
  static engine::Node* panel(engine::Node* parent, const std::string& name, const engine::RectTransform& rect,
                             engine::Color color, float radius);
  // A panel with a soft drop shadow under it.
  static engine::Node* card(engine::Node* parent, const std::string& name, const engine::RectTransform& rect,
                            engine::Color color, float radius);
  static engine::Label* text(engine::Node* parent, const std::string& name, const engine::RectTransform& rect,
                             const std::string& content, const char* textStyle,
                             engine::HAlign align = engine::HAlign::Center, bool wrap = false);
  static engine::Label* keyText(engine::Node* parent, const std::string& name, const engine::RectTransform& rect,
                                LKeys key, const char* textStyle, engine::HAlign align = engine::HAlign::Center,
                                bool wrap = false);
  static UIButton* button(engine::Node* parent, const std::string& name, const engine::RectTransform& rect,
                          const char* buttonStyle, LKeys key, std::function<void()> onClick,
                          const char* textStyle = "text.button");
  // A button with a text set by code (numbers, symbols).
  static UIButton* plainButton(engine::Node* parent, const std::string& name, const engine::RectTransform& rect,
                               const char* buttonStyle, const std::string& label, std::function<void()> onClick,
                               const char* textStyle = "text.button");
  static UIToggle* toggle(engine::Node* parent, const std::string& name, const engine::RectTransform& rect);
  static UIInputField* inputField(engine::Node* parent, const std::string& name, const engine::RectTransform& rect,
                                  LKeys placeholderKey);

  // A screen panel filling the parent, registered with the controller. Screens come in from
  // the right and leave to the left.
  static UIScreen* screen(UIController& c, engine::Node* parent, UIScreens name);
  // A window: a dimmed backdrop and a centred card of `size` with a title and a close button.
  // Returns the window; `body` receives the card to fill.
  static UIWindow* window(UIController& c, engine::Node* parent, UIWindows name, LKeys title, engine::Vec2 size,
                          engine::Node** body = nullptr);
};

}  // namespace hearts
