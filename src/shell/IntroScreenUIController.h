#pragma once
// The intro scene's screen controller: splash, first-run language choice, guest login, the main
// menu with the player panel, profile window and editor, settings and the menu's windows, and
// the back-key rules of the scene. The way to a table is IntroSceneEx's.
#include <array>
#include <string>
#include <vector>

#include "backend/PlayFabManager.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "ui/Localization.h"
#include "ui/UIController.h"

namespace engine {
class Label;
class Node;
class Sprite;
}  // namespace engine

namespace hearts {

class FortuneWheelManager;
class IntroSceneEx;
class LocalNotificationHandler;
class LevelBar;
class UIButton;
class UIInputField;
class UIScrollView;
class UIToggle;

// One picture of a guest avatar list.
struct UIGuestAvatar {
  engine::Sprite* avatarSprite = nullptr;
  engine::Node* bgSprite = nullptr;
  int index = 0;
};

class IntroScreenUIController : public UIController {
 public:
  float splashScreenDisplayDuration = 2.0f;

  // --- scene references, set by the scene builder
  engine::Label* splashScreenStatusLabel = nullptr;
  engine::Label* versionLabel = nullptr;
  engine::Node* loginButtons = nullptr;
  engine::Node* selectLangButtons = nullptr;
  std::array<UIButton*, kLanguageCount> loginLanguageButtons{};
  engine::Node* guestAvatarParent = nullptr;
  std::vector<UIGuestAvatar> guestAvatars;
  engine::Color guestAvatarSelectedColor{0.91f, 0.71f, 0.30f, 1};
  engine::Color guestAvatarDeselectedColor{0.22f, 0.34f, 0.27f, 1};
  UIInputField* guestNameInputField = nullptr;
  UIScrollView* avatarScrollView = nullptr;
  // The cross-promotion window's picture and check-out button, and the address that button opens.
  engine::Sprite* adBannerImage = nullptr;
  UIButton* checkOutButton = nullptr;
  std::string downloadURL;

  engine::Label* mainMenuProfileNameLabel = nullptr;
  engine::Label* mainMenuCoinsLabel = nullptr;
  engine::Sprite* mainMenuProfileImage = nullptr;
  LevelBar* mainMenuProfileLevelSlider = nullptr;
  engine::Label* mainMenuLevelLabel = nullptr;
  UIButton* freeChipsButton = nullptr;                  // the "+" by the coins: opens the daily wheel
  std::string freeChipsAnimation = "DisableFreeChips";  // whether a reward video is ready, for the promo work
  engine::Node* coinIcon = nullptr;                     // pops when coins change
  FortuneWheelManager* freeRewardManager = nullptr;
  IntroSceneEx* sceneEx = nullptr;
  LocalNotificationHandler* notificationHandler = nullptr;
  // Menu buttons whose features need the backend, by name, shown or hidden by build mode.
  engine::Node *shareButton = nullptr, *achievementsButton = nullptr, *storeButton = nullptr, *friendsButton = nullptr,
               *profileButton = nullptr, *leaderboardButton = nullptr, *inviteButton = nullptr, *onlineCard = nullptr,
               *friendsCard = nullptr;
  // The row of the menu's other buttons: its buttons share its width, however many the build shows.
  engine::Node* moreButtonsRow = nullptr;
  engine::Node* newsButton = nullptr;
  engine::Label *titleNewsTitleText = nullptr, *titleNewsBodyText = nullptr;

  engine::Sprite* profileWindowPlayerProfileSprite = nullptr;
  engine::Label *profileWindowPlayerNameLabel = nullptr, *profileWindowPlayerLevelLabel = nullptr,
                *profileWindowPlayerCoinsLabel = nullptr, *profileWindowGamePlayedStatsLabel = nullptr;
  UIButton* updateProfileButton = nullptr;
  UIButton* linkFacebookButton = nullptr;  // a guest of the online build links Facebook here
  // In its place, for a Facebook player: invitations picked in Facebook's dialog, and the screen shared.
  UIButton* profileFriendsButton = nullptr;
  UIButton* inviteToPlayButton = nullptr;
  UIButton* shareScreenshotButton = nullptr;
  LevelBar* profileWindowProfileLevelSlider = nullptr;
  engine::Node* updateGuestAvatarParent = nullptr;
  UIInputField* updateGuestNameInputField = nullptr;
  std::vector<UIGuestAvatar> updateGuestAvatars;
  UIScrollView* updateAvatarScrollView = nullptr;
  int tmpGuestAvatarIndex = -1;
  // The guest picture chosen in this run at the login screen or in the editor, -1 for none yet: the
  // backend manager's, which the login sends.
  static int& avatarChoice() { return PlayFabManager::instance().guestAvatarIndex; }

  UIToggle* musicToggle = nullptr;
  UIToggle* sfxToggle = nullptr;
  UIToggle* hardToggle = nullptr;  // on: the offline computer plays at the hard level
  std::array<UIButton*, kLanguageCount> settingsLanguageButtons{};
  engine::Color langSelectedColor{0.91f, 0.71f, 0.30f, 1};
  engine::Color langDeselectedColor{1.0f, 0.96f, 0.88f, 1};

  // --- boot and login
  void InitApp() override;
  void OnUIStateChanged(UIScreens state) override;
  void HandleBack() override;
  void CloseSplashScreen();
  void ShowLoginScreenButtons();
  void ShowGuestLoginWindow();
  void SelectAvatar(int index);
  void SubmitUserName();
  void LoginToFacebook();
  void ContinueToMainMenu();
  void showinterstitialAdOnLaunch();
  void Rate();
  void RateNow();
  void CheckForVarnoAds();
  void FetchVarnoAdData();
  void OnVisitVarnoAdsButtonTap();

  // --- main menu
  void ShowPlayerProfileWindow();
  void ShowUpdateProfileWindow();
  void CloseUpdateProfileWindow();
  void SelectUpdateAvatar(int index);
  void SubmitUpdateUserName();
  void LinkFacebookAccount();
  void ShowSettingsScreen();
  void CloseSettingsScreen();
  void ToggleMusic();
  void ToggleSFX();
  void ToggleHardComputer();
  void ChangeLanguage(GD_LangCode code);
  void RefreshLanguageColours();
  void ShowTermsOfUse();
  void ShowFacebookPage();
  void ShowStoreWindow();
  void ShowAchievementsWindow();
  void ShowLeaderboardWindow();
  void ShowFriendsWindow();
  void ShowFacebookInviteWindow();
  void ShowHowToPlayWindow();
  void ShowGameRulesWindow();
  void ShowTitleNewsWindow();
  void ShowMoreGamesWindow();
  void onRewardVideoAdTap();
  void ShowFreeRewardWindow();
  void ShareOnFacebook();
  void LogOutFromPlayfab();
  void PlayOffline();
  void SetRewardVideoAnimation(bool videoReady);
  void RefreshLevelBar();

  // The picture of guest avatar `index` of the skin; empty when there is none.
  static std::string AvatarPicture(int index);
  // What the menu's name label shows: the first word (cut to the label's width as it is drawn).
  static std::string MenuName(const std::string& playerName);
  // The text the share sheet gets.
  static std::string ShareText();
  static inline std::string lastSharedText;

 protected:
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;

 private:
  bool onlineGuard();
  void syncTicks();
  void buildAvatarList(engine::Node* parent, std::vector<UIGuestAvatar>& list, bool editor);
  void paintAvatars(std::vector<UIGuestAvatar>& list, int selected);
  void animateCoins(int prev, int cur);
  void refreshMenuPicture();
  void showMenuPicture(const ProfilePicture& pic);
  void applyButtonVisibility();
  void scrollAvatarsIn(UIScrollView* view);
  // The guest window is up, or on its way in or out.
  bool guestWindowShowing() const;

  engine::Event<bool>::Subscription musicSub_, fxSub_;
  engine::Event<const std::string&>::Subscription nameSub_;
  engine::Event<int>::Subscription xpSub_;
  engine::Event<int, int>::Subscription coinsSub_, offlineCoinsSub_;
  engine::Event<bool, LoginType, bool, const BackendError*>::Subscription loginSub_;
  engine::Event<bool>::Subscription setupSub_;
  engine::Event<const ProfilePicture&>::Subscription pictureSub_;
  engine::Event<>::Subscription varnoCheckOutSub_;
  // The backend login of an online build: started from the splash, it ends in the main menu.
  void loginFromSplash(LoginType type);
  void OnLogin(bool success);
  void OnPlayfabSetupComplete(bool success);
  void loadGamesPlayed();
  void fitMoreButtons();
  float shownCoins_ = 0;
};

}  // namespace hearts
