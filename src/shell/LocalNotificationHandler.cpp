#include "shell/LocalNotificationHandler.h"

#include <memory>

#include "backend/PlayerProfile.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/GameSkinData.h"
#include "ui/UIServices.h"

namespace hearts {

namespace {
// Another dialog holds the layer: the reward waits for it rather than being dropped with the request.
constexpr double kBusyRetrySeconds = 1.0;
constexpr double kWatchSeconds = 0.25;
}  // namespace

engine::LocalNotification LocalNotificationHandler::Reminder(int id) const {
  const GameData& game = GameSkinData::currentGameData();
  engine::LocalNotification n;
  n.id = id;
  n.delaySeconds = hoursDelay * 3600.0;
  n.title = game.gameTitle;
  n.message = Game::GetLocTxt(LKeys::LOCALNOTIFICATIONMESSAGE);
  n.ticker = game.gameTitle;
  n.vibrate = true;
  n.vibrationPatternMs = {500, 500, 500, 500, 500, 500};
  n.sound = true;
  n.lights = true;
  n.lightOnMs = 1000;
  n.lightOffMs = 1000;
  n.lightColor = {1, 0, 0, 1};
  n.smallIcon = "sync";
  n.smallIconColor = {0, 0.5f, 0, 1};
  n.largeIcon = "app_icon";
  n.executeMode = engine::LocalNotification::ExecuteMode::Inexact;
  n.importance = engine::LocalNotification::Importance::Max;
  n.data = kRewardData;
  n.channelId = game.bundleIdentifier + ".notification";
  n.channelName = "Free Coins Notifications";
  return n;
}

// In start rather than awake: the skin and the language are settled by the time the scene runs.
void LocalNotificationHandler::start() {
  if (Game::didInitializeNotification) return;
  Game::didInitializeNotification = true;
  auto& service = engine::LocalNotifications::instance();
  service.cancelAll();
  service.schedule(Reminder(service.nextId()));
}

void LocalNotificationHandler::CheckForNotificationTap() {
  if (Game::didCheckForNotification) return;
  Game::didCheckForNotification = true;
  invoke("CollectReward", kTapCheckSeconds, [this] { collectReward(); });
}

void LocalNotificationHandler::collectReward() {
  auto& service = engine::LocalNotifications::instance();
  std::optional<engine::LocalNotification> tapped = service.launchNotification();
  if (!tapped) return;
  if (tapped->data != kRewardData) {
    UIServices::log("notification: the run was started with data that asks for nothing; ignored");
    return;
  }
  if (DialogBox::showingDialog()) {
    invoke("CollectReward", kBusyRetrySeconds, [this] { collectReward(); });
    return;
  }
  // Paid as the dialog goes, whichever way: its button, the back key, or another panel hiding it
  // without an answer (a loading screen does), which the watch below notices.
  auto paid = std::make_shared<bool>(false);
  auto pay = [paid] {
    if (*paid) return;
    *paid = true;
    PlayerProfile::AddCoins(kRewardCoins);
  };
  DialogBox::Show(Game::GetLocTxt(LKeys::AWESOME), Game::GetLocTxt(LKeys::RECEIVEDFREECOINS),
                  Game::GetLocTxt(LKeys::OK), [pay](bool, bool) { pay(); });
  invokeRepeating("WatchReward", kWatchSeconds, kWatchSeconds, [this, paid, pay] {
    if (!*paid && !DialogBox::showingDialog()) pay();
    if (*paid) cancelInvoke("WatchReward");
  });
  // Including the reminder of this start: the next start schedules a new one.
  service.cancelAll();
}

}  // namespace hearts
