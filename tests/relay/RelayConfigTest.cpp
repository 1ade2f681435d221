// The relay's command line: values inside their bounds are taken, anything else is refused with
// the option named.
#include <gtest/gtest.h>

#include "server/relay/RelayConfig.h"

namespace {

using relay::RelayConfig;

// Each case parses its arguments into a fresh config, so nothing carries over from one line to the
// next. The cases sit on the edges of the range, with 0 and 100000 taken and 100001 refused, and
// also cover a negative number, a trailing unit and an option without a value.
TEST(RelayConfigTest, TickIsHalfAMillisecondUnlessToldAndStaysWithinItsBounds) {
  EXPECT_EQ(RelayConfig{}.tickUs, 500u);
  struct Case {
    std::vector<std::string> args;
    bool ok;
    // What the config holds after parsing. Refused cases expect 500, the default, so a bad value
    // must not be stored on the way to the refusal.
    uint32_t tickUs;
  };
  const Case cases[] = {
      {{"--tick-us", "0"}, true, 0},         {{"--tick-us", "250"}, true, 250}, {{"--tick-us", "100000"}, true, 100000},
      {{"--tick-us", "100001"}, false, 500}, {{"--tick-us", "-1"}, false, 500}, {{"--tick-us", "1ms"}, false, 500},
      {{"--tick-us"}, false, 500},
  };
  for (const Case& c : cases) {
    RelayConfig config;
    // Starts as true so that the check below shows the parser clears it, on refused lines as well
    // as on accepted ones.
    bool help = true;
    std::string error;
    EXPECT_EQ(relay::parseRelayArgs(c.args, config, help, error), c.ok) << c.args.size() << " " << c.args.back();
    EXPECT_EQ(config.tickUs, c.tickUs) << c.args.back();
    EXPECT_FALSE(help);
    if (!c.ok) {
      EXPECT_NE(error.find("--tick-us"), std::string::npos) << error;
    }
  }
}

// Besides the defaults, this pins the conversion from the unit in the option's name to bytes:
// "--peer-queue-kb 64" must store 64 * 1024 = 65536.
TEST(RelayConfigTest, TheBoundsOnWhatPeersMayHoldTakeValuesInTheirRangeInTheirUnits) {
  const RelayConfig defaults;
  EXPECT_EQ(defaults.helloTimeoutMs, 2000u);
  EXPECT_EQ(defaults.handshakeTimeoutMs, 1500u);
  EXPECT_EQ(defaults.maxPeersPerAddress, 64);
  EXPECT_EQ(defaults.maxPendingPerAddress, 16);
  EXPECT_EQ(defaults.peerQueueBytes, 2048u * 1024);
  EXPECT_EQ(defaults.memoryBudgetBytes, 256u * 1024 * 1024);
  EXPECT_EQ(defaults.floodBacklogBytes, 256u * 1024);
  EXPECT_EQ(defaults.socketBufferBytes, 256u * 1024);
  EXPECT_EQ(defaults.logLimit, 20u);
  struct Case {
    const char* option;
    const char* value;
    bool ok;
    size_t RelayConfig::*bytes;  // the size it sets, when it sets one
    // In bytes, whatever unit the option uses. It is not read when the pointer above is null.
    size_t expected;
  };
  // Several options are tried on both sides of a bound: 64 is taken and 63 refused for the socket
  // buffer, 250 and 249 for the hello timeout, 10000 and 10001 for the handshake timeout.
  const Case cases[] = {
      {"--peer-queue-kb", "64", true, &RelayConfig::peerQueueBytes, 64 * 1024},
      {"--peer-queue-kb", "15", false, nullptr, 0},
      {"--memory-budget-mb", "1", true, &RelayConfig::memoryBudgetBytes, 1024 * 1024},
      {"--memory-budget-mb", "0", false, nullptr, 0},
      {"--memory-budget-mb", "65537", false, nullptr, 0},
      {"--socket-buffer-kb", "64", true, &RelayConfig::socketBufferBytes, 64 * 1024},
      {"--socket-buffer-kb", "63", false, nullptr, 0},
      {"--socket-buffer-kb", "1048577", false, nullptr, 0},
      {"--flood-backlog-kb", "4", true, &RelayConfig::floodBacklogBytes, 4 * 1024},
      {"--flood-backlog-kb", "3", false, nullptr, 0},
      {"--hello-timeout-ms", "250", true, nullptr, 0},
      {"--hello-timeout-ms", "249", false, nullptr, 0},
      {"--handshake-timeout-ms", "10000", true, nullptr, 0},
      {"--handshake-timeout-ms", "10001", false, nullptr, 0},
      {"--max-peers-per-address", "1", true, nullptr, 0},
      {"--max-peers-per-address", "0", false, nullptr, 0},
      {"--max-pending-per-address", "4000", true, nullptr, 0},
      {"--max-pending-per-address", "4001", false, nullptr, 0},
      {"--log-limit", "1", true, nullptr, 0},
      {"--log-limit", "0", false, nullptr, 0},
      {"--log-limit", "ten", false, nullptr, 0},
  };
  for (const Case& c : cases) {
    RelayConfig config;
    bool help = false;
    std::string error;
    EXPECT_EQ(relay::parseRelayArgs({c.option, c.value}, config, help, error), c.ok) << c.option << " " << c.value;
    // A null member pointer tests as false. Refused values and options that do not set a size are
    // therefore checked only for the parser's answer, not for what was stored.
    if (c.bytes) {
      EXPECT_EQ(config.*c.bytes, c.expected) << c.option;
    }
    if (!c.ok) {
      EXPECT_NE(error.find(c.option), std::string::npos) << error;
    }
  }
}

// Some values are valid alone and refused only beside another option, so these cases pass whole
// command lines.
TEST(RelayConfigTest, HostsTheirPortsAndCoresAndTheSharedDirectoryAreCheckedTogether) {
  const RelayConfig defaults;
  EXPECT_EQ(defaults.hosts, 1);
  EXPECT_TRUE(defaults.redisHost.empty());
  struct Case {
    std::vector<std::string> args;
    const char* refusedOption;  // named in the error; nullptr when the line is taken
  };
  // A list needs one entry per host: two ports for three hosts are refused, and so is an empty
  // entry between commas, while 0 is accepted as a port. Port 65535 fits in 16 bits, yet with two
  // hosts the line is refused under --port.
  const Case cases[] = {
      {{"--hosts", "4", "--host-ports", "7000,0,7002,7003", "--pin-cores", "2,3,4,5"}, nullptr},
      {{"--hosts", "64"}, nullptr},
      {{"--hosts", "0"}, "--hosts"},
      {{"--hosts", "65"}, "--hosts"},
      {{"--hosts", "3", "--host-ports", "7000,7001"}, "--host-ports"},
      {{"--hosts", "2", "--host-ports", "7000,,7001"}, "--host-ports"},
      {{"--hosts", "2", "--host-ports", "7000,70000"}, "--host-ports"},
      {{"--hosts", "2", "--pin-cores", "1"}, "--pin-cores"},
      {{"--hosts", "2", "--port", "65535"}, "--port"},
      {{"--redis", "127.0.0.1:6379", "--node-address", "10.1.2.3"}, nullptr},
      {{"--redis", "127.0.0.1"}, "--redis"},
      {{"--redis", ":6379"}, "--redis"},
      {{"--redis", "127.0.0.1:0"}, "--redis"},
      {{"--reservation-ms", "249"}, "--reservation-ms"},
  };
  for (const Case& c : cases) {
    RelayConfig config;
    bool help = false;
    std::string error;
    // The message prints the second argument, so a new case needs at least two.
    EXPECT_EQ(relay::parseRelayArgs(c.args, config, help, error), c.refusedOption == nullptr) << c.args[1];
    if (c.refusedOption) {
      EXPECT_NE(error.find(c.refusedOption), std::string::npos) << error;
    }
  }
  // The loop looks only at acceptance and the error text. This last parse checks what is stored.
  RelayConfig config;
  bool help = false;
  std::string error;
  ASSERT_TRUE(relay::parseRelayArgs({"--hosts", "3", "--host-ports", "7000,0,7002", "--redis", "redis.local:6380"},
                                    config, help, error));
  // The 0 keeps its place in the list, so position i still belongs to host i.
  EXPECT_EQ(config.hostPorts, (std::vector<uint16_t>{7000, 0, 7002}));
  // The --redis value is split at the colon into a name, kept as text, and a numeric port.
  EXPECT_EQ(config.redisHost, "redis.local");
  EXPECT_EQ(config.redisPort, 6380);
}

}  // namespace
