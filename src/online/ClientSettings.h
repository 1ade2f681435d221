#pragma once
// How the realtime client talks to the transport. Resend counts are the game's vocabulary; ENet
// speaks in timeouts, so enetTimeouts() translates one into the other.
#include <cstdint>
#include <string>

#include "online/RealtimeProtocol.h"

namespace online {

// Where the relay is; kept out of code so a deployment can point elsewhere.
struct ServiceSettings {
  std::string host = "127.0.0.1";
  uint16_t port = kDefaultRelayPort;
};

struct ClientSettings {
  bool autoJoinLobby = true;
  bool automaticallySyncScene = false;  // carried for completeness; the client has no scenes to sync
  int quickResends = 3;
  int resendsBeforeDisconnect = 10;          // while connecting
  int resendsBeforeDisconnectConnected = 5;  // once the handshake is done
  float backgroundTimeoutSeconds = 20.0f;    // keep-alive while the app is paused
  // A handshake that brings no Welcome this long after the transport is up starts over on a fresh
  // connection, at most `handshakes` in all; the last one waits for the relay to end it.
  float welcomeWaitSeconds = 3.0f;
  int handshakes = 3;
};

// enet_peer_timeout() arguments. ENet doubles the retransmission interval on every resend and gives
// up once the interval reaches `limit` times the first one, so `limit` = 2^resends; a peer is never
// dropped before `minimumMs` (the quick resends' window) nor kept beyond `maximumMs`.
struct EnetTimeouts {
  uint32_t limit = 0;
  uint32_t minimumMs = 0;
  uint32_t maximumMs = 0;
};

EnetTimeouts enetTimeouts(int quickResends, int resendsBeforeDisconnect);

}  // namespace online
