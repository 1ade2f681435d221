#pragma once
// Facebook on the desktop: the login dialog opens in the system browser and comes back to a
// loopback address the game listens on; Graph requests go out with the token through the engine's
// web requests. The token is kept in memory only, so every run of the game signs in afresh.
// App requests with recipients are Graph posts; without recipients there is no friend picker here,
// so they end as cancelled. Sharing a link puts the message and link on the clipboard, with a toast.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/FacebookSdk.h"
#include "engine/Event.h"
#include "engine/WebRequests.h"

namespace hearts {

class LoopbackRedirectListener;

class DesktopFacebookSdk : public FacebookSdk {
 public:
  struct Config {
    std::string appId;      // the dialog's client_id
    std::string dialogUrl;  // the login dialog
    std::string graphUrl;   // the Graph API's base: {graphUrl}{path}
    std::string caFile;     // extra trust anchor for a self-signed HTTPS service
    double loginTimeoutSeconds = 180;
    double graphTimeoutSeconds = 15;
  };
  // Hands the dialog's address to a browser; false when none could be started.
  using Opener = std::function<bool(const std::string& url)>;

  explicit DesktopFacebookSdk(Config config);
  ~DesktopFacebookSdk() override;

  void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) override;
  bool isInitialized() const override { return initialized_; }
  bool isLoggedIn() const override;
  void logInWithReadPermissions(const std::vector<std::string>& permissions, LoginCallback done) override;
  std::string currentAccessToken() const override;
  void logInWithPublishPermissions(const std::vector<std::string>& permissions, LoginCallback done) override;
  void graphGet(const std::string& path, GraphCallback done) override;
  void graphPost(const std::string& path, const std::vector<FacebookFormField>& form, GraphCallback done) override;
  void appRequest(const FacebookAppRequest& request,
                  std::function<void(const FacebookAppRequestResult&)> done) override;
  void shareLink(const FacebookShareLink& link, std::function<void(const FacebookShareResult&)> done) override;
  void logOut() override;
  void activateApp() override {}

  const Config& config() const { return config_; }
  // The default opens the system browser; tests follow the dialog with an HTTP client instead.
  void setOpener(Opener opener) { opener_ = std::move(opener); }
  // Delivers a login's answer, or its end for want of one. Runs every frame while a login waits.
  void poll();
  bool loginPending() const { return pending_ != nullptr; }

 private:
  struct PendingLogin;
  void finish(const std::string& error, bool cancelled);
  void send(engine::WebRequest request, GraphCallback done);

  Config config_;
  Opener opener_;
  bool initialized_ = false;
  std::string token_;
  std::vector<std::string> granted_;  // what the login that gave the token asked for
  double tokenExpires_ = 0;           // real time; 0 when the answer named no lifetime
  std::unique_ptr<PendingLogin> pending_;
  engine::Event<>::Subscription frames_;
};

}  // namespace hearts
