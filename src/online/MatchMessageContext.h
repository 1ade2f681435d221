#pragma once
// The message check's view of the table's match, in one call.
#include <cstdint>

#include "match/Match.h"
#include "online/GameMessageCheck.h"

namespace online {

// `seated`: whether the match's seats carry the room's actor numbers yet; until the table starts
// they are placeholders and the context names no seat. The context's legalFor reads `match` as it is
// when asked, so build one per message and do not keep it past the match.
GameMessageContext matchMessageContext(const match::Match& match, int32_t masterActor, bool seated);

}  // namespace online
