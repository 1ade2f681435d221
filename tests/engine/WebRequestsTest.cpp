// Web requests against a real HTTP server on a loopback port chosen at run time.
#include <httplib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <thread>

#include "EngineFixture.h"
#include "engine/Renderer.h"
#include "engine/WebRequests.h"

using namespace engine;

namespace {

// Runs the server on its own thread while the test thread steps frames and receives the callbacks.
// The routes and the picture's bytes are set up before that thread starts, so the handlers read
// them without a lock.
class WebRequestsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    server.set_keep_alive_max_count(1);  // no idle connection holds stop() up
    server.Get("/hello",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("hi there", "text/plain"); });
    // The delay keeps the request in flight long enough to be cancelled before its answer exists.
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      res.set_content("late", "text/plain");
    });
    // Joins the body and one header with a bar, so a single string shows that both arrived.
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body + "|" + req.get_header_value("X-Authorization"), "text/plain");
    });
    server.Get("/card.png",
               [this](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
    std::ifstream in(Renderer::assetPath("cards/suit_heart.png"), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    png = ss.str();
    // Binding comes before the thread starts, so the port is known by the time url() needs it. The
    // system picks a free one, and test runs side by side do not collide.
    port = server.bind_to_any_port("127.0.0.1");
    // listen_after_bind blocks until stop() is called, hence the separate thread. The wait after
    // it holds the test back until the server is running.
    thread = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  void TearDown() override {
    // Requests are dropped first, then stop() lets the listening call return so that join() can
    // finish. A std::thread destroyed while still joinable would end the whole process.
    WebRequests::instance().reset();
    server.stop();
    thread.join();
    EngineFixture::TearDown();
  }
  std::string url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
  // Real frames until the transfers are done: callbacks come only from poll().
  void pump() {
    // At most 400 rounds of 5 ms, about two seconds of sleeping, so a stuck transfer shows up as a
    // failed check and not as a hang.
    for (int i = 0; i < 400 && WebRequests::instance().pending() > 0; ++i) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string png;
};

}  // namespace

TEST_F(WebRequestsTest, TextAndPostAnswerInsideTheFrameLoop) {
  // The callbacks write to these by reference, so they must stay alive until pump() has delivered
  // the answers.
  std::string text, echoed;
  bool ok = false;
  WebRequests::instance().getText(url("/hello"), [&](const WebResponse& r) {
    ok = r.ok;
    text = r.body;
  });
  WebRequest post;
  post.method = "POST";
  post.url = url("/echo");
  post.body = "{\"a\":1}";
  post.headers = {{"X-Authorization", "ticket"}, {"Content-Type", "application/json"}};
  WebRequests::instance().send(post, [&](const WebResponse& r) { echoed = r.body; });
  EXPECT_TRUE(text.empty()) << "nothing is answered outside poll()";
  pump();
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, "hi there");
  // The body came back unchanged, followed by the custom header's value.
  EXPECT_EQ(echoed, "{\"a\":1}|ticket");
}

TEST_F(WebRequestsTest, FailuresAreReportedNotFatal) {
  WebResponse missing, refused;
  WebRequests::instance().getText(url("/nothing"), [&](const WebResponse& r) { missing = r; });
  // Nothing is expected to listen on port 1, so no HTTP answer arrives at all: status stays 0 and
  // error holds the reason. The missing page above does get an answer, with status 404.
  WebRequests::instance().getText("http://127.0.0.1:1/", [&](const WebResponse& r) { refused = r; });
  pump();
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.status, 404);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.error.empty());
}

TEST_F(WebRequestsTest, CancelledRequestNeverCallsBack) {
  bool called = false;
  int id = WebRequests::instance().getText(url("/slow"), [&](const WebResponse&) { called = true; });
  frames(1);
  WebRequests::instance().cancel(id);
  // The request stops counting as pending at once, although the server may still be in its 300 ms
  // sleep.
  EXPECT_EQ(WebRequests::instance().pending(), 0u);
  run(0.5);
  EXPECT_FALSE(called);
}

TEST_F(WebRequestsTest, ImagesBecomeTexturesAndOtherBytesDoNot) {
  std::shared_ptr<Texture> good, bad;
  WebResponse badResponse;
  WebRequests::instance().getImage(url("/card.png"), [&](std::shared_ptr<Texture> t, const WebResponse&) { good = t; });
  // The transfer itself succeeds, but plain text is no picture: the callback still comes, with a
  // null texture and ok turned to false.
  WebRequests::instance().getImage(url("/hello"), [&](std::shared_ptr<Texture> t, const WebResponse& r) {
    bad = t;
    badResponse = r;
  });
  pump();
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->width(), 256);
  EXPECT_EQ(bad, nullptr);
  EXPECT_FALSE(badResponse.ok);
}

// Content shipped with the app is read through file: addresses, but only by a request that asks;
// any other keeps to http and https, so an address from outside never reads the disk.
TEST_F(WebRequestsTest, FileAddressesAreReadOnlyWhenTheRequestAllowsThem) {
  // The process id keeps test runs going on at the same time from sharing a file.
  auto file = std::filesystem::temp_directory_path() / ("hearts-web-file-" + std::to_string(::getpid()) + ".txt");
  // The temporary stream closes at the end of this statement, so the text is on disk before any
  // request reads it.
  std::ofstream(file) << "shipped";
  for (bool allow : {false, true}) {
    engine::WebRequest r;
    r.url = "file://" + file.string();
    r.allowFile = allow;
    // Stays empty unless the callback runs, which tells a refused request from one that was never
    // answered.
    std::optional<engine::WebResponse> got;
    engine::WebRequests::instance().send(r, [&](const engine::WebResponse& res) { got = res; });
    engine::WebRequests::instance().drain(5);
    frames(1);
    ASSERT_TRUE(got) << allow;
    EXPECT_EQ(got->ok, allow);
    // A refused request must carry none of the file's content.
    EXPECT_EQ(got->body, allow ? "shipped" : "");
  }
  // Permission alone is not enough: a file that does not exist is reported through the callback
  // too, with an error text.
  engine::WebRequest missing;
  missing.url = "file://" + file.string() + ".not-there";
  missing.allowFile = true;
  std::optional<engine::WebResponse> got;
  engine::WebRequests::instance().send(missing, [&](const engine::WebResponse& res) { got = res; });
  engine::WebRequests::instance().drain(5);
  frames(1);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->ok);
  EXPECT_FALSE(got->error.empty());
  std::filesystem::remove(file);
}
