// libFuzzer target: any bytes as the preferences file that holds a saved game. The reader must
// refuse what does not make a game, and a game it accepts must be one the table can play: it saves
// as itself, and it plays on to the end of its round (and through the next) with every command taken.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/PreferencesText.h"
#include "match/Match.h"
#include "match/SavedGame.h"
#include "rules/CardDeck.h"
#include "rules/ComputerPlayer.h"
#include "rules/SeededRandom.h"

namespace {

using match::Match;
using match::Phase;

// The keys as the device's preferences hold them: an entry of another type reads as the default.
struct ValuesStore final : match::RecordStore {
  engine::PreferenceValues values;
  int getInt(const std::string& key, int def) const override {
    auto it = values.find(key);
    const int* i = it == values.end() ? nullptr : std::get_if<int>(&it->second);
    return i ? *i : def;
  }
  std::string getText(const std::string& key) const override {
    auto it = values.find(key);
    const std::string* s = it == values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
  }
  void setInt(const std::string& key, int value) override { values[key] = value; }
  void setText(const std::string& key, const std::string& value) override { values[key] = value; }
};

void require(bool condition) {
  if (!condition) __builtin_trap();
}

// Every seat passes and plays as the computer would, to the end of the round.
void playRound(Match& m) {
  if (m.phase() == Phase::Pass)
    for (int s = 0; s < m.seatCount(); ++s)
      if (!m.hasPassed(s)) require(bool(m.pass(s, rules::ComputerPlayer::choosePass(m.hand(s)))));
  for (int step = 0; m.phase() == Phase::Play || m.phase() == Phase::TrickDone; ++step) {
    require(step < 200);
    if (m.phase() == Phase::TrickDone) {
      require(bool(m.takeTrick()));
      continue;
    }
    const int s = m.turn();
    require(s >= 0 && s < m.seatCount());
    require(bool(m.play(s, rules::ComputerPlayer::chooseLowest(m.legalPlays(s)))));
  }
  require(m.phase() == Phase::RoundDone);
  require(bool(m.closeRound()));
}

void deal(Match& m) {
  rules::SeededRandom random(7);
  rules::CardList deck = rules::CardDeck::shuffled(random);
  if (m.seatCount() == 3) rules::CardDeck::removeTwoOfDiamonds(deck);
  require(bool(m.deal(rules::CardDeck::deal(deck, m.seatCount()))));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ValuesStore store;
  store.values = engine::PreferencesText::read(std::string_view(reinterpret_cast<const char*>(data), size)).values;
  std::string why;
  std::optional<Match> game = match::SavedGame::read(store, why);
  if (!game) {
    require(!why.empty());
    return 0;
  }
  ValuesStore saved;
  match::SavedGame::write(*game, saved);
  if (match::SavedGame::exists(saved)) {
    std::optional<Match> again = match::SavedGame::read(saved, why);
    require(again.has_value());
    ValuesStore savedAgain;
    match::SavedGame::write(*again, savedAgain);
    require(engine::PreferencesText::serialise(savedAgain.values) == engine::PreferencesText::serialise(saved.values));
  }
  for (int round = 0; round < 2 && !game->isGameOver(); ++round) {
    if (game->phase() == Phase::Deal) deal(*game);
    playRound(*game);
  }
  return 0;
}
