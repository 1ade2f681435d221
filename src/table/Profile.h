#pragma once
// A seat widget: avatar, name, stake badge, status line, and the frame that lights up on the
// seat's turn.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Label;
class Panel;
class Node;
}  // namespace engine

namespace hearts {

class Profile : public engine::Component {
 public:
  Profile() { skipUpdates(); }
  // Builds the widget under `parent` at `pos` (screen pixels).
  static Profile* build(engine::Node* parent, const std::string& name, engine::Vec2 pos);

  void show(const std::string& name, int picture, int bet, bool local);
  void selectProfile(bool on);
  bool selected() const { return selected_; }
  void setVisible(bool on);
  void showBetAmount(bool on);
  void setStatus(const std::string& text);
  const std::string& shownName() const { return name_; }
  // The avatar picture the seat shows; empty while it shows its initial instead.
  std::string shownPicture() const;

  engine::Node* mAvatar = nullptr;
  engine::Label* mName = nullptr;
  engine::Label* mBetAmount = nullptr;
  engine::Label* mPlayerStatusText = nullptr;
  engine::Label* mInitial = nullptr;
  std::vector<engine::Panel*> mProfileObjects;
  std::vector<engine::Color> mNormalColor;
  std::vector<engine::Color> mSelectedColor;
  engine::Color mProfTextNormalColor;
  engine::Color mProfTextSelectedColor;
  // The current game skin's index; styled widgets follow it.
  inline static int skinIndex = 0;

 private:
  std::string name_;
  bool selected_ = false;
};

}  // namespace hearts
