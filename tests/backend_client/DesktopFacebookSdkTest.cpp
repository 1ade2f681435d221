// The desktop Facebook login against the real hearts-backend's dialog page, followed by an HTTP
// client in place of the browser: what the loopback address accepts, what it refuses, and a login
// nobody answers.
#include <gtest/gtest.h>

#include <optional>

#include "BackendSessionTest.h"
#include "FacebookDialogBrowser.h"
#include "backend/DesktopFacebookSdk.h"

namespace backendtest {
namespace {

using hearts::DesktopFacebookSdk;
using Browser = FacebookDialogBrowser;

const char* kAlexToken = "local-test-token-alex-0001";

// A refused token can still arrive with no error and not cancelled, so neither field proves a
// sign-in that the Graph service accepts.
struct LoginAnswer {
  std::string error;
  bool cancelled = false;
};

class DesktopFacebookSdkTest : public BackendSessionTest {
 protected:
  // Sends both the dialog and the Graph requests to the local service. The opener just records the
  // address and reports success, which leaves the test to play the browser. It captures the
  // fixture, so the SDK must not outlive it.
  std::unique_ptr<DesktopFacebookSdk> sdk(double timeout = 30) {
    DesktopFacebookSdk::Config c;
    c.appId = "0";
    c.dialogUrl = config().baseUrl + "/dialog/oauth";
    c.graphUrl = config().baseUrl;
    c.loginTimeoutSeconds = timeout;
    auto s = std::make_unique<DesktopFacebookSdk>(c);
    s->setOpener([this](const std::string& url) {
      opened = url;
      return true;
    });
    return s;
  }
  // The answer lands in the fixture's `answer`, so a test that logs in more than once has to reset
  // it between logins.
  void logIn(DesktopFacebookSdk& s) {
    s.logInWithReadPermissions({"public_profile", "email"}, [this](const std::string& e, bool c) {
      answer = LoginAnswer{e, c};
    });
  }
  // Polls as the frame loop would, for at most `seconds` of real time.
  void pollUntilAnswered(DesktopFacebookSdk& s, double seconds = 10) {
    // Unlike settle(), this drives the SDK's own poll and stops at the first answer, whatever the
    // request queue holds. On a timeout `answer` stays empty.
    double until = engine::Time::realNow() + seconds;
    while (!answer && engine::Time::realNow() < until) s.poll();
  }
  std::string opened;
  std::optional<LoginAnswer> answer;
};

TEST_F(DesktopFacebookSdkTest, TheLoopbackAddressTakesOnlyItsOwnLoginsAnswer) {
  auto s = sdk();
  logIn(*s);
  const std::string redirect = Browser::parameter(opened, "redirect_uri");
  const std::string state = Browser::parameter(opened, "state");
  // rfind with position 0 can match at the start alone, so this is a prefix test; the port after
  // the colon is left open.
  ASSERT_EQ(redirect.rfind("http://127.0.0.1:", 0), 0u) << opened;
  EXPECT_EQ(Browser::parameter(opened, "scope"), "public_profile,email");
  EXPECT_GE(state.size(), 32u) << "a state nobody can guess";

  struct Case {
    const char* why;
    std::string query;
  } refused[] = {
      {"another login's state", "?access_token=planted&state=0123456789abcdef0123456789abcdef"},
      {"no state", "?access_token=planted"},
      {"a state that only starts right", "?access_token=planted&state=" + state.substr(0, 8)},
      {"neither token nor error", "?state=" + state},
      {"a token with a space", "?access_token=a%20b&state=" + state},
  };
  // All the refused queries go to the same waiting login, one after another. The sign-in that
  // follows shows that none of them used it up.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.why);
    // The reply arrives before s->poll() is called, so the listener answers without the frame
    // loop. The poll afterwards gives a wrongly accepted answer its chance to appear.
    EXPECT_EQ(Browser::get(redirect + c.query).status, 400);
    s->poll();
    EXPECT_FALSE(answer) << "the login still waits";
    EXPECT_FALSE(s->isLoggedIn());
  }
  // The player picks an identity; the page forwards the fragment.
  Browser::Visit visit = Browser::follow(opened, "Alex Tester");
  EXPECT_EQ(visit.status, 200) << visit.failure;
  pollUntilAnswered(*s);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->error, "");
  EXPECT_FALSE(answer->cancelled);
  EXPECT_TRUE(s->isLoggedIn());
  EXPECT_EQ(s->currentAccessToken(), kAlexToken);
  EXPECT_FALSE(s->loginPending());
  // The query has the right state and would end a waiting login as refused; status 0 instead of an
  // HTTP code means nobody replied at all.
  EXPECT_EQ(Browser::get(redirect + "?error=access_denied&state=" + state).status, 0) << "the address is closed";

  // Graph requests carry the token; a signed-out SDK answers them with an error and sends nothing.
  std::optional<hearts::FacebookGraphResult> me;
  s->graphGet("/me?fields=name", [&](const hearts::FacebookGraphResult& r) { me = r; });
  settle();
  ASSERT_TRUE(me);
  EXPECT_EQ(me->error, "");
  EXPECT_EQ(json::parse(me->rawResult)["name"], "Alex Tester");
  s->logOut();
  me.reset();
  s->graphGet("/me?fields=name", [&](const hearts::FacebookGraphResult& r) { me = r; });
  // There is no settle() before this check, so the signed-out error has to arrive inside graphGet
  // itself.
  ASSERT_TRUE(me);
  EXPECT_FALSE(me->error.empty());
}

TEST_F(DesktopFacebookSdkTest, AnswersThatAreNoSignInEndTheLoginSignedOut) {
  struct Case {
    const char* why;
    const char* link;
    bool cancelled;
    std::string graphError;  // of a Graph request afterwards
  } cases[] = {
      {"the player cancels", "Cancel", true, "Not logged in to Facebook"},
      {"a token the Graph service does not know", "", false, "Invalid OAuth access token."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Left over from the previous case, an answer would end pollUntilAnswered before this login
    // had one.
    answer.reset();
    auto s = sdk();
    logIn(*s);
    // An empty link marks the case without a dialog visit: the token goes straight to the loopback
    // address.
    if (*c.link) {
      EXPECT_EQ(Browser::follow(opened, c.link).status, 200);
    } else {
      const std::string state = Browser::parameter(opened, "state");
      // The state is right and the token well formed, so the listener takes it with 200. It does
      // not judge the token; that shows up later, when the Graph request comes back with an error.
      EXPECT_EQ(Browser::get(Browser::parameter(opened, "redirect_uri") + "?access_token=forged&state=" + state).status,
                200);
    }
    pollUntilAnswered(*s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->cancelled, c.cancelled);
    EXPECT_EQ(answer->error, "");
    std::optional<hearts::FacebookGraphResult> me;
    s->graphGet("/me", [&](const hearts::FacebookGraphResult& r) { me = r; });
    settle();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->error, c.graphError);
  }
}

TEST_F(DesktopFacebookSdkTest, ALoginNobodyAnswersEndsAsCancelled) {
  // The timeout is 0.3 seconds, while the check below asks for 0.25: `started` is read after the
  // login began, so the measured wait may come out a little short.
  auto s = sdk(0.3);
  logIn(*s);
  const std::string redirect = Browser::parameter(opened, "redirect_uri");
  const double started = engine::Time::realNow();
  pollUntilAnswered(*s, 10);
  ASSERT_TRUE(answer);
  EXPECT_GE(engine::Time::realNow() - started, 0.25);
  EXPECT_TRUE(answer->cancelled);
  EXPECT_EQ(answer->error, "");
  EXPECT_FALSE(s->isLoggedIn());
  EXPECT_EQ(Browser::get(redirect).status, 0) << "nothing listens any more";
}

TEST_F(DesktopFacebookSdkTest, ABrowserThatCannotBeOpenedIsAnErrorOnTheNextFrame) {
  auto s = sdk();
  // Replaces the recording opener from sdk(), so `opened` stays empty here and there is no address
  // to follow.
  s->setOpener([](const std::string&) { return false; });
  logIn(*s);
  EXPECT_FALSE(answer) << "answers never come inside the call";
  // One poll has to be enough, which is why pollUntilAnswered, with its many polls, is not used.
  s->poll();
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->error.empty());
  EXPECT_FALSE(answer->cancelled);
}

}  // namespace
}  // namespace backendtest
