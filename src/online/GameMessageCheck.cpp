#include "online/GameMessageCheck.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "match/Stakes.h"
#include "rules/CardCode.h"
#include "rules/CardSet.h"

namespace online {
namespace {

// In the order of the alternatives of Value, so a kind is its variant index.
enum class Kind : std::uint8_t { Int, Bool, Float, Text, TextArray, Participant };
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::Float), Value>, float> &&
              std::is_same_v<std::variant_alternative_t<static_cast<int>(Kind::Participant), Value>, Participant>);

// What a parameter stands for, and so what it must hold beyond its kind.
enum class Meaning : std::uint8_t {
  Flag,         // any bool
  AlwaysFalse,  // a bool every device of ours sends as false: true comes from some other sender
  AlwaysZero,   // the same for an int that is always 0
  Stake,        // coins put on the table
  Seconds,      // time left on a timer
  OwnId,        // the sender names itself
  ActingId,     // the seat the message acts for: the sender's own, or any when the master sends it
  MoverId,      // an acting id that must also be the seat to play
  SeatedId,     // any seat of the table
  PassTarget,   // a seat other than the acting one
  PlayedCard,   // a card code the acting seat may play now
  PassCards,    // three distinct card codes
  DeckCard,     // one card of a full deck
  Name,         // a player's name, shown at the table
  Url,          // an avatar: an address or a guest picture's number
  BackendId,    // a backend player id
  Chat,         // a chat payload, shown in the transcript
};

enum class From : std::uint8_t { Anyone, Master };

struct Param {
  Kind kind;
  Meaning meaning;
};

struct Message {
  std::string_view name;
  From from;
  std::vector<Param> params;
};

constexpr std::size_t DECK_SIZE = 52;
constexpr std::size_t PASS_SIZE = 3;

std::vector<Param> deck() { return std::vector<Param>(DECK_SIZE, Param{Kind::Text, Meaning::DeckCard}); }

// Every game message of the table's protocol, with its parameters in the order they travel.
const std::vector<Message>& protocol() {
  using K = Kind;
  using M = Meaning;
  static const std::vector<Message> table = {
      {"onPublishBetAmount", From::Anyone, {{K::Int, M::Stake}, {K::Int, M::OwnId}}},
      {"onProfileInfoUpdate",
       From::Anyone,
       {{K::Int, M::OwnId}, {K::Text, M::Name}, {K::Text, M::Url}, {K::Int, M::Stake}, {K::Text, M::BackendId}}},
      {"onWaitTimeOver", From::Master, {}},
      {"setDeck", From::Master, deck()},
      {"onStartFakePlay", From::Master, {}},
      {"passCardsToPlayer",
       From::Anyone,
       {{K::Int, M::ActingId}, {K::Int, M::PassTarget}, {K::TextArray, M::PassCards}}},
      // The master acknowledges for a player who left before the deal was done.
      {"dealACK", From::Anyone, {{K::Participant, M::ActingId}}},
      {"setNextLeadPlayer", From::Master, {{K::Int, M::SeatedId}}},
      {"setNextPlayerTurn", From::Master, {{K::Int, M::SeatedId}}},
      // The master plays the computer seats and the seats of players who left.
      {"onCardDiscardedByOtherPlayer",
       From::Anyone,
       {{K::Int, M::MoverId}, {K::Text, M::PlayedCard}, {K::Bool, M::AlwaysFalse}}},
      // Not checked against the turn: an honest acknowledgement may arrive after the turn moved on.
      {"onAckCardDropOver", From::Anyone, {{K::Int, M::SeatedId}}},
      {"onAskPlayersToTakeTrick", From::Master, {}},
      {"onShowWaitingForTrick", From::Master, {}},
      {"onAckTrickTaken", From::Anyone, {{K::Int, M::SeatedId}}},
      // Naming another seat here would make the master hand its role on.
      {"onTurnTimeout", From::Anyone, {{K::Int, M::OwnId}}},
      {"onOtherPlayerPaused", From::Anyone, {{K::Int, M::OwnId}, {K::Bool, M::Flag}}},
      {"getRemainingTime", From::Anyone, {{K::Int, M::OwnId}}},
      {"onRecvRemaininTime", From::Master, {{K::Float, M::Seconds}, {K::Int, M::SeatedId}, {K::Int, M::AlwaysZero}}},
      {"getRemainingPASSTime", From::Anyone, {{K::Int, M::OwnId}}},
      {"onRecvRemainingPASSTime", From::Master, {{K::Int, M::Seconds}}},
      {"onSetPlayerAsAI", From::Master, {{K::Int, M::SeatedId}}},
      {"onPublishChatMessage", From::Anyone, {{K::Text, M::BackendId}, {K::Text, M::Chat}}},
      {"onAcceptRematchReq", From::Anyone, {{K::Int, M::OwnId}}},
      {"onRequestOthersForRematch", From::Anyone, {{K::Int, M::OwnId}, {K::Text, M::Name}}},
      // Sent for the player who asked, so the id is that player's, not the master's.
      {"onPlayAgain", From::Master, {{K::Int, M::SeatedId}, {K::Text, M::Name}}},
      {"onDeclineRematchReq", From::Anyone, {{K::Int, M::OwnId}}},
      {"onResetPassDirection", From::Master, {}},
      {"setDeckForNextRound", From::Master, deck()},
  };
  return table;
}

const Message* find(std::string_view name) {
  for (const Message& m : protocol())
    if (m.name == name) return &m;
  return nullptr;
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Int: return "an int";
    case Kind::Bool: return "a bool";
    case Kind::Float: return "a float";
    case Kind::Text: return "a text";
    case Kind::TextArray: return "a text array";
    case Kind::Participant: return "a participant";
  }
  return "?";
}

Kind kindOf(const Value& v) { return static_cast<Kind>(v.index()); }

// The unknown name as a diagnostic may show it: short and printable, whatever arrived.
std::string shown(std::string_view text) {
  constexpr std::size_t MAX = 32;
  std::string out;
  for (char c : text.substr(0, MAX)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
  if (text.size() > MAX) out += "...";
  return out;
}

// Decodes one UTF-8 sequence at `at` and steps past it; nullopt for a malformed, overlong or
// surrogate one, which a text widget might draw as something else than the sender typed.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0, least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + extra >= text.size()) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(at + i) & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  at += extra + 1;
  return cp;
}

bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

// Text that is shown to the player: well-formed UTF-8 without control characters, which could
// break a line of the table's labels or pass for a line of their own.
std::optional<std::string> badShownText(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes) return "is longer than " + std::to_string(maxBytes) + " bytes";
  for (std::size_t at = 0; at < text.size();) {
    std::optional<char32_t> cp = nextCodePoint(text, at);
    if (!cp) return "is not UTF-8";
    if (isControl(*cp)) return "holds a control character";
  }
  return std::nullopt;
}

std::optional<std::string> badAscii(std::string_view text, std::size_t maxBytes, bool (*allowed)(char)) {
  if (text.size() > maxBytes) return "is longer than " + std::to_string(maxBytes) + " bytes";
  if (!std::all_of(text.begin(), text.end(), allowed)) return "holds a character it may not";
  return std::nullopt;
}

bool isUrlChar(char c) { return c > 0x20 && c < 0x7F; }
bool isIdChar(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

class Checker {
 public:
  Checker(const RealtimeCall& call, const GameMessageContext& ctx, const Message& message)
      : mCall(call), mCtx(ctx), mMessage(message) {}

  std::optional<std::string> run() {
    const std::size_t want = mMessage.params.size(), got = mCall.args.size();
    if (got != want) return fail(std::to_string(got) + " parameters, expected " + std::to_string(want));
    if (mMessage.from == From::Master && !fromMaster())
      return fail("only the master sends it, not actor " + std::to_string(mCall.sender));
    // A sender outside the table has no seat to speak for, whatever it sends.
    if (seatsKnown() && !isSeated(mCall.sender)) return fail("actor " + std::to_string(mCall.sender) + " has no seat");
    for (std::size_t i = 0; i < want; ++i) {
      const Param& p = mMessage.params[i];
      if (kindOf(mCall.args[i]) != p.kind)
        return fail(at(i) + " is " + kindName(kindOf(mCall.args[i])) + ", expected " + kindName(p.kind));
    }
    for (std::size_t i = 0; i < want; ++i)
      if (auto why = checkParam(i)) return fail(at(i) + " " + *why);
    if (mRepeated) return fail(deckFault());
    return std::nullopt;
  }

 private:
  std::string fail(const std::string& why) const { return std::string(mMessage.name) + ": " + why; }
  static std::string at(std::size_t i) { return "parameter " + std::to_string(i + 1); }

  bool fromMaster() const { return mCtx.masterActor != 0 && mCall.sender == mCtx.masterActor; }
  bool seatsKnown() const { return !mCtx.seatedIds.empty(); }
  bool isSeated(int id) const {
    return std::find(mCtx.seatedIds.begin(), mCtx.seatedIds.end(), id) != mCtx.seatedIds.end();
  }

  int idAt(std::size_t i) const {
    const Value& v = mCall.args[i];
    return kindOf(v) == Kind::Participant ? std::get<Participant>(v).actor : std::get<int32_t>(v);
  }

  std::optional<std::string> seated(int id) const {
    if (!seatsKnown()) return "names player " + std::to_string(id) + " before the table is seated";
    if (!isSeated(id)) return "names player " + std::to_string(id) + ", who has no seat";
    return std::nullopt;
  }

  std::optional<std::string> checkParam(std::size_t i) {
    const Value& v = mCall.args[i];
    switch (mMessage.params[i].meaning) {
      case Meaning::Flag: return std::nullopt;
      case Meaning::AlwaysFalse:
        if (std::get<bool>(v)) return std::string("is true; it is always false");
        return std::nullopt;
      case Meaning::AlwaysZero:
        if (std::get<int32_t>(v) != 0) return std::string("is not 0; it is always 0");
        return std::nullopt;
      case Meaning::Stake:
        if (std::get<int32_t>(v) < 0) return std::string("is a negative stake");
        // No bet window offers more, and the pot must not overflow what a game can pay.
        if (std::get<int32_t>(v) > match::MAX_STAKE) return std::string("is above the largest stake");
        return std::nullopt;
      case Meaning::Seconds: {
        const double s = kindOf(v) == Kind::Float ? std::get<float>(v) : std::get<int32_t>(v);
        if (!std::isfinite(s) || std::fabs(s) > GameMessageLimits::SECONDS) return std::string("is no time");
        return std::nullopt;
      }
      case Meaning::OwnId: {
        const int id = idAt(i);
        // Sent before the table is seated too; the sender's own id is all it may name.
        if (id != mCall.sender)
          return "names player " + std::to_string(id) + ", not its sender " + std::to_string(mCall.sender);
        return seatsKnown() ? seated(id) : std::nullopt;
      }
      case Meaning::ActingId:
      case Meaning::MoverId: return acting(i);
      case Meaning::SeatedId: return seated(idAt(i));
      case Meaning::PassTarget: {
        if (auto why = seated(idAt(i))) return why;
        if (mActing && idAt(i) == *mActing) return "names the passing player " + std::to_string(*mActing);
        return std::nullopt;
      }
      case Meaning::PlayedCard: {
        const std::string& code = std::get<std::string>(v);
        if (!rules::CardCode::parse(code)) return std::string("is not a card code");
        if (!mActing || !mCtx.legalFor || !mCtx.legalFor(*mActing, code))
          return code + " is not a card player " + std::to_string(mActing.value_or(0)) + " may play now";
        return std::nullopt;
      }
      case Meaning::PassCards: {
        const TextArray& cards = std::get<TextArray>(v);
        if (cards.size() != PASS_SIZE)
          return "holds " + std::to_string(cards.size()) + " cards, a pass is " + std::to_string(PASS_SIZE);
        rules::CardSet given;
        for (const std::string& code : cards) {
          std::optional<rules::Card> card = rules::CardCode::parse(code);
          if (!card) return std::string("holds a text that is not a card code");
          if (given.contains(*card)) return "holds " + code + " twice";
          given.add(*card);
        }
        return std::nullopt;
      }
      case Meaning::DeckCard: {
        const std::string& code = std::get<std::string>(v);
        std::optional<rules::Card> card = rules::CardCode::parse(code);
        if (!card) return std::string("is not a card code");
        if (mDeck.contains(*card) && !mRepeated) mRepeated = card;
        mDeck.add(*card);
        return std::nullopt;
      }
      case Meaning::Name: return badShownText(std::get<std::string>(v), GameMessageLimits::NAME_BYTES);
      case Meaning::Chat: return badShownText(std::get<std::string>(v), GameMessageLimits::CHAT_BYTES);
      case Meaning::Url: return badAscii(std::get<std::string>(v), GameMessageLimits::URL_BYTES, isUrlChar);
      case Meaning::BackendId: return badAscii(std::get<std::string>(v), GameMessageLimits::BACKEND_ID_BYTES, isIdChar);
    }
    return std::string("is of no known meaning");
  }

  // The seat a play, pass or acknowledgement is made for: a player speaks for itself, the master
  // also for the computer seats and for players who left.
  std::optional<std::string> acting(std::size_t i) {
    const int id = idAt(i);
    if (auto why = seated(id)) return why;
    if (id != mCall.sender && !fromMaster())
      return "names player " + std::to_string(id) + "; actor " + std::to_string(mCall.sender) +
             " may act only for itself";
    if (mMessage.params[i].meaning == Meaning::MoverId && mCtx.turnId != id)
      return "names player " + std::to_string(id) + ", who is not to play" +
             (mCtx.turnId ? " (player " + std::to_string(*mCtx.turnId) + " is)" : std::string(" (nobody is)"));
    mActing = id;
    return std::nullopt;
  }

  // Every code was a card, so a deck short of 52 distinct cards repeats one and misses another.
  std::string deckFault() const {
    const rules::CardSet missing = rules::CardSet::fullDeck() - mDeck;
    std::string why = "the deck repeats ";
    why += rules::CardCode::toCode(*mRepeated);
    if (!missing.empty()) {
      why += " and misses ";
      why += rules::CardCode::toCode(*missing.begin());
    }
    return why;
  }

  const RealtimeCall& mCall;
  const GameMessageContext& mCtx;
  const Message& mMessage;
  std::optional<int> mActing;
  rules::CardSet mDeck;
  std::optional<rules::Card> mRepeated;
};

}  // namespace

std::optional<std::string> checkGameMessage(const RealtimeCall& call, const GameMessageContext& ctx) {
  const Message* message = find(call.name);
  if (!message) return "unknown message \"" + shown(call.name) + "\" from actor " + std::to_string(call.sender);
  return Checker(call, ctx, *message).run();
}

std::vector<std::string_view> gameMessageNames() {
  std::vector<std::string_view> names;
  for (const Message& m : protocol()) names.push_back(m.name);
  return names;
}

}  // namespace online
