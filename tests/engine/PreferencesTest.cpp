#include "engine/Preferences.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include "PreferencesFiles.h"
#include "engine/DataFolder.h"

namespace fs = std::filesystem;
using engine::Preferences;
using namespace prefsfiles;

namespace {

int temporaryCount(const fs::path& folder) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += entry.path().extension() == ".tmp";
  return count;
}

// Runs `body` in a child process with its stderr sent to `stderrFile`; returns its exit status.
int inChild(const std::function<int()>& body, const fs::path& stderrFile) {
  pid_t pid = fork();
  if (pid == 0) {
    FILE* err = std::freopen(stderrFile.c_str(), "w", stderr);
    int code = err ? body() : 99;
    std::fflush(stderr);
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

class PreferencesTest : public ::testing::Test {
 protected:
  TempFolder folder;
  fs::path file = folder.path / "preferences.txt";
};

TEST_F(PreferencesTest, RoundTripsEveryTypeAndAwkwardText) {
  const std::vector<std::string> texts = {"",
                                          "plain",
                                          "two\nlines\r\n",
                                          "tab\there",
                                          "a\\nb is not a newline",
                                          "\\",
                                          "ends with \\",
                                          "quotes \" ' ` and {\"json\": [1]}",
                                          "unicode h\u00e9llo \u65e5\u672c \U0001F0A1",
                                          std::string("nul\0inside", 10),
                                          "\xff\xfe not utf-8",
                                          "end\t3\n",
                                          "s\tkey\tvalue\n",
                                          std::string(100000, 'x')};
  const std::vector<int> ints = {0, 1, -1, INT_MAX, INT_MIN};
  const std::vector<float> floats = {0.f, -0.f, 0.1f, -2.5f, 1e-38f, 3.4e38f, 1.17549435e-38f / 4, INFINITY, -INFINITY};
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.open(file));
    for (size_t i = 0; i < texts.size(); ++i) {
      prefs.setString("text" + std::to_string(i), texts[i]);
      prefs.setString(texts[i], "as key");  // keys are text too
    }
    for (size_t i = 0; i < ints.size(); ++i) prefs.setInt("int" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i) prefs.setFloat("float" + std::to_string(i), floats[i]);
    prefs.setFloat("nan", NAN);
  }
  Preferences reread;
  ASSERT_TRUE(reread.open(file));
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(reread.getString("text" + std::to_string(i)), texts[i]) << "text " << i;
    EXPECT_EQ(reread.getString(texts[i]), "as key") << "key " << i;
  }
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(reread.getInt("int" + std::to_string(i)), ints[i]);
  for (size_t i = 0; i < floats.size(); ++i) {
    float value = reread.getFloat("float" + std::to_string(i), 42.f);
    EXPECT_EQ(value, floats[i]) << "float " << i;
    EXPECT_EQ(std::signbit(value), std::signbit(floats[i])) << "float " << i;
  }
  EXPECT_TRUE(std::isnan(reread.getFloat("nan")));
}

TEST_F(PreferencesTest, MissingKeysAndOtherTypesGiveTheDefault) {
  Preferences prefs;
  ASSERT_TRUE(prefs.open(file));  // no file yet: an empty store
  EXPECT_FALSE(prefs.hasKey("absent"));
  EXPECT_EQ(prefs.getInt("absent", 7), 7);
  EXPECT_EQ(prefs.getFloat("absent", 1.5f), 1.5f);
  EXPECT_EQ(prefs.getString("absent", "dflt"), "dflt");

  prefs.setFloat("f", 2.9f);
  prefs.setFloat("negative", -2.9f);
  prefs.setFloat("huge", 1e20f);
  prefs.setFloat("nan", NAN);
  prefs.setInt("i", 3);
  prefs.setString("s", "12");
  EXPECT_EQ(prefs.getInt("f"), 2);
  EXPECT_EQ(prefs.getInt("negative"), -2);
  EXPECT_EQ(prefs.getInt("huge"), INT_MAX);
  EXPECT_EQ(prefs.getInt("nan", 5), 5);
  EXPECT_EQ(prefs.getFloat("i"), 3.f);
  EXPECT_EQ(prefs.getString("i", "d"), "d");
  EXPECT_EQ(prefs.getString("f", "d"), "d");
  EXPECT_EQ(prefs.getInt("s", -1), -1);
  EXPECT_EQ(prefs.getFloat("s", -1.f), -1.f);

  prefs.setString("i", "now text");  // a set replaces the type as well
  EXPECT_EQ(prefs.getInt("i", -1), -1);
  EXPECT_EQ(prefs.getString("i"), "now text");
}

TEST_F(PreferencesTest, DeletesArePersisted) {
  {
    Preferences prefs;
    prefs.open(file);
    prefs.setInt("a", 1);
    prefs.setInt("b", 2);
    prefs.setInt("c", 3);
    prefs.deleteKey("b");
    prefs.deleteKey("never there");
  }
  {
    Preferences prefs;
    ASSERT_TRUE(prefs.open(file));
    EXPECT_TRUE(prefs.hasKey("a"));
    EXPECT_FALSE(prefs.hasKey("b"));
    EXPECT_EQ(prefs.getInt("c"), 3);
    prefs.deleteAll();
  }
  Preferences prefs;
  ASSERT_TRUE(prefs.open(file));
  EXPECT_FALSE(prefs.hasKey("a"));
  EXPECT_FALSE(prefs.hasKey("c"));
}

// With no last good file to fill in from, damage still costs only the entries that do not read:
// it is reported in one line, the bytes are kept aside as found, and the rest is saved at once.
TEST_F(PreferencesTest, CorruptFileIsReportedKeptAsideAndReplaced) {
  const std::string valid = "hearts-preferences 1\ni\tcoins\t250\ns\tname\tAnn\nend\t2\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<int> coins;  // what still reads
    std::optional<std::string> name;
  };
  const std::vector<Case> cases = {
      {"random bytes", "\x89PNG\r\n\x1a\n garbage", {}, {}},
      {"empty file", "", {}, {}},
      {"cut off mid-line", valid.substr(0, 30), {}, {}},  // "i\tcoins\t2": a shorter number is not believed
      {"cut off after a whole line", valid.substr(0, valid.find("s\tname")), 250, {}},
      {"entry count disagrees", "hearts-preferences 1\ni\tcoins\t250\nend\t2\n", 250, {}},
      {"bad integer", "hearts-preferences 1\ni\tcoins\t25x\ns\tname\tAnn\nend\t2\n", {}, "Ann"},
      {"integer out of range", "hearts-preferences 1\ni\tcoins\t99999999999\nend\t1\n", {}, {}},
      {"unknown type", "hearts-preferences 1\nq\tcoins\t1\ns\tname\tAnn\nend\t2\n", {}, "Ann"},
      {"bad escape", "hearts-preferences 1\ni\tcoins\t250\ns\tname\tA\\q\nend\t2\n", 250, {}},
      {"text after the end", valid + "i\tx\t1\n", 250, "Ann"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    removeDamagedCopies(file);
    writeFile(file, c.bytes);
    Preferences prefs;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(prefs.open(file));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    const auto copies = damagedCopies(file);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(err.find("kept it as " + copies[0].string()), std::string::npos) << err;
    EXPECT_EQ(readFile(copies[0]), c.bytes);
    EXPECT_TRUE(prefs.takeDamageNotice());
    EXPECT_FALSE(prefs.takeDamageNotice()) << "the player is told once";
    EXPECT_EQ(prefs.hasKey("coins"), c.coins.has_value());
    EXPECT_EQ(prefs.getInt("coins", -1), c.coins.value_or(-1));
    EXPECT_EQ(prefs.getString("name", "?"), c.name.value_or("?"));
    EXPECT_FALSE(prefs.hasKey("x")) << "nothing after the end line is believed";

    Preferences reread;  // what was recovered is on disk already, as a sound file
    EXPECT_TRUE(reread.open(file));
    EXPECT_EQ(reread.getInt("coins", -1), c.coins.value_or(-1));
    EXPECT_EQ(reread.getString("name", "?"), c.name.value_or("?"));
    EXPECT_FALSE(reread.takeDamageNotice());
  }

  writeFile(file, valid);  // and the valid form really is accepted
  Preferences prefs;
  EXPECT_TRUE(prefs.open(file));
  EXPECT_EQ(prefs.getInt("coins"), 250);
  EXPECT_EQ(prefs.getString("name"), "Ann");
}

TEST_F(PreferencesTest, UnreadablePathIsReportedNotFatal) {
  fs::create_directory(file);  // a folder where the file should be
  Preferences prefs;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(prefs.open(file));
  EXPECT_NE(testing::internal::GetCapturedStderr().find(file.string()), std::string::npos);
  prefs.setInt("k", 1);
  Preferences reread;
  EXPECT_TRUE(reread.open(file));
  EXPECT_EQ(reread.getInt("k"), 1);
}

// A save that cannot be written must leave the previous file whole and keep the values in memory.
TEST_F(PreferencesTest, FailedWriteKeepsOldFileAndMemory) {
  {
    Preferences prefs;
    prefs.open(file);
    prefs.setString("name", "before");
  }
  const std::string before = readFile(file);
  const fs::path errFile = folder.path / "stderr.txt";

  // Read-only folder. Permissions do not bind root, so as root the child drops to "nobody" first.
  // Its stderr goes outside the folder it cannot write to.
  const fs::path roErr = folder.path.string() + "-stderr.txt";
  const bool root = geteuid() == 0;
  if (!root) fs::permissions(folder.path, fs::perms::owner_write, fs::perm_options::remove);
  // The file is its owner's alone; the other user of the root case is let read it, not write.
  if (root) fs::permissions(file, fs::perms::others_read, fs::perm_options::add);
  int status = inChild(
      [&] {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
        Preferences prefs;
        if (!prefs.open(file)) return 3;
        prefs.setString("name", "after");
        return prefs.getString("name") == "after" ? 0 : 4;
      },
      roErr);
  if (!root) fs::permissions(folder.path, fs::perms::owner_write, fs::perm_options::add);
  const std::string roMessage = readFile(roErr);
  fs::remove(roErr);
  EXPECT_EQ(status, 0);
  EXPECT_NE(roMessage.find("could not save " + file.string()), std::string::npos) << roMessage;
  EXPECT_EQ(readFile(file), before);

  // Disk full: a file size limit makes the write itself fail part-way.
  status = inChild(
      [&] {
        Preferences prefs;
        if (!prefs.open(file)) return 3;
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        rlimit small = limit;
        small.rlim_cur = 4096;
        setrlimit(RLIMIT_FSIZE, &small);
        prefs.setString("big", std::string(100000, 'b'));
        if (prefs.getString("big").size() != 100000) return 4;
        if (readFile(file) != before) return 5;
        setrlimit(RLIMIT_FSIZE, &limit);  // space again: the next change saves everything held
        prefs.setInt("small", 1);
        Preferences reread;
        reread.open(file);
        return reread.getString("big").size() == 100000 && reread.getInt("small") == 1 ? 0 : 6;
      },
      errFile);
  EXPECT_EQ(status, 0);
  std::string fullMessage = readFile(errFile);
  EXPECT_NE(fullMessage.find("could not save " + file.string()), std::string::npos) << fullMessage;
  EXPECT_EQ(temporaryCount(folder.path), 0);
}

// Readers that poll a key every frame rely on the revision: it must move on every change of the
// values in memory, batched or not, and stay put while nothing changes.
TEST_F(PreferencesTest, RevisionMovesOnEveryChangeAndOnlyThen) {
  Preferences prefs;
  auto moves = [&](const std::function<void()>& step) {
    const auto before = prefs.revision();
    step();
    return prefs.revision() != before;
  };
  EXPECT_TRUE(moves([&] { prefs.open(file); }));
  EXPECT_TRUE(moves([&] { prefs.setInt("coins", 5); }));
  EXPECT_TRUE(moves([&] { prefs.setFloat("volume", 0.5f); }));
  EXPECT_TRUE(moves([&] { prefs.setString("name", "Bo"); }));
  EXPECT_TRUE(moves([&] { prefs.deleteKey("coins"); }));
  EXPECT_TRUE(moves([&] {
    Preferences::Batch batch(prefs);
    prefs.setInt("coins", 6);
  }));
  EXPECT_TRUE(moves([&] { prefs.deleteAll(); }));
  EXPECT_TRUE(moves([&] { prefs.reset(); }));
  prefs.open(file);
  prefs.setInt("coins", 7);
  EXPECT_FALSE(moves([&] {
    (void)prefs.getInt("coins");
    (void)prefs.getString("name");
    (void)prefs.hasKey("coins");
  }));
  EXPECT_FALSE(moves([&] { prefs.deleteKey("no such key"); }));
}

TEST_F(PreferencesTest, BatchWritesOnceWhenTheOutermostEnds) {
  Preferences prefs;
  prefs.open(file);
  prefs.setInt("coins", 1);
  const std::string before = readFile(file);
  const int writes = prefs.writeCount();
  {
    Preferences::Batch outer(prefs);
    prefs.setInt("coins", 2);
    {
      Preferences::Batch inner(prefs);
      prefs.setString("name", "Bo");
      prefs.deleteKey("coins");
      prefs.setInt("coins", 3);
    }
    prefs.setFloat("volume", 0.5f);
    EXPECT_EQ(readFile(file), before);  // nothing reaches the disk while the batch is open
    EXPECT_EQ(prefs.writeCount(), writes);
    EXPECT_EQ(prefs.getInt("coins"), 3);  // but reads see the new values at once
  }
  EXPECT_EQ(prefs.writeCount(), writes + 1);
  Preferences reread;
  reread.open(file);
  EXPECT_EQ(reread.getInt("coins"), 3);
  EXPECT_EQ(reread.getString("name"), "Bo");
  EXPECT_EQ(reread.getFloat("volume"), 0.5f);

  { Preferences::Batch idle(prefs); }
  EXPECT_EQ(prefs.writeCount(), writes + 1);  // an empty batch writes nothing
}

TEST_F(PreferencesTest, InstanceOpensTheDataFolderOnFirstUse) {
  engine::DataFolder::setPath(folder.path / "profile");
  Preferences& prefs = Preferences::instance();
  prefs.reset();
  prefs.setString("name", "Cy");
  EXPECT_EQ(prefs.file(), folder.path / "profile" / Preferences::kFileName);
  Preferences reread;
  reread.open(folder.path / "profile" / Preferences::kFileName);
  EXPECT_EQ(reread.getString("name"), "Cy");

  prefs.reset();
  engine::DataFolder::setPath(folder.path / "other");
  EXPECT_FALSE(prefs.hasKey("name"));  // a reset store reopens the current data folder
  prefs.reset();
  engine::DataFolder::reset();
}

// A writer killed at any moment must leave a file that reads as one complete save: a child saves
// big batches over and over, each changing every value, and is killed at random points.
TEST_F(PreferencesTest, WriterKilledAtRandomMomentsLeavesOldOrNewSet) {
  constexpr int kKeys = 2000;
  constexpr int kKills = 200;
  auto valueFor = [](int generation, int key) {
    // Alternating lengths make the file grow and shrink between saves.
    return std::to_string(generation) + ":" + std::to_string(key) + ":" +
           std::string(generation % 2 ? 60 : 5, static_cast<char>('a' + generation % 26));
  };
  std::mt19937 random(std::random_device{}());
  // A save takes some tens of milliseconds here; kills spread over a few saves' time.
  std::uniform_int_distribution<int> delayMicros(0, 60000);
  int lastGeneration = 0;
  int advanced = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      Preferences prefs;
      prefs.open(file);
      const int start = prefs.getInt("generation") + 1;
      if (write(ready[1], "r", 1) != 1) _exit(1);
      for (int generation = start;; ++generation) {
        Preferences::Batch batch(prefs);
        prefs.setInt("generation", generation);
        for (int key = 0; key < kKeys; ++key) prefs.setString("k" + std::to_string(key), valueFor(generation, key));
      }
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);  // the child has read the file and starts saving
    close(ready[0]);
    usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    Preferences reader;
    testing::internal::CaptureStderr();
    bool sound = reader.open(file);
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(sound) << "kill " << kill << ": " << err;
    ASSERT_TRUE(damagedCopies(file).empty());
    const int generation = reader.getInt("generation");
    ASSERT_GE(generation, lastGeneration) << "a completed save was lost";
    for (int key = 0; key < kKeys; ++key) {
      const std::string name = "k" + std::to_string(key);
      if (generation == 0)
        ASSERT_FALSE(reader.hasKey(name)) << "kill " << kill;
      else
        ASSERT_EQ(reader.getString(name), valueFor(generation, key)) << "kill " << kill << " key " << key;
    }
    // The last good file is a whole earlier save too, never a later one.
    if (fs::exists(Preferences::lastGoodFileOf(file))) {
      Preferences lastGood;
      ASSERT_TRUE(lastGood.open(Preferences::lastGoodFileOf(file))) << "kill " << kill;
      ASSERT_LE(lastGood.getInt("generation"), generation) << "kill " << kill;
    }
    advanced += generation > lastGeneration;
    lastGeneration = generation;
  }
  // Otherwise every kill landed before the first save and the test proved nothing.
  EXPECT_GT(advanced, kKills / 10);
  EXPECT_EQ(temporaryCount(folder.path), 0);  // temporaries of killed writers are cleared on open
}

}  // namespace
