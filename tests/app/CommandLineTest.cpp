/*
 * Feeds argument lists to CommandLine::parse and checks either the fields it fills or the error
 * text it leaves when it refuses. Most tests walk a table of cases with a new CommandLine for each
 * row, so a value read in one row cannot hide a failure in the next. Refusals are matched by a
 * fragment of the message, which leaves the rest of the wording free to change. The skin test also
 * changes the process environment, because skinChoice() weighs the option against a variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

using hearts::CommandLine;

namespace {
// Puts a program name in front, as argv[0] would be, so the cases list only real arguments. args
// is taken by value, which keeps that insertion out of the case table.
bool parse(std::vector<const char*> args, CommandLine& cl, std::string& error) {
  args.insert(args.begin(), "hearts");
  return cl.parse(static_cast<int>(args.size()), args.data(), error);
}
}  // namespace

TEST(CommandLine, ReadsEveryOption) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(parse({"--headless", "--data-dir", "/tmp/p2", "--screenshot", "s.png", "--at", "1.5", "--timescale", "4",
                     "--script", "run.txt", "--seed", "42", "--size", "800x600"},
                    cl, error))
      << error;
  EXPECT_TRUE(cl.headless);
  EXPECT_EQ(cl.dataDir, "/tmp/p2");
  EXPECT_EQ(cl.screenshot, "s.png");
  EXPECT_DOUBLE_EQ(cl.at, 1.5);
  EXPECT_DOUBLE_EQ(cl.timeScale, 4);
  EXPECT_EQ(cl.script, "run.txt");
  // seed is dereferenced, so it can also be unset, which is different from a seed of 0.
  EXPECT_EQ(*cl.seed, 42u);
  EXPECT_EQ(cl.width, 800);
  EXPECT_EQ(cl.height, 600);
}

// A missing value and an empty one are told apart: --skin at the end "needs a value", while --skin
// with "" needs a name or index. Numbers are held to a range as well as a format, so -1, 0 and 1e9
// are refused although they read as numbers.
TEST(CommandLine, RefusesWhatItCannotRead) {
  struct Case {
    std::vector<const char*> args;
    const char* mentions;
  } cases[] = {
      {{"--at"}, "--at needs a value"},
      {{"--at", "soon"}, "soon"},
      {{"--at", "-1"}, "--at"},
      {{"--timescale", "0"}, "above 0"},
      {{"--timescale", "1e9"}, "--timescale"},
      {{"--seed", "x1"}, "--seed"},
      {{"--size", "10x10"}, "--size"},
      {{"--size", "wide"}, "--size"},
      {{"--fullscreen"}, "unknown option"},
      {{"--skin"}, "--skin needs a value"},
      {{"--skin", ""}, "--skin needs a skin's name or index"},
      {{"--autoplay", "--chat-line"}, "--chat-line needs a value"},
      {{"--autoplay", "--chat-line", ""}, "--chat-line needs a line of text"},
      {{"--chat-line", "hi"}, "needs --autoplay"},
  };
  for (auto& c : cases) {
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(parse(c.args, cl, error)) << c.args[0];
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

// Chat lines are kept as given, in order: the chat window cleans them as it would a player's typing.
TEST(CommandLine, ChatLinesAreRepeatableAndKeptAsGiven) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(
      parse({"--autoplay", "--chat-line", "hi, \"all\"", "--chat-line", "\xF0\x9F\x98\x80", "--chat-line", "<b>x"}, cl,
            error))
      << error;
  // Comparing the whole list checks count and order too. The comma and quotes in the first line
  // show that a value is not split or unquoted.
  EXPECT_EQ(cl.chatLines, (std::vector<std::string>{"hi, \"all\"", "\xF0\x9F\x98\x80", "<b>x"}));
}

// --skin wins over HEARTS_SKIN, which wins over the skin file's own choice (an empty choice).
TEST(CommandLine, TheSkinComesFromTheOptionThenTheEnvironment) {
  struct Case {
    std::vector<const char*> args;
    const char* env;  // nullptr: unset
    const char* chosen;
  } cases[] = {
      {{}, nullptr, ""},
      {{}, "", ""},
      {{}, "offline", "offline"},
      {{"--skin", "1"}, nullptr, "1"},
      {{"--skin", "online"}, "offline", "online"},
  };
  // Copied at once, because the setenv calls below may invalidate the pointer getenv returned.
  // After the loop, was only tells whether the variable existed.
  const char* was = std::getenv("HEARTS_SKIN");
  const std::string saved = was ? was : "";
  for (auto& c : cases) {
    // Each row sets or clears the variable itself, so it does not inherit the row before.
    if (c.env)
      ::setenv("HEARTS_SKIN", c.env, 1);
    else
      ::unsetenv("HEARTS_SKIN");
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parse(c.args, cl, error)) << error;
    EXPECT_EQ(cl.skinChoice(), c.chosen) << (c.env ? c.env : "(unset)");
  }
  // An unset variable is removed again rather than set to "", so later code that asks whether it
  // exists gets the same answer as before.
  if (was)
    ::setenv("HEARTS_SKIN", saved.c_str(), 1);
  else
    ::unsetenv("HEARTS_SKIN");
}

// The combinations the online clients are started with, in any order.
TEST(CommandLine, ReadsTheOnlineTableOptions) {
  // rematch has a default, so rows without that option can leave it out. The room is text, not a
  // number: 0042 must keep its leading zeros.
  struct Case {
    std::vector<const char*> args;
    const char *online, *room, *roomFile, *rematch = "";
  } cases[] = {
      {{"--autoplay"}, "", "", ""},
      {{"--autoplay", "--online", "random"}, "random", "", ""},
      {{"--online", "random", "--autoplay"}, "random", "", ""},
      {{"--autoplay", "--online", "create"}, "create", "", ""},
      {{"--autoplay", "--online", "create", "--room", "0042"}, "create", "0042", ""},
      {{"--autoplay", "--online", "create", "--room-file", "/tmp/code"}, "create", "", "/tmp/code"},
      {{"--room", "9999", "--room-file", "c", "--online", "create", "--autoplay"}, "create", "9999", "c"},
      {{"--autoplay", "--online", "join", "--room", "1234"}, "join", "1234", ""},
      {{"--room-file", "code.txt", "--autoplay", "--online", "join"}, "join", "", "code.txt"},
      {{"--autoplay", "--online", "create", "--rematch", "accept"}, "create", "", "", "accept"},
      {{"--rematch", "ask", "--autoplay", "--online", "join", "--room", "1234"}, "join", "1234", "", "ask"},
      {{"--autoplay", "--online", "join", "--room-file", "f", "--rematch", "decline"}, "join", "", "f", "decline"},
  };
  for (auto& c : cases) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parse(c.args, cl, error)) << error;
    // The four fields are compared in every row, so an option that also wrote into a neighbour's
    // field would show up.
    EXPECT_EQ(cl.online, c.online);
    EXPECT_EQ(cl.room, c.room);
    EXPECT_EQ(cl.roomFile, c.roomFile);
    EXPECT_EQ(cl.rematch, c.rematch);
  }
}

// A room code is exactly four digits: "-123" and " 123" have four characters, and a plain number
// reader would take them, yet both are refused. Joining needs a code from one source, --room or
// --room-file, but not both, while creating may have neither. Both options and --rematch belong to
// create or join, not to random.
TEST(CommandLine, RefusesOnlineOptionsThatDoNotFitTogether) {
  struct Case {
    std::vector<const char*> args;
    const char* mentions;
  } cases[] = {
      {{"--autoplay", "--online"}, "--online needs a value"},
      {{"--autoplay", "--online", "friends"}, "random, create or join, not \"friends\""},
      {{"--autoplay", "--online", "Random"}, "not \"Random\""},
      {{"--autoplay", "--online", ""}, "random, create or join"},
      {{"--online", "random"}, "needs --autoplay"},
      {{"--online", "join", "--room", "1234"}, "needs --autoplay"},
      {{"--autoplay", "--online", "join", "--room", "123"}, "4 digits, not \"123\""},
      {{"--autoplay", "--online", "join", "--room", "12345"}, "4 digits"},
      {{"--autoplay", "--online", "join", "--room", "12a4"}, "4 digits"},
      {{"--autoplay", "--online", "join", "--room", "-123"}, "4 digits"},
      {{"--autoplay", "--online", "join", "--room", " 123"}, "4 digits"},
      {{"--autoplay", "--online", "join", "--room", ""}, "4 digits"},
      {{"--autoplay", "--online", "join", "--room-file", ""}, "--room-file needs a file name"},
      {{"--autoplay", "--online", "join"}, "--online join needs the room code"},
      {{"--autoplay", "--online", "join", "--room", "1234", "--room-file", "f"}, "not both"},
      {{"--autoplay", "--room", "1234"}, "--room names a private table"},
      {{"--autoplay", "--room-file", "f"}, "--room-file names a private table"},
      {{"--autoplay", "--online", "random", "--room", "1234"}, "needs --online create or join"},
      {{"--autoplay", "--online", "random", "--room-file", "f"}, "needs --online create or join"},
      {{"--autoplay", "--online", "create", "--rematch"}, "--rematch needs a value"},
      {{"--autoplay", "--online", "create", "--rematch", "yes"}, "ask, accept or decline, not \"yes\""},
      {{"--autoplay", "--online", "create", "--rematch", ""}, "ask, accept or decline"},
      {{"--autoplay", "--online", "random", "--rematch", "ask"}, "--rematch is between friends"},
      {{"--autoplay", "--rematch", "decline"}, "--rematch is between friends"},
  };
  for (auto& c : cases) {
    CommandLine cl;
    std::string error;
    // Names the row by its expected message, since many rows begin with the same option.
    EXPECT_FALSE(parse(c.args, cl, error)) << c.mentions;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

// Anyone can start the game with any launch data: only short printable text is taken, anything
// else is set aside with a notice rather than refused, so the game still starts.
TEST(CommandLine, TakesNotificationDataOnlyWhenItIsPlausible) {
  // Declared before the table because a row keeps a pointer into it.
  const std::string tooLong(300, 'x');
  const struct {
    const char* data;
    const char* taken;
    bool notice;
  } cases[] = {
      {"collectnotificationreward", "collectnotificationreward", false},
      {"other data", "other data", false},
      {"two\nlines", "", true},
      {"\x1b[31mred", "", true},
      {tooLong.c_str(), "", true},
  };
  for (const auto& c : cases) {
    CommandLine cl;
    std::string error;
    // Parsing must succeed even for the rows whose text is dropped; the empty field and the single
    // notice are what mark them.
    ASSERT_TRUE(parse({"--notification-data", c.data}, cl, error)) << error;
    EXPECT_EQ(cl.notificationData, c.taken) << c.data;
    EXPECT_EQ(cl.notices.size(), c.notice ? 1u : 0u) << c.data;
  }
  // Leaving the value out altogether is still an error, unlike a value that is merely set aside.
  CommandLine cl;
  std::string error;
  EXPECT_FALSE(parse({"--notification-data"}, cl, error));
  EXPECT_NE(error.find("--notification-data needs a value"), std::string::npos) << error;
  ASSERT_TRUE(parse({"--deliver-notification", "--data-dir", "/tmp/p"}, cl, error)) << error;
  EXPECT_TRUE(cl.deliverNotification);
  EXPECT_NE(CommandLine::usage().find("--notification-data TEXT"), std::string::npos);
  EXPECT_NE(CommandLine::usage().find("--deliver-notification"), std::string::npos);
}

// The computer's levels: one for every seat, or one per seat in seat order.
TEST(CommandLine, ReadsTheComputerLevels) {
  using rules::Difficulty;
  // An empty list means no level was asked for, and --difficulty gives one entry whatever the
  // table size. In the last row --players 3 comes after the three levels, so their number can be
  // checked against the table only once all the arguments are read.
  struct Case {
    std::vector<const char*> args;
    std::vector<Difficulty> levels;
  } cases[] = {
      {{"--autoplay"}, {}},
      {{"--autoplay", "--difficulty", "hard"}, {Difficulty::Hard}},
      {{"--difficulty", "default", "--autoplay"}, {Difficulty::Default}},
      {{"--autoplay", "--seat-levels", "hard,default,default,default"},
       {Difficulty::Hard, Difficulty::Default, Difficulty::Default, Difficulty::Default}},
      {{"--seat-levels", "default,hard,hard", "--autoplay", "--players", "3"},
       {Difficulty::Default, Difficulty::Hard, Difficulty::Hard}},
  };
  for (auto& c : cases) {
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parse(c.args, cl, error)) << error;
    EXPECT_EQ(cl.seatLevels, c.levels) << c.args.back();
  }
}

// Two separate checks on the list: it must hold 3 or 4 known names, so an empty name between
// commas is refused rather than skipped, and their number must match the table. "hard,hard,hard"
// passes the first and fails the second, as the table has 4 seats without --players.
TEST(CommandLine, RefusesLevelsItCannotUse) {
  struct Case {
    std::vector<const char*> args;
    const char* mentions;
  } cases[] = {
      {{"--autoplay", "--difficulty"}, "--difficulty needs a value"},
      {{"--autoplay", "--difficulty", "Hard"}, "default or hard, not \"Hard\""},
      {{"--autoplay", "--difficulty", "hard,hard"}, "default or hard"},
      {{"--autoplay", "--seat-levels", "hard,easy,default,default"}, "not \"hard,easy,default,default\""},
      {{"--autoplay", "--seat-levels", "hard,default"}, "3 or 4 of default|hard"},
      {{"--autoplay", "--seat-levels", "hard,,default,default"}, "3 or 4 of default|hard"},
      {{"--autoplay", "--seat-levels", "hard,hard,hard,hard,hard"}, "3 or 4 of default|hard"},
      {{"--autoplay", "--seat-levels", "hard,hard,hard"}, "names 3 seats for a table of 4"},
      {{"--autoplay", "--difficulty", "hard", "--seat-levels", "hard,hard,hard,hard"}, "not both"},
      {{"--difficulty", "hard"}, "need --autoplay"},
      {{"--autoplay", "--online", "random", "--difficulty", "hard"}, "for offline tables"},
  };
  for (auto& c : cases) {
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(parse(c.args, cl, error)) << c.mentions;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}
