/*
 * Checks where the data folder is placed, how files in it are replaced and which leftover
 * temporaries are cleaned up. The folder choice is process-wide and depends on environment
 * variables, so the fixture saves those, resets DataFolder before and after each test, and works
 * under a temporary root.
 */
#include "engine/DataFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace fs = std::filesystem;
using engine::DataFolder;

namespace {

class DataFolderTest : public ::testing::Test {
 protected:
  fs::path root;
  // An empty optional means the variable was unset, which put() restores with unsetenv; that
  // differs from a variable set to empty text.
  std::optional<std::string> savedXdg, savedHome;

  static std::optional<std::string> get(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  }
  static void put(const char* name, const std::optional<std::string>& value) {
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "hearts-data-XXXXXX").string();
    root = mkdtemp(pattern.data());
    savedXdg = get("XDG_DATA_HOME");
    savedHome = get("HOME");
    DataFolder::reset();
  }
  void TearDown() override {
    // The variables go back before the reset, so whatever asks for the folder next sees the real
    // environment.
    put("XDG_DATA_HOME", savedXdg);
    put("HOME", savedHome);
    DataFolder::reset();
    fs::remove_all(root);
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
};

TEST_F(DataFolderTest, DefaultFollowsXdgDataHomeThenHome) {
  const std::string home = (root / "home").string();
  const std::string xdg = (root / "xdg" / "deeper").string();
  struct Case {
    std::optional<std::string> xdg;
    fs::path expected;
  };
  const std::vector<Case> cases = {
      {xdg, fs::path(xdg) / "hearts"},
      {std::nullopt, fs::path(home) / ".local/share/hearts"},
      {"", fs::path(home) / ".local/share/hearts"},
      {"relative/dir", fs::path(home) / ".local/share/hearts"},  // the XDG rules ignore relative paths
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg.value_or("(unset)"));
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", home);
    // Drops the folder chosen for the previous case, so path() has to work it out from the
    // variables just set.
    DataFolder::reset();
    EXPECT_EQ(DataFolder::path(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected));  // made, parents and all, on first use
  }
}

TEST_F(DataFolderTest, SetPathOverridesUntilReset) {
  // Gives the reset below a known place to fall back to, inside the temporary root.
  put("XDG_DATA_HOME", (root / "xdg").string());
  DataFolder::setPath(root / "a" / "b" / "profile2");
  EXPECT_EQ(DataFolder::path(), root / "a" / "b" / "profile2");
  EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "profile2"));
  DataFolder::reset();
  EXPECT_EQ(DataFolder::path(), root / "xdg" / "hearts");
}

TEST_F(DataFolderTest, SetPathMakesARelativeFolderAbsolute) {
  const fs::path before = fs::current_path();
  fs::current_path(root);
  // Set while root is the current directory, so "rel" has to resolve to root/rel at this call and
  // not when path() is read.
  DataFolder::setPath("rel");
  fs::current_path(before);  // a later change of directory must not move the profile
  EXPECT_EQ(DataFolder::path(), root / "rel");
}

TEST_F(DataFolderTest, WriteAtomicallyReplacesTheWholeFile) {
  const fs::path file = root / "state";
  std::string error;
  // 5000 bytes and then 5: writing over the old file without replacing or truncating it would
  // leave a tail of x's.
  ASSERT_TRUE(DataFolder::writeAtomically(file, std::string(5000, 'x'), error)) << error;
  ASSERT_TRUE(DataFolder::writeAtomically(file, "short", error)) << error;
  EXPECT_EQ(read(file), "short");
  // The target must be the only entry, so no temporary file may remain after a successful write.
  for (const auto& entry : fs::directory_iterator(root)) EXPECT_EQ(entry.path(), file);

  // The parent folder does not exist; the write has to fail with the system's reason and not
  // create the folder.
  EXPECT_FALSE(DataFolder::writeAtomically(root / "missing" / "state", "x", error));
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST_F(DataFolderTest, OnlyTemporariesOfDeadWritersAreRemoved) {
  const fs::path file = root / "prefs";
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  // Reaping matters: until then the exited child is a zombie whose process id still counts as
  // existing. Afterwards the id serves as that of a dead writer.
  waitpid(dead, nullptr, 0);
  const fs::path deadTemp = root / ("prefs." + std::to_string(dead) + ".tmp");
  // The parent process is still running, so its id stands for another live writer whose
  // half-written file must be left alone.
  const fs::path liveTemp = root / ("prefs." + std::to_string(getppid()) + ".tmp");
  // Belongs to a different base name than "prefs", so a cleanup for that file has to pass it by.
  const fs::path unrelated = root / "other.1.tmp";
  for (const auto& p : {deadTemp, liveTemp, unrelated}) std::ofstream(p) << "partial";
  DataFolder::removeStaleTemporaries(file);
  EXPECT_FALSE(fs::exists(deadTemp));
  EXPECT_TRUE(fs::exists(liveTemp));
  EXPECT_TRUE(fs::exists(unrelated));
}

}  // namespace
