// The house networks' catalogue: what a catalogue from outside may hold, and a catalogue that is
// slow or elsewhere than the title data may point.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "AdsFixture.h"
#include "promo/HouseAdCatalogue.h"

using namespace hearts;

namespace {

// The good text is parsed first, so c still holds a unit when the first bad text arrives. The
// empty units afterwards show that a refusal also clears what an earlier parse left, and hands
// back nothing half read.
TEST(HouseAdCatalogue, RefusesWhatIsNotAllowedAndNamesTheFault) {
  struct Case {
    const char* name;
    const char* text;
    const char* fault;
  };
  const char* good = R"({"units":{"b":{"format":"banner","pictures":["b.png"]}}})";
  HouseAdCatalogue c;
  std::string error;
  ASSERT_TRUE(HouseAdCatalogue::parse(good, c, error)) << error;
  EXPECT_EQ(c.units.at("b").pictures, std::vector<std::string>{"b.png"});
  for (const Case& k : {
           Case{"no JSON", "{units", "not a JSON object"},
           Case{"no units", R"({"games":{}})", "\"units\""},
           Case{"unknown format", R"({"units":{"b":{"format":"popup","pictures":["b.png"]}}})", "format"},
           Case{"no pictures", R"({"units":{"b":{"format":"banner","pictures":[]}}})", "pictures"},
           Case{"way up", R"({"units":{"b":{"format":"banner","pictures":["../../etc/passwd"]}}})", "not allowed"},
           Case{"absolute path", R"({"units":{"b":{"format":"banner","pictures":["/etc/passwd"]}}})", "not allowed"},
           Case{"other scheme", R"({"units":{"b":{"format":"banner","pictures":["file:///etc/passwd"]}}})",
                "not allowed"},
           Case{"clip without length", R"({"units":{"r":{"format":"rewarded","pictures":["r.png"]}}})", "seconds"},
           Case{"endless clip", R"({"units":{"r":{"format":"rewarded","pictures":["r.png"],"seconds":3600}}})",
                "out of range"},
           Case{"unknown unit for a placement", R"({"units":{},"games":{"g":{"video":"nothing"}}})", "unknown unit"},
       }) {
    EXPECT_FALSE(HouseAdCatalogue::parse(k.text, c, error)) << k.name;
    // The fault is matched as a part of the message, so the wording around it may change as long
    // as it still names the key or the reason.
    EXPECT_NE(error.find(k.fault), std::string::npos) << k.name << ": " << error;
    EXPECT_TRUE(c.units.empty()) << k.name;
  }
}

// A relative picture takes the place of whatever follows the last slash of the catalogue's
// address, folders of its own included. A picture that has a scheme is returned as it is, whatever
// the catalogue's own scheme.
TEST(HouseAdCatalogue, PicturesResolveBesideTheCatalogue) {
  EXPECT_EQ(HouseAdCatalogue::resolve("https://cdn.example.org/ads/list.json", "b.png"),
            "https://cdn.example.org/ads/b.png");
  EXPECT_EQ(HouseAdCatalogue::resolve("file:///opt/hearts/ads/catalogue.json", "x/b.png"),
            "file:///opt/hearts/ads/x/b.png");
  EXPECT_EQ(HouseAdCatalogue::resolve("file:///a/c.json", "https://cdn.example.org/b.png"),
            "https://cdn.example.org/b.png");
}

// A loopback port that takes connections and never answers.
class SilentServer {
 public:
  // The zeroed address leaves the port at 0, so the system picks a free one and tests never
  // compete for a fixed number. There is no accept: the kernel completes the connection from the
  // listen queue, so a client connects, sends its request and then waits.
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    // The chosen port is known only after the bind, so it is read back from the socket, in network
    // byte order.
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

TEST_F(AdsFixture, ASlowCatalogueTimesOutAndItsAdvertsFailToLoad) {
  SilentServer silent;
  HouseAdNetworkOptions o{"admob", "http://127.0.0.1:" + std::to_string(silent.port()) + "/ads/catalogue.json"};
  o.timeoutSeconds = 1;
  HouseAdNetwork network(o);
  // Empty means that no answer has come yet, which a plain bool could not tell from a failed load.
  std::optional<std::pair<bool, std::string>> result;
  network.Initialize("hearts-house");
  // The load is asked for while the catalogue is still on its way, so its callback has to wait for
  // the catalogue's fate.
  network.Load("interstitial", AdFormat::Interstitial, "hearts-house/interstitial",
               [&](bool ok, const std::string& error) {
                 result = {ok, error};
               });
  // The rounds are limited so that a callback that never comes fails at the assertion below
  // instead of hanging the test run.
  for (int i = 0; i < 10 && !result; ++i) {
    engine::WebRequests::instance().drain(2);
    frames(1);
  }
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->first);
  EXPECT_TRUE(network.catalogueFailed());
  EXPECT_FALSE(network.IsLoaded("interstitial"));
  EXPECT_FALSE(network.Show("interstitial"));
}

TEST_F(AdsFixture, TheTitleDataPointsTheNetworksElsewhereButOnlyToAWebAddress) {
  auto& title = PlayFabManager::instance().completeTitleData;
  title[AdsManager::kCatalogueTitleKey] = "https://ads.example.org/hearts/catalogue.json";
  EXPECT_EQ(AdsManager::catalogueURL(), "https://ads.example.org/hearts/catalogue.json");
  title[AdsManager::kCatalogueTitleKey] = "file:///etc/passwd";
  EXPECT_EQ(AdsManager::catalogueURL().rfind("file://", 0), 0u);
  EXPECT_NE(AdsManager::catalogueURL().find("ads/catalogue.json"), std::string::npos);
  EXPECT_TRUE(logged("is no http(s) address"));
}

}  // namespace
