/*
 * Runs the intro scene from launch to the main menu, with separate paths for the offline and the
 * online build. Control goes from InitApp to the splash, then through CloseSplashScreen either to
 * the menu or to the login screen, whose guest and Facebook ways both end in ContinueToMainMenu.
 * The online logins pass through loginFromSplash, which waits in setupSub_ for the backend's
 * set-up event before the menu opens. Delayed jobs then bring the launch advert, the rating
 * question and the cross-promotion window. The avatar picked here lives in the backend manager and
 * is shared with the profile editor.
 */
#include "shell/IntroScreenUIController.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "backend/Currency.h"
#include "backend/AchievementsHandler.h"
#include "backend/PlayerLevels.h"
#include "backend/PlayerPreference.h"
#include "backend/PlayerProfile.h"
#include "engine/App.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Preferences.h"
#include "engine/Sprite.h"
#include "engine/Tween.h"
#include "engine/WebRequests.h"
#include "promo/AdsManager.h"
#include "promo/CrossPromotionData.h"
#include "promo/UIVarnoAdsPanel.h"
#include "shell/AdvertState.h"
#include "shell/GameManager.h"
#include "shell/GuestName.h"
#include "shell/IntroSceneEx.h"
#include "shell/LaunchRules.h"
#include "shell/LocalNotificationHandler.h"
#include "shell/LevelBar.h"
#include "shell/VersionGate.h"
#include "support/SoundManager.h"
#include "ui/DialogBox.h"
#include "ui/UIButtonRowFit.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/UIButton.h"
#include "ui/UIInputField.h"
#include "ui/UIScrollView.h"
#include "ui/UIServices.h"

namespace hearts {

namespace {

// Long enough to read two lines.
constexpr double kDamageToastSeconds = 4.0;

bool offlineBuild() { return GameSkinData::currentGameData().gameMode == GameMode::Offline; }

void alert(LKeys body) {
  DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(body), Game::GetLocTxt(LKeys::OK), nullptr);
}

void quitApp() {
  if (auto* app = engine::App::current()) app->requestQuit(0);
}

}  // namespace

// The subscriptions are kept in members so that onDisable can drop them. Their handlers capture
// this, so one that stayed active after the controller had gone would call into a dead object; a
// new subscription added here needs its reset there.
void IntroScreenUIController::onEnable() {
  UIController::onEnable();
  GameManager::introController = this;
  musicSub_ = SoundManager::onMusicToggleEvent().subscribe([this](bool) { syncTicks(); });
  fxSub_ = SoundManager::onFXToggleEvent().subscribe([this](bool) { syncTicks(); });
  nameSub_ = PlayerProfile::onPlayerNameUpdatedEvent().subscribe([this](const std::string& name) {
    if (mainMenuProfileNameLabel) mainMenuProfileNameLabel->setText(MenuName(name));
  });
  pictureSub_ = PlayerProfile::onPlayerFBImageUpdatedEvent().subscribe(
      [this](const ProfilePicture& pic) { showMenuPicture(pic); });
  xpSub_ = PlayerProfile::onPlayerXPModifiedEvent().subscribe([this](int) { RefreshLevelBar(); });
  coinsSub_ = Currency::OnPlayerCoinsUpdatedEvent().subscribe([this](int p, int c) { animateCoins(p, c); });
  offlineCoinsSub_ =
      PlayerPreference::OnPlayerOfflineCoinsUpdatedEvent().subscribe([this](int p, int c) { animateCoins(p, c); });
  loginSub_ = PlayFabManager::onLoginEvent().subscribe(
      [this](bool success, LoginType, bool, const BackendError*) { OnLogin(success); });
  // These two callbacks are stored on the backend manager's shared instance and not in a
  // subscription, so onDisable has to set them back to null by hand.
  PlayFabManager::instance().showLoginScreen = [this] {
    ShowScreen(UIScreens::LoginScreen, [this] { ShowLoginScreenButtons(); });
  };
  PlayFabManager::instance().showStatus = [this](const std::string& line) {
    if (!splashScreenStatusLabel) return;
    splashScreenStatusLabel->setText(line);
    splashScreenStatusLabel->node()->setActive(true);
  };
}

void IntroScreenUIController::onDisable() {
  UIController::onDisable();
  // Cleared only while it still points here: if another controller has registered itself in the
  // meantime, its pointer must survive.
  if (GameManager::introController == this) GameManager::introController = nullptr;
  musicSub_.reset();
  fxSub_.reset();
  nameSub_.reset();
  xpSub_.reset();
  coinsSub_.reset();
  offlineCoinsSub_.reset();
  loginSub_.reset();
  setupSub_.reset();
  pictureSub_.reset();
  PlayFabManager::instance().showLoginScreen = nullptr;
  PlayFabManager::instance().showStatus = nullptr;
}

void IntroScreenUIController::InitApp() {
  UIController::InitApp();
  if (versionLabel) versionLabel->setText(VersionGate::VersionText());
  GameManager::introController = this;
  // Coming back from a table: straight to the menu. Offline there is no backend session, so
  // having reached the menu once in this run counts as being logged in.
  if (CheckIfLoggedInToCurrentSession(false) || (offlineBuild() && GameManager::menuReachedThisRun)) {
    ContinueToMainMenu();
  } else {
    ShowScreen(UIScreens::SplashScreen);
    // The splash stays up for splashScreenDisplayDuration, 2 seconds unless the scene sets
    // something else; CloseSplashScreen then decides where to go.
    invoke("CloseSplashScreen", splashScreenDisplayDuration, [this] { CloseSplashScreen(); });
  }
  buildAvatarList(guestAvatarParent, guestAvatars, false);
  if (avatarScrollView) avatarScrollView->setHorizontalNormalizedPosition(0.3f);
  // A button's place in the array is its language: button 0 stands for the GD_LangCode of value 0,
  // and so on. Both arrays have kLanguageCount entries, which is why one index serves them both.
  for (size_t i = 0; i < settingsLanguageButtons.size(); ++i) {
    auto code = static_cast<GD_LangCode>(i);
    if (UIButton* b = settingsLanguageButtons[i]) b->onButtonPressAction += [this, code] { ChangeLanguage(code); };
    if (UIButton* b = loginLanguageButtons[i])
      b->onButtonPressAction += [this, code] {
        // This has to come first: it records that a language has been chosen, which
        // ShowLoginScreenButtons reads to swap the language buttons for the way in.
        ChangeLanguage(code);
        ShowLoginScreenButtons();
      };
  }
  RefreshLanguageColours();
  syncTicks();
  // The preferences were read before any screen could say so; the details went to stderr.
  if (engine::Preferences::instance().takeDamageNotice())
    DialogBox::ShowToastMessage(Game::GetLocTxt(LKeys::PROFILEREPAIRED), kDamageToastSeconds);
}

void IntroScreenUIController::OnUIStateChanged(UIScreens state) {
  if (state == UIScreens::SettingsScreen) RefreshLanguageColours();
}

// Picks the way on from the splash. Offline, the remembered login flag alone decides. Online but
// without a network, a player who logged in before still reaches the menu, while a new one can
// only quit, since a first login needs the backend. With a network, a live session goes to the
// menu, a remembered login signs in again, and anyone else gets the login screen.
void IntroScreenUIController::CloseSplashScreen() {
  if (offlineBuild()) {
    if (PlayerPreference::isLoggedIn()) {
      HideScreen(UIScreens::SplashScreen, false, [this] { ContinueToMainMenu(); });
      return;
    }
    // The first run asks for a language first, then for the guest's name and picture.
    HideScreen(UIScreens::SplashScreen, false, [this] {
      ShowScreen(UIScreens::LoginScreen, [this] {
        ShowLoginScreenButtons();
        paintAvatars(guestAvatars, avatarChoice());
      });
    });
    return;
  }
  if (!CheckIfConnectedToInternet(false)) {
    if (PlayerPreference::isLoggedIn()) {
      ContinueToMainMenu();
      return;
    }
    DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION), Game::GetLocTxt(LKeys::OK),
                    [](bool, bool) { quitApp(); });
    return;
  }
  if (CheckIfLoggedInToCurrentSession(false)) {
    HideScreen(UIScreens::SplashScreen, false, [this] { ContinueToMainMenu(); });
  } else if (PlayerPreference::isLoggedIn()) {
    // A login remembered from an earlier run signs in again while the splash stays up.
    loginFromSplash(PlayerPreference::loginType());
  } else {
    ShowScreen(UIScreens::LoginScreen, [this] {
      paintAvatars(guestAvatars, avatarChoice());
      ShowLoginScreenButtons();
    });
  }
}

// Shows the language buttons until a language is chosen and the login buttons after that. It reads
// the stored choice afresh on each call, so callers simply run it again when something has
// changed.
void IntroScreenUIController::ShowLoginScreenButtons() {
  bool chosen = PlayerPreference::defaultLangSelected();
  if (selectLangButtons) selectLangButtons->setActive(!chosen);
  // Offline there is only the guest way in, so the language choice leads straight to it; the card's
  // own guest button waits until the window has gone (see update).
  bool straightIn = chosen && offlineBuild() && Game::uiScreen == UIScreens::LoginScreen;
  if (loginButtons) loginButtons->setActive(chosen && !straightIn);
  if (straightIn) ShowGuestLoginWindow();
}

// A tween still running on the window's node counts as showing, which keeps the login buttons
// hidden until the fade is over. The answer is false when the scene has no such window.
bool IntroScreenUIController::guestWindowShowing() const {
  UIWindow* w = GetWindow(UIWindows::GuestLoginWindow);
  return w && (w->node()->activeSelf() || engine::Tweens::instance().isTweening(w->node()));
}

void IntroScreenUIController::update(float /*dt*/) {
  // The guest window fades in and out over the login card: were the card's heading and guest button
  // showing meanwhile, the two titles would read through each other. Offline they only come back
  // once the window is closed without a name.
  if (!loginButtons || !offlineBuild() || Game::uiScreen != UIScreens::LoginScreen) return;
  // Before a language is chosen, and again once the player is logged in, the buttons stay as
  // ShowLoginScreenButtons left them.
  if (!PlayerPreference::defaultLangSelected() || PlayerPreference::isLoggedIn()) return;
  loginButtons->setActive(!guestWindowShowing());
}

// The index can be the -1 of "none chosen yet" or a stored number beyond the skin's list, so both
// ends are checked. With 8 avatars, 0 to 7 give a path, while -1 and 8 give an empty string.
std::string IntroScreenUIController::AvatarPicture(int index) {
  const auto& avatars = GameSkinData::currentGameData().guestAvatars;
  if (index < 0 || index >= static_cast<int>(avatars.size())) return "";
  return "avatars/" + avatars[static_cast<size_t>(index)] + ".png";
}

// Rebuilds the row from the child named "Template", which is kept, hidden, and copied for size and
// position. The parent's other children go first, so the editor can call this each time it opens
// without piling up items. Without a template the list ends up empty.
void IntroScreenUIController::buildAvatarList(engine::Node* parent, std::vector<UIGuestAvatar>& list, bool editor) {
  if (!parent) return;
  engine::Node* tmpl = parent->find("Template");
  for (const auto& c : parent->children())
    if (c.get() != tmpl) c->destroy();
  list.clear();
  if (!tmpl) return;
  tmpl->setActive(false);
  const auto& avatars = GameSkinData::currentGameData().guestAvatars;
  // Items stand one template width plus a gap of 16 apart. With a template 100 wide the step is
  // 116, so the third item sits 232 to the right of the first.
  float step = tmpl->rect().sizeDelta.x + 16;
  for (size_t i = 0; i < avatars.size(); ++i) {
    engine::Node* item = parent->createChild("Avatar" + std::to_string(i));
    item->setRect(tmpl->rect());
    item->rect().anchoredPosition = {tmpl->rect().anchoredPosition.x + step * static_cast<float>(i),
                                     tmpl->rect().anchoredPosition.y};
    auto* bgPanel = item->addComponent<engine::Panel>(guestAvatarDeselectedColor, tmpl->rect().sizeDelta.x / 2);
    bgPanel->raycastTarget = false;
    engine::Node* pic = item->createChild("Picture");
    engine::RectTransform pr = engine::RectTransform::stretch();
    // The inset of 7 on each side leaves a rim of the coloured panel visible around the picture;
    // paintAvatars shows the selection through that rim.
    pr.setOffsets({7, 7}, {-7, -7});
    pic->setRect(pr);
    auto* sprite = pic->addComponent<engine::Sprite>(AvatarPicture(static_cast<int>(i)));
    sprite->raycastTarget = true;
    // On the picture, so that the press colour never covers the selection colour behind it.
    auto* button = pic->addComponent<UIButton>();
    button->appearAnimation = false;
    button->SCALETO = {0.92f, 0.92f};
    int index = static_cast<int>(i);
    // The same builder serves two places. In the editor a tap goes to SelectUpdateAvatar, which
    // also sets the backend manager's profileURL; on the login screen it goes to SelectAvatar.
    if (editor)
      button->onButtonPressAction += [this, index] { SelectUpdateAvatar(index); };
    else
      button->onButtonPressAction += [this, index] { SelectAvatar(index); };
    list.push_back({sprite, item, index});
  }
  // The parent is made as wide as its content: five items at a step of 116 give 5 * 116 + 16 =
  // 596.
  parent->rect().sizeDelta.x = step * static_cast<float>(avatars.size()) + 16;
}

// Repaints the whole list, so it needs no memory of the former selection. An index that matches no
// item, such as -1, leaves them all unselected.
void IntroScreenUIController::paintAvatars(std::vector<UIGuestAvatar>& list, int selected) {
  for (UIGuestAvatar& a : list)
    if (auto* p = a.bgSprite->getComponent<engine::Panel>())
      p->color = a.index == selected ? guestAvatarSelectedColor : guestAvatarDeselectedColor;
}

// Stores the choice twice: in avatarChoice for the login of this run, and in the preferences, from
// which ShowGuestLoginWindow takes it when nothing has been picked yet in a later run.
void IntroScreenUIController::SelectAvatar(int index) {
  paintAvatars(guestAvatars, index);
  avatarChoice() = index;
  PlayerPreference::setAvatarIndex(index);
}

// Starts the list at 0.3 and glides it back to 0 within one second, a movement that gives away
// that the row scrolls. The lambda holds a raw pointer to the view, so the tween is given the
// view's life token.
void IntroScreenUIController::scrollAvatarsIn(UIScrollView* view) {
  if (!view) return;
  view->setHorizontalNormalizedPosition(0.3f);
  engine::Tweens::instance()
      .value(view, view->lifeToken(), 0.3f, 0.f, 1.0, [view](float v) { view->setHorizontalNormalizedPosition(v); })
      .setEase(engine::Ease::InOutCirc);
}

void IntroScreenUIController::ShowGuestLoginWindow() {
  if (!CheckIfConnectedToInternet(false) && !offlineBuild()) {
    DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION), Game::GetLocTxt(LKeys::OK),
                    [](bool, bool) { quitApp(); });
    return;
  }
  // Falls back to the stored avatar only when nothing was picked in this run, so reopening the
  // window keeps the player's pick.
  if (avatarChoice() < 0) SelectAvatar(PlayerPreference::avatarIndex());
  ShowWindow(UIWindows::GuestLoginWindow, [this] {
    paintAvatars(guestAvatars, avatarChoice());
    scrollAvatarsIn(avatarScrollView);
  });
}

// Nothing is stored until the checks for network, picture and name have passed. The cleaned text,
// not the raw input, is what gets tested and saved.
void IntroScreenUIController::SubmitUserName() {
  // The offline build keeps the name on the device, so it needs no network.
  if (!offlineBuild() && !CheckIfConnectedToInternet(false)) {
    DialogBox::Show(Game::GetLocTxt(LKeys::NONET), Game::GetLocTxt(LKeys::CHECKCONNECTION), Game::GetLocTxt(LKeys::OK),
                    nullptr);
    return;
  }
  std::string name = GuestName::Clean(guestNameInputField ? guestNameInputField->text() : "");
  if (!offlineBuild() && avatarChoice() == -1) {
    alert(LKeys::CHOOSESUITABLEAVATAR);
    return;
  }
  if (!GuestName::Acceptable(name)) {
    alert(LKeys::PLAYERNAMEERROR);
    return;
  }
  PlayerProfile::setPlayerName(name);
  PlayerPreference::setPlayerName(name);
  if (guestNameInputField) guestNameInputField->DeactivateInputField();
  // The online path does not set the logged-in flag here. OnLogin relies on that flag to tell a
  // failed first login from a failed repeat.
  if (!offlineBuild()) {
    // The account is the backend's: the splash shows while the device signs in as this guest.
    HideWindow(UIWindows::GuestLoginWindow,
               [this] { ShowScreen(UIScreens::SplashScreen, [this] { loginFromSplash(LoginType::Guest); }); });
    return;
  }
  PlayerPreference::setIsLoggedIn(true);
  PlayerPreference::setLoginType(LoginType::Guest);
  HideWindow(UIWindows::GuestLoginWindow, [this] { ContinueToMainMenu(); });
}

// Subscribes before calling Login, so that a set-up event raised during the call is not missed.
void IntroScreenUIController::loginFromSplash(LoginType type) {
  setupSub_ = PlayFabManager::onPlayfabSetupCompleteEvent().subscribe([this](bool ok) { OnPlayfabSetupComplete(ok); });
  PlayFabManager::instance().Login(type);
}

// Acts only on a failed first login: it gives up waiting for the set-up event and returns to the
// login screen. When a remembered login fails, it does nothing and setupSub_ stays in place.
void IntroScreenUIController::OnLogin(bool success) {
  // Success is followed by the set-up event; a first login that failed asks again.
  if (success || PlayerPreference::isLoggedIn()) return;
  setupSub_.reset();
  ShowScreen(UIScreens::LoginScreen, [this] { ShowLoginScreenButtons(); });
}

// The menu opens whether or not the set-up succeeded; the result only decides whether the
// cross-promotion is looked at. Dropping the subscription first gives one answer per login, so a
// later set-up event does not open the menu again.
void IntroScreenUIController::OnPlayfabSetupComplete(bool success) {
  setupSub_.reset();
  HideScreen(UIScreens::SplashScreen, false, [this] { ContinueToMainMenu(); });
  loadGamesPlayed();
  if (success) invoke("CheckForVarnoAds", 1.0, [this] { CheckForVarnoAds(); });
}

void IntroScreenUIController::loadGamesPlayed() {
  // An account without the count starts at 0, and the setter writes it back.
  PlayerProfile::setGamesPlayed(PlayFabManager::instance().GetLocalPlayerCount(Game::PLAYERDATA_GAMESPLAYEDCOUNT));
}

void IntroScreenUIController::LoginToFacebook() {
  // As the guest's way in: the splash shows while Facebook and then the backend answer.
  ShowScreen(UIScreens::SplashScreen, [this] { loginFromSplash(LoginType::Facebook); });
}

// The common end of the offline, remembered and fresh logins. The labels are filled right after
// ShowScreen is called and not in its callback, so they need not wait for the screen to finish
// appearing; the notification check, the rating timer and the reward-video state do wait for it.
void IntroScreenUIController::ContinueToMainMenu() {
  DialogBox::HideLoadingScreen();
  GameManager::menuReachedThisRun = true;
  refreshMenuPicture();
  ShowScreen(UIScreens::MainMenuScreen, [this] {
    if (notificationHandler) notificationHandler->CheckForNotificationTap();
    invoke("Rate", 3.0, [this] { Rate(); });
    SetRewardVideoAnimation(AdvertState::rewardVideoReady());
  });
  applyButtonVisibility();
  if (sceneEx) {
    sceneEx->updateBetAmounts();
    sceneEx->updateNumOfPlayers();
  }
  if (mainMenuProfileNameLabel) mainMenuProfileNameLabel->setText(MenuName(PlayerProfile::playerName()));
  shownCoins_ = static_cast<float>(PlayerProfile::totalCoins());
  if (mainMenuCoinsLabel) mainMenuCoinsLabel->setText(std::to_string(PlayerProfile::totalCoins()));
  AdsManager::Install();
  AdsManager::instance().StartAdManager();
  RefreshLevelBar();
  invoke("showinterstitialAdOnLaunch", 2.5, [this] { showinterstitialAdOnLaunch(); });
  VersionGate::CheckIfNewVersionAvailable();
}

// Returns the first word between white space. For "  Anna Lee" the start is 2 and the end 6, which
// gives "Anna"; a single word runs to the end of the text, and a blank name gives an empty string.
std::string IntroScreenUIController::MenuName(const std::string& playerName) {
  size_t start = playerName.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return "";
  size_t end = playerName.find_first_of(" \t\r\n", start);
  // The label cuts the word to its own width.
  return playerName.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Offline hides the seven listed buttons and leaves the profile button alone, since the profile
// works without a backend. Online leaves the share and store buttons as they were. References the
// scene did not set are skipped.
void IntroScreenUIController::applyButtonVisibility() {
  auto show = [](engine::Node* n, bool on) {
    if (n) n->setActive(on);
  };
  bool offline = offlineBuild();
  if (offline) {
    for (engine::Node* n :
         {shareButton, achievementsButton, storeButton, friendsButton, leaderboardButton, inviteButton, newsButton})
      show(n, false);
  } else {
    show(achievementsButton, true);
    show(profileButton, true);
    show(leaderboardButton, true);
    show(friendsButton, false);
    show(inviteButton, false);
    show(newsButton, true);
  }
  // Has to follow the switching above, because the row's width is shared among the buttons that
  // show.
  fitMoreButtons();
}

void IntroScreenUIController::fitMoreButtons() {
  if (auto* row = moreButtonsRow ? moreButtonsRow->getComponent<UIButtonRowFit>() : nullptr) row->fit();
}

// Two waits add up: 2.5 seconds in ContinueToMainMenu and 3 more here, so the advert comes no
// sooner than about 5.5 seconds after the menu was asked for.
void IntroScreenUIController::showinterstitialAdOnLaunch() {
  if (!Game::isConnectedToInternet()) return;
  invoke("LaunchInterstitial", 3.0, [] {
    if (!AdvertState::hasInterstitial()) return;
    if (LaunchRules::LaunchInterstitialDue(PlayerPreference::launchCount(), GameManager::showInterstitialOnLaunch,
                                           GameManager::interstitialLaunchFrequncy,
                                           GameManager::showedInterstitialAdOnlaunch)) {
      AdvertState::showInterstitial();
      ++AdvertState::interstitialsShown;
    }
    // Set even when the rule found no advert due, so the launch counts as dealt with. If no advert
    // was loaded, the early return above leaves the flag down and a later visit to the menu can
    // try again.
    GameManager::showedInterstitialAdOnlaunch = true;
  });
}

void IntroScreenUIController::Rate() {
  if (!LaunchRules::RatingRequestDue(PlayerPreference::launchCount(), Game::isConnectedToInternet(),
                                     PlayerPreference::didRate(), GameManager::didShowRateUsDialog))
    return;
  // Set before the dialog opens and whatever the answer, so choosing "later" also counts as having
  // been asked.
  GameManager::didShowRateUsDialog = true;
  DialogBox::Show(Game::GetLocTxt(LKeys::TITLE), Game::GetLocTxt(LKeys::RATEUSREQUEST), Game::GetLocTxt(LKeys::RATENOW),
                  Game::GetLocTxt(LKeys::LATER), [this](bool yes, bool) {
                    if (yes) RateNow();
                  });
}

// Without a network nothing is recorded, so neither the rating mark nor the achievement is used
// up. With one, opening the store counts as having rated; whether a rating was really given is not
// known here.
void IntroScreenUIController::RateNow() {
  if (!CheckIfConnectedToInternet(true)) return;
  PlayerPreference::setDidRate(true);
  VersionGate::OpenStore();
  AchievementsHandler::instance().IncrementAchievement("rateus", 1);
}

void IntroScreenUIController::CheckForVarnoAds() {
  if (!LaunchRules::CrossPromotionDue(PlayerPreference::launchCount(), Game::isConnectedToInternet())) return;
  if (checkOutButton)
    varnoCheckOutSub_ = checkOutButton->onButtonPress.subscribe([this] { OnVisitVarnoAdsButtonTap(); });
  if (!PlayFabManager::instance().title.crossPromotionDataJSON.empty()) FetchVarnoAdData();
}

void IntroScreenUIController::FetchVarnoAdData() {
  CrossPromotionData ad;
  std::string problem;
  if (!CrossPromotionData::Parse(PlayFabManager::instance().title.crossPromotionDataJSON, ad, problem)) {
    UIServices::log("cross-promotion: the title data \"crosspromotiondata\" is damaged (" + problem +
                    "); no banner is shown");
    return;
  }
  downloadURL = ad.appurl;
  if (!ad.showad) return;
  engine::WebRequests::instance().getImage(
      ad.picurl, [this, life = lifeToken(), url = ad.picurl](std::shared_ptr<engine::Texture> picture,
                                                             const engine::WebResponse& r) {
        // The picture may arrive after the scene has gone, so the token is checked before any
        // member is touched. The address was copied into the lambda because ad is a local of the
        // calling function.
        if (life.expired()) return;
        if (!picture) {
          UIServices::log("cross-promotion: the banner picture " + url + " did not load: " +
                          (!r.error.empty() ? r.error
                           : r.ok           ? std::string("it is not a picture")
                                            : "status " + std::to_string(r.status)));
          return;
        }
        if (adBannerImage) UIVarnoAdsPanel::PlaceBanner(*adBannerImage, std::move(picture));
        // The window opens only once the picture has loaded; a failed download leaves it closed
        // and just writes a log line.
        ShowWindow(UIWindows::VarnoAdsWindow);
      });
}

void IntroScreenUIController::OnVisitVarnoAdsButtonTap() {
  // Dropping the subscription first makes the button work once, so a second tap while the window
  // closes does not open the address again.
  varnoCheckOutSub_.reset();
  UIServices::log("VisitVarnoAdLink " + downloadURL);
  if (!downloadURL.empty()) engine::Platform::openUrl(downloadURL);
  HideWindow(UIWindows::VarnoAdsWindow);
}

}  // namespace hearts
