#pragma once
// What the game asks of Facebook's SDK, behind an interface of our own: the platform's SDK on a
// phone, DesktopFacebookSdk (the system browser and a loopback redirect) here. Every answer comes
// once, on the main thread.
#include <functional>
#include <string>
#include <vector>

namespace hearts {

// A Graph answer: the raw JSON text, or why there is none.
struct FacebookGraphResult {
  std::string error;  // empty on success
  bool cancelled = false;
  std::string rawResult;
};

class FacebookSdk {
 public:
  // `error` is empty unless the login failed; a player who backed out is `cancelled` with no error.
  using LoginCallback = std::function<void(const std::string& error, bool cancelled)>;
  using GraphCallback = std::function<void(const FacebookGraphResult&)>;

  virtual ~FacebookSdk() = default;

  // `onHideUnity` hears the game being hidden (true) or shown again (false) around the SDK's views.
  virtual void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) = 0;
  virtual bool isInitialized() const = 0;
  virtual bool isLoggedIn() const = 0;
  virtual void logInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) = 0;
  // The signed-in user's token; empty when nobody is signed in. Never to be logged.
  virtual std::string currentAccessToken() const = 0;
  // A Graph GET of `path` ("/me?fields=..."), sent with the signed-in user's token.
  virtual void graphGet(const std::string& path, GraphCallback done) = 0;
  virtual void logOut() = 0;
  // Tells Facebook the app came to the front (its install statistics).
  virtual void activateApp() = 0;
};

}  // namespace hearts
