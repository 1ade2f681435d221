/*
 * Gives the protocol's failure and disconnect codes short English phrases. Both lookups return
 * string literals, so a caller may keep the pointer and must not free it. Neither switch has a
 * default label, which lets a compiler that checks enum switches point out a code added without a
 * text.
 */
#include "online/RealtimeProtocol.h"

namespace online {

const char* toString(FailCode code) {
  switch (code) {
    case FailCode::NotInLobby: return "not in the lobby";
    case FailCode::NameTaken: return "room name taken";
    case FailCode::UnknownRoom: return "no such room";
    case FailCode::RoomClosed: return "room closed";
    case FailCode::RoomFull: return "room full";
    case FailCode::NoMatch: return "no matching room";
    case FailCode::NotInRoom: return "not in a room";
    case FailCode::NotMaster: return "only the master client may do this";
    case FailCode::UnknownParticipant: return "no such participant";
    case FailCode::CacheFull: return "room keeps no more calls";
    case FailCode::InvalidArgument: return "invalid argument";
    case FailCode::AlreadyInRoom: return "already in a room";
    case FailCode::RoomUnreachable: return "the room's host did not answer";
    case FailCode::TooManyRedirects: return "sent on to another host too often";
  }
  // Reached only by a value outside the enumeration, such as a received byte cast to FailCode: 0
  // or 15, for example, since the codes run from 1 to 14.
  return "unknown failure";
}

const char* toString(DisconnectReason reason) {
  switch (reason) {
    case DisconnectReason::None: return "none";
    case DisconnectReason::ClientLeft: return "client left";
    case DisconnectReason::ServerFull: return "service at its connection limit";
    case DisconnectReason::ProtocolMismatch: return "protocol mismatch";
    case DisconnectReason::Malformed: return "malformed frame";
    case DisconnectReason::Flood: return "flooding";
    case DisconnectReason::ServerShutdown: return "service shutting down";
    case DisconnectReason::KeepAliveExpired: return "background keep-alive expired";
    case DisconnectReason::Timeout: return "timed out";
    case DisconnectReason::TooSlow: return "too slow to take what it was sent";
  }
  // The disconnect data word is a plain 32-bit number, so a value with no enumerator, such as 10,
  // can turn up and still needs a text.
  return "unknown";
}

}  // namespace online
