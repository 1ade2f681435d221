#pragma once
// The pages of both scenes. The back-key rules compare screen values, so the order is fixed.
#include <cstdint>

namespace hearts {

enum class UIScreens : int32_t {
  SplashScreen = 0,
  LoginScreen = 1,
  MainMenuScreen = 2,
  SettingsScreen = 3,
  PauseScreen = 4,
  GameplayScreen = 5,
  GameOverScreen = 6,
};

enum class UIWindows : int32_t {
  GuestLoginWindow = 0,
  StoreWindow,
  ProfileWindow,
  AchievementsWindow,
  LeaderboardWindow,
  UpdateProfileWindow,
  InviteFacebookFriendsWindow,
  FriendsWindow,
  HowToPlayWindow,
  DailyRewardWindow,
  GameRulesWindow,
  MoreGamesWindow,
  ChatWindow,
  TitleNewsWindow,
  VarnoAdsWindow,
  GameModeSelWindow,
  PlayWithFrndsWindow,
  BetSelectionWindow,
  ScoreSheetWindow,
  TermsWindow,
};

const char* toString(UIScreens s);
const char* toString(UIWindows w);

}  // namespace hearts
