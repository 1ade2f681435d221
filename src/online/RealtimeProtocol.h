#pragma once
// Constants of the relay wire protocol shared by hearts-relay and RealtimeClient. The byte layout of
// every frame is in docs/relay-protocol.md; keep the two in step.
#include <cstddef>
#include <cstdint>

namespace online {

inline constexpr uint32_t kProtocolMagic = 0x48524C59;  // "HRLY"
inline constexpr uint8_t kProtocolVersion = 1;
inline constexpr uint16_t kDefaultRelayPort = 5055;

// Bounds every peer must respect; a frame beyond them is malformed and closes its sender.
namespace limits {
inline constexpr size_t kMaxFrameBytes = 4096;       // client to server
inline constexpr size_t kMaxEventBytes = 64 * 1024;  // server to client: a room's description names everyone in it
inline constexpr size_t kMaxProfileBytes = 3072;     // a participant's nickname and properties, encoded
inline constexpr size_t kMaxNameBytes = 64;          // room names, nicknames, call and property names
inline constexpr size_t kMaxTextBytes = 1024;        // any other text value
inline constexpr size_t kMaxTextArrayItems = 64;
inline constexpr size_t kMaxCallArgs = 64;
inline constexpr size_t kMaxProperties = 16;  // per room or participant, after merging
inline constexpr size_t kMaxLobbyKeys = 16;
inline constexpr int kMaxPlayersPerRoom = 16;
inline constexpr size_t kMaxCachedCallsPerRoom = 256;

// The largest event the server builds is a full room described to a joiner: its own options (no larger
// than the frame that created it) and every participant's profile.
static_assert(kMaxFrameBytes + kMaxPlayersPerRoom * (sizeof(int32_t) + kMaxProfileBytes) <= kMaxEventBytes);
}  // namespace limits

// Client to server.
enum class Op : uint8_t {
  Hello = 0x01,
  JoinLobby = 0x02,
  LeaveLobby = 0x03,
  CreateRoom = 0x04,
  JoinRoom = 0x05,
  JoinRandomRoom = 0x06,
  LeaveRoom = 0x07,
  SetRoomOpen = 0x08,
  SetRoomVisible = 0x09,
  SetNickname = 0x0A,
  SetPlayerProperties = 0x0B,
  SetMaster = 0x0C,
  Call = 0x0D,
};

// Server to client.
enum class Ev : uint8_t {
  Welcome = 0x81,
  JoinedLobby = 0x82,
  LeftLobby = 0x83,
  JoinedRoom = 0x84,
  LeftRoom = 0x85,
  OperationFailed = 0x86,
  ParticipantJoined = 0x87,
  ParticipantLeft = 0x88,
  ParticipantUpdated = 0x89,
  MasterSwitched = 0x8A,
  RoomUpdated = 0x8B,
  Call = 0x8C,
  RoomElsewhere = 0x8D,
};

enum class CallTarget : uint8_t { All = 0, Others = 1, OthersBuffered = 2, MasterClient = 3, Participant = 4 };

enum class FailCode : uint8_t {
  NotInLobby = 1,
  NameTaken = 2,
  UnknownRoom = 3,
  RoomClosed = 4,
  RoomFull = 5,
  NoMatch = 6,
  NotInRoom = 7,
  NotMaster = 8,
  UnknownParticipant = 9,
  CacheFull = 10,
  InvalidArgument = 11,
  AlreadyInRoom = 12,
  // Decided by the client itself, never sent: the host a room lives on did not answer, or the
  // operation was sent on more often than a client follows.
  RoomUnreachable = 13,
  TooManyRedirects = 14,
};

// Carried in the ENet disconnect's data word so the other side can tell why it was dropped.
enum class DisconnectReason : uint32_t {
  None = 0,
  ClientLeft = 1,
  ServerFull = 2,
  ProtocolMismatch = 3,
  Malformed = 4,
  Flood = 5,
  ServerShutdown = 6,
  KeepAliveExpired = 7,  // decided by the client itself, never sent
  Timeout = 8,           // the transport gave up, never sent
  TooSlow = 9,           // more was queued to the peer than it may hold unacknowledged
};

const char* toString(FailCode code);
const char* toString(DisconnectReason reason);

}  // namespace online
