#include "engine/Platform.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "engine/DataFolder.h"

namespace fs = std::filesystem;
using engine::DataFolder;
using engine::Platform;

namespace {

class PlatformTest : public ::testing::Test {
 protected:
  fs::path root;
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the pattern must be a mutable string and
    // not a temporary.
    std::string pattern = (fs::temp_directory_path() / "hearts-platform-XXXXXX").string();
    root = mkdtemp(pattern.data());
    // Only the parent exists at this point; the profile folder is not created here, so writing the
    // device id also has to create it.
    DataFolder::setPath(root / "profile");
    Platform::reset();
  }
  void TearDown() override {
    Platform::reset();
    DataFolder::reset();
    // The environment belongs to the whole process, so a value left behind would make later tests
    // offline.
    unsetenv("HEARTS_OFFLINE");
    fs::remove_all(root);
  }
  // A file that is missing or cannot be opened reads as an empty string, so a comparison with
  // expected content fails rather than throws.
  static std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  static bool isUuidV4(const std::string& id) {
    // The third group must start with 4, the version, and the fourth with 8, 9, a or b, the
    // variant. Only lower-case digits match.
    static const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return std::regex_match(id, form);
  }
};

TEST_F(PlatformTest, DeviceIdIsAUuidKeptInTheDataFolder) {
  const std::string id = Platform::deviceId();
  EXPECT_TRUE(isUuidV4(id)) << id;
  EXPECT_EQ(Platform::deviceId(), id);
  EXPECT_EQ(read(root / "profile" / "device-id"), id + "\n");
  Platform::reset();  // as a new process would: read back from the file
  EXPECT_EQ(Platform::deviceId(), id);

  // No reset comes between, so an id remembered from the first profile must not be returned once
  // the folder has changed.
  DataFolder::setPath(root / "second-profile");  // another profile is another device
  const std::string other = Platform::deviceId();
  EXPECT_TRUE(isUuidV4(other)) << other;
  EXPECT_NE(other, id);
}

TEST_F(PlatformTest, MalformedDeviceIdFileIsReplaced) {
  const std::vector<std::string> bad = {"",
                                        "not-a-uuid",
                                        "123e4567-e89b-12d3-a456-426614174000" /* version 1 */,
                                        "123e4567-e89b-42d3-c456-426614174000" /* wrong variant */,
                                        "123e4567e89b42d3a456426614174000",
                                        "123E4567-E89B-42D3-A456-426614174000x"};
  // Made by hand because the bad file is written before the first deviceId call, and an ofstream
  // does not create folders.
  fs::create_directories(root / "profile");
  for (const auto& content : bad) {
    SCOPED_TRACE(content);
    std::ofstream(root / "profile" / "device-id") << content;
    // Drops the id remembered from the previous round; without this the bad file would not be read
    // at all.
    Platform::reset();
    testing::internal::CaptureStderr();
    const std::string id = Platform::deviceId();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("device-id"), std::string::npos);
    EXPECT_TRUE(isUuidV4(id)) << id;
    // The replacement must reach the disk as well, or the next process would find the bad file and
    // become another device.
    EXPECT_EQ(read(root / "profile" / "device-id"), id + "\n");
  }
}

TEST_F(PlatformTest, ReachabilityCanBeForcedOffline) {
  using R = Platform::Reachability;
  EXPECT_EQ(Platform::reachability(), R::ReachableViaLocalAreaNetwork);
  Platform::setForceOffline(true);
  EXPECT_EQ(Platform::reachability(), R::NotReachable);
  // The override is lifted first, so that the environment variable alone accounts for the next
  // result.
  Platform::setForceOffline(false);
  setenv("HEARTS_OFFLINE", "1", 1);
  EXPECT_EQ(Platform::reachability(), R::NotReachable);
  // A value of 0 counts as online, so the variable's mere presence is not enough.
  setenv("HEARTS_OFFLINE", "0", 1);
  EXPECT_EQ(Platform::reachability(), R::ReachableViaLocalAreaNetwork);
}

TEST_F(PlatformTest, OpenUrlAcceptsOnlyWellFormedWebAndMailAddresses) {
  Platform::setHeadless(true);
  const std::vector<std::string> accepted = {"https://example.com/x?y=1",
                                             "http://localhost:8080/",
                                             "HTTPS://Example.COM",
                                             "https://[::1]:443/a#b",
                                             "https://store.example.org/app/id123?l=en&mt=8",
                                             "https://example.com/a%20b",
                                             "mailto:support@example.com",
                                             "mailto:a@example.com,b@example.org?subject=Hi%20there"};
  // Each entry breaks the address form in its own way: a missing host, another scheme, a space, a
  // port above 65535, a broken percent escape, or sheer length. A semicolon is not itself a reason
  // for refusal, as the xdg-open test opens an address that contains one.
  const std::vector<std::string> rejected = {"",
                                             "http://",
                                             "https://",
                                             "javascript:alert(1)",
                                             "file:///etc/passwd",
                                             "ftp://example.com/",
                                             "; rm -rf ~",
                                             "https://example.com/; rm -rf /",
                                             "https://example.com/`id`",
                                             "https://exa mple.com",
                                             "https://example.com/\n",
                                             "https://user:pw@example.com/",
                                             "https://-bad.example/",
                                             "https://a..b/",
                                             "https://example.com:99999/",
                                             "https://example.com:/",
                                             "https://example.com/%zz",
                                             "https://ex\u00e4mple.com",
                                             "-https://example.com",
                                             "example.com",
                                             "mailto:",
                                             "mailto:nobody",
                                             "mailto:@example.com",
                                             "mailto:a@b@example.com",
                                             "https:example.com",
                                             "https://example.com/\"quoted\"",
                                             "https://example.com/" + std::string(3000, 'a')};
  for (const auto& url : accepted) {
    EXPECT_TRUE(Platform::openUrl(url)) << url;
    EXPECT_EQ(Platform::lastOpenedUrl(), url);
  }
  // Runs after the accepted list, because a refusal must leave the last address of that list as
  // the recorded one.
  for (const auto& url : rejected) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Platform::openUrl(url)) << url;
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty()) << url;
    EXPECT_EQ(Platform::lastOpenedUrl(), accepted.back()) << url;
  }
}

// The address reaches the opener as one argument, untouched: no shell ever sees it.
TEST_F(PlatformTest, OpenUrlHandsTheAddressToXdgOpenAsOneArgument) {
  const fs::path bin = root / "bin";
  fs::create_directory(bin);
  const fs::path out = root / "opened.txt";
  {
    std::ofstream script(bin / "xdg-open");
    // Writes the argument count and the first argument to a .part file and then renames it. The
    // rename is atomic within one folder, so the waiting loop below cannot see a half-written
    // file.
    script << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << ".part'\nmv '" << out.string()
           << ".part' '" << out.string() << "'\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The script's folder goes in front so that it is found before an installed xdg-open, while the
  // old entries stay so that the script can find mv.
  setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
  const std::string url = "https://example.com/?q=$(touch${IFS}pwned)&x='a'&y=`id`";
  // A shell would expand $(id), strip the quotes and split at & and ;, so receiving exactly one
  // argument equal to this string rules out such handling.
  const std::string safeUrl = "https://example.com/?q=$(id)&x='a';b";
  const bool opened = Platform::openUrl(safeUrl);
  // Restored before the assertion, since a failing ASSERT leaves the test at once and would keep
  // the changed PATH.
  setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(opened);
  EXPECT_FALSE(Platform::openUrl(url));  // braces and backticks are not address characters
  // The opener runs as a separate process that may finish after openUrl returns, so this polls for
  // up to 500 times 10 ms, or 5 seconds.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(read(out), "1|" + safeUrl);
  EXPECT_EQ(Platform::lastOpenedUrl(), safeUrl);
}

TEST_F(PlatformTest, OpenUrlReportsAMissingOpener) {
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The temporary folder holds no xdg-open, and as the only PATH entry it hides an installed one.
  setenv("PATH", root.c_str(), 1);
  testing::internal::CaptureStderr();
  const bool opened = Platform::openUrl("https://example.com/");
  std::string err = testing::internal::GetCapturedStderr();
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_FALSE(opened);
  EXPECT_NE(err.find("xdg-open"), std::string::npos) << err;
}

}  // namespace

// Uses no fixture, as nothing here needs a folder. It therefore resets the platform itself, first
// to drop text from earlier tests and then to show that a reset clears it.
TEST(PlatformClipboard, SharedTextIsKeptWithOrWithoutADisplay) {
  engine::Platform::reset();
  engine::Platform::copyToClipboard("Room code 4821");
  EXPECT_EQ(engine::Platform::lastCopiedText(), "Room code 4821");
  engine::Platform::reset();
  EXPECT_EQ(engine::Platform::lastCopiedText(), "");
}
