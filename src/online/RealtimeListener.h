#pragma once
// The callbacks of the realtime client. All of them run on the thread that calls
// RealtimeClient::service(), from inside it, except a call to all or to oneself, which runs at once
// inside RealtimeClient::call(). Every method has an empty default so a listener overrides only what
// it needs.
#include <cstdint>
#include <string>
#include <vector>

#include "online/RealtimeMessages.h"

namespace online {

struct RealtimeCall {
  int32_t sender = 0;  // actor number, stamped by the service
  std::string name;
  std::vector<Value> args;
};

class RealtimeListener {
 public:
  virtual ~RealtimeListener() = default;

  virtual void onConnected() {}
  virtual void onConnectionFailed(DisconnectReason) {}
  virtual void onConnectionLimit() {}  // the service refused us: it holds as many peers as it may
  virtual void onDisconnected(DisconnectReason) {}
  virtual void onJoinedLobby() {}
  virtual void onLeftLobby() {}
  virtual void onJoinedRoom() {}
  virtual void onLeftRoom() {}
  virtual void onCreateRoomFailed(FailCode) {}
  virtual void onJoinRoomFailed(FailCode) {}
  virtual void onJoinRandomFailed(FailCode) {}
  virtual void onParticipantJoined(const ParticipantInfo&) {}
  virtual void onParticipantLeft(const ParticipantInfo&) {}
  virtual void onParticipantUpdated(const ParticipantInfo&) {}  // nickname or properties changed
  virtual void onMasterSwitched(int32_t /*masterActor*/) {}
  virtual void onRoomUpdated() {}                   // open or visible changed
  virtual void onOperationRefused(Op, FailCode) {}  // any other operation the service turned down
  virtual void onCall(const RealtimeCall&) {}
};

}  // namespace online
