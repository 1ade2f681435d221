#pragma once
// Style assets: each holds one entry per skin, and a widget takes the entry of the current skin.
// They are read from the skin file's "styles" object by name (see GameSkinData).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "ui/AudioClips.h"

namespace hearts {

class UIStyle {
 public:
  virtual ~UIStyle() = default;
  std::string name;
};

// Which entry of a style serves the current skin: the index, or none past the end.
size_t currentStyleIndex();

template <class Entry>
class UIStyleOf : public UIStyle {
 public:
  std::vector<Entry> styles;
  const Entry* currentStyle() const {
    size_t i = currentStyleIndex();
    return i < styles.size() ? &styles[i] : nullptr;
  }
};

struct UIButtonStyleEntry {
  std::string sprite;  // picture; empty draws the rounded panel
  engine::Color normalColor{0.91f, 0.71f, 0.30f, 1};
  engine::Color disabledColor{0.55f, 0.55f, 0.5f, 1};
  engine::Color pressedColor{1, 1, 1, 1};
  float buttonHeight = 64;
  float verticalPivot = 0.5f;
  AudioClips buttonTapAudioClip = AudioClips::ButtonTap;
  engine::Color textColor{0.17f, 0.11f, 0.05f, 1};
  float radius = 18;
};
struct UIImageStyleEntry {
  std::string sprite;
  engine::Color normalColor{1, 1, 1, 1};
  float radius = 16;
};
struct UITextStyleEntry {
  engine::Color normalColor{1, 1, 1, 1};
  std::string uiFontAsset = "DejaVuSans";
  float fontSize = 28;
  std::string fontStyle = "normal";  // normal | bold
  bool bold() const { return fontStyle == "bold" || uiFontAsset.find("Bold") != std::string::npos; }
};
// A frame animation: named sequences of pictures shown at a fixed rate.
struct FlashClip {
  float framesPerSecond = 12;
  std::map<std::string, std::vector<std::string>> sequences;
};
struct UIFlashStyleEntry {
  std::shared_ptr<FlashClip> clip;
};

class UIButtonStyle : public UIStyleOf<UIButtonStyleEntry> {};
class UIImageStyle : public UIStyleOf<UIImageStyleEntry> {
 public:
  const UIImageStyleEntry* currentStyleChecked() const;
};
class UISpriteRendererStyle : public UIStyleOf<UIImageStyleEntry> {
 public:
  UISpriteRendererStyle() { styles.emplace_back(); }
  const UIImageStyleEntry* currentStyleChecked() const;
};
class UITextStyle : public UIStyleOf<UITextStyleEntry> {};
class UIFlashStyle : public UIStyleOf<UIFlashStyleEntry> {
 public:
  const UIFlashStyleEntry* currentStyleChecked() const;
};

}  // namespace hearts
