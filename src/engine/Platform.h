#pragma once
// Services of the device the game runs on: its identifier, whether the network can be reached,
// and handing an address to the system browser or mail program.
#include <cstddef>
#include <string>

namespace engine {

class Platform {
 public:
  // A random UUID (version 4) made once per data folder and kept in DataFolder::path()/"device-id".
  // A missing or malformed file is replaced by a new identifier.
  static std::string deviceId();
  // `bytes` bytes from the kernel's generator as lower-case hex: for values a stranger must not guess.
  static std::string randomHex(size_t bytes);

  enum class Reachability { NotReachable, ReachableViaLocalAreaNetwork };
  // Offline when forced by setForceOffline(true) or HEARTS_OFFLINE=1. Otherwise reachable: the
  // services the game talks to may well be on loopback, so probing the internet would mislead.
  static Reachability reachability();
  static void setForceOffline(bool offline);

  // Opens a well-formed http, https or mailto address with xdg-open (no shell in between); any
  // other address is refused with a stderr line and false. Headless runs launch nothing but still
  // accept the address and remember it.
  static bool openUrl(const std::string& url);
  static std::string lastOpenedUrl();
  // The desktop's share sheet: the text goes to the clipboard when there is a display, and is kept
  // as the last shared text either way (headless runs and tests read it back).
  static void copyToClipboard(const std::string& text);
  static std::string lastCopiedText();
  static void setHeadless(bool headless);

  // True when `url` is an address openUrl() would hand on.
  static bool isOpenableUrl(const std::string& url);

  // Forgets the cached device id, the last address and every forced setting (tests).
  static void reset();
};

}  // namespace engine
