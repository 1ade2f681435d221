#pragma once
// The saved offline game: the match's own record, in the keys stored files already use ("Resume",
// "YourCards", "LeftPlayerScore", ...). Seats are named by their place at the table: You (0),
// Left (1), Top (2), Right (3, four seats only). Hands are card codes, each followed by ':'.
#include <optional>
#include <string>
#include <vector>

#include "match/Match.h"

namespace match {

// Where the record lives: a key-value store of ints and texts (flags are ints 1 and 0).
class RecordStore {
 public:
  virtual ~RecordStore() = default;
  virtual int getInt(const std::string& key, int def) const = 0;
  virtual std::string getText(const std::string& key) const = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  virtual void setText(const std::string& key, const std::string& value) = 0;
};

class SavedGame {
 public:
  static constexpr const char* RESUME = "Resume";

  // Writes the match as it stands. A trick on the table (under way, or completed and not yet
  // counted into a closed round) is not saved: its cards go back to the seats that played them,
  // and its leader leads it again. A game in its first round before its passes are made, and a
  // finished game, leave nothing to resume.
  static void write(const Match& match, RecordStore& store);
  // The fresh game about to be dealt, whose stakes are already in the pot: resuming it deals the
  // first round without taking them again.
  static void writeFreshGame(const Match& match, RecordStore& store);
  static void clear(RecordStore& store) { store.setInt(RESUME, 0); }
  static bool exists(const RecordStore& store) { return store.getInt(RESUME, 0) != 0; }

  // The game the record holds, or nothing with `why` naming the first fault: a damaged record
  // must not become a broken table. Names, pictures and stakes come with the seats.
  static std::optional<Match> read(const RecordStore& store, std::string& why);

  // The hand text: "2,c,:q,s,:" (each code followed by ':').
  static std::string joinCodes(const std::vector<std::string>& codes);
  // Split at ':'; the text after the last ':' is an empty entry.
  static std::vector<std::string> splitCodes(const std::string& text);
};

}  // namespace match
