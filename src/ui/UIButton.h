#pragma once
// A styled button: a press shrinks it and flashes its colour; the click fires `duration` seconds
// after a release inside the button, so a transition it starts follows the press animation.
// Disabled, it greys out and ignores presses entirely.
#include <functional>
#include <vector>

#include "engine/Event.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "ui/UIFramework.h"
#include "ui/UIStyles.h"

namespace hearts {

class UILayoutElement;

enum class ButtonState : int { Enabled = 0, Disabled = 1 };

// Argument-less callbacks that code adds with +=.
class ActionList {
 public:
  ActionList& operator+=(std::function<void()> fn) {
    list_.push_back(std::move(fn));
    return *this;
  }
  void clear() { list_.clear(); }
  size_t size() const { return list_.size(); }
  void invoke() const {
    auto copy = list_;  // a callback may change the list
    for (auto& f : copy)
      if (f) f();
  }

 private:
  std::vector<std::function<void()>> list_;
};

class UIButton : public UIFramework, public engine::PointerHandler {
 public:
  UIButton() = default;
  explicit UIButton(const UIButtonStyle* s) : style(s) {}

  const UIButtonStyle* style = nullptr;
  ButtonState _state = ButtonState::Enabled;
  engine::Event<> onButtonPress;
  ActionList onButtonPressAction;
  engine::Vec2 SCALETO{0.9f, 0.9f};
  engine::Vec2 defaultScale{1, 1};
  double duration = 0.2;
  engine::Color defaultColor{1, 1, 1, 1};
  engine::Color buttonPressedColor{1, 1, 1, 1};
  engine::Color tweenColor{0, 0, 0, 0};
  bool pointerInsideTheButton = false;
  // Pops in when it becomes visible; off for buttons that must stay still (tests, lists).
  bool appearAnimation = true;

  void ChangeButtonState(ButtonState state);
  ButtonState state() const { return _state; }
  bool interactable() const { return _state == ButtonState::Enabled; }
  void UpdateUI() override;

  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
  void onPointerClick(const engine::PointerEvent& e) override;

 protected:
  void awake() override;
  void onEnable() override;
  void start() override { UpdateUI(); }

 private:
  void applyState();
  void fireClick();

  UILayoutElement* layoutElement_ = nullptr;
  bool created_ = false;
  bool pressed_ = false;
  bool textStyled_ = false;
};

}  // namespace hearts
