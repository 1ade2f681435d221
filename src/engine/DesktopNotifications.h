#pragma once
// Local notifications on the desktop. The pending reminder is one file in the data folder, so it
// survives the game closing; each schedule replaces it and cancelling removes it. Where the session
// has a notification service and a user service manager, the reminder is also handed to a user
// timer that runs the game's delivery option at its time: that shows it on the desktop and, when it
// is clicked, becomes the game started with the notification's data. Elsewhere the reminder is only
// kept, and nothing pretends to deliver it.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/LocalNotifications.h"

namespace engine {

class DesktopNotifications : public LocalNotifications {
 public:
  struct Options {
    bool handOff = false;  // give reminders to the user timer when the session allows it
    std::string program;   // the game the timer runs; the running program when empty
  };
  DesktopNotifications() = default;
  explicit DesktopNotifications(Options options) : options_(std::move(options)) {}

  int nextId() override;
  void schedule(const LocalNotification& notification) override;
  void cancelAll() override;
  std::vector<LocalNotification> pending() override;
  std::optional<LocalNotification> launchNotification() override;

  // The data of the notification whose click started this run (the game's launch option).
  void setLaunchData(const std::string& data) { launchData_ = data; }
  // Whether reminders are being handed on; otherwise why not.
  bool handingOff(std::string* whyNot = nullptr);

  static constexpr const char* kFileName = "reminder.json";
  static std::filesystem::path file();
  // The reminder the data folder holds. A missing file is none; a damaged one is none too, with a
  // line on stderr, and is left for the next schedule to replace.
  static std::optional<LocalNotification> readPending();
  // The user timers of this data folder are named after it, so two profiles never stop each other's.
  static std::string unitPrefix(const std::filesystem::path& folder);
  // The delivery option: shows the data folder's reminder and waits for the player. A click turns
  // this process into `program --data-dir <folder> --notification-data <data>`. The exit status
  // when it does not.
  static int deliver(const std::string& program, double waitSeconds);

 private:
  Options options_;
  int lastId_ = 0;
  std::optional<std::string> launchData_;
  std::optional<bool> sessionAllows_;
  std::string whyNot_;
};

}  // namespace engine
