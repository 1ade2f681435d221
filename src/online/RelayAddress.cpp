/*
 * Decides which host and port the game uses for its relay. The defaults of ServiceSettings come
 * first, the skin's usable values replace them one by one, and a well-formed environment value
 * replaces the whole address. The longer relayAddress takes its inputs and its diagnostics stream
 * as arguments; the short one fetches them from the current skin and the process.
 */
#include "online/RelayAddress.h"

#include <cstdlib>
#include <iostream>

#include "ui/GameSkinData.h"

namespace online {

std::optional<ServiceSettings> parseRelayAddress(std::string_view text, std::string& error) {
  // Splitting at the last colon leaves an earlier one in the host, where it is refused below:
  // "::1:5055" gives the host "::1".
  const auto colon = text.rfind(':');
  if (colon == std::string_view::npos) {
    error = "has no port (host:port)";
    return std::nullopt;
  }
  const std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
  if (host.empty()) {
    error = "has no host (host:port)";
    return std::nullopt;
  }
  if (host.find_first_of(": \t\r\n") != std::string_view::npos) {
    error = "has a host that is no host name or IPv4 address";
    return std::nullopt;
  }
  if (port.empty()) {
    error = "has no port (host:port)";
    return std::nullopt;
  }
  // Digits only, at most five, so the value cannot overflow and "+5055" or "5055 " are refused.
  long number = 0;
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) {
    number = -1;
  } else {
    for (char c : port) number = number * 10 + (c - '0');
  }
  // Catches the -1 set above as well as 0 and 65536 to 99999, so the cast below loses nothing.
  if (number < 1 || number > 65535) {
    error = "has a port that is no number from 1 to 65535";
    return std::nullopt;
  }
  return ServiceSettings{std::string(host), static_cast<uint16_t>(number)};
}

ServiceSettings relayAddress(const std::string& skinHost, int skinPort, const char* environment,
                             std::ostream& diagnostics) {
  ServiceSettings skin;
  if (!skinHost.empty()) skin.host = skinHost;
  // Out of range is ignored rather than cast, which would turn 70000 into 4464.
  if (skinPort > 0 && skinPort <= 65535) skin.port = static_cast<uint16_t>(skinPort);
  if (!environment || !*environment) return skin;
  std::string error;
  if (auto given = parseRelayAddress(environment, error)) return *given;
  // The parser's error texts are phrases that follow the quoted value, as in: HEARTS_RELAY="relay"
  // has no port (host:port).
  diagnostics << "hearts: HEARTS_RELAY=\"" << environment << "\" " << error << "; using the skin's relay " << skin.host
              << ":" << skin.port << "\n";
  return skin;
}

ServiceSettings relayAddress() {
  const hearts::GameData& skin = hearts::GameSkinData::currentGameData();
  return relayAddress(skin.relayHost, skin.relayPort, std::getenv("HEARTS_RELAY"), std::cerr);
}

}  // namespace online
