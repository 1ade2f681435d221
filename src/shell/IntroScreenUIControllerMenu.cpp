// The main-menu half of IntroScreenUIController: player panel, profile window and editor,
// settings, the windows the menu opens, sharing, logout and the back key.
#include <cmath>

#include "backend/FacebookManager.h"
#include "backend/AchievementsHandler.h"
#include "backend/PlayerLevels.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "shell/AdvertState.h"
#include "shell/FortuneWheelManager.h"
#include "shell/GuestName.h"
#include "shell/IntroSceneEx.h"
#include "shell/IntroScreenUIController.h"
#include "shell/LevelBar.h"
#include "support/SoundManager.h"
#include "support/SoundSettings.h"
#include "game/GameConsts.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/UIButton.h"
#include "ui/UIGraphic.h"
#include "ui/UIInputField.h"
#include "ui/UIScrollView.h"
#include "ui/UIServices.h"
#include "ui/UIToggle.h"

namespace hearts {

namespace {

// The class's other source file has its own copy of this helper. Each sits in an unnamed
// namespace, so a change to one does not reach the other.
bool offlineBuild() { return GameSkinData::currentGameData().gameMode == GameMode::Offline; }

void alert(LKeys body) {
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(body), Game::GetLocTxt(LKeys::OK), nullptr);
}

}  // namespace

// The network is asked first, and the session is not checked when that fails. Callers simply
// return on false.
bool IntroScreenUIController::onlineGuard() {
  return CheckIfConnectedToInternet(true) && CheckIfLoggedInToCurrentSession(true);
}

void IntroScreenUIController::refreshMenuPicture() {
  // A download may answer after the menu is gone; a missing picture leaves the old one.
  PlayerProfile::GetLocalPlayerProfileImage([this, life = lifeToken()](const ProfilePicture& pic) {
    if (!life.expired()) showMenuPicture(pic);
  });
}

// Updates the menu and the profile window together, so the two never show different pictures. It
// serves both the picture event and refreshMenuPicture.
void IntroScreenUIController::showMenuPicture(const ProfilePicture& pic) {
  if (pic.empty()) return;
  if (mainMenuProfileImage) pic.showOn(*mainMenuProfileImage);
  if (profileWindowPlayerProfileSprite) pic.showOn(*profileWindowPlayerProfileSprite);
}

void IntroScreenUIController::animateCoins(int prev, int cur) {
  if (!mainMenuCoinsLabel) return;
  engine::Label* label = mainMenuCoinsLabel;
  // Ends a count that is still running. Otherwise two tweens would write to the same label in turn
  // and the number would flicker between them.
  engine::Tweens::instance().killTarget(label);
  // The count runs in floats and is cut to whole coins at each step. The last write uses the
  // integer itself, because a float cannot hold every whole number above 16,777,216: a total of
  // 16,777,217 would otherwise end one coin short.
  engine::Tweens::instance()
      .value(label, node()->lifeToken(), static_cast<float>(prev), static_cast<float>(cur), 1.0,
             [label](float v) { label->setText(std::to_string(static_cast<int>(v))); })
      .setEase(engine::Ease::OutCubic)
      .setDelay(0.1)
      .onComplete([label, cur] { label->setText(std::to_string(cur)); });
  // Skipped while the icon is still moving, so that a second change does not start from a
  // half-grown icon and leave it at the wrong size.
  if (coinIcon && cur != prev && !engine::Tweens::instance().isTweening(coinIcon)) {
    // The coin jumps up for a gain and shrinks for a loss.
    engine::Node* icon = coinIcon;
    // A change from 100 to 150 coins swells the icon to 1.5, and one from 150 to 100 shrinks it to
    // 0.7. The two yoyo loops of 0.18 seconds go out and back, so it is at its old size after 0.36
    // seconds.
    float peak = cur > prev ? 1.5f : 0.7f;
    engine::Tweens::instance()
        .scaleTo(icon, {peak, peak}, 0.18)
        .setLoops(2, engine::LoopType::Yoyo)
        .setEase(engine::Ease::OutQuad);
  }
}

// The level and the bar's fill arrive through a callback, so the labels change when PlayerLevels
// answers. The xp event and the opening of the menu both lead here.
void IntroScreenUIController::RefreshLevelBar() {
  PlayerLevels::GetPlayerLevel([this](int level, float normalized, bool didLevelup) {
    if (mainMenuProfileLevelSlider) mainMenuProfileLevelSlider->animateTo(normalized);
    if (mainMenuLevelLabel) mainMenuLevelLabel->setText(std::to_string(level));
    // Several levels gained at once are one level-up here.
    if (didLevelup)
      for (const char* a : {"completelevel2", "completelevel5", "completelevel10"})
        AchievementsHandler::instance().IncrementAchievement(a, 1);
  });
}

void IntroScreenUIController::SetRewardVideoAnimation(bool videoReady) {
  // The free-coins button opens the daily wheel, which needs no video: it stays enabled.
  freeChipsAnimation = videoReady ? "FreeChips" : "DisableFreeChips";
}

// A tap with no video ready or no network only sets the animation state back. Otherwise the player
// is asked first, and the video starts only after an OK.
void IntroScreenUIController::onRewardVideoAdTap() {
  if (!AdvertState::rewardVideoReady() || !Game::isConnectedToInternet()) {
    SetRewardVideoAnimation(false);
    return;
  }
  DialogBox::Show(
      Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::WATCHREWARDMSG), Game::GetLocTxt(LKeys::OK),
      Game::GetLocTxt(LKeys::CANCEL),
      [this](bool ok, bool) {
        if (!ok) return;
        // A video that was broken off earns nothing. After a full one the coins are added by the
        // second dialog's callback, whichever way that dialog is answered, and the ready state is
        // read again because this video has been used.
        AdvertState::showRewardVideo([this](bool completed, int reward) {
          if (!completed) return;
          DialogBox::Show(
              Game::GetLocTxt(LKeys::FREECOINS),
              Game::GetLocTxt(LKeys::YOUGOT) + " " + std::to_string(reward) + " " + Game::GetLocTxt(LKeys::COINS),
              Game::GetLocTxt(LKeys::OK), [reward](bool, bool) { PlayerProfile::AddCoins(reward); });
          SetRewardVideoAnimation(AdvertState::rewardVideoReady());
        });
      },
      false, false, true);
}

// --- profile window and editor

void IntroScreenUIController::ShowPlayerProfileWindow() {
  // The profile lives on the device in an offline build, so only an online build needs the guard.
  if (!offlineBuild() && !onlineGuard()) return;
  // The filling is a lambda because it has to run after ShowWindow on two paths: at once, or after
  // the editor has closed.
  auto fill = [this] {
    if (updateProfileButton)
      updateProfileButton->node()->setActive(PlayerPreference::loginType() != LoginType::Facebook);
    // An online guest sees the link button, a Facebook player the three buttons below, and an
    // offline player none of them, so the link button and its replacements never show together.
    if (linkFacebookButton)
      linkFacebookButton->node()->setActive(!offlineBuild() && PlayerPreference::loginType() == LoginType::Guest);
    for (UIButton* b : {profileFriendsButton, inviteToPlayButton, shareScreenshotButton})
      if (b) b->node()->setActive(!offlineBuild() && PlayerPreference::loginType() == LoginType::Facebook);
    if (profileWindowPlayerNameLabel) profileWindowPlayerNameLabel->setText(PlayerProfile::playerName());
    if (profileWindowPlayerCoinsLabel)
      profileWindowPlayerCoinsLabel->setText(std::to_string(PlayerProfile::totalCoins()));
    if (profileWindowGamePlayedStatsLabel)
      profileWindowGamePlayedStatsLabel->setText(std::to_string(PlayerProfile::gamesPlayed()));
    if (sceneEx) sceneEx->updatePlayerStats();
    refreshMenuPicture();
    if (profileWindowPlayerLevelLabel) profileWindowPlayerLevelLabel->setText("");
    // FindMyLevel hands back the xp bounds of the level through lo and hi. With 250 xp in a level
    // from 200 to 300 the bar goes to (250 - 200) / (300 - 200) = 0.5; if the bounds are equal it
    // goes to 0, which avoids dividing by zero.
    int xp = PlayerProfile::playerXP(), lo = 0, hi = 0;
    int level = PlayerLevels::FindMyLevel(xp, lo, hi);
    if (profileWindowPlayerLevelLabel)
      profileWindowPlayerLevelLabel->setText(Game::GetLocTxt(LKeys::LEVEL) + ": " + std::to_string(level));
    if (profileWindowProfileLevelSlider)
      profileWindowProfileLevelSlider->animateTo(hi > lo ? static_cast<float>(xp - lo) / static_cast<float>(hi - lo)
                                                         : 0.f);
  };
  // Coming from the editor, the profile window has to wait until the editor is hidden. The inner
  // lambda takes fill by copy, since this function has returned by the time it runs.
  if (GetWindow(UIWindows::UpdateProfileWindow) && GetWindow(UIWindows::UpdateProfileWindow)->IsActive()) {
    HideWindow(UIWindows::UpdateProfileWindow, [this, fill] {
      ShowWindow(UIWindows::ProfileWindow);
      fill();
    });
    return;
  }
  ShowWindow(UIWindows::ProfileWindow);
  fill();
}

// The editor is prepared in the callback of hiding the profile window, so the two do not overlap.
// The avatar list is built anew at each opening.
void IntroScreenUIController::ShowUpdateProfileWindow() {
  if (updateAvatarScrollView) updateAvatarScrollView->setHorizontalNormalizedPosition(0.3f);
  HideWindow(UIWindows::ProfileWindow, [this] {
    ShowWindow(UIWindows::UpdateProfileWindow, [this] { scrollAvatarsIn(updateAvatarScrollView); });
    // With no pick in this run the stored avatar is taken, so the list opens with the right item
    // marked.
    if (avatarChoice() < 0) avatarChoice() = PlayerPreference::avatarIndex();
    // Kept so that CloseUpdateProfileWindow can put this run's choice back; it must be read before
    // the player taps another picture.
    tmpGuestAvatarIndex = avatarChoice();
    buildAvatarList(updateGuestAvatarParent, updateGuestAvatars, true);
    if (updateGuestNameInputField) updateGuestNameInputField->setText(PlayerProfile::playerName());
    paintAvatars(updateGuestAvatars, avatarChoice());
  });
}

// A tap takes effect at once, without waiting for the name to be submitted: the choice, the
// preference and the backend manager's profileURL all change here.
void IntroScreenUIController::SelectUpdateAvatar(int index) {
  paintAvatars(updateGuestAvatars, index);
  avatarChoice() = index;
  PlayerPreference::setAvatarIndex(index);
  PlayFabManager::instance().profileURL = std::to_string(index);
}

// Picture and name are checked before anything is saved, as in SubmitUserName, but no network is
// asked for. ShowPlayerProfileWindow at the end finds the editor open and hides it before it shows
// the profile again.
void IntroScreenUIController::SubmitUpdateUserName() {
  std::string name = GuestName::Clean(updateGuestNameInputField ? updateGuestNameInputField->text() : "");
  if (avatarChoice() == -1) {
    alert(LKeys::CHOOSESUITABLEAVATAR);
    return;
  }
  if (!GuestName::Acceptable(name)) {
    alert(LKeys::PLAYERNAMEERROR);
    return;
  }
  PlayerProfile::setPlayerName(name);
  // Other players see the picture and the name the backend holds; both are skipped without a session.
  PlayFabManager::instance().UpdateUserAvatarURL(std::to_string(avatarChoice()));
  PlayFabManager::instance().UpdateUserTitleDisplayName(name);
  PlayerPreference::setPlayerName(name);
  refreshMenuPicture();
  ShowPlayerProfileWindow();
}

// Linking starts from the hide callback, so the profile window is out of the way before Facebook's
// steps begin.
void IntroScreenUIController::LinkFacebookAccount() {
  if (!onlineGuard()) return;
  HideWindow(UIWindows::ProfileWindow, [] { PlayFabManager::instance().LinkFacebookToGuestAccount(); });
}

void IntroScreenUIController::CloseUpdateProfileWindow() {
  avatarChoice() = tmpGuestAvatarIndex;
  HideWindow(UIWindows::UpdateProfileWindow, [this] { ShowPlayerProfileWindow(); });
}

// --- settings

void IntroScreenUIController::ShowSettingsScreen() {
  HideScreen(UIScreens::MainMenuScreen, false, [this] { ShowScreen(UIScreens::SettingsScreen); });
  // Runs without waiting for the screen change, so colours and ticks are already up to date when
  // the settings appear.
  RefreshLanguageColours();
  syncTicks();
}

void IntroScreenUIController::CloseSettingsScreen() {
  HideScreen(UIScreens::SettingsScreen, false, [this] { ShowScreen(UIScreens::MainMenuScreen); });
}

// The ticks are read back from the stored settings and not flipped on a tap. They therefore stay
// right when a change came from elsewhere, or when there is no SoundManager to carry a tap out.
void IntroScreenUIController::syncTicks() {
  if (musicToggle) musicToggle->setIsOn(SoundSettings::musicEnabled(), false);
  if (sfxToggle) sfxToggle->setIsOn(SoundSettings::sfxEnabled(), false);
  if (hardToggle) hardToggle->setIsOn(GameConsts::computerLevel.get() == 1, false);
}

void IntroScreenUIController::ToggleMusic() {
  if (SoundManager* s = SoundManager::instance()) s->ToggleMusic();
  syncTicks();
}

void IntroScreenUIController::ToggleSFX() {
  if (SoundManager* s = SoundManager::instance()) s->ToggleFX();
  syncTicks();
}

void IntroScreenUIController::ToggleHardComputer() {
  // Anything but 1 in the store (an older or damaged value) reads as the default level.
  GameConsts::computerLevel.set(GameConsts::computerLevel.get() == 1 ? 0 : 1);
  syncTicks();
}

// Used by the login screen and the settings alike. The first line marks the language as chosen,
// which is what lets ShowLoginScreenButtons and update move on to the login buttons.
void IntroScreenUIController::ChangeLanguage(GD_LangCode code) {
  PlayerPreference::setDefaultLangSelected(true);
  PlayerPreference::setDefaultSelectedLangCode(toString(code));
  UIServices::playOneShot(AudioClips::ButtonTap, 1.f);
  Localization::SetLanguage(code);
  // Has to come after SetLanguage, since it colours the button of whatever language is current.
  // The button row is fitted last because the new texts can have other widths.
  RefreshLanguageColours();
  fitMoreButtons();
}

// Button i belongs to the language of value i, as wired in InitApp. The label keeps its present
// alpha, so recolouring during a fade does not make the text jump to full strength.
void IntroScreenUIController::RefreshLanguageColours() {
  auto current = static_cast<size_t>(Localization::CurrentLanguage());
  for (size_t i = 0; i < settingsLanguageButtons.size(); ++i)
    if (UIButton* b = settingsLanguageButtons[i])
      if (auto* l = UIGraphic::firstLabel(b->node()))
        l->setColor((i == current ? langSelectedColor : langDeselectedColor).withAlpha(l->color().a));
}

void IntroScreenUIController::ShowTermsOfUse() { ShowWindow(UIWindows::TermsWindow); }

void IntroScreenUIController::ShowFacebookPage() {
  if (CheckIfConnectedToInternet(true)) engine::Platform::openUrl(GameSkinData::currentGameData().facebookPageURL);
  // Made in every case: without a network the handler counts nothing.
  AchievementsHandler::instance().IncrementAchievement("likefacebookpage", 1);
}

// --- windows of the menu

void IntroScreenUIController::ShowStoreWindow() {
  // The store, achievements, leaderboard and friends windows share this pattern: all of them need
  // the network and a backend session, and the window stays closed when onlineGuard says no.
  if (onlineGuard()) ShowWindow(UIWindows::StoreWindow);
}
void IntroScreenUIController::ShowAchievementsWindow() {
  if (onlineGuard()) ShowWindow(UIWindows::AchievementsWindow);
}
void IntroScreenUIController::ShowLeaderboardWindow() {
  if (onlineGuard()) ShowWindow(UIWindows::LeaderboardWindow);
}
void IntroScreenUIController::ShowFriendsWindow() {
  if (onlineGuard()) ShowWindow(UIWindows::FriendsWindow);
}
void IntroScreenUIController::ShowFacebookInviteWindow() {
  // The login type is tested first, so for a guest the call ends quietly, without the guard's
  // checks.
  if (PlayerPreference::loginType() == LoginType::Facebook && onlineGuard())
    ShowWindow(UIWindows::InviteFacebookFriendsWindow);
}
void IntroScreenUIController::ShowHowToPlayWindow() { ShowWindow(UIWindows::HowToPlayWindow); }
void IntroScreenUIController::ShowGameRulesWindow() { ShowWindow(UIWindows::GameRulesWindow); }

void IntroScreenUIController::ShowTitleNewsWindow() {
  // Title news is read from the backend session, which the guard requires.
  if (!onlineGuard()) return;
  // The loading screen goes up before the window, so the player does not face an empty one. Its
  // callback closes the news window again.
  DialogBox::ShowLoadingScreen(Game::GetLocTxt(LKeys::FETCHINGNEWS), true,
                               [this] { HideWindow(UIWindows::TitleNewsWindow); });
  ShowWindow(UIWindows::TitleNewsWindow, [this] {
    // Emptied before the request, so the news of an earlier visit is not taken for the new answer.
    if (titleNewsTitleText) titleNewsTitleText->setText("");
    if (titleNewsBodyText) titleNewsBodyText->setText("");
    // The answer may come after the menu has gone (a table opened meanwhile).
    PlayFabManager::instance().FetchTitleNews(
        [this, life = lifeToken()](bool ok, const std::string& title, const std::string& body) {
          if (life.expired()) return;
          if (!ok) {
            // The loading screen must go before the dialog opens, for HandleBack ignores the back
            // key while it shows. Closing the dialog also closes the news window, which has
            // nothing to show.
            DialogBox::HideLoadingScreen();
            DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::NONEWS), Game::GetLocTxt(LKeys::OK),
                            [this](bool, bool) { HideWindow(UIWindows::TitleNewsWindow); });
            return;
          }
          if (titleNewsTitleText) titleNewsTitleText->setText(title);
          if (titleNewsBodyText) titleNewsBodyText->setText(body);
          DialogBox::HideLoadingScreen();
        });
  });
}

void IntroScreenUIController::ShowMoreGamesWindow() {
  if (!CheckIfConnectedToInternet(true)) return;
  // Google Play lists a developer's apps under two kinds of page, "dev" and "developer", and the
  // skin says which one its id belongs to. The id is appended to either in the same way.
  const GameData& g = GameSkinData::currentGameData();
  engine::Platform::openUrl(std::string("https://play.google.com/store/apps/") +
                            (g.baseGoogleLink == BaseGoogleLink::dev ? "dev" : "developer") +
                            "?id=" + g.androidDeveloperID);
}

void IntroScreenUIController::ShowFreeRewardWindow() {
  UIServices::playOneShot(AudioClips::ButtonTap, 1.f);
  ShowWindow(UIWindows::DailyRewardWindow);
  // Called on every opening, so the wheel's manager is set up afresh each time the window is
  // shown.
  if (freeRewardManager) freeRewardManager->Init();
}

std::string IntroScreenUIController::ShareText() {
  // The friend reads it in the sharer's language, as every other text of the game.
  return Game::GetLocTxt(LKeys::SHAREBODY6) + "\n" + Game::GetLocTxt(LKeys::SHAREBODY31) + " " +
         GameSkinData::currentGameData().appShareURL;
}

void IntroScreenUIController::ShareOnFacebook() {
  if (!CheckIfConnectedToInternet(true)) return;
  // The desktop's share sheet is the clipboard, with a toast saying so.
  lastSharedText = ShareText();
  engine::Platform::copyToClipboard(lastSharedText);
  DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::SHARE) + ": " + Game::GetLocTxt(LKeys::SUCCESS), 2.0);
}

// Nothing changes until the player confirms. Then the logged-in flag is cleared, the Facebook
// session ended and the name field emptied before the login screen comes back.
void IntroScreenUIController::LogOutFromPlayfab() {
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::AREYOUSURETOLOGOUT),
                  Game::GetLocTxt(LKeys::LOGOUT), Game::GetLocTxt(LKeys::CANCEL), [this](bool logout, bool) {
                    if (!logout) return;
                    // With the flag down, OnLogin treats a later failure as a failed first login
                    // and returns to the login screen. It also makes the next launch ask for a
                    // login again.
                    PlayerPreference::setIsLoggedIn(false);
                    // The next Facebook login asks whom to sign in as, rather than reusing this token.
                    FacebookManager::instance().LogOut();
                    if (guestNameInputField) guestNameInputField->setText("");
                    // The login screen waits until the profile window is hidden, and its buttons
                    // are set only once the screen is up, because ShowLoginScreenButtons looks at
                    // the current screen.
                    HideWindow(UIWindows::ProfileWindow,
                               [this] { ShowScreen(UIScreens::LoginScreen, [this] { ShowLoginScreenButtons(); }); });
                    // The next login, from the login screen, leads back to the menu.
                    if (!offlineBuild())
                      setupSub_ = PlayFabManager::onPlayfabSetupCompleteEvent().subscribe(
                          [this](bool ok) { OnPlayfabSetupComplete(ok); });
                  });
}

void IntroScreenUIController::PlayOffline() {
  // Starts through IntroSceneEx, which takes the kind of game as a plain int.
  if (sceneEx) sceneEx->loadGameSceneEx(static_cast<int>(PlayMode::Offline));
}

// Closes the topmost thing first: a dialog, then the open windows, then the settings screen, and
// only with nothing else left does it ask about quitting. During a screen change or behind the
// loading screen the key is ignored, so it cannot cut into a step that is still running. On the
// splash it does nothing.
void IntroScreenUIController::HandleBack() {
  if (Game::tweeningUI || DialogBox::showingLoadingScreen()) return;
  if (DialogBox::showingDialog()) {
    // Back counts as the dialog's cancel answer, so its callback still runs and the caller is not
    // left waiting.
    DialogBox::CloseDialogWithCancelCallback();
    return;
  }
  UIScreens state = Game::uiScreen;
  // The comparison relies on the order of UIScreens: SettingsScreen and whatever follows it are
  // treated alike. A value added or moved in that enum can change which branch it falls into.
  if (state >= UIScreens::SettingsScreen) {
    if (IsAnyWindowOpen())
      HideAllWindows(false);
    else
      CloseSettingsScreen();
    return;
  }
  if (state == UIScreens::LoginScreen || state == UIScreens::MainMenuScreen) {
    // One press closes all open windows and ends there, so a second press is needed to reach the
    // quit question.
    if (IsAnyWindowOpen()) {
      HideAllWindows(false);
      return;
    }
    // The exit advert comes up over the question.
    invoke("ShowAndroidExitInterstitial", 0.7, [] { AdsManager::instance().ShowAndroidExitInterstitial(); });
    DialogBox::Show(
        Game::GetLocTxt(LKeys::QUIT), Game::GetLocTxt(LKeys::QUITCONFIRMATION), Game::GetLocTxt(LKeys::QUIT),
        Game::GetLocTxt(LKeys::CANCEL),
        [](bool quit, bool) {
          // Only a yes ends the app, and the pointer is checked because there may be no current
          // app to ask.
          if (quit)
            if (auto* app = engine::App::current()) app->requestQuit(0);
        },
        false, false, true);
  }
}

}  // namespace hearts
