// `hearts --sign-in guest` against the real hearts-backend on loopback: a device's first and later
// logins, a second device, and the ways a sign-in fails.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BackendProcess.h"
#include "RunHearts.h"
#include "TempDir.h"

namespace fs = std::filesystem;
using backendtest::BackendProcess;
using backendtest::TempDir;
using nlohmann::json;

namespace {

// Drives the real client binary through a shell against a local service process, and judges each
// sign-in by its exit status, its one JSON line on stdout, its stderr and the service's log. A
// test calls startService first, since the url handed to the client is built from the running
// service's port and scheme. Each device is just a folder under the test's temporary directory, so
// signing in twice with one folder name is the same device coming back, and a new name is a new
// device.
class SignIn : public ::testing::Test {
 protected:
  void startService(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--data-dir", dir.file("service")};
    args.insert(args.end(), extra.begin(), extra.end());
    service = std::make_unique<BackendProcess>(args, dir.path(), dir.file("service.log"));
    // Extra arguments stand for TLS here: the only ones passed are a certificate and its key, so
    // any extras switch url() to https.
    scheme = extra.empty() ? "http" : "https";
  }
  std::string url() const { return scheme + "://127.0.0.1:" + std::to_string(service->port()); }
  std::string scheme = "http";

  struct Run {
    int status;
    std::string out, err;
    // Stays a null json unless the run exited with 0, and is a discarded value if stdout was not
    // JSON, so check status and is_object() before reading keys.
    json line;
  };
  // One sign-in of the device whose data folder is `device`.
  Run signIn(const std::string& device, const std::string& extra = "", const std::string& env = "") {
    // One file shared by all runs: the shell truncates it each time, so it is read back before the
    // next sign-in.
    const std::string err = dir.file("stderr");
    RunResult r = runCommand(env + (env.empty() ? "" : " ") + std::string(HEARTS_BIN) + " --sign-in guest --data-dir " +
                             dir.file(device) + " " + extra + " 2>" + err);
    std::ifstream in(err);
    std::stringstream e;
    e << in.rdbuf();
    Run run{r.status, r.output, e.str(), json()};
    if (r.status == 0) run.line = json::parse(r.output, nullptr, false);
    return run;
  }
  std::string backendEnv() const { return "HEARTS_BACKEND_URL=" + url(); }
  std::string serviceLog() const {
    std::ifstream in(dir.file("service.log"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TempDir dir;
  // Declared after dir, so it is destroyed first, while the folder holding its data and log still
  // exists.
  std::unique_ptr<BackendProcess> service;
};

}  // namespace

TEST_F(SignIn, ADeviceSignsInAsANewGuestThenAsItselfAndASecondDeviceIsAnother) {
  startService();
  Run first = signIn("phone", "--name '  Anna   Smith '", backendEnv());
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_TRUE(first.line.is_object()) << first.out;
  for (const char* key : {"playFabId", "newlyCreated", "displayName", "coins", "xp"})
    EXPECT_TRUE(first.line.contains(key)) << key << " in " << first.out;
  EXPECT_TRUE(first.line["newlyCreated"].get<bool>());
  EXPECT_EQ(first.line["displayName"], "Anna Smith") << "the guest name rule, then the backend's name";
  EXPECT_EQ(first.line["coins"], 1000) << "the backend's start balance";
  EXPECT_EQ(first.line["xp"], 0);

  // No --name this time, so the name checked below can only come from what the first run left
  // behind.
  Run again = signIn("phone", "", backendEnv());
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.line["playFabId"], first.line["playFabId"]) << "the same device is the same account";
  EXPECT_FALSE(again.line["newlyCreated"].get<bool>());
  EXPECT_EQ(again.line["displayName"], "Anna Smith");

  // Guests share the name every one of them starts with.
  Run other = signIn("tablet", "", backendEnv());
  ASSERT_EQ(other.status, 0) << other.err;
  EXPECT_NE(other.line["playFabId"], first.line["playFabId"]);
  EXPECT_TRUE(other.line["newlyCreated"].get<bool>());
  Run otherNamed = signIn("tablet", "--name Player", backendEnv());
  ASSERT_EQ(otherNamed.status, 0) << otherNamed.err;
  EXPECT_EQ(otherNamed.line["displayName"], "Player");

  // What the client keeps is the player's alone, and nothing secret reaches a log.
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("phone").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  for (const auto& f : fs::directory_iterator(dir.file("phone"))) {
    ASSERT_EQ(::stat(f.path().c_str(), &st), 0);
    // The mask 077 picks the group and other bits: 0600 passes, 0640 fails.
    EXPECT_EQ(st.st_mode & 077, 0u) << f.path() << " is readable by others";
  }
  std::ifstream idFile(dir.file("phone") + "/device-id");
  std::string deviceId;
  std::getline(idFile, deviceId);
  // An empty id would be found at position 0 of any text, which would make the searches below
  // meaningless.
  ASSERT_FALSE(deviceId.empty());
  for (const Run* r : {&first, &again, &other}) EXPECT_EQ((r->out + r->err).find(deviceId), std::string::npos);
  const std::string log = serviceLog();
  // Shows that the log really records logins; without it, an empty log would satisfy the next
  // check.
  EXPECT_NE(log.find("/Client/LoginWithCustomID"), std::string::npos) << "the service logs its calls";
  EXPECT_EQ(log.find(deviceId), std::string::npos) << "the custom id is not logged by the service";
}

TEST_F(SignIn, FailuresSayWhyAndSendNothingWithoutANetwork) {
  startService();
  struct Case {
    const char* what;
    std::string extra, env;
    const char* says;
  } cases[] = {
      {"forced offline", "", backendEnv() + " HEARTS_OFFLINE=1", "no network"},
      {"a service that is not there", "", "HEARTS_BACKEND_URL=http://127.0.0.1:1", "ServiceUnavailable (1123)"},
      {"a name the guest rule leaves too short", "--name '!!'", backendEnv(), "fewer than 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The folder takes the label's first letter: device-f for the first case, device-a for the
    // other two.
    Run r = signIn(std::string("device-") + c.what[0], c.extra, c.env);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << "no line on a failure: " << r.out;
  }
  // One service runs through all the cases, so a single search of its log at the end covers them.
  EXPECT_EQ(serviceLog().find("LoginWithCustomID"), std::string::npos) << "no login reached the service";
  // Uses hearts() because signIn() always asks for guest; here stderr is merged into output.
  RunResult bad = hearts("--sign-in facebook");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.output.find("--sign-in needs guest"), std::string::npos) << bad.output;
}

TEST_F(SignIn, OverHttpsTheServicesCertificateIsCheckedAgainstTheGivenAuthority) {
  const std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
  const std::string openssl =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -addext "
      "subjectAltName=IP:127.0.0.1 -keyout '" +
      key + "' -out '" + cert + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(openssl.c_str()), 0);
  startService({"--cert", cert, "--key", key});
  Run untrusted = signIn("laptop", "", backendEnv());
  EXPECT_NE(untrusted.status, 0) << "a certificate nobody vouches for is refused";
  EXPECT_NE(untrusted.err.find("1123"), std::string::npos) << untrusted.err;
  Run trusted = signIn("laptop", "", backendEnv() + " HEARTS_BACKEND_CA_FILE=" + cert);
  ASSERT_EQ(trusted.status, 0) << trusted.err;
  // The same device was refused a moment ago, so a new account here also shows that the refused
  // attempt created none.
  EXPECT_TRUE(trusted.line["newlyCreated"].get<bool>());
}
