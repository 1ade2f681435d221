#pragma once
// Where the game finds the relay. The skin names it ("relayHost", "relayPort"); HEARTS_RELAY=host:port
// overrides it, so tests and deployments can point a build at another relay without rebuilding it.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "online/ClientSettings.h"

namespace online {

// "host:port" with a host name or IPv4 address (the transport speaks IPv4 only) and a port from 1 to
// 65535. Nothing with `error` set, saying what is wrong, for anything else.
std::optional<ServiceSettings> parseRelayAddress(std::string_view text, std::string& error);

// The skin's address (its empty host or zero port leave the local relay's defaults), with
// `environment` (HEARTS_RELAY's value, nullptr or empty when unset) over it. A malformed value is
// reported as one line on `diagnostics` and the skin's address serves: a typing slip should not
// leave the game calling nowhere.
ServiceSettings relayAddress(const std::string& skinHost, int skinPort, const char* environment,
                             std::ostream& diagnostics);

// The current skin's relay with HEARTS_RELAY over it, diagnostics on stderr.
ServiceSettings relayAddress();

}  // namespace online
