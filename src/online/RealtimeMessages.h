#pragma once
// The records carried by relay frames, with their one encoding. Both sides use these, so a field can
// only be added in one place. decode*() returns false for any frame that is short, long, out of
// bounds or of the wrong code; the caller then treats the sender as broken.
#include <cstdint>
#include <string>
#include <vector>

#include "online/RealtimeProtocol.h"
#include "online/RealtimeValue.h"

namespace online {

struct RoomOptions {
  int maxPlayers = 4;  // 0: as many as the service allows
  bool isVisible = true;
  bool isOpen = true;
  bool cleanupCacheOnLeave = true;  // drop a leaver's kept calls
  Properties customRoomProperties;
  std::vector<std::string> customRoomPropertiesForLobby;  // only these keys take part in matchmaking
};

struct ParticipantInfo {
  int32_t actor = 0;
  std::string nickname;
  Properties properties;
};

// What a joiner brings with it, so the others learn it together with the join.
struct PlayerSetup {
  std::string nickname;
  Properties properties;
};

struct HelloOp {
  uint32_t magic = kProtocolMagic;
  uint8_t protocolVersion = kProtocolVersion;
  std::string gameVersion;
};
struct CreateRoomOp {
  std::string name;
  RoomOptions options;
  PlayerSetup player;
  // The hold a host that sent the creator here put on the name; 0 (left off the wire): none.
  uint32_t reservation = 0;
};
struct JoinRoomOp {
  std::string name;
  PlayerSetup player;
};
struct JoinRandomRoomOp {
  Properties expected;
  uint8_t maxPlayers = 0;
  PlayerSetup player;
};
struct FlagOp {
  bool value = false;
};  // SetRoomOpen, SetRoomVisible
struct SetNicknameOp {
  std::string nickname;
};
struct SetPlayerPropertiesOp {
  Properties properties;
};
struct SetMasterOp {
  int32_t actor = 0;
};
struct CallOp {
  CallTarget target = CallTarget::Others;
  int32_t targetActor = 0;
  std::string name;
  std::vector<Value> args;
};

struct WelcomeEv {
  uint8_t protocolVersion = kProtocolVersion;
};
struct JoinedRoomEv {
  std::string name;
  uint8_t maxPlayers = 0;
  bool isOpen = true;
  bool isVisible = true;
  Properties customRoomProperties;
  int32_t localActor = 0;
  int32_t masterActor = 0;
  std::vector<ParticipantInfo> participants;  // in join order, the joiner last
};
struct OperationFailedEv {
  Op op = Op::Hello;
  FailCode code = FailCode::InvalidArgument;
};
struct ParticipantLeftEv {
  int32_t actor = 0;
  int32_t masterActor = 0;
};  // master after the departure
struct MasterSwitchedEv {
  int32_t masterActor = 0;
};
struct RoomUpdatedEv {
  bool isOpen = true;
  bool isVisible = true;
};
struct CallEv {
  int32_t sender = 0;
  std::string name;
  std::vector<Value> args;
};
// The room an operation asked for lives on another host: the client repeats the operation there.
struct RoomElsewhereEv {
  Op op = Op::JoinRoom;  // CreateRoom, JoinRoom or JoinRandomRoom
  std::string address;   // an IP address or host name
  uint16_t port = 0;
  std::string name;          // the room
  uint32_t reservation = 0;  // for a create: the hold on the name, to be sent with the repeated create
};

// Whether a nickname and properties stay within limits::kMaxProfileBytes once encoded. Frames that
// describe participants to others are only bounded because every profile is.
bool fitsProfileBound(const std::string& nickname, const Properties& properties);

// The first byte of a frame, or 0 for an empty one.
uint8_t frameCode(const uint8_t* data, size_t size);

std::vector<uint8_t> encode(const HelloOp& m);
std::vector<uint8_t> encode(const CreateRoomOp& m);
std::vector<uint8_t> encode(Op code, const JoinRoomOp& m);  // JoinRoom
std::vector<uint8_t> encode(const JoinRandomRoomOp& m);
std::vector<uint8_t> encode(Op code, const FlagOp& m);
std::vector<uint8_t> encode(const SetNicknameOp& m);
std::vector<uint8_t> encode(const SetPlayerPropertiesOp& m);
std::vector<uint8_t> encode(const SetMasterOp& m);
std::vector<uint8_t> encode(const CallOp& m);
std::vector<uint8_t> encodeBare(uint8_t code);  // frames with no body

std::vector<uint8_t> encode(const WelcomeEv& m);
std::vector<uint8_t> encode(const JoinedRoomEv& m);
std::vector<uint8_t> encode(const OperationFailedEv& m);
std::vector<uint8_t> encode(Ev code, const ParticipantInfo& m);  // ParticipantJoined, ParticipantUpdated
std::vector<uint8_t> encode(const ParticipantLeftEv& m);
std::vector<uint8_t> encode(const MasterSwitchedEv& m);
std::vector<uint8_t> encode(const RoomUpdatedEv& m);
std::vector<uint8_t> encode(const CallEv& m);
std::vector<uint8_t> encode(const RoomElsewhereEv& m);

bool decode(const uint8_t* d, size_t n, HelloOp& m);
bool decode(const uint8_t* d, size_t n, CreateRoomOp& m);
bool decode(const uint8_t* d, size_t n, JoinRoomOp& m);
bool decode(const uint8_t* d, size_t n, JoinRandomRoomOp& m);
bool decode(const uint8_t* d, size_t n, FlagOp& m);
bool decode(const uint8_t* d, size_t n, SetNicknameOp& m);
bool decode(const uint8_t* d, size_t n, SetPlayerPropertiesOp& m);
bool decode(const uint8_t* d, size_t n, SetMasterOp& m);
bool decode(const uint8_t* d, size_t n, CallOp& m);
bool decodeBare(const uint8_t* d, size_t n);

bool decode(const uint8_t* d, size_t n, WelcomeEv& m);
bool decode(const uint8_t* d, size_t n, JoinedRoomEv& m);
bool decode(const uint8_t* d, size_t n, OperationFailedEv& m);
bool decode(const uint8_t* d, size_t n, ParticipantInfo& m);
bool decode(const uint8_t* d, size_t n, ParticipantLeftEv& m);
bool decode(const uint8_t* d, size_t n, MasterSwitchedEv& m);
bool decode(const uint8_t* d, size_t n, RoomUpdatedEv& m);
bool decode(const uint8_t* d, size_t n, CallEv& m);
bool decode(const uint8_t* d, size_t n, RoomElsewhereEv& m);

}  // namespace online
