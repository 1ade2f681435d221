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

// The app-request dialog: invitations to the game. With no preset recipients the player picks them.
struct FacebookAppRequest {
  std::string message;
  std::vector<std::string> to;
  int maxRecipients = 0;  // 0: no limit of our own
  std::string title;
  std::string data;
};

struct FacebookAppRequestResult {
  std::string error;  // empty on success
  bool cancelled = false;
  std::string requestId;
  std::vector<std::string> to;  // whom it reached
};

// The share-link dialog.
struct FacebookShareLink {
  std::string contentUrl;
  std::string title;
  std::string description;
};

struct FacebookShareResult {
  std::string error;  // empty on success
  bool cancelled = false;
};

// One field of a Graph POST form; a field with a file name is sent as a file part.
struct FacebookFormField {
  std::string name;
  std::string value;
  std::string fileName;
  std::string contentType;  // of a file part; "application/octet-stream" when empty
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
  // The same login, asking to post for the player ("publish_actions").
  virtual void logInWithPublishPermissions(const std::vector<std::string>& permissions, LoginCallback done) = 0;
  // The signed-in user's token; empty when nobody is signed in. Never to be logged.
  virtual std::string currentAccessToken() const = 0;
  // A Graph GET of `path` ("/me?fields=..."), sent with the signed-in user's token.
  virtual void graphGet(const std::string& path, GraphCallback done) = 0;
  // A Graph POST of a form to `path` ("me/photos"), with file parts as multipart.
  virtual void graphPost(const std::string& path, const std::vector<FacebookFormField>& form, GraphCallback done) = 0;
  virtual void appRequest(const FacebookAppRequest& request,
                          std::function<void(const FacebookAppRequestResult&)> done) = 0;
  virtual void shareLink(const FacebookShareLink& link, std::function<void(const FacebookShareResult&)> done) = 0;
  virtual void logOut() = 0;
  // Tells Facebook the app came to the front (its install statistics).
  virtual void activateApp() = 0;
};

}  // namespace hearts
