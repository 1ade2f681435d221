/*
 * Applies a style to the button's node and turns pointer events into a delayed click. UpdateUI
 * lays down size, picture and colours, then applyState adjusts them for enabled or disabled. A
 * press starts a scale tween keyed by the node and a colour tween keyed by tweenColor, so each can
 * be stopped by itself. Pointer down, up and click have to arrive in that order, because each
 * leaves a flag that the click checks.
 */
#include "ui/UIButton.h"

#include <random>

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "ui/UIGraphic.h"
#include "ui/UILayoutElement.h"
#include "ui/UIServices.h"
#include "ui/UITimings.h"

namespace hearts {

void UIButton::awake() {
  layoutElement_ = node()->getComponent<UILayoutElement>();
  // Read before onEnable flattens the node for the pop-in; a press later starts from this scale
  // and returns to it.
  defaultScale = node()->localScale();
  created_ = true;
  UIFramework::awake();
}

void UIButton::onEnable() {
  if (appearAnimation) {
    engine::Node* n = node();
    n->setLocalScale(engine::Vec2{1, 0});
    std::uniform_real_distribution<float> pick(static_cast<float>(UITimings::buttonAppearMin),
                                               static_cast<float>(UITimings::buttonAppearMax));
    // Each button draws its own duration, so buttons shown together do not grow in step.
    double seconds = pick(engine::Random::cosmetic());
    // Stops whatever scale tween an earlier press or showing left on the node, which would pull
    // against this one.
    engine::Tweens::instance().killTarget(n);
    engine::Tweens::instance()
        .run(n, n->lifeToken(), seconds, nullptr,
             [n](float e) {
               n->setLocalScale(engine::Vec2{1, e});
             })
        .setEase(UITimings::buttonAppearEase)
        .setDelay(UITimings::buttonAppearDelay);
  }
  UpdateUI();
}

void UIButton::UpdateUI() {
  // Setters and builders may call this early; before awake there is nothing to style, and awake
  // sets created_.
  if (!created_ || !node()) return;
  const UIButtonStyleEntry* s = style ? style->currentStyle() : nullptr;
  if (!s) return;
  engine::RectTransform& r = node()->rect();
  r.pivot = {0.5f, s->verticalPivot};
  buttonPressedColor = s->pressedColor;
  defaultColor = UIGraphic::color(node());
  r.sizeDelta.y = s->buttonHeight;
  UIGraphic::setPicture(node(), s->sprite);
  if (auto* p = node()->getComponent<engine::Panel>()) p->radius = s->radius;
  // The text colour is the style's when the button is made; code may recolour it later (a
  // selected choice) and re-applying the style keeps that.
  if (!textStyled_)
    if (auto* l = UIGraphic::firstLabel(node())) {
      l->setColor(s->textColor.withAlpha(l->color().a));
      textStyled_ = true;
    }
  applyState();
  if (layoutElement_) {
    layoutElement_->minWidth = node()->localRect().w;
    layoutElement_->minHeight = s->buttonHeight;
  }
}

void UIButton::applyState() {
  const UIButtonStyleEntry* s = style ? style->currentStyle() : nullptr;
  bool on = _state == ButtonState::Enabled;
  if (s) UIGraphic::setColor(node(), on ? s->normalColor : s->disabledColor);
  if (auto* l = UIGraphic::firstLabel(node())) l->setColor(l->color().withAlpha(on ? 1.f : 0.5f));
  std::vector<engine::Node*> graphics;
  UIGraphic::collect(node(), graphics);
  // When the button's own node is a graphic, the first graphic below it fades too, unless its tag
  // opts out. Graphics further down keep their alpha.
  if (graphics.size() > 1 && graphics[0] == node() && !UITag::is(graphics[1], "NonButtonChild"))
    UIGraphic::setAlpha(graphics[1], on ? 1.f : 0.5f);
}

void UIButton::ChangeButtonState(ButtonState state) {
  _state = state;
  if (node()) applyState();
}

void UIButton::onPointerDown(const engine::PointerEvent&) {
  // Cleared before the state check, so a press on a disabled button cannot leave an earlier press
  // standing.
  pressed_ = false;
  if (_state != ButtonState::Enabled) return;
  pressed_ = true;
  pointerInsideTheButton = true;
  engine::Node* n = node();
  auto& tw = engine::Tweens::instance();
  tw.killTarget(n);
  tw.killTarget(&tweenColor);
  engine::Vec2 from = defaultScale, to = SCALETO;
  double d = duration;
  // From the resting size even when pressed while still popping in.
  n->setLocalScale(from);
  // Down and back take `duration` each, 0.4 seconds in all by default. A quick tap released after
  // 0.05 seconds therefore clicks at 0.25, while the button is growing back.
  tw.scaleTo(n, to, d).setEase(UITimings::buttonPressEase).onComplete([n, from, d] {
    engine::Tweens::instance().scaleTo(n, from, d).setEase(UITimings::buttonPressEase);
  });
  // tweenColor keeps the last colour painted, so pressing again during a flash carries on from
  // there.
  engine::Color start = tweenColor, pressedC = buttonPressedColor, back = defaultColor;
  auto paint = [this](engine::Color c) {
    tweenColor = c;
    UIGraphic::setColor(node(), c);
  };
  tw.run(&tweenColor, lifeToken(), d, nullptr,
         [paint, start, pressedC](float e) { paint(engine::lerp(start, pressedC, e)); })
      .setEase(UITimings::buttonPressEase)
      .onComplete([this, paint, pressedC, back, d] {
        // The way back starts only when the flash has peaked, and UpdateUI then lays the style's
        // colours again, including the disabled ones if the state changed meanwhile.
        engine::Tweens::instance()
            .run(&tweenColor, lifeToken(), d, nullptr,
                 [paint, pressedC, back](float e) { paint(engine::lerp(pressedC, back, e)); })
            .setEase(UITimings::buttonPressEase)
            .onComplete([this] { UpdateUI(); });
      });
  const UIButtonStyleEntry* s = style ? style->currentStyle() : nullptr;
  if (s) UIServices::playOneShot(s->buttonTapAudioClip, 1.f);
}

void UIButton::onPointerUp(const engine::PointerEvent& e) {
  // Decides whether the click that follows counts: sliding off the button before letting go
  // cancels it.
  pointerInsideTheButton = node()->worldRect().contains(e.position);
}

void UIButton::onPointerClick(const engine::PointerEvent&) {
  // Only a release over the button it was pressed on, without a drag, gets here.
  bool wasPressed = pressed_;
  // Used up at once, so one press gives at most one click.
  pressed_ = false;
  if (!wasPressed || _state != ButtonState::Enabled || !pointerInsideTheButton) return;
  invoke("click", duration, [this] { fireClick(); });
}

void UIButton::fireClick() {
  // Event subscribers hear of the click before the added actions run.
  onButtonPress.raise();
  onButtonPressAction.invoke();
}

}  // namespace hearts
