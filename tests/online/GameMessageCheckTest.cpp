/*
 * Tests checkGameMessage, which takes a RealtimeCall and a GameMessageContext and answers
 * std::nullopt for a message to accept or a diagnostic text for one to drop. The first tests build
 * the context by hand, seated with table() or unseated with lobby(). They share goodForms(), a
 * list of acceptable messages that are then damaged one property at a time, and expectDropped(),
 * which also demands the right reason in the diagnostic. The last fixture takes its context from a
 * real match::Match through matchMessageContext, to show that seats, turn and legality follow the
 * match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "match/Match.h"
#include "match/Stakes.h"
#include "online/GameMessageCheck.h"
#include "online/MatchMessageContext.h"
#include "rules/CardCode.h"
#include "rules/CardDeck.h"

namespace online {
namespace {

// A four-seat table whose actor numbers are not the seat indices, with the master in the second
// seat and the third seat to play; that seat may play the queen of spades and nothing else.
constexpr int A = 3, MASTER = 5, MOVER = 8, D = 9, STRANGER = 7;

// Each call builds a fresh context, so a test can alter its own copy, for example clear turnId,
// without touching the others. The actor numbers 3, 5, 8 and 9 sit at indices 0 to 3, so code that
// mixes up an actor number with a seat index fails here instead of passing by luck.
GameMessageContext table() {
  GameMessageContext ctx;
  ctx.masterActor = MASTER;
  ctx.seatedIds = {A, MASTER, MOVER, D};
  ctx.turnId = MOVER;
  // Legality is asked for the seat the message names, not for its sender. That is what lets the
  // master put down a card for MOVER in a later test.
  ctx.legalFor = [](int id, const std::string& code) { return id == MOVER && code == "q,s,"; };
  return ctx;
}

// The same room before its table is seated: the master is known, nobody has a seat yet.
GameMessageContext lobby() {
  GameMessageContext ctx;
  ctx.masterActor = MASTER;
  return ctx;
}

// These helpers fix the kind of a parameter by their argument type. A literal such as 3 or "3"
// handed straight to a Value might settle on another alternative, and many tests here turn on the
// kind alone.
Value I(int32_t v) { return v; }
Value B(bool v) { return v; }
Value F(float v) { return v; }
Value T(std::string v) { return v; }
Value Arr(TextArray v) { return v; }
// P(9) and I(9) carry the same number but are different kinds. dealACK wants the participant and
// the other messages want the int, so swapping the two must get a message dropped.
Value P(int32_t actor) { return Participant{actor}; }

// The codes come in the order of CardDeck::ordered(), and the forged decks rely on it: index 0 is
// "2,c,", which is the card the repeat test expects to see named in the diagnostic.
std::vector<Value> deck() {
  std::vector<Value> codes;
  for (rules::Card c : rules::CardDeck::ordered()) codes.push_back(T(std::string(rules::CardCode::toCode(c))));
  return codes;
}

// The change works on a private copy of the full deck and must take it by reference. A lambda
// taking the vector by value would leave the deck whole, and the message would then be accepted.
template <class F>
std::vector<Value> deckWith(F change) {
  std::vector<Value> d = deck();
  change(d);
  return d;
}

const std::string PLAYER_ID = "8F3A61C2D0B14E77";
const std::string CHAT = "{ name : Ana,message :\"gg all\"}";

// A row that leaves out the third value is a message players may send for themselves. Rows ending
// in true are sent by MASTER and are used again with other senders, which must be refused.
struct Case {
  const char* label;
  RealtimeCall call;
  bool masterOnly = false;
};

// Gives the number of parameters and not their contents, since a deck would add 52 codes to a
// failure text.
std::string describe(const RealtimeCall& call) {
  return call.name + " from actor " + std::to_string(call.sender) + " with " + std::to_string(call.args.size()) +
         " parameters";
}

// Every message of the protocol in a form an honest device sends at a seated table.
const std::vector<Case>& goodForms() {
  // Built once and shared by the tests that damage its rows, which is why they copy a call before
  // changing it. Several names appear twice to pin down a looser rule: a guest may have an empty
  // player id and "3" for a url, a remaining time may be slightly below zero, and a card may be
  // acknowledged for D although MOVER is to play. A new message needs a row here, or the
  // comparison with gameMessageNames() fails.
  static const std::vector<Case> cases = {
      {"stake", {A, "onPublishBetAmount", {I(100), I(A)}}},
      {"profile",
       {D,
        "onProfileInfoUpdate",
        {I(D), T("Zoë Ångström"), T("https://img.example/p?id=9&s=l"), I(250), T(PLAYER_ID)}}},
      {"guest profile", {D, "onProfileInfoUpdate", {I(D), T("Guest 4"), T("3"), I(0), T("")}}},
      {"start", {MASTER, "onWaitTimeOver", {}}, true},
      {"deck", {MASTER, "setDeck", deck()}, true},
      {"fake play", {MASTER, "onStartFakePlay", {}}, true},
      {"pass", {A, "passCardsToPlayer", {I(A), I(MASTER), Arr({"q,s,", "a,h,", "2,d,"})}}},
      {"deal ack", {D, "dealACK", {P(D)}}},
      {"lead", {MASTER, "setNextLeadPlayer", {I(MOVER)}}, true},
      {"turn", {MASTER, "setNextPlayerTurn", {I(D)}}, true},
      {"card", {MOVER, "onCardDiscardedByOtherPlayer", {I(MOVER), T("q,s,"), B(false)}}},
      {"card ack", {A, "onAckCardDropOver", {I(MOVER)}}},
      {"late card ack", {A, "onAckCardDropOver", {I(D)}}},
      {"take trick", {MASTER, "onAskPlayersToTakeTrick", {}}, true},
      {"trick wait", {MASTER, "onShowWaitingForTrick", {}}, true},
      {"trick ack", {D, "onAckTrickTaken", {I(A)}}},
      {"timeout", {MOVER, "onTurnTimeout", {I(MOVER)}}},
      {"paused", {D, "onOtherPlayerPaused", {I(D), B(true)}}},
      {"ask time", {D, "getRemainingTime", {I(D)}}},
      {"time", {MASTER, "onRecvRemaininTime", {F(12.5f), I(MOVER), I(0)}}, true},
      {"no time left", {MASTER, "onRecvRemaininTime", {F(-0.25f), I(MOVER), I(0)}}, true},
      {"ask pass time", {A, "getRemainingPASSTime", {I(A)}}},
      {"pass time", {MASTER, "onRecvRemainingPASSTime", {I(14)}}, true},
      {"takeover", {MASTER, "onSetPlayerAsAI", {I(D)}}, true},
      {"chat", {A, "onPublishChatMessage", {T(PLAYER_ID), T(CHAT)}}},
      {"accept", {A, "onAcceptRematchReq", {I(A)}}},
      {"ask rematch", {A, "onRequestOthersForRematch", {I(A), T("Ana")}}},
      {"play again", {MASTER, "onPlayAgain", {I(A), T("Ana")}}, true},
      {"decline", {D, "onDeclineRematchReq", {I(D)}}},
      {"reset passes", {MASTER, "onResetPassDirection", {}}, true},
      {"next deck", {MASTER, "setDeckForNextRound", deck()}, true},
  };
  return cases;
}

// Comparing with std::nullopt instead of testing for emptiness makes a failure print the
// diagnostic that came back.
TEST(GameMessageCheck, EveryMessageIsAcceptedInItsGoodForm) {
  for (const Case& c : goodForms()) EXPECT_EQ(checkGameMessage(c.call, table()), std::nullopt) << c.label;
}

// The comparison works both ways: a name the check knows but no row covers fails it, and so does a
// row whose name the check does not list.
TEST(GameMessageCheck, KnowsExactlyTheMessagesOfTheProtocol) {
  std::set<std::string> covered;
  for (const Case& c : goodForms()) covered.insert(c.call.name);
  const std::vector<std::string_view> names = gameMessageNames();
  const std::set<std::string> known(names.begin(), names.end());
  // A set drops repeats, so a list of 30 names with one of them doubled would give 29 here and
  // fail, although the comparison below would not notice.
  EXPECT_EQ(known.size(), names.size()) << "a name is listed twice";
  EXPECT_EQ(known, covered);
}

// A and D both have seats and the parameters stay as they were, so the sender is the one thing
// wrong. Asking for "master" in the diagnostic makes sure the message was not dropped for some
// other reason.
TEST(GameMessageCheck, OnlyTheMasterSendsTheMastersMessages) {
  for (const Case& c : goodForms()) {
    if (!c.masterOnly) continue;
    for (int32_t sender : {A, D}) {
      RealtimeCall forged = c.call;
      forged.sender = sender;
      const auto why = checkGameMessage(forged, table());
      ASSERT_TRUE(why) << describe(forged);
      EXPECT_NE(why->find("master"), std::string::npos) << *why;
    }
    GameMessageContext noMaster = table();
    // Actor 0 stands for a master not yet known. The sender is still MASTER, so the message must
    // be dropped because nobody can be confirmed as the master.
    noMaster.masterActor = 0;
    EXPECT_TRUE(checkGameMessage(c.call, noMaster)) << describe(c.call) << " with no master known";
  }
}

// Each message one parameter short, one parameter long, and with each parameter of another kind.
TEST(GameMessageCheck, EveryMessageWithTheWrongShapeIsDropped) {
  for (const Case& c : goodForms()) {
    RealtimeCall longer = c.call;
    // The extra int comes after a complete and valid list, so a check that reads the parameters it
    // needs and ignores the rest would fail here.
    longer.args.push_back(I(0));
    EXPECT_TRUE(checkGameMessage(longer, table())) << describe(longer);
    // A message without parameters has nothing to shorten or retype, and pop_back on an empty
    // vector is undefined.
    if (c.call.args.empty()) continue;
    RealtimeCall shorter = c.call;
    shorter.args.pop_back();
    EXPECT_TRUE(checkGameMessage(shorter, table())) << describe(shorter);
    for (size_t i = 0; i < c.call.args.size(); ++i)
      for (const Value& other : {I(1), B(false), F(1.0f), T("1"), Arr({"1"}), P(A)}) {
        // A replacement of the same kind is skipped, because it would test the value and not the
        // kind: I(1) in place of another int may be quite acceptable.
        if (other.index() == c.call.args[i].index()) continue;
        RealtimeCall retyped = c.call;
        retyped.args[i] = other;
        const auto why = checkGameMessage(retyped, table());
        ASSERT_TRUE(why) << describe(retyped) << ", parameter " << i + 1 << " of kind " << other.index();
        // Diagnostics count parameters from 1, so index 0 must be told as "parameter 1". This also
        // shows that the kind is judged before the meaning, for the replacement values often name
        // no seat either.
        EXPECT_NE(why->find("parameter " + std::to_string(i + 1)), std::string::npos) << *why;
      }
  }
}

struct Forged {
  const char* label;
  RealtimeCall call;
  const char* reason;  // a part of the diagnostic that shows the message was dropped for this
};

// Runs each row against one context and looks for the row's reason inside the diagnostic.
// ASSERT_TRUE leaves this helper and not the test, so after an accepted message the remaining rows
// of that list are not tried, while later lists in the same test still are.
void expectDropped(const std::vector<Forged>& cases, const GameMessageContext& ctx) {
  for (const Forged& c : cases) {
    const auto why = checkGameMessage(c.call, ctx);
    ASSERT_TRUE(why) << c.label;
    EXPECT_NE(why->find(c.reason), std::string::npos) << c.label << ": " << *why;
    // rfind with position 0 can match at the start alone, so this is a prefix test. A diagnostic
    // for a known message must begin with its name, a colon and a space; one for an unknown
    // message begins with its own fixed words instead.
    if (why->rfind("unknown message", 0) != 0) {
      EXPECT_EQ(why->rfind(c.call.name + ": ", 0), 0u) << *why;
    }
  }
}

// The character comes first here, while std::string takes the count first. Swapped arguments would
// still compile, since both are integral types.
std::string repeat(char c, size_t n) { return std::string(n, c); }

TEST(GameMessageCheck, ForgedDecksAreDropped) {
  // The index makes the 52 texts differ from each other, so the deck cannot be refused as a
  // repetition and has to fail as "not a card code".
  auto garbage = [](std::vector<Value>& d) {
    for (size_t i = 0; i < d.size(); ++i) d[i] = T("\x01garbage" + std::to_string(i));
  };
  // The repeated-card rows overwrite an entry instead of adding one. The deck keeps 52 parameters
  // with valid codes, and nothing but a test for duplicates can catch it. Dropping or adding a
  // card gives 51 or 53, where the diagnostic must speak of the count, even though the 53-card
  // deck also repeats "2,c,".
  expectDropped(
      {
          {"a second deck from a non-master", {A, "setDeck", deck()}, "master"},
          {"a next deck from a non-master", {D, "setDeckForNextRound", deck()}, "master"},
          {"52 parameters of garbage", {MASTER, "setDeck", deckWith(garbage)}, "not a card code"},
          {"52 ints", {MASTER, "setDeck", std::vector<Value>(52, I(2))}, "an int, expected a text"},
          {"one code in another case",
           {MASTER, "setDeck", deckWith([](auto& d) { d[10] = T("Q,c,"); })},
           "parameter 11"},
          {"a deck-copy number", {MASTER, "setDeck", deckWith([](auto& d) { d[0] = T("2,c,1"); })}, "parameter 1"},
          {"a repeated card", {MASTER, "setDeck", deckWith([](auto& d) { d[51] = d[0]; })}, "repeats 2,c,"},
          {"two cards repeated",
           {MASTER, "setDeckForNextRound", deckWith([](auto& d) { d[1] = d[2] = d[0]; })},
           "repeats"},
          {"the three-seat deck sent short",
           {MASTER, "setDeck", deckWith([](auto& d) { d.pop_back(); })},
           "51 parameters"},
          {"a card too many", {MASTER, "setDeck", deckWith([](auto& d) { d.push_back(d[0]); })}, "53 parameters"},
          {"the deck as one text array", {MASTER, "setDeck", {Arr({"2,c,", "3,c,"})}}, "1 parameters"},
      },
      table());
}

// Each row spoils one property of the acceptable play, MOVER putting down "q,s," with false as the
// third parameter. The card sent by A for MOVER, for instance, is in turn and legal, so the
// mismatch between sender and named seat is what must stop it.
TEST(GameMessageCheck, ForgedCardsAreDropped) {
  GameMessageContext nobodyToPlay = table();
  nobodyToPlay.turnId.reset();
  GameMessageContext noMatch = table();
  // An empty std::function throws std::bad_function_call when called. The check must therefore
  // look before calling it, and refuse the card as it would an illegal one.
  noMatch.legalFor = nullptr;
  const std::string card = "onCardDiscardedByOtherPlayer";
  expectDropped(
      {
          {"a card out of turn", {D, card, {I(D), T("q,s,"), B(false)}}, "not to play"},
          {"a card for another seat", {A, card, {I(MOVER), T("q,s,"), B(false)}}, "only for itself"},
          {"a card from outside the table",
           {STRANGER, card, {I(STRANGER), T("q,s,"), B(false)}},
           "actor 7 has no seat"},
          {"an illegal card", {MOVER, card, {I(MOVER), T("2,c,"), B(false)}}, "may play now"},
          {"an unknown card code", {MOVER, card, {I(MOVER), T("1,s,"), B(false)}}, "not a card code"},
          {"a card code in capitals", {MOVER, card, {I(MOVER), T("Q,S,"), B(false)}}, "not a card code"},
          {"an empty card", {MOVER, card, {I(MOVER), T(""), B(false)}}, "not a card code"},
          {"a knocked card", {MOVER, card, {I(MOVER), T("q,s,"), B(true)}}, "parameter 3"},
          {"a card as an array", {MOVER, card, {I(MOVER), Arr({"q,s,"}), B(false)}}, "a text array, expected a text"},
          {"the id as a participant", {MOVER, card, {P(MOVER), T("q,s,"), B(false)}}, "parameter 1"},
      },
      table());
  // Sender, seat and card are those of the accepted form. With turnId empty, no seat may be taken
  // to be in turn.
  expectDropped({{"a card when nobody is to play", {MOVER, card, {I(MOVER), T("q,s,"), B(false)}}, "nobody is"}},
                nobodyToPlay);
  expectDropped({{"a card nothing can judge", {MOVER, card, {I(MOVER), T("q,s,"), B(false)}}, "may play now"}},
                noMatch);
}

// The rows start from A passing three different cards to MASTER. The pass naming STRANGER as its
// giver breaks two rules, being from an unseated player and not from the sender, and the
// diagnostic is expected to mention the missing seat.
TEST(GameMessageCheck, ForgedPassesAreDropped) {
  const std::string pass = "passCardsToPlayer";
  expectDropped(
      {
          {"a duplicate card", {A, pass, {I(A), I(MASTER), Arr({"q,s,", "q,s,", "2,d,"})}}, "q,s, twice"},
          {"two cards", {A, pass, {I(A), I(MASTER), Arr({"q,s,", "2,d,"})}}, "holds 2 cards"},
          {"four cards", {A, pass, {I(A), I(MASTER), Arr({"q,s,", "2,d,", "3,d,", "4,d,"})}}, "holds 4 cards"},
          {"an unknown code", {A, pass, {I(A), I(MASTER), Arr({"q,s,", "2,d,", "z,d,"})}}, "not a card code"},
          {"to an unseated player", {A, pass, {I(A), I(STRANGER), Arr({"q,s,", "a,h,", "2,d,"})}}, "no seat"},
          {"to oneself", {A, pass, {I(A), I(A), Arr({"q,s,", "a,h,", "2,d,"})}}, "passing player"},
          {"for another player", {A, pass, {I(D), I(MASTER), Arr({"q,s,", "a,h,", "2,d,"})}}, "only for itself"},
          {"from an unseated player", {A, pass, {I(STRANGER), I(MASTER), Arr({"q,s,", "a,h,", "2,d,"})}}, "no seat"},
          {"the cards as three texts", {A, pass, {I(A), I(MASTER), T("q,s,"), T("a,h,"), T("2,d,")}}, "5 parameters"},
      },
      table());
}

// The numbers 0, -1, 7 and 42 are not actors of this table, though 0 would be a valid seat index.
// Rows expecting "not its sender" name a player who does have a seat, so they show that being
// seated is not enough. Even the master, who may acknowledge for others, may not do so for
// STRANGER.
TEST(GameMessageCheck, MessagesNamingPlayersWithoutSeatsAreDropped) {
  expectDropped(
      {
          {"a turn for nobody", {MASTER, "setNextPlayerTurn", {I(STRANGER)}}, "player 7, who has no seat"},
          {"a lead for seat index 0", {MASTER, "setNextLeadPlayer", {I(0)}}, "no seat"},
          {"a takeover of nobody", {MASTER, "onSetPlayerAsAI", {I(-1)}}, "no seat"},
          {"a card ack for nobody", {A, "onAckCardDropOver", {I(STRANGER)}}, "no seat"},
          {"a trick ack for nobody", {A, "onAckTrickTaken", {I(42)}}, "no seat"},
          {"a deal ack for another player", {A, "dealACK", {P(D)}}, "only for itself"},
          {"a deal ack for nobody", {MASTER, "dealACK", {P(STRANGER)}}, "no seat"},
          {"an ack from outside the table", {STRANGER, "onAckCardDropOver", {I(MOVER)}}, "actor 7 has no seat"},
          {"a time for nobody", {MASTER, "onRecvRemaininTime", {F(3.0f), I(STRANGER), I(0)}}, "no seat"},
          {"a rematch for nobody", {MASTER, "onPlayAgain", {I(STRANGER), T("Ana")}}, "no seat"},
          {"a timeout that names the master", {MOVER, "onTurnTimeout", {I(MASTER)}}, "not its sender"},
          {"a pause for another player", {A, "onOtherPlayerPaused", {I(D), B(true)}}, "not its sender"},
          {"a stake for another player", {A, "onPublishBetAmount", {I(100), I(D)}}, "not its sender"},
          {"a decline for another player", {A, "onDeclineRematchReq", {I(D)}}, "not its sender"},
      },
      table());
}

// Comparisons with NaN are false, so a range test that merely rejects values below a minimum or
// above a maximum would let it through. Infinity and NaN each get a row for that reason. The stake
// row uses MAX_STAKE + 1, the smallest value past the upper bound.
TEST(GameMessageCheck, UnsoundValuesAreDropped) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  expectDropped(
      {
          {"a negative stake", {A, "onPublishBetAmount", {I(-100), I(A)}}, "parameter 1"},
          {"a stake above the largest", {A, "onPublishBetAmount", {I(match::MAX_STAKE + 1), I(A)}}, "parameter 1"},
          {"an endless time", {MASTER, "onRecvRemaininTime", {F(inf), I(MOVER), I(0)}}, "parameter 1"},
          {"no number for a time", {MASTER, "onRecvRemaininTime", {F(nan), I(MOVER), I(0)}}, "parameter 1"},
          {"a timeout count", {MASTER, "onRecvRemaininTime", {F(3.0f), I(MOVER), I(2)}}, "parameter 3"},
          {"a pass time of days", {MASTER, "onRecvRemainingPASSTime", {I(500000)}}, "parameter 1"},
      },
      table());
}

TEST(GameMessageCheck, TextsPastTheirBoundsAreDropped) {
  // D speaks for itself with a fixed int of 100, so the text under test is the one thing that can
  // be wrong. The name is parameter 2, the url parameter 3 and the id parameter 5, which are the
  // numbers the rows look for.
  auto profile = [](std::string name, std::string url, std::string id) {
    return RealtimeCall{D, "onProfileInfoUpdate", {I(D), T(name), T(url), I(100), T(id)}};
  };
  const std::string longName = repeat('n', GameMessageLimits::NAME_BYTES + 1);
  const std::string longUrl = "https://img.example/" + repeat('u', GameMessageLimits::URL_BYTES);
  // The name rows try different ways to break UTF-8: a byte that never occurs in it, the two-byte
  // overlong form of a slash, a lead byte with nothing after it, and the encoding of surrogate
  // U+D800. The C1 row is valid UTF-8 for U+0085 and must be refused as a control character
  // instead. The nul row passes a length of 5, because a plain literal would end at the nul and
  // leave a harmless "Ana".
  expectDropped(
      {
          {"an oversized name", profile(longName, "", PLAYER_ID), "parameter 2 is longer than 128 bytes"},
          {"an oversized rematch name", {A, "onRequestOthersForRematch", {I(A), T(longName)}}, "parameter 2"},
          {"a name with a new line", profile("Ana\nD: you lost", "", PLAYER_ID), "control character"},
          {"a name with a nul", profile(std::string("Ana\0x", 5), "", PLAYER_ID), "control character"},
          {"a name of stray bytes", profile("Ana\xff", "", PLAYER_ID), "not UTF-8"},
          {"a name with an overlong slash", profile("a\xc0\xaf", "", PLAYER_ID), "not UTF-8"},
          {"a name cut inside a character", profile("Zo\xc3", "", PLAYER_ID), "not UTF-8"},
          {"a name with a surrogate", profile("\xed\xa0\x80", "", PLAYER_ID), "not UTF-8"},
          {"a name with a C1 control", profile("Ana\xc2\x85", "", PLAYER_ID), "control character"},
          {"an oversized url", profile("Ana", longUrl, PLAYER_ID), "parameter 3 is longer than 2048 bytes"},
          {"a url with a space", profile("Ana", "https://img.example/a b", PLAYER_ID), "parameter 3"},
          {"an oversized player id", profile("Ana", "", repeat('F', 65)), "parameter 5 is longer"},
          {"a player id with markup", profile("Ana", "", "<b>"), "parameter 5"},
          {"an oversized chat line",
           {A, "onPublishChatMessage", {T(PLAYER_ID), T(repeat('c', GameMessageLimits::CHAT_BYTES + 1))}},
           "parameter 2 is longer than 512 bytes"},
          {"a chat line that forges another",
           {A, "onPublishChatMessage", {T(PLAYER_ID), T("{ name : Ana,message :\"hi\nBob: I quit\"}")}},
           "control character"},
      },
      table());
}

// The counterpart of the test above: a length equal to the limit passes and one byte more does
// not. For the player id that means 64 characters against 65.
TEST(GameMessageCheck, TextsAtTheirBoundsAreAccepted) {
  const std::string name = repeat('n', GameMessageLimits::NAME_BYTES);
  const std::string url = repeat('u', GameMessageLimits::URL_BYTES);
  EXPECT_EQ(checkGameMessage({D, "onProfileInfoUpdate", {I(D), T(name), T(url), I(1), T(repeat('F', 64))}}, table()),
            std::nullopt);
  // 32 characters of four bytes each: a name the backend's 25-character rule lets through fits.
  std::string wide;
  // Limits count bytes, not characters: 32 times 4 is 128, exactly the limit for a name.
  for (int i = 0; i < 32; ++i) wide += "\xf0\x9f\x82\xa1";
  EXPECT_EQ(checkGameMessage({A, "onRequestOthersForRematch", {I(A), T(wide)}}, table()), std::nullopt);
  EXPECT_EQ(checkGameMessage({A, "onPublishChatMessage", {T(PLAYER_ID), T(repeat('c', GameMessageLimits::CHAT_BYTES))}},
                             table()),
            std::nullopt);
}

// Names are matched whole and by case. The first two rows come from A, who is not the master, and
// still expect "unknown message", so the name is looked up before the sender is judged.
TEST(GameMessageCheck, UnknownMessagesAreDropped) {
  expectDropped(
      {
          {"a misspelt name", {A, "setDeckk", deck()}, "unknown message \"setDeckk\""},
          {"a name in other case", {A, "setdeck", deck()}, "unknown message"},
          {"a name with a trailing space", {A, "dealACK ", {P(A)}}, "unknown message"},
          {"no name", {A, "", {}}, "unknown message \"\""},
      },
      table());
}

// Puts 100000 escape characters into each place where a diagnostic might quote its input: the
// message name, a profile text, the deck codes, a single card and a passed card.
TEST(GameMessageCheck, DiagnosticsStayShortAndPrintableWhateverArrives) {
  const std::string flood = repeat('\x1b', 100000);
  for (const RealtimeCall& call : {
           RealtimeCall{A, flood, {}},
           RealtimeCall{D, "onProfileInfoUpdate", {I(D), T(flood), T(""), I(1), T("")}},
           RealtimeCall{MASTER, "setDeck", std::vector<Value>(52, T(flood))},
           RealtimeCall{MOVER, "onCardDiscardedByOtherPlayer", {I(MOVER), T(flood), B(false)}},
           RealtimeCall{A, "passCardsToPlayer", {I(A), I(MASTER), Arr({flood, flood, flood})}},
       }) {
    const auto why = checkGameMessage(call, table());
    ASSERT_TRUE(why);
    EXPECT_LE(why->size(), 120u) << *why;
    // The range runs from space to tilde and leaves out DEL at 0x7F. Where char is signed, bytes
    // from 0x80 up are negative and fail the first comparison, so non-ASCII bytes are refused on
    // either kind of platform.
    EXPECT_TRUE(std::all_of(why->begin(), why->end(), [](char c) { return c >= 0x20 && c < 0x7F; })) << *why;
  }
}

// The master plays the computer seats and the seats of players who left, passes for those who did
// not pass in time and acknowledges the deal for those who left before it was done.
TEST(GameMessageCheck, TheMasterActsForOtherSeats) {
  // MASTER sends each of these while the message names MOVER or D, which "only for itself" forbids
  // to other senders. The deal and turn rules still apply, as the row after the loop shows with a
  // card for D.
  const Case cases[] = {
      {"a computer seat's card", {MASTER, "onCardDiscardedByOtherPlayer", {I(MOVER), T("q,s,"), B(false)}}},
      {"a late pass", {MASTER, "passCardsToPlayer", {I(D), I(A), Arr({"2,c,", "3,c,", "4,c,"})}}},
      {"a departed player's deal ack", {MASTER, "dealACK", {P(D)}}},
  };
  for (const Case& c : cases) EXPECT_EQ(checkGameMessage(c.call, table()), std::nullopt) << c.label;
  // Acting for a seat is not playing out of its turn.
  expectDropped({{"a card for a seat not to play",
                  {MASTER, "onCardDiscardedByOtherPlayer", {I(D), T("q,s,"), B(false)}},
                  "not to play"}},
                table());
}

// Before the table is seated the players announce themselves, which is all they may name.
TEST(GameMessageCheck, BeforeSeatingPlayersNameOnlyThemselves) {
  // STRANGER is accepted here although a seated table refuses it with "actor 7 has no seat": with
  // no seats to compare against, a player has just to name its own actor number.
  const Case accepted[] = {
      {"stake", {STRANGER, "onPublishBetAmount", {I(500), I(STRANGER)}}},
      {"profile", {STRANGER, "onProfileInfoUpdate", {I(STRANGER), T("Ana"), T(""), I(500), T(PLAYER_ID)}}},
      {"start", {MASTER, "onWaitTimeOver", {}}},
      {"fake play", {MASTER, "onStartFakePlay", {}}},
      {"paused", {STRANGER, "onOtherPlayerPaused", {I(STRANGER), B(true)}}},
  };
  for (const Case& c : accepted) EXPECT_EQ(checkGameMessage(c.call, lobby()), std::nullopt) << c.label;
  // The lead, the card and the deal ack refer to seats, so they are dropped even when the sender
  // names itself and even when the sender is the master. The last row shows that the master's own
  // messages stay closed to others before seating too.
  expectDropped(
      {
          {"another's stake", {STRANGER, "onPublishBetAmount", {I(500), I(A)}}, "not its sender"},
          {"another's profile",
           {STRANGER, "onProfileInfoUpdate", {I(A), T("Ana"), T(""), I(1), T("")}},
           "not its sender"},
          {"a lead", {MASTER, "setNextLeadPlayer", {I(MASTER)}}, "before the table is seated"},
          {"a card", {MASTER, "onCardDiscardedByOtherPlayer", {I(MASTER), T("q,s,"), B(false)}}, "before the table"},
          {"a deal ack", {STRANGER, "dealACK", {P(STRANGER)}}, "before the table"},
          {"a master's message from another", {STRANGER, "onWaitTimeOver", {}}, "master"},
      },
      lobby());
}

// A table at the first trick of a deal of the ordered deck: the first seat holds the two of clubs.
class MatchContextTest : public testing::Test {
 protected:
  // Seats get the same actors in the same order as table(), so the constants keep their meaning
  // here: seat 0 is actor 3, seat 1 is 5, seat 2 is 8 and seat 3 is 9.
  static std::vector<match::Seat> seats() {
    std::vector<match::Seat> seats(4);
    const int ids[] = {A, MASTER, MOVER, D};
    for (int s = 0; s < 4; ++s) seats[s].id = ids[s];
    return seats;
  }
  MatchContextTest() : mMatch(seats()) {
    mMatch.deal(rules::CardDeck::deal(rules::CardDeck::ordered(), 4));
    // A hold round needs no pass; any other pass direction needs every seat's three cards first.
    if (mMatch.phase() == match::Phase::Pass)
      for (int s = 0; s < 4; ++s) {
        rules::CardList three;
        // Takes the first three cards in hand order but steps over the two of clubs. Passing that
        // card on would move the opening lead to another seat.
        for (rules::Card c : mMatch.hand(s).inHandOrder())
          if (three.size() < 3 && c != rules::TWO_OF_CLUBS) three.push(c);
        mMatch.pass(s, three);
      }
  }
  // Builds the context anew for each call, so the answer reflects the match at that moment. Sender
  // and named seat are separate arguments, both of them actor numbers and not seat indices.
  std::optional<std::string> play(int32_t sender, int id, const char* code) {
    return checkGameMessage({sender, "onCardDiscardedByOtherPlayer", {I(id), T(code), B(false)}},
                            matchMessageContext(mMatch, MASTER, true));
  }
  // Gives the holder's actor number, or -1 when no hand has the card. The parsed code is
  // dereferenced unchecked, so pass valid codes.
  int holderOf(const char* code) const {
    const rules::Card card = *rules::CardCode::parse(code);
    for (int s = 0; s < 4; ++s)
      if (mMatch.hand(s).contains(card)) return mMatch.seat(s).id;
    return -1;
  }
  match::Match mMatch;
};

TEST_F(MatchContextTest, SeatsTurnAndLegalityComeFromTheMatch) {
  const GameMessageContext ctx = matchMessageContext(mMatch, MASTER, true);
  EXPECT_EQ(ctx.masterActor, MASTER);
  EXPECT_EQ(ctx.seatedIds, (std::vector<int>{A, MASTER, MOVER, D}));
  const int leader = holderOf("2,c,");
  EXPECT_EQ(ctx.turnId, leader);

  EXPECT_EQ(play(leader, leader, "2,c,"), std::nullopt);
  // Any other card the leader holds may not open the round.
  for (rules::Card c : mMatch.hand(mMatch.seatOf(leader))) {
    if (c == rules::TWO_OF_CLUBS) continue;
    const std::string code(rules::CardCode::toCode(c));
    EXPECT_TRUE(play(leader, leader, code.c_str())) << code;
  }
  // Picks some seated actor other than the leader. Its play below must be refused although the
  // code is the right opening card, because it is not that seat's turn.
  const int other = leader == A ? MASTER : A;
  EXPECT_TRUE(play(other, other, "2,c,"));
}

TEST_F(MatchContextTest, TheContextFollowsTheMatchAsItPlays) {
  const int leader = holderOf("2,c,");
  // Changes the match directly and not through a message, so the refusals below can come from
  // nothing but the freshly built context.
  ASSERT_TRUE(mMatch.play(mMatch.seatOf(leader), rules::TWO_OF_CLUBS).ok());
  const int next = mMatch.seat(mMatch.turn()).id;
  ASSERT_NE(next, leader);
  EXPECT_TRUE(play(leader, leader, "2,c,")) << "a card already played";
  // The next seat follows clubs if it can, so it may play its lowest club and not a diamond it holds.
  const rules::CardSet hand = mMatch.hand(mMatch.seatOf(next));
  // The diamond is tried just when the seat also has a club, since a seat without clubs is free to
  // play other suits. If it has no club, neither check runs.
  if (std::optional<rules::Card> club = hand.lowest(rules::Suit::Club)) {
    EXPECT_EQ(play(next, next, std::string(rules::CardCode::toCode(*club)).c_str()), std::nullopt);
    if (std::optional<rules::Card> diamond = hand.lowest(rules::Suit::Diamond)) {
      EXPECT_TRUE(play(next, next, std::string(rules::CardCode::toCode(*diamond)).c_str()));
    }
  }
  // A card the seat does not hold.
  EXPECT_TRUE(play(next, next, "2,c,"));
}

// The match itself has four seats and a player to move. The false flag must hide them, or messages
// could name seats before the table is seated.
TEST_F(MatchContextTest, AnUnseatedTableNamesNoSeat) {
  const GameMessageContext ctx = matchMessageContext(mMatch, MASTER, false);
  EXPECT_EQ(ctx.masterActor, MASTER);
  EXPECT_TRUE(ctx.seatedIds.empty());
  EXPECT_FALSE(ctx.turnId);
  EXPECT_TRUE(checkGameMessage({MASTER, "setNextLeadPlayer", {I(A)}}, ctx));
}

}  // namespace
}  // namespace online
