#pragma once
// The way from the menu to a table: the three kinds of game with their own remembered bet and
// number of players, the bet window, the coin check with its reward-video offer, the resume
// question, and the private-room code entry. Writes the game settings the table scene reads.
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "game/GameConsts.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class IntroScreenUIController;
class UIInputField;
class UIToggle;

class IntroSceneEx : public engine::Component {
 public:
  static constexpr size_t kMinRoomCodeLength = 4;

  IntroScreenUIController* mIntroSceneComp = nullptr;
  engine::Label *mOnlineBetText = nullptr, *mPWFBetText = nullptr, *mPofBetText = nullptr;
  engine::Label *mONPlayersText = nullptr, *mPWFPlayersText = nullptr, *mOFPlayersText = nullptr;
  UIToggle *m3PlayerToggle = nullptr, *m4PlayerToggle = nullptr;
  // The bet window's marks, one per bet it offers: the one of the current kind of game's bet shows.
  std::vector<std::pair<int, engine::Node*>> betMarks;
  engine::Label *mGamePlayedText = nullptr, *mGameWonText = nullptr, *mWinPercentText = nullptr,
                *mLeaderboardRankText = nullptr;

  void onChangeBetTap(int mode);
  void onChooseBetAmount(int val);
  void onChooseNumberOfPlayers(int val);
  void onToggleNumOfPlayers(int val);
  void onPlayOnlineTap();
  void loadGameSceneEx(int mode);
  void onPWFBtnTap();
  void onPlayWithFriends();
  void onCreatePrivateRoom();
  void onJoinPrivateRoom();
  void LoadGameSceneEx(UIInputField* field);
  void LoadGameSceneEx(const std::string& code);

  void updateBetAmounts();
  void updateNumOfPlayers();
  void updatePlayerToggles();
  void updateBetMarks();
  void updatePlayerStats();

  // The not-enough-coins offer, shared by every way to a table.
  void ShowNotEnoughCoins(int min);
  // "12.50%" for 1 of 8; "0.00%" before the first game.
  static std::string WinPercentText(int played, int won);

 protected:
  void onEnable() override;
  void onDisable() override;
  // After a backend login: the games won the account holds.
  static void loadGamesWon();
  engine::Event<bool>::Subscription setupSub_;

 private:
  void loadTable();
  // A new game of this kind: only with the coins it needs.
  void loadNewTable(PlayMode mode);
  static const PrefInt* betOf(PlayMode mode);
  static const PrefInt* playersOf(PlayMode mode);
};

}  // namespace hearts
