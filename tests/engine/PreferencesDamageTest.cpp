// A damaged preferences file costs at most its damaged entries: what still reads is kept, the rest
// comes from the last good file beside it, and every damaged copy is kept aside under its own name.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PreferencesFiles.h"
#include "engine/Preferences.h"
#include "engine/Time.h"

namespace fs = std::filesystem;
using engine::Preferences;
using namespace prefsfiles;

namespace {

// A real profile with a game saved mid-trick (the table wrote it), and a name that needs escapes.
const fs::path kSavedGame =
    fs::path(__FILE__).parent_path().parent_path() / "fixtures" / "saved-games" / "four-seats-mid-trick.prefs";
const std::string kName = "Zo\xC3\xAB \"Ace\"\tof\\hearts";
constexpr int kCoins = 900;  // as the saved game's profile has it
// The one value the last save changed: the last good file has the one before.
constexpr int kLaunchesNow = 8, kLaunchesBefore = 7;

class PreferencesDamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(kSavedGame, file);
    Preferences prefs;
    ASSERT_TRUE(prefs.open(file));
    ASSERT_EQ(prefs.getInt("coins"), kCoins);
    {
      Preferences::Batch batch(prefs);
      prefs.setString("playerName", kName);
      prefs.setInt("launchCount", kLaunchesBefore);
    }
    prefs.setInt("launchCount", kLaunchesNow);
    sound = readFile(file);
    lastGood = readFile(Preferences::lastGoodFileOf(file));
    ASSERT_NE(lastGood.find("i\tlaunchCount\t7\n"), std::string::npos);
    writeFile(referenceFile, sound);
    ASSERT_TRUE(reference.open(referenceFile));
  }
  // Every entry of the sound file, with the last good file's launch count when that one had to fill in.
  void expectWhole(const Preferences& prefs, int launches) {
    for (const std::string& key : keys()) {
      SCOPED_TRACE(key);
      ASSERT_TRUE(prefs.hasKey(key));
      if (key == "launchCount") {
        EXPECT_EQ(prefs.getInt(key), launches);
        continue;
      }
      EXPECT_EQ(prefs.getString(key, "#int"), reference.getString(key, "#int"));
      EXPECT_EQ(prefs.getInt(key, INT_MIN), reference.getInt(key, INT_MIN));
    }
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    std::string text = sound;
    for (size_t at = text.find('\n') + 1; at < text.size();) {
      size_t eol = text.find('\n', at);
      std::string line = text.substr(at, eol - at);
      at = eol + 1;
      size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
      if (tab2 != std::string::npos) out.push_back(line.substr(tab1 + 1, tab2 - tab1 - 1));
    }
    return out;
  }

  TempFolder folder;
  fs::path file = folder.path / "preferences.txt";
  fs::path referenceFile = folder.path / "reference";
  std::string sound, lastGood;
  Preferences reference;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string everyNewlineAsCrLf(std::string text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}

TEST_F(PreferencesDamageTest, EveryKindOfDamageKeepsTheNameTheCoinsAndAllThatStillReads) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> damage;
    int launches;  // kLaunchesNow when that line survives, else the last good file's
  };
  const std::vector<Case> cases = {
      {"a bad escape in a saved hand", [](auto s) { return replaced(s, "YourCards\t4,h,:", "YourCards\t4,h\\q:"); },
       kLaunchesNow},
      {"CR LF line ends", everyNewlineAsCrLf, kLaunchesNow},
      {"cut off inside the coins",
       [](auto s) { return s.substr(0, s.find("i\tcoins\t9") + std::string("i\tcoins\t9").size()); }, kLaunchesBefore},
      {"a flipped bit in the header", [](auto s) { return s.replace(0, 1, 1, static_cast<char>(s[0] ^ 0x20)); },
       kLaunchesNow},
      {"empty, as a power cut can leave a file", [](auto) { return std::string(); }, kLaunchesBefore},
      {"a block of zero bytes over several lines", [](auto s) { return s.replace(s.size() / 3, 96, 96, '\0'); },
       kLaunchesNow},
      {"a line gone", [](auto s) { return replaced(s, "i\tgamesPlayed\t1\n", ""); }, kLaunchesNow},
      {"the coins line's type letter hit", [](auto s) { return replaced(s, "i\tcoins\t", "k\tcoins\t"); },
       kLaunchesNow},
      {"two values for the name",
       [](auto s) { return replaced(s, "s\tplayerName\t", "s\tplayerName\tEve\ns\tplayerName\t"); }, kLaunchesNow},
      {"garbage after the end line", [](auto s) { return s + "\x89PNG\r\n\x1a\n\x01\x02"; }, kLaunchesNow},
      {"a count too large for an int",
       [](auto s) { return replaced(s, "i\tplayerXP\t100", "i\tplayerXP\t99999999999"); }, kLaunchesNow},
      {"noise over the whole file", [](auto s) { return std::string(s.size(), '\xA5'); }, kLaunchesBefore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string damaged = c.damage(sound);
    ASSERT_NE(damaged, sound);
    writeFile(file, damaged);
    writeFile(Preferences::lastGoodFileOf(file), lastGood);
    removeDamagedCopies(file);

    Preferences prefs;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(prefs.open(file));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_TRUE(prefs.takeDamageNotice());

    EXPECT_EQ(prefs.getString("playerName"), kName);
    EXPECT_EQ(prefs.getInt("coins"), kCoins);
    expectWhole(prefs, c.launches);

    const auto copies = damagedCopies(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(copies[0]), damaged) << "the damaged bytes are kept as they were found";
    EXPECT_EQ(readFile(Preferences::lastGoodFileOf(file)), lastGood) << "damage never becomes the last good file";
    Preferences reread;  // the recovered set went to disk at once
    EXPECT_TRUE(reread.open(file));
    expectWhole(reread, c.launches);
  }
}

// A hit entry is taken from the last good file only when the damage says which one it was;
// otherwise every entry the damaged file lacks is, since it may have lost them without a trace.
TEST_F(PreferencesDamageTest, AKeyDeletedSinceTheLastGoodFileStaysDeletedUnlessTheDamageHidesItsLoss) {
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.open(file));
    prefs.deleteKey("TopName");
  }
  const std::string now = readFile(file);
  writeFile(file, replaced(now, "YourCards\t4,h,:", "YourCards\t4,h\\q:"));
  Preferences prefs;
  testing::internal::CaptureStderr();
  prefs.open(file);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(prefs.hasKey("TopName")) << "a bad escape names its key";
  EXPECT_TRUE(prefs.hasKey("YourCards"));

  writeFile(file, now.substr(0, now.size() / 2));
  Preferences cut;
  testing::internal::CaptureStderr();
  cut.open(file);
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(cut.hasKey("TopName")) << "a cut-off file cannot say what it held";
  EXPECT_EQ(cut.getInt("coins"), kCoins);
}

TEST_F(PreferencesDamageTest, EveryDamagedCopyIsKeptUnderItsOwnNameWithTheTime) {
  engine::Time::setWallClock([] { return int64_t{1738324800123}; });  // 2025-01-31 12:00:00.123 UTC
  const std::vector<std::string> damages = {sound.substr(0, 40), sound + "x", "", everyNewlineAsCrLf(sound)};
  for (const auto& bytes : damages) {
    writeFile(file, bytes);
    Preferences prefs;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(prefs.open(file));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(prefs.getInt("coins"), kCoins);
  }
  engine::Time::reset();
  const std::string base = file.string() + Preferences::kDamagedTag + "20250131T120000Z";
  const std::vector<fs::path> expected = {base, base + "-2", base + "-3", base + "-4"};
  ASSERT_EQ(damagedCopies(file), expected);
  for (size_t i = 0; i < damages.size(); ++i) EXPECT_EQ(readFile(expected[i]), damages[i]) << i;
  for (const auto& copy : expected)
    EXPECT_EQ(fs::status(copy).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
        << "the player's data stays theirs";
}

// Each save keeps the file it replaces as the last good one, a file of its own: changing the
// current file in place leaves the last good one as it was.
TEST_F(PreferencesDamageTest, EverySaveKeepsTheFileItReplacesAsTheLastGoodOne) {
  Preferences prefs;
  ASSERT_TRUE(prefs.open(file));
  for (int i = 0; i < 3; ++i) {
    const std::string before = readFile(file);
    prefs.setInt("round", i);
    EXPECT_EQ(readFile(Preferences::lastGoodFileOf(file)), before) << i;
  }
  const std::string lastGoodNow = readFile(Preferences::lastGoodFileOf(file));
  {
    std::fstream inPlace(file, std::ios::in | std::ios::out | std::ios::binary);
    inPlace.seekp(0);
    inPlace.put('X');
  }
  EXPECT_EQ(readFile(Preferences::lastGoodFileOf(file)), lastGoodNow);
  EXPECT_EQ(fs::hard_link_count(file), 1u);

  // A damaged file is kept aside, never as the last good one.
  Preferences reopened;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(reopened.open(file));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(reopened.getInt("round"), 2) << "only the header was hit";
  EXPECT_EQ(readFile(Preferences::lastGoodFileOf(file)), lastGoodNow);
  reopened.setInt("round", 3);
  EXPECT_NE(readFile(Preferences::lastGoodFileOf(file)).find("i\tround\t2\n"), std::string::npos)
      << "the recovered file, once saved, is the next last good one";
}

// Values no game writes are damage too when the store is told their range: refused with a
// diagnostic, and taken from the last good file when that one holds a possible value.
TEST_F(PreferencesDamageTest, ValuesOutOfTheirRangeAreRefusedAsDamage) {
  struct Case {
    const char* what;
    std::string coinsLine;
    std::string lastGoodCoinsLine;  // empty: the last good file has none
    int coins;                      // as read, -1 for none
    const char* diagnostic;
  };
  const std::vector<Case> cases = {
      {"below zero", "i\tcoins\t-1000", "i\tcoins\t900", 900, "coins -1000 (allowed 0 to 9999999)"},
      {"at the int limit", "i\tcoins\t2147483647", "i\tcoins\t900", 900, "coins 2147483647"},
      {"below zero with nothing to fall back on", "i\tcoins\t-1000", "", -1, "coins -1000"},
      {"of another type", "f\tcoins\t1e+30", "i\tcoins\t900", 900, "coins of another type"},
      {"also out of range in the last good file", "i\tcoins\t-5", "i\tcoins\t-1000", -1, "coins -5"},
      {"the largest possible", "i\tcoins\t9999999", "i\tcoins\t900", 9999999, nullptr},
      {"zero", "i\tcoins\t0", "i\tcoins\t900", 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    removeDamagedCopies(file);
    const std::string text = "hearts-preferences 1\n" + c.coinsLine + "\ns\tplayerName\tAnn\nend\t2\n";
    writeFile(file, text);
    writeFile(Preferences::lastGoodFileOf(file), c.lastGoodCoinsLine.empty()
                                                     ? std::string("hearts-preferences 1\nend\t0\n")
                                                     : "hearts-preferences 1\n" + c.lastGoodCoinsLine + "\nend\t1\n");
    Preferences prefs;
    prefs.setRange("coins", 0, 9999999);
    testing::internal::CaptureStderr();
    EXPECT_EQ(prefs.open(file), c.diagnostic == nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(prefs.getInt("coins", -1), c.coins);
    EXPECT_EQ(prefs.getString("playerName"), "Ann");
    if (c.diagnostic) {
      EXPECT_NE(err.find(std::string("refused ") + c.diagnostic), std::string::npos) << err;
      ASSERT_EQ(damagedCopies(file).size(), 1u);
      EXPECT_EQ(readFile(damagedCopies(file)[0]), text);
    } else {
      EXPECT_EQ(err, "");
      EXPECT_TRUE(damagedCopies(file).empty());
    }
  }
}

}  // namespace
