// The relay's command line: values inside their bounds are taken, anything else is refused with
// the option named.
#include <gtest/gtest.h>

#include "server/relay/RelayConfig.h"

namespace {

using relay::RelayConfig;

TEST(RelayConfigTest, TickIsHalfAMillisecondUnlessToldAndStaysWithinItsBounds) {
  EXPECT_EQ(RelayConfig{}.tickUs, 500u);
  struct Case {
    std::vector<std::string> args;
    bool ok;
    uint32_t tickUs;
  };
  const Case cases[] = {
      {{"--tick-us", "0"}, true, 0},         {{"--tick-us", "250"}, true, 250}, {{"--tick-us", "100000"}, true, 100000},
      {{"--tick-us", "100001"}, false, 500}, {{"--tick-us", "-1"}, false, 500}, {{"--tick-us", "1ms"}, false, 500},
      {{"--tick-us"}, false, 500},
  };
  for (const Case& c : cases) {
    RelayConfig config;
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

}  // namespace
