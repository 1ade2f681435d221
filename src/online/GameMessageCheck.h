#pragma once
// The gate every game message from the room passes before the table carries it out. Another device
// may be broken, out of date or hostile, and the table's handlers take their parameters at face value
// (a seat id names a seat, a deck is 52 cards, a card is the mover's to play), so a message that could
// break that trust is dropped here with a short reason and the game goes on without it.
//
// The check is pure: it reads the call and what the table tells it, and keeps nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "online/RealtimeListener.h"

namespace online {

// What this device knows of its table when a message arrives.
struct GameMessageContext {
  int32_t masterActor = 0;     // the room's master client; 0 while none is known
  std::vector<int> seatedIds;  // the seats' player ids; empty until the table is seated
  std::optional<int> turnId;   // the seat that is to play, if any
  // Whether that seat may play that card now, as this device's match sees it. Without one no card
  // can be shown to be legal, so every played card is dropped.
  std::function<bool(int playerId, const std::string& code)> legalFor;
};

// Bounds on the texts a message may carry. A sender keeps within them; what goes past is dropped.
struct GameMessageLimits {
  // Display names: 25 characters at the backend, and any name of the six languages at four bytes a
  // character still fits.
  static constexpr std::size_t NAME_BYTES = 128;
  // Avatar addresses: the length browsers and image hosts are known to accept.
  static constexpr std::size_t URL_BYTES = 2048;
  // Backend player ids are short hexadecimal; the slack is for another service's ids.
  static constexpr std::size_t BACKEND_ID_BYTES = 64;
  // A chat payload: a name, one typed line and a few bytes of framing.
  static constexpr std::size_t CHAT_BYTES = 512;
  // Remaining-time answers in seconds, either side of zero (zero or less is a time-out): no timer of
  // the table runs near an hour, so anything past it is not a time.
  static constexpr int SECONDS = 3600;
};

// nullopt when the message may be carried out; otherwise why it must be dropped, naming the message
// and what is wrong with it: sender, parameter position and kind, ids, card codes. Of any other text
// it carried the reason holds nothing but a cut-down, printable copy of an unknown name.
std::optional<std::string> checkGameMessage(const RealtimeCall& call, const GameMessageContext& ctx);

// The names of every game message the check knows, each once.
std::vector<std::string_view> gameMessageNames();

}  // namespace online
