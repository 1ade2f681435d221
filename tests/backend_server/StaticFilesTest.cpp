// The static-files folder of the real hearts-backend: what it serves, with which types, and every
// way out of the folder it refuses.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "BackendProcess.h"
#include "TempDir.h"

namespace backendtest {
namespace {

// The files are laid out first, then one service answers two tables of requests: paths that must
// be served with a fixed type, and paths that must be refused.
TEST(StaticFiles, ServesTheFolderWithFixedTypesAndNothingOutsideIt) {
  TempDir dir;
  const std::string files = dir.file("static");
  std::filesystem::create_directories(files + "/moregames/icons");
  auto write = [](const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so each file is complete on disk
    // before the service starts.
    std::ofstream(path, std::ios::binary) << bytes;
  };
  write(files + "/moregames/games.json", R"({"games":[]})");
  write(files + "/moregames/icons/a.png", std::string("\x89PNG\r\n\x1a\n", 8) + "rest");
  write(files + "/moregames/settings.txt", "//sort\n");
  write(files + "/page.html", "<script>alert(1)</script>");
  write(files + "/art.svg", "<svg/>");
  write(files + "/.hidden.json", "{}");
  // One byte over 4 MiB (4194305 bytes). Its type is a served one, so size alone accounts for the
  // 413 expected below.
  write(files + "/big.png", std::string(4 * 1024 * 1024 + 1, 'x'));
  write(dir.file("secret.json"), R"({"key":"do not serve"})");
  // The link has an ordinary name and extension inside the folder. Only its target lies outside,
  // so checking the text of the path would not be enough to refuse it.
  std::filesystem::create_symlink(dir.file("secret.json"), files + "/moregames/link.json");
  // The constructor returns once the port is known, so requests can follow at once. Declared after
  // dir, the process is killed before dir is destroyed.
  BackendProcess service({"--data-dir", dir.file("data"), "--static-dir", files, "--quiet"}, dir.path(),
                         dir.file("log"));
  httplib::Client http("127.0.0.1", service.port());

  struct Served {
    const char* path;
    const char* type;
  } served[] = {{"/files/moregames/games.json", "application/json"},
                {"/files/moregames/icons/a.png", "image/png"},
                {"/files/moregames/settings.txt", "text/plain; charset=utf-8"}};
  for (const Served& s : served) {
    SCOPED_TRACE(s.path);
    auto r = http.Get(s.path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Type"), s.type);
    EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff");
  }
  EXPECT_EQ(http.Get("/files/moregames/games.json")->body, R"({"games":[]})");

  // Nearly all of these name something that exists, so the 404 comes from a refusal, not from
  // absence; none.json is the plain missing file. For example, moregames/..%2f..%2fsecret.json
  // decodes to two steps up from static/moregames, which is where secret.json lies.
  struct Refused {
    const char* path;
    int status;
  } refused[] = {
      {"/files/../secret.json", 404},
      {"/files/%2e%2e/secret.json", 404},
      {"/files/moregames/..%2f..%2fsecret.json", 404},
      {"/files/moregames/link.json", 404},
      {"/files/.hidden.json", 404},
      {"/files/page.html", 404},
      {"/files/art.svg", 404},
      {"/files/moregames", 404},
      {"/files/moregames//games.json", 404},
      {"/files/big.png", 413},
      {"/files/none.json", 404},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.path);
    auto a = http.Get(r.path);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->status, r.status);
    // Checked besides the status, since an error answer could still carry the contents of the
    // file.
    EXPECT_EQ(a->body.find("do not serve"), std::string::npos);
  }
}

TEST(StaticFiles, WithoutAFolderNothingIsServed) {
  TempDir dir;
  BackendProcess service({"--data-dir", dir.file("data"), "--quiet"}, dir.path(), dir.file("log"));
  httplib::Client http("127.0.0.1", service.port());
  auto r = http.Get("/files/moregames/games.json");
  // The service must still answer: a missing folder option means 404, not a dropped connection.
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 404);
}

}  // namespace
}  // namespace backendtest
