// The service's stand-in for Facebook's login dialog, served by the real hearts-backend binary: the
// links it offers must carry exactly what Facebook's redirect carries, only back to this machine,
// and the tokens in them must be the ones the service's own Facebook login accepts.
#include <gtest/gtest.h>
#include <httplib.h>

#include "ApiCaller.h"
#include "BackendProcess.h"
#include "FacebookDialogBrowser.h"
#include "InProcessBackend.h"
#include "TempDir.h"

namespace backendtest {
namespace {

using Browser = FacebookDialogBrowser;

std::string q(const std::string& text) { return httplib::detail::encode_query_param(text); }

std::string dialogPath(const std::string& redirect, const std::string& state,
                       const std::string& scope = "public_profile,email") {
  return "/dialog/oauth?client_id=0&redirect_uri=" + q(redirect) + "&state=" + q(state) +
         "&response_type=token&scope=" + q(scope);
}

class OAuthDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    service = std::make_unique<BackendProcess>(std::vector<std::string>{"--data-dir", dir.file("data")}, dir.path(),
                                               dir.file("log"));
    base = "http://127.0.0.1:" + std::to_string(service->port());
  }
  TempDir dir;
  std::unique_ptr<BackendProcess> service;
  std::string base;
  const backend::TitleConfig config = InProcessBackend::testConfig();
};

TEST_F(OAuthDialog, EachIdentityLinksBackWithItsTokenInTheFragmentAndCancelWithAnError) {
  const std::string state = "s&t=1 x";  // needs escaping both in the page and in the address
  for (const char* prefix : {"", "/v19.0"}) {
    SCOPED_TRACE(std::string("path prefix ") + prefix);
    httplib::Client http(base);
    auto page = http.Get((prefix + dialogPath("http://127.0.0.1:5123/facebook/login", state)).c_str());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type").rfind("text/html", 0), 0u);
    EXPECT_EQ(page->get_header_value("Cache-Control"), "no-store") << "the page carries tokens";
    ASSERT_GE(config.facebook.testUsers.size(), 2u);
    for (const auto& user : config.facebook.testUsers) {
      SCOPED_TRACE(user.name);
      std::string href = Browser::link(page->body, user.name);
      ASSERT_EQ(href.rfind("http://127.0.0.1:5123/facebook/login#", 0), 0u) << href;
      EXPECT_EQ(Browser::parameter(href, "access_token"), user.accessToken);
      EXPECT_EQ(Browser::parameter(href, "state"), state);
      EXPECT_GT(std::stol(Browser::parameter(href, "expires_in")), 0);
      // The token is the identity the service's own Facebook login knows.
      ApiCaller api(service->port());
      Reply login = api.call("LoginWithFacebook", {{"TitleId", "HEARTS"},
                                                   {"AccessToken", Browser::parameter(href, "access_token")},
                                                   {"CreateAccount", true},
                                                   {"InfoRequestParameters", ApiCaller::payloadRequest()}});
      ASSERT_TRUE(login.ok()) << login.body;
      EXPECT_EQ(login.data()["InfoResultPayload"]["AccountInfo"]["FacebookInfo"]["FacebookId"], user.id);
    }
    std::string cancel = Browser::link(page->body, "Cancel");
    ASSERT_EQ(cancel.rfind("http://127.0.0.1:5123/facebook/login?", 0), 0u) << cancel;
    EXPECT_EQ(cancel.find('#'), std::string::npos);
    EXPECT_EQ(Browser::parameter(cancel, "error"), "access_denied");
    EXPECT_EQ(Browser::parameter(cancel, "error_reason"), "user_denied");
    EXPECT_EQ(Browser::parameter(cancel, "state"), state);
    EXPECT_EQ(Browser::parameter(cancel, "access_token"), "");
  }
  // A redirect address with a query of its own keeps it, and the error joins it.
  Browser::Visit page = Browser::get(base + dialogPath("http://localhost:6000/cb?from=game", "k"));
  ASSERT_EQ(page.status, 200);
  std::string cancel = Browser::link(page.body, "Cancel");
  EXPECT_EQ(cancel.rfind("http://localhost:6000/cb?from=game&error=access_denied", 0), 0u) << cancel;
}

TEST_F(OAuthDialog, RefusesWhatWouldSendATokenOffThisMachineOrIsNoTokenRequest) {
  struct Case {
    const char* why;
    std::string path;
  } cases[] = {
      {"another host", dialogPath("http://evil.example:5000/cb", "s")},
      {"https, which no loopback listener speaks", dialogPath("https://127.0.0.1:5000/cb", "s")},
      {"no port", dialogPath("http://127.0.0.1/cb", "s")},
      {"a port out of range", dialogPath("http://127.0.0.1:70000/cb", "s")},
      {"user info naming another host", dialogPath("http://127.0.0.1:5000@evil.example/cb", "s")},
      {"a look-alike host", dialogPath("http://localhost.evil.example:5000/cb", "s")},
      {"a backslash browsers read as a slash", dialogPath("http://127.0.0.1:5000\\@evil.example/", "s")},
      {"a fragment of its own", dialogPath("http://127.0.0.1:5000/cb#x", "s")},
      {"no redirect at all", "/dialog/oauth?client_id=0&response_type=token&state=s"},
      {"the code flow", "/dialog/oauth?client_id=0&response_type=code&redirect_uri=" + q("http://127.0.0.1:5000/")},
      {"no app", "/dialog/oauth?response_type=token&redirect_uri=" + q("http://127.0.0.1:5000/")},
      {"a state too long to be one", dialogPath("http://127.0.0.1:5000/cb", std::string(600, 's'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Browser::Visit page = Browser::get(base + c.path);
    EXPECT_EQ(page.status, 400);
    EXPECT_NE(page.body.find("<h1>"), std::string::npos) << "a page that says why";
    for (const auto& user : config.facebook.testUsers) EXPECT_EQ(page.body.find(user.accessToken), std::string::npos);
  }
}

TEST(OAuthDialogPage, NamesAndStateAreTextNotMarkup) {
  TempDir dir;
  backend::TitleConfig config = InProcessBackend::testConfig();
  config.facebook.testUsers[0].name = "Eve <script>alert(\"x\")</script> & Co";
  InProcessBackend service({StoreKind::Sqlite, dir.file("data")}, config);
  Browser::Visit page = Browser::get("http://127.0.0.1:" + std::to_string(service.port()) +
                                     dialogPath("http://127.0.0.1:5000/cb", "\"><script>x()</script>", "<img src=x>"));
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.body.find("<script"), std::string::npos) << page.body;
  EXPECT_EQ(page.body.find("<img"), std::string::npos) << page.body;
  EXPECT_NE(page.body.find("&lt;img src=x&gt;"), std::string::npos) << "the scope is shown, as text";
  std::string href = Browser::link(page.body, "Eve <script>alert(\"x\")</script> & Co");
  ASSERT_FALSE(href.empty()) << "the name reads as written";
  EXPECT_EQ(Browser::parameter(href, "state"), "\"><script>x()</script>");
}

}  // namespace
}  // namespace backendtest
