/*
 * Turns each operation and event struct into the bytes of one frame and back again. An encoder
 * writes the code byte and then the fields in a fixed order, and the decoder for the same struct
 * reads them in that order, so the two have to change together. Decoders do not check which code a
 * frame carries: the caller picks the overload, with frameCode() giving the byte to choose by.
 * They fill the struct while reading, so after a false result its contents are partial and not to
 * be used.
 */
#include "online/RealtimeMessages.h"

#include "online/FrameReader.h"
#include "online/FrameWriter.h"

namespace online {
namespace {

// Every decoder starts here: the frame fits the bound of its direction and carries no more than it says.
FrameReader open(const uint8_t* d, size_t n) {
  // A reader is returned even for a frame that is refused here; the failure is marked in it and
  // reaches the caller through the decoder's final done().
  FrameReader r(d, n);
  // The top bit of the code tells the direction: 0x85 would be an event, 0x05 an operation. The
  // length is tested first so that an empty frame is not read from.
  const bool event = n > 0 && (d[0] & 0x80) != 0;
  // The bound is inclusive: a frame of exactly the limit still passes.
  if (n == 0 || n > (event ? limits::kMaxEventBytes : limits::kMaxFrameBytes)) r.fail();
  r.u8();  // the code, already dispatched on by the caller
  return r;
}

// Shared by the three room operations and by fitsProfileBound(), so a field added here also counts
// towards the profile bound.
void writePlayer(FrameWriter& w, const PlayerSetup& p) { w.text(p.nickname).properties(p.properties); }

PlayerSetup readPlayer(FrameReader& r) {
  PlayerSetup p;
  p.nickname = r.text(limits::kMaxNameBytes);
  p.properties = r.properties();
  return p;
}

// One layout for the entries of a JoinedRoom list and for the events about a single participant;
// changing it changes both.
void writeParticipant(FrameWriter& w, const ParticipantInfo& p) {
  w.i32(p.actor).text(p.nickname).properties(p.properties);
}

ParticipantInfo readParticipant(FrameReader& r) {
  ParticipantInfo p;
  p.actor = r.i32();
  p.nickname = r.text(limits::kMaxNameBytes);
  p.properties = r.properties();
  return p;
}

// Relies on Participant having the highest value in CallTarget. A target numbered above it would
// be refused until this test is moved.
bool validTarget(uint8_t t) { return t <= uint8_t(CallTarget::Participant); }

}  // namespace

// Measures the profile by encoding it just as a room operation would. The writer starts with a
// code byte, which is not part of the profile, hence the minus one: 41 bytes written count as 40.
bool fitsProfileBound(const std::string& nickname, const Properties& properties) {
  FrameWriter w(0);
  writePlayer(w, PlayerSetup{nickname, properties});
  return w.bytes().size() - 1 <= limits::kMaxProfileBytes;
}

// An empty frame gives 0, the same as a frame whose first byte is 0.
uint8_t frameCode(const uint8_t* data, size_t size) { return size == 0 ? 0 : data[0]; }

std::vector<uint8_t> encodeBare(uint8_t code) { return FrameWriter(code).take(); }

std::vector<uint8_t> encode(const HelloOp& m) {
  return FrameWriter(uint8_t(Op::Hello)).u32(m.magic).u8(m.protocolVersion).text(m.gameVersion).take();
}

std::vector<uint8_t> encode(const CreateRoomOp& m) {
  FrameWriter w{uint8_t(Op::CreateRoom)};
  const RoomOptions& o = m.options;
  // The player limit travels as a single byte, so it has to be within 255 before it gets here; the
  // decoder holds it to kMaxPlayersPerRoom.
  w.text(m.name).u8(static_cast<uint8_t>(o.maxPlayers)).boolean(o.isVisible).boolean(o.isOpen);
  w.boolean(o.cleanupCacheOnLeave).properties(o.customRoomProperties);
  w.u8(static_cast<uint8_t>(o.customRoomPropertiesForLobby.size()));
  for (const auto& key : o.customRoomPropertiesForLobby) w.text(key);
  writePlayer(w, m.player);
  // Only a create that was sent on carries one, so a create stays byte for byte what it always was.
  if (m.reservation != 0) w.u32(m.reservation);
  return w.take();
}

// The caller supplies the code, so one layout can serve several operations. The decoder does not
// hand the code back.
std::vector<uint8_t> encode(Op code, const JoinRoomOp& m) {
  FrameWriter w{uint8_t(code)};
  w.text(m.name);
  writePlayer(w, m.player);
  return w.take();
}

std::vector<uint8_t> encode(const JoinRandomRoomOp& m) {
  FrameWriter w{uint8_t(Op::JoinRandomRoom)};
  w.properties(m.expected).u8(m.maxPlayers);
  writePlayer(w, m.player);
  return w.take();
}

std::vector<uint8_t> encode(Op code, const FlagOp& m) { return FrameWriter(uint8_t(code)).boolean(m.value).take(); }

std::vector<uint8_t> encode(const SetNicknameOp& m) {
  return FrameWriter(uint8_t(Op::SetNickname)).text(m.nickname).take();
}

std::vector<uint8_t> encode(const SetPlayerPropertiesOp& m) {
  return FrameWriter(uint8_t(Op::SetPlayerProperties)).properties(m.properties).take();
}

std::vector<uint8_t> encode(const SetMasterOp& m) { return FrameWriter(uint8_t(Op::SetMaster)).i32(m.actor).take(); }

// targetActor is written whatever the target is, which keeps the layout the same for every call.
std::vector<uint8_t> encode(const CallOp& m) {
  FrameWriter w{uint8_t(Op::Call)};
  w.u8(uint8_t(m.target)).i32(m.targetActor).text(m.name).values(m.args);
  return w.take();
}

std::vector<uint8_t> encode(const WelcomeEv& m) {
  return FrameWriter(uint8_t(Ev::Welcome)).u8(m.protocolVersion).take();
}

std::vector<uint8_t> encode(const JoinedRoomEv& m) {
  FrameWriter w{uint8_t(Ev::JoinedRoom)};
  w.text(m.name).u8(m.maxPlayers).boolean(m.isOpen).boolean(m.isVisible).properties(m.customRoomProperties);
  w.i32(m.localActor).i32(m.masterActor).u8(static_cast<uint8_t>(m.participants.size()));
  for (const auto& p : m.participants) writeParticipant(w, p);
  return w.take();
}

std::vector<uint8_t> encode(const OperationFailedEv& m) {
  return FrameWriter(uint8_t(Ev::OperationFailed)).u8(uint8_t(m.op)).u8(uint8_t(m.code)).take();
}

std::vector<uint8_t> encode(Ev code, const ParticipantInfo& m) {
  FrameWriter w{uint8_t(code)};
  writeParticipant(w, m);
  return w.take();
}

std::vector<uint8_t> encode(const ParticipantLeftEv& m) {
  return FrameWriter(uint8_t(Ev::ParticipantLeft)).i32(m.actor).i32(m.masterActor).take();
}

std::vector<uint8_t> encode(const MasterSwitchedEv& m) {
  return FrameWriter(uint8_t(Ev::MasterSwitched)).i32(m.masterActor).take();
}

std::vector<uint8_t> encode(const RoomUpdatedEv& m) {
  return FrameWriter(uint8_t(Ev::RoomUpdated)).boolean(m.isOpen).boolean(m.isVisible).take();
}

std::vector<uint8_t> encode(const CallEv& m) {
  return FrameWriter(uint8_t(Ev::Call)).i32(m.sender).text(m.name).values(m.args).take();
}

// Unlike in a create, the reservation is written here even when it is 0.
std::vector<uint8_t> encode(const RoomElsewhereEv& m) {
  FrameWriter w{uint8_t(Ev::RoomElsewhere)};
  w.u8(uint8_t(m.op)).text(m.address).u16(m.port).text(m.name).u32(m.reservation);
  return w.take();
}

// Accepts the code byte alone; a second byte makes it fail.
bool decodeBare(const uint8_t* d, size_t n) { return open(d, n).done(); }

// The magic and the protocol version are only read, not compared; judging them is up to the
// caller.
bool decode(const uint8_t* d, size_t n, HelloOp& m) {
  FrameReader r = open(d, n);
  m.magic = r.u32();
  m.protocolVersion = r.u8();
  m.gameVersion = r.text(limits::kMaxNameBytes);
  return r.done();
}

bool decode(const uint8_t* d, size_t n, CreateRoomOp& m) {
  FrameReader r = open(d, n);
  m.name = r.text(limits::kMaxNameBytes);
  RoomOptions& o = m.options;
  o.maxPlayers = r.u8();
  o.isVisible = r.boolean();
  o.isOpen = r.boolean();
  o.cleanupCacheOnLeave = r.boolean();
  o.customRoomProperties = r.properties();
  o.customRoomPropertiesForLobby = r.names(limits::kMaxLobbyKeys);
  m.player = readPlayer(r);
  // Present only when it holds something, so that one create has one encoding.
  m.reservation = 0;
  // A frame that ends after the player leaves the reservation at 0. One that goes on must hold a
  // nonzero number: 7 is accepted, a written 0 is refused.
  if (!r.atEnd() && (m.reservation = r.u32()) == 0) r.fail();
  // A limit of 0 players passes this test. The name is required here, while the JoinRoomOp decoder
  // lets an empty one through.
  if (o.maxPlayers > limits::kMaxPlayersPerRoom || m.name.empty()) r.fail();
  return r.done();
}

bool decode(const uint8_t* d, size_t n, JoinRoomOp& m) {
  FrameReader r = open(d, n);
  m.name = r.text(limits::kMaxNameBytes);
  m.player = readPlayer(r);
  return r.done();
}

bool decode(const uint8_t* d, size_t n, JoinRandomRoomOp& m) {
  FrameReader r = open(d, n);
  m.expected = r.properties();
  m.maxPlayers = r.u8();
  m.player = readPlayer(r);
  return r.done();
}

bool decode(const uint8_t* d, size_t n, FlagOp& m) {
  FrameReader r = open(d, n);
  m.value = r.boolean();
  return r.done();
}

bool decode(const uint8_t* d, size_t n, SetNicknameOp& m) {
  FrameReader r = open(d, n);
  m.nickname = r.text(limits::kMaxNameBytes);
  return r.done();
}

bool decode(const uint8_t* d, size_t n, SetPlayerPropertiesOp& m) {
  FrameReader r = open(d, n);
  m.properties = r.properties();
  return r.done();
}

bool decode(const uint8_t* d, size_t n, SetMasterOp& m) {
  FrameReader r = open(d, n);
  m.actor = r.i32();
  return r.done();
}

bool decode(const uint8_t* d, size_t n, CallOp& m) {
  FrameReader r = open(d, n);
  const uint8_t target = r.u8();
  // Failing does not leave the function: the remaining fields are still read, and m.target may
  // hold a value outside the enum until done() returns false.
  if (!validTarget(target)) r.fail();
  m.target = static_cast<CallTarget>(target);
  m.targetActor = r.i32();
  m.name = r.text(limits::kMaxNameBytes);
  m.args = r.values(limits::kMaxCallArgs);
  if (m.name.empty()) r.fail();
  return r.done();
}

bool decode(const uint8_t* d, size_t n, WelcomeEv& m) {
  FrameReader r = open(d, n);
  m.protocolVersion = r.u8();
  return r.done();
}

bool decode(const uint8_t* d, size_t n, JoinedRoomEv& m) {
  FrameReader r = open(d, n);
  m.name = r.text(limits::kMaxNameBytes);
  m.maxPlayers = r.u8();
  m.isOpen = r.boolean();
  m.isVisible = r.boolean();
  m.customRoomProperties = r.properties();
  m.localActor = r.i32();
  m.masterActor = r.i32();
  const uint8_t count = r.u8();
  if (count > limits::kMaxPlayersPerRoom) r.fail();
  // Stops at the first entry that cannot be read, so a count larger than the data adds no run of
  // blank participants. Entries are appended, so the caller passes a struct whose list is empty.
  for (uint8_t i = 0; r.ok() && i < count; ++i) m.participants.push_back(readParticipant(r));
  return r.done();
}

// Both bytes are cast as they come, so the caller has to cope with values that match no
// enumerator.
bool decode(const uint8_t* d, size_t n, OperationFailedEv& m) {
  FrameReader r = open(d, n);
  m.op = static_cast<Op>(r.u8());
  m.code = static_cast<FailCode>(r.u8());
  return r.done();
}

bool decode(const uint8_t* d, size_t n, ParticipantInfo& m) {
  FrameReader r = open(d, n);
  m = readParticipant(r);
  return r.done();
}

bool decode(const uint8_t* d, size_t n, ParticipantLeftEv& m) {
  FrameReader r = open(d, n);
  m.actor = r.i32();
  m.masterActor = r.i32();
  return r.done();
}

bool decode(const uint8_t* d, size_t n, MasterSwitchedEv& m) {
  FrameReader r = open(d, n);
  m.masterActor = r.i32();
  return r.done();
}

bool decode(const uint8_t* d, size_t n, RoomUpdatedEv& m) {
  FrameReader r = open(d, n);
  m.isOpen = r.boolean();
  m.isVisible = r.boolean();
  return r.done();
}

bool decode(const uint8_t* d, size_t n, CallEv& m) {
  FrameReader r = open(d, n);
  m.sender = r.i32();
  m.name = r.text(limits::kMaxNameBytes);
  m.args = r.values(limits::kMaxCallArgs);
  return r.done();
}

bool decode(const uint8_t* d, size_t n, RoomElsewhereEv& m) {
  FrameReader r = open(d, n);
  m.op = static_cast<Op>(r.u8());
  m.address = r.text(limits::kMaxTextBytes);
  m.port = r.u16();
  m.name = r.text(limits::kMaxNameBytes);
  m.reservation = r.u32();
  // Only these three operations can be sent on to another host. An address and a nonzero port are
  // required to go there; an empty name or a reservation of 0 is let through.
  const bool roomOp = m.op == Op::CreateRoom || m.op == Op::JoinRoom || m.op == Op::JoinRandomRoom;
  if (!roomOp || m.address.empty() || m.port == 0) r.fail();
  return r.done();
}

}  // namespace online
