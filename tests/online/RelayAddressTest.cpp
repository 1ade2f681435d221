// Where the game finds the relay: the skin's address, HEARTS_RELAY over it, and a malformed
// HEARTS_RELAY told on stderr and passed over for the skin's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "online/RelayAddress.h"
#include "ui/GameSkinData.h"

namespace {

using online::relayAddress;

TEST(RelayAddress, HeartsRelayOverridesTheSkinWhenItIsWellFormed) {
  // Each row gives the skin's address, the variable's value, the address to expect and a part of
  // the diagnostic. An unset variable and an empty one behave alike: the skin's address is used
  // and nothing is told. Ports 1 and 65535 are the accepted ends of the range, with 0 and 65536
  // refused just outside it.
  struct Case {
    const char* skinHost;
    int skinPort;
    const char* environment;  // nullptr: unset
    const char* host;
    int port;
    const char* told;  // in the diagnostic; nullptr: nothing is told
  } cases[] = {
      {"relay.example.invalid", 6000, nullptr, "relay.example.invalid", 6000, nullptr},
      {"relay.example.invalid", 6000, "", "relay.example.invalid", 6000, nullptr},
      {"relay.example.invalid", 6000, "127.0.0.1:40123", "127.0.0.1", 40123, nullptr},
      {"relay.example.invalid", 6000, "localhost:1", "localhost", 1, nullptr},
      {"relay.example.invalid", 6000, "10.0.0.2:65535", "10.0.0.2", 65535, nullptr},
      // A skin without an address keeps the local relay's.
      {"", 0, nullptr, "127.0.0.1", 5055, nullptr},
      {"", 0, "relay:7000", "relay", 7000, nullptr},
      // Malformed: the skin's address, and the reason on stderr.
      {"relay.example.invalid", 6000, "127.0.0.1", "relay.example.invalid", 6000, "has no port"},
      {"relay.example.invalid", 6000, "127.0.0.1:", "relay.example.invalid", 6000, "has no port"},
      {"relay.example.invalid", 6000, ":5055", "relay.example.invalid", 6000, "has no host"},
      {"relay.example.invalid", 6000, "relay:0", "relay.example.invalid", 6000, "no number from 1 to 65535"},
      {"relay.example.invalid", 6000, "relay:65536", "relay.example.invalid", 6000, "no number from 1 to 65535"},
      {"relay.example.invalid", 6000, "relay:99999999999999999999", "relay.example.invalid", 6000, "1 to 65535"},
      {"relay.example.invalid", 6000, "relay:-1", "relay.example.invalid", 6000, "1 to 65535"},
      {"relay.example.invalid", 6000, "relay:+5055", "relay.example.invalid", 6000, "1 to 65535"},
      {"relay.example.invalid", 6000, "relay:5055 ", "relay.example.invalid", 6000, "1 to 65535"},
      {"relay.example.invalid", 6000, "relay:50x5", "relay.example.invalid", 6000, "1 to 65535"},
      {"relay.example.invalid", 6000, "::1:5055", "relay.example.invalid", 6000, "no host name or IPv4 address"},
      {"relay.example.invalid", 6000, "my relay:5055", "relay.example.invalid", 6000, "no host name"},
      {"", 0, "relay", "127.0.0.1", 5055, "using the skin's relay 127.0.0.1:5055"},
  };
  for (const Case& c : cases) {
    // A null pointer must not be taken for text, so an unset variable gets a label of its own in
    // the trace.
    SCOPED_TRACE(c.environment ? c.environment : "(unset)");
    std::ostringstream diagnostics;
    const auto address = relayAddress(c.skinHost, c.skinPort, c.environment, diagnostics);
    EXPECT_EQ(address.host, c.host);
    EXPECT_EQ(address.port, c.port);
    if (c.told) {
      EXPECT_NE(diagnostics.str().find(c.told), std::string::npos) << diagnostics.str();
      EXPECT_NE(diagnostics.str().find("HEARTS_RELAY"), std::string::npos) << "names the variable";
      // The first newline has to be the last character, which proves in one comparison that the
      // text is a single line and that it is ended.
      EXPECT_EQ(diagnostics.str().find('\n'), diagnostics.str().size() - 1) << "one line";
    } else {
      EXPECT_EQ(diagnostics.str(), "");
    }
  }
}

// The address the table connects to: the current skin's, with the process environment over it.
TEST(RelayAddress, TheCurrentSkinAndTheEnvironment) {
  const char* was = std::getenv("HEARTS_RELAY");
  // The value is copied at once because setenv and unsetenv may invalidate the pointer from
  // getenv. After this, the pointer serves just to tell whether the variable was set.
  const std::string saved = was ? was : "";
  std::string error;
  // Loading comes before the environment is touched, so a failed load leaves the test with the
  // variable as it was.
  ASSERT_TRUE(hearts::GameSkinData::loadFromText(
      R"({"_skinIndex":0,"skins":[{"gameData":{"relayHost":"cards.example.invalid","relayPort":7777},)"
      R"("uiData":{"buttonStyles":[]}}]})",
      "test skin", error))
      << error;
  ::unsetenv("HEARTS_RELAY");
  // relayAddress() is called anew after each change of the variable, so an address remembered from
  // an earlier call would fail the expectations that follow.
  EXPECT_EQ(relayAddress().host, "cards.example.invalid");
  EXPECT_EQ(relayAddress().port, 7777);
  ::setenv("HEARTS_RELAY", "127.0.0.1:40001", 1);
  EXPECT_EQ(relayAddress().host, "127.0.0.1");
  EXPECT_EQ(relayAddress().port, 40001);
  ::setenv("HEARTS_RELAY", "127.0.0.1", 1);
  // A value without a port is passed over as a whole: its host is not combined with the skin's
  // port.
  EXPECT_EQ(relayAddress().host, "cards.example.invalid");
  EXPECT_EQ(relayAddress().port, 7777);
  // Skin data and environment belong to the whole process, so both are put back for the tests that
  // run after this one. A variable that was unset is removed again, not left empty.
  hearts::GameSkinData::reset();
  if (was)
    ::setenv("HEARTS_RELAY", saved.c_str(), 1);
  else
    ::unsetenv("HEARTS_RELAY");
}

}  // namespace
