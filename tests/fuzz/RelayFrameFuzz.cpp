// libFuzzer target: any bytes as a relay frame of either direction. Every decoder must refuse what
// it cannot read without crashing or reading past the frame, and what it accepts must encode to a
// frame it accepts again, unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "online/RealtimeMessages.h"

namespace {

using namespace online;

// The input is never compared with the first encoding, so a decoder may accept more than one
// spelling of the same message. From the first encoding on nothing may shift: encode, decode and
// encode again has to give the same bytes.
template <typename Message, typename Encode>
void roundTrip(const uint8_t* data, size_t size, Encode encodeIt) {
  Message m;
  // A refusal is a pass: only accepted frames have anything to encode.
  if (!decode(data, size, m)) return;
  const std::vector<uint8_t> once = encodeIt(m);
  Message again;
  if (!decode(once.data(), once.size(), again)) __builtin_trap();
  if (encodeIt(again) != once) __builtin_trap();
}

// For messages whose encode takes nothing but the message. The lambda is needed because encode is
// overloaded and its bare name could not be deduced as a template argument.
template <typename Message>
void roundTrip(const uint8_t* data, size_t size) {
  roundTrip<Message>(data, size, [](const Message& m) { return encode(m); });
}

// For messages whose encode also wants the frame code. The code is captured once, so both
// encodings in roundTrip are made with the same one.
template <typename Message, typename Code>
void roundTripAs(const uint8_t* data, size_t size, Code code) {
  roundTrip<Message>(data, size, [code](const Message& m) { return encode(code, m); });
}

// Stricter than roundTrip: an accepted frame must equal, byte for byte, what encodeBare makes of
// its first byte. The order of the && matters, as data[0] is read only after decodeBare has
// accepted the frame.
void bare(const uint8_t* data, size_t size) {
  if (decodeBare(data, size) && encodeBare(data[0]) != std::vector<uint8_t>(data, data + size)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t code = frameCode(data, size);
  // Operations and events share one switch, so their numbers must not collide: a duplicate case
  // value would not compile.
  switch (code) {
    case uint8_t(Op::Hello): roundTrip<HelloOp>(data, size); break;
    case uint8_t(Op::JoinLobby):
    case uint8_t(Op::LeaveLobby):
    case uint8_t(Op::LeaveRoom):
    case uint8_t(Ev::JoinedLobby):
    case uint8_t(Ev::LeftLobby):
    case uint8_t(Ev::LeftRoom): bare(data, size); break;
    case uint8_t(Op::CreateRoom): roundTrip<CreateRoomOp>(data, size); break;
    case uint8_t(Op::JoinRoom): roundTripAs<JoinRoomOp>(data, size, Op::JoinRoom); break;
    case uint8_t(Op::JoinRandomRoom): roundTrip<JoinRandomRoomOp>(data, size); break;
    case uint8_t(Op::SetRoomOpen):
    case uint8_t(Op::SetRoomVisible): roundTripAs<FlagOp>(data, size, static_cast<Op>(code)); break;
    case uint8_t(Op::SetNickname): roundTrip<SetNicknameOp>(data, size); break;
    case uint8_t(Op::SetPlayerProperties): roundTrip<SetPlayerPropertiesOp>(data, size); break;
    case uint8_t(Op::SetMaster): roundTrip<SetMasterOp>(data, size); break;
    case uint8_t(Op::Call): roundTrip<CallOp>(data, size); break;
    case uint8_t(Ev::Welcome): roundTrip<WelcomeEv>(data, size); break;
    case uint8_t(Ev::JoinedRoom): roundTrip<JoinedRoomEv>(data, size); break;
    case uint8_t(Ev::OperationFailed): roundTrip<OperationFailedEv>(data, size); break;
    case uint8_t(Ev::ParticipantJoined):
    case uint8_t(Ev::ParticipantUpdated): roundTripAs<ParticipantInfo>(data, size, static_cast<Ev>(code)); break;
    case uint8_t(Ev::ParticipantLeft): roundTrip<ParticipantLeftEv>(data, size); break;
    case uint8_t(Ev::MasterSwitched): roundTrip<MasterSwitchedEv>(data, size); break;
    case uint8_t(Ev::RoomUpdated): roundTrip<RoomUpdatedEv>(data, size); break;
    case uint8_t(Ev::Call): roundTrip<CallEv>(data, size); break;
    case uint8_t(Ev::RoomElsewhere): roundTrip<RoomElsewhereEv>(data, size); break;
    // Decoder results are dropped here, so there is no round trip to check; the calls only have to
    // return.
    default:
      // A code nobody sends: every decoder still reads it without harm.
      HelloOp hello;
      CallOp call;
      JoinedRoomEv joined;
      (void)decode(data, size, hello);
      (void)decode(data, size, call);
      (void)decode(data, size, joined);
      (void)decodeBare(data, size);
  }
  return 0;
}
