/*
 * Copies seat ids and turn out of the match, but leaves card legality as a callback that asks the
 * match on each call.
 */
#include "online/MatchMessageContext.h"

#include "rules/CardCode.h"

namespace online {

GameMessageContext matchMessageContext(const match::Match& match, int32_t masterActor, bool seated) {
  GameMessageContext ctx;
  ctx.masterActor = masterActor;
  if (!seated) return ctx;
  for (int s = 0; s < match.seatCount(); ++s) ctx.seatedIds.push_back(match.seat(s).id);
  // A negative turn leaves turnId empty, and the check then refuses any played card.
  if (const int s = match.turn(); s >= 0) ctx.turnId = match.seat(s).id;
  ctx.legalFor = [&match](int playerId, const std::string& code) {
    const std::optional<rules::Card> card = rules::CardCode::parse(code);
    const int s = match.seatOf(playerId);
    // The order matters: the card is dereferenced and the seat used only once both are known to
    // exist.
    return card && s >= 0 && match.whyRefused(s, *card).ok();
  };
  return ctx;
}

}  // namespace online
