/*
 * Handles the menu's taps that pick a stake, pick a player count and start a table. Each play mode
 * has its own stored bet and player count, and GameConsts::PLAY_MODE decides which pair the
 * selection handlers edit, so it must be set before they run. Starting a game copies the stored
 * choices into the GameConsts globals, then passes connection, resume and coin checks that differ
 * by mode. Every route that gets through ends in loadTable, the one place here that loads scenes.
 */
#include "shell/IntroSceneEx.h"

#include <cstdio>

#include "backend/PlayFabManager.h"
#include "backend/PlayerProfile.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scenes.h"
#include "shell/AdvertState.h"
#include "shell/IntroScreenUIController.h"
#include "shell/VersionGate.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/UIInputField.h"
#include "ui/UIToggle.h"

namespace hearts {

namespace {

void alert(LKeys body) {
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(body), Game::GetLocTxt(LKeys::OK), nullptr);
}

// A label that is not set is skipped, so a refresh works with only some of the labels wired.
void setNumber(engine::Label* l, int v) {
  if (l) l->setText(std::to_string(v));
}

}  // namespace

// Returns the stored setting itself rather than its value, so callers can read it or write through
// it. A number outside the three modes gives null, which onChangeBetTap's unchecked cast can
// produce, so callers must test the result.
const PrefInt* IntroSceneEx::betOf(PlayMode mode) {
  switch (mode) {
    case PlayMode::Online: return &GameConsts::onlineBetAmount;
    case PlayMode::PlayWithFriends: return &GameConsts::PWFbetAmount;
    case PlayMode::Offline: return &GameConsts::POfbetAmount;
  }
  return nullptr;
}

const PrefInt* IntroSceneEx::playersOf(PlayMode mode) {
  switch (mode) {
    case PlayMode::Online: return &GameConsts::mPONPlayers;
    case PlayMode::PlayWithFriends: return &GameConsts::mPWFPlayers;
    case PlayMode::Offline: return &GameConsts::mPOFPlayers;
  }
  return nullptr;
}

// Labels and toggles are redrawn from the stored settings each time, and the subscription lasts
// until onDisable resets it. The handler ignores its bool, so the count of games won is reloaded
// whatever the setup event reports.
void IntroSceneEx::onEnable() {
  updateBetAmounts();
  updateNumOfPlayers();
  updatePlayerToggles();
  setupSub_ = PlayFabManager::onPlayfabSetupCompleteEvent().subscribe([](bool) { loadGamesWon(); });
}

void IntroSceneEx::onDisable() { setupSub_.reset(); }

void IntroSceneEx::loadGamesWon() {
  // The backend's count replaces the device's; an account without one starts at 0, written back.
  PlayerProfile::setGamesWon(PlayFabManager::instance().GetLocalPlayerCount(Game::PLAYERDATA_GAMESWONCOUNT));
}

void IntroSceneEx::updateBetAmounts() {
  setNumber(mOnlineBetText, GameConsts::onlineBetAmount);
  setNumber(mPWFBetText, GameConsts::PWFbetAmount);
  setNumber(mPofBetText, GameConsts::POfbetAmount);
}

void IntroSceneEx::updateNumOfPlayers() {
  setNumber(mONPlayersText, GameConsts::mPONPlayers);
  setNumber(mPWFPlayersText, GameConsts::mPWFPlayers);
  setNumber(mOFPlayersText, GameConsts::mPOFPlayers);
}

// Any stored count other than 3 shows as four players, matching the fallback in
// onToggleNumOfPlayers.
void IntroSceneEx::updatePlayerToggles() {
  const PrefInt* players = playersOf(GameConsts::PLAY_MODE);
  if (!players || !m3PlayerToggle || !m4PlayerToggle) return;
  bool three = players->get() == 3;
  m3PlayerToggle->setIsOn(three, false);
  m4PlayerToggle->setIsOn(!three, false);
}

// With a stored bet of 500, only the mark keyed 500 is active. When the mode has no stored bet,
// every mark is switched off.
void IntroSceneEx::updateBetMarks() {
  const PrefInt* bet = betOf(GameConsts::PLAY_MODE);
  for (auto& [value, mark] : betMarks)
    if (mark) mark->setActive(bet && bet->get() == value);
}

// PLAY_MODE has to change first, because both refreshes look up their setting through it and would
// otherwise show the previous mode's choices.
void IntroSceneEx::onChangeBetTap(int mode) {
  GameConsts::PLAY_MODE = static_cast<PlayMode>(mode);
  if (mIntroSceneComp) mIntroSceneComp->ShowWindow(UIWindows::BetSelectionWindow);
  updatePlayerToggles();
  updateBetMarks();
}

// The bet is stored before the refreshes, which read it back from the settings rather than from
// val.
void IntroSceneEx::onChooseBetAmount(int val) {
  if (const PrefInt* bet = betOf(GameConsts::PLAY_MODE)) bet->set(val);
  updateBetAmounts();
  updateBetMarks();
  GameConsts::PLAYER_BET_AMOUNT = val;
  if (mIntroSceneComp) mIntroSceneComp->HideWindow(UIWindows::BetSelectionWindow);
}

// Changes only the stored count. NUM_OF_PLAYERS picks it up later, when a start handler copies it.
void IntroSceneEx::onChooseNumberOfPlayers(int val) {
  if (const PrefInt* players = playersOf(GameConsts::PLAY_MODE)) players->set(val);
  updateNumOfPlayers();
  if (mIntroSceneComp) mIntroSceneComp->HideWindow(UIWindows::BetSelectionWindow);
}

// The argument is unused: the count is read from the three-player toggle, so it does not matter
// which toggle sent the event. If that toggle is off or missing, the count is 4.
void IntroSceneEx::onToggleNumOfPlayers(int /*val*/) {
  const PrefInt* players = playersOf(GameConsts::PLAY_MODE);
  if (players) {
    int count = m3PlayerToggle && m3PlayerToggle->isOn() ? 3 : 4;
    players->set(count);
    GameConsts::NUM_OF_PLAYERS = count;
  }
  updateNumOfPlayers();
}

void IntroSceneEx::onPlayOnlineTap() {
  if (VersionGate::CheckIfNewVersionAvailable()) return;
  loadGameSceneEx(static_cast<int>(PlayMode::Online));
}

// The globals are written before any check, so they keep the new mode and player count even when
// the start is then refused or the player lacks coins.
void IntroSceneEx::loadGameSceneEx(int m) {
  auto mode = static_cast<PlayMode>(m);
  GameConsts::PLAY_MODE = mode;
  if (mode == PlayMode::Online) {
    GameConsts::NUM_OF_PLAYERS = GameConsts::mPONPlayers;
    GameConsts::PLAYER_BET_AMOUNT = GameConsts::onlineBetAmount;
  } else if (mode == PlayMode::PlayWithFriends) {
    // The bet is not copied for this mode; onPlayWithFriends puts it in PLAYER_BET_AMOUNT before
    // it opens the window.
    GameConsts::NUM_OF_PLAYERS = GameConsts::mPWFPlayers;
  } else {
    GameConsts::NUM_OF_PLAYERS = GameConsts::mPOFPlayers;
    GameConsts::PLAYER_BET_AMOUNT = GameConsts::POfbetAmount;
  }
  if (mode != PlayMode::Offline && !Game::isConnectedToInternet()) {
    alert(LKeys::CHECKCONNECTION);
    return;
  }
  // Only an offline game can be resumed, so the other modes go straight to a new table.
  if (mode != PlayMode::Offline || !GameConsts::mIsResume) {
    loadNewTable(mode);
    return;
  }
  // The saved game's stake is already in its pot, so resuming it needs no coins; only a new game does.
  DialogBox::Show(Game::GetLocTxt(LKeys::RESUMEGAME), Game::GetLocTxt(LKeys::RESUMEMSG), Game::GetLocTxt(LKeys::YES),
                  Game::GetLocTxt(LKeys::NO), [this, mode](bool yes, bool) {
                    // Declining goes through loadNewTable and so meets the coin check that
                    // resuming skips.
                    if (!yes) return loadNewTable(mode);
                    GameConsts::PLAY_TYPE = PlayType::Resume;
                    loadTable();
                  });
}

// Holding exactly the minimum is enough: with a minimum of 100, 100 coins pass and 99 bring up the
// dialog. PLAY_TYPE becomes New only once the check has passed.
void IntroSceneEx::loadNewTable(PlayMode mode) {
  int min = GameConsts::getMinimumCoinsReqToPlay(mode);
  if (PlayerProfile::totalCoins() < min) {
    ShowNotEnoughCoins(min);
    return;
  }
  GameConsts::PLAY_TYPE = PlayType::New;
  loadTable();
}

// With no reward video ready, the player gets a plain notice with one button; otherwise the dialog
// offers the video as a way to earn coins.
void IntroSceneEx::ShowNotEnoughCoins(int min) {
  std::string head = Game::GetLocTxt(LKeys::NOTENOUGHCOINS) + "\n" + Game::GetLocTxt(LKeys::MINCOINSREQ) +
                     " <size=40> <color=#FFFF00>" + std::to_string(min) + "</color></size>";
  if (!AdvertState::rewardVideoReady()) {
    // The unit in the player's language (it read "Coins" in every language).
    DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), head + " " + Game::GetLocTxt(LKeys::COINS) + "\n",
                    Game::GetLocTxt(LKeys::OK), nullptr);
    return;
  }
  IntroScreenUIController* menu = mIntroSceneComp;
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), head + "\n" + Game::GetLocTxt(LKeys::CHANCETOEARNCOINS),
                  Game::GetLocTxt(LKeys::GET), Game::GetLocTxt(LKeys::LATER), [menu](bool get, bool) {
                    if (!get) return;
                    // A video that was not completed ends here, with no message and no coins.
                    // After a completed one, the coins are added in the callback of the reward
                    // dialog, whichever flags it receives.
                    AdvertState::showRewardVideo([menu](bool completed, int reward) {
                      if (!completed) return;
                      DialogBox::Show(Game::GetLocTxt(LKeys::FREECOINS),
                                      Game::GetLocTxt(LKeys::YOUGOT) + " " + std::to_string(reward) + " " +
                                          Game::GetLocTxt(LKeys::COINS),
                                      Game::GetLocTxt(LKeys::OK),
                                      [reward](bool, bool) { PlayerProfile::AddCoins(reward); });
                      if (menu) menu->SetRewardVideoAnimation(AdvertState::rewardVideoReady());
                    });
                  });
}

void IntroSceneEx::onPWFBtnTap() {
  if (VersionGate::CheckIfNewVersionAvailable()) return;
  onPlayWithFriends();
}

// Compares the balance with the stored bet before opening the window. Creating a room later
// repeats the connection and coin checks through loadGameSceneEx.
void IntroSceneEx::onPlayWithFriends() {
  GameConsts::PLAYER_BET_AMOUNT = GameConsts::PWFbetAmount;
  if (!Game::isConnectedToInternet()) {
    alert(LKeys::CHECKCONNECTION);
    return;
  }
  if (PlayerProfile::totalCoins() >= GameConsts::PWFbetAmount) {
    if (mIntroSceneComp) mIntroSceneComp->ShowWindow(UIWindows::PlayWithFrndsWindow);
  } else {
    ShowNotEnoughCoins(GameConsts::PWFbetAmount);
  }
}

void IntroSceneEx::onCreatePrivateRoom() {
  GameConsts::PLAY_MODE = PlayMode::PlayWithFriends;
  GameConsts::PVT_TABLE_MODE = PvtTableMode::Create;
  GameConsts::NUM_OF_PLAYERS = GameConsts::mPWFPlayers;
  loadGameSceneEx(static_cast<int>(PlayMode::PlayWithFriends));
}

// Starts no table; joining happens in LoadGameSceneEx once there is a room code.
void IntroSceneEx::onJoinPrivateRoom() {
  GameConsts::NUM_OF_PLAYERS = GameConsts::mPWFPlayers;
  if (mIntroSceneComp) mIntroSceneComp->ShowWindow(UIWindows::GameModeSelWindow);
}

// A null field counts as an empty code, so the player sees the empty-code alert. The name differs
// from loadGameSceneEx only in its capital L.
void IntroSceneEx::LoadGameSceneEx(UIInputField* field) { LoadGameSceneEx(field ? field->text() : std::string()); }

// Joining bypasses loadGameSceneEx and loadNewTable, so the mode, player count and play type they
// would set are set here.
void IntroSceneEx::LoadGameSceneEx(const std::string& code) {
  GameConsts::PVT_TABLE_MODE = PvtTableMode::Join;
  GameConsts::PLAY_MODE = PlayMode::PlayWithFriends;
  GameConsts::NUM_OF_PLAYERS = GameConsts::mPWFPlayers;
  GameConsts::PLAY_TYPE = PlayType::New;
  if (code.empty()) {
    alert(LKeys::EMPTYROOMCODE);
    return;
  }
  if (code.size() < kMinRoomCodeLength) {
    alert(LKeys::ENTERVALIDROOMCODE);
    return;
  }
  // Stored only after both length checks, so a rejected entry leaves the earlier code in place.
  // The check covers length alone, not whether such a room exists.
  GameConsts::PVT_ROOM_CODE = code;
  if (!Game::isConnectedToInternet()) {
    alert(LKeys::CHECKCONNECTION);
    return;
  }
  GameConsts::getMinimumCoinsReqToPlay(PlayMode::PlayWithFriends);
  VersionGate::CheckIfNewVersionAvailable();  // informs only: a join goes ahead
  loadTable();
}

void IntroSceneEx::loadTable() {
  // Online and private tables connect from the table itself, behind its waiting overlay. The
  // offline build has no account to play them for: its player is told so instead.
  if (GameConsts::PLAY_MODE != PlayMode::Offline && GameSkinData::currentGameData().gameMode == GameMode::Offline) {
    if (mIntroSceneComp) mIntroSceneComp->HideAllWindows(false);
    alert(LKeys::CONNECTFAILED);
    return;
  }
  // The HUD is added on top of GameScene, so it is loaded only after that scene has loaded; on
  // failure the player gets a toast and no HUD.
  if (!engine::Scenes::load("GameScene")) {
    DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::SOMETHINGWENTWRONG), 2.0);
    return;
  }
  engine::Scenes::loadAdditive("GameSceneHUD");
}

// Gives two decimals: 3 wins in 8 games read "37.50%". With no games played the division is
// skipped and the text is "0.00%".
std::string IntroSceneEx::WinPercentText(int played, int won) {
  float pct = played > 0 ? static_cast<float>(won) / static_cast<float>(played) * 100.f : 0.f;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f%%", pct);
  return buf;
}

void IntroSceneEx::updatePlayerStats() {
  int played = PlayerProfile::gamesPlayed(), won = PlayerProfile::gamesWon();
  setNumber(mGamePlayedText, played);
  setNumber(mGameWonText, won);
  if (mWinPercentText) mWinPercentText->setText(WinPercentText(played, won));
  // The rank is the backend's: a dash until it answers with one (a player who has won nothing yet
  // has no row on the board).
  if (mLeaderboardRankText) mLeaderboardRankText->setText("\xE2\x80\x94");
  // The life token is tested before the label is touched, since the captured label pointer alone
  // cannot tell whether the menu still exists. A failed or empty answer leaves the dash. Positions
  // count from zero, so position 0 shows as "#1".
  PlayFabManager::instance().GetLeaderboardAroundCurrentUser(
      Game::HIGHSCORELEADERBOARD, 1,
      [label = mLeaderboardRankText, life = lifeToken()](bool ok, const std::vector<LeaderboardEntry>& rows) {
        // The answer may come after the menu has gone.
        if (!life.expired() && ok && !rows.empty() && label)
          label->setText("#" + std::to_string(rows.front().position + 1));
      });
}

}  // namespace hearts
