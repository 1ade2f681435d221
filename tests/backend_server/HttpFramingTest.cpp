// How the service reads requests off the wire, byte by byte as a client sends them: what is kept
// open, what is refused in the envelope and closed, and the parts of HTTP/1.1 that clients use.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <zlib.h>

#include "InProcessBackend.h"
#include "RawConnection.h"
#include "TempDir.h"

namespace backendtest {
namespace {

using nlohmann::json;

// Also used as a probe: a 200 to it on a used connection shows that the connection is still open.
const std::string kHealth = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
// Stops before the blank line that ends a header, so each test can add its own length or encoding
// fields and must then close the header itself.
const std::string kLogin =
    "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
const std::string kLoginBody = R"({"TitleId":"HEARTS","CustomId":"framing","CreateAccount":true})";

// Returns an empty string on any failure, including an answer that unpacks to more than the 1 MiB
// buffer, because inflate then does not reach the end of the stream.
std::string gunzip(const std::string& data) {
  z_stream z{};
  // 15 is the largest window; adding 16 tells zlib to expect a gzip header and trailer instead of
  // its own format.
  if (inflateInit2(&z, 15 + 16) != Z_OK) return "";
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : "";
}

class HttpFraming : public ::testing::Test {
 protected:
  // Must stay ahead of service, whose initialiser asks it for a path; it is also destroyed after
  // the service.
  TempDir dir;
  InProcessBackend service{{StoreKind::Sqlite, dir.file("data")}, InProcessBackend::testConfig()};
};

TEST_F(HttpFraming, RequestsAreAnsweredOrRefusedAsTheyArrive) {
  // One status is listed for each answer expected on the connection, and closes tells whether the
  // service must hang up afterwards.
  struct Case {
    const char* what;
    std::string request;
    std::vector<int> statuses;
    bool closes;
  } cases[] = {
      {"two requests in one write", kHealth + "GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n", {200, 404}, false},
      {"a chunked body",
       kLogin + "Transfer-Encoding: chunked\r\n\r\n10\r\n" + kLoginBody.substr(0, 16) + "\r\n" +
           [] {
             // Chunk sizes are hexadecimal: the 10 above announces 16 bytes, and the remaining 62
             // - 16 = 46 are announced as 2e. A chunk of size 0 ends the body.
             std::string rest = kLoginBody.substr(16);
             char size[16];
             std::snprintf(size, sizeof size, "%zx", rest.size());
             return std::string(size) + "\r\n" + rest + "\r\n0\r\n\r\n";
           }(),
       {200},
       false},
      {"HTTP/1.0", "GET /health HTTP/1.0\r\n\r\n", {200}, true},
      {"Connection: close", "GET /health HTTP/1.1\r\nConnection: close\r\n\r\n", {200}, true},
      {"a header over its bound",
       "GET /health HTTP/1.1\r\nX-Big: " + std::string(20000, 'x') + "\r\n\r\n",
       {431},
       true},
      {"a body over its bound, refused before it is sent", kLogin + "Content-Length: 70000\r\n\r\n", {413}, true},
      {"no HTTP at all", "HELLO THERE\r\n\r\n", {400}, true},
      {"a bad chunk", kLogin + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", {400}, true},
  };
  for (const auto& c : cases) {
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(c.request)) << c.what;
    std::vector<std::string> answers = responsesIn(connection.receive(10, static_cast<int>(c.statuses.size())));
    ASSERT_EQ(answers.size(), c.statuses.size()) << c.what;
    for (size_t i = 0; i < answers.size(); ++i) {
      EXPECT_EQ(statusOf(answers[i]), c.statuses[i]) << c.what << ": " << answers[i];
      json body = json::parse(bodyOf(answers[i]), nullptr, false);
      // Errors raised while reading the request must still come as JSON, with the HTTP status
      // repeated in code.
      if (c.statuses[i] >= 400) {
        EXPECT_EQ(body.value("code", 0), c.statuses[i]) << c.what << ": in the envelope";
      }
    }
    if (c.closes) {
      // Where the end of a request is unknown, as after a bad chunk or an unsent body, later bytes
      // could not be told apart from it, so the connection has to end. In the other cases a second
      // request must work, which also shows that the first was consumed exactly to its end.
      EXPECT_TRUE(connection.closedWithin(10)) << c.what;
    } else {
      ASSERT_TRUE(connection.send(kHealth)) << c.what;
      EXPECT_EQ(statusOf(connection.receive(10)), 200) << c.what << ": the connection stays open";
    }
  }
}

TEST_F(HttpFraming, AClientThatAsksFirstIsToldToContinue) {
  RawConnection connection(service.port());
  // Only the header goes out here. The body waits for the interim 100, and the final answer then
  // arrives on the same connection.
  ASSERT_TRUE(connection.send(kLogin + "Expect: 100-continue\r\nContent-Length: " + std::to_string(kLoginBody.size()) +
                              "\r\n\r\n"));
  EXPECT_EQ(statusOf(connection.receive(10)), 100);
  ASSERT_TRUE(connection.send(kLoginBody));
  std::string answer = connection.receive(10);
  EXPECT_EQ(statusOf(answer), 200);
  EXPECT_TRUE(json::parse(bodyOf(answer))["data"].contains("SessionTicket"));
}

TEST_F(HttpFraming, AnswersAreCompressedForClientsThatAcceptIt) {
  const std::string body =
      R"({"TitleId":"HEARTS","CustomId":"packed","CreateAccount":true,"InfoRequestParameters":{"GetTitleData":true,)"
      R"("GetUserAccountInfo":true,"GetPlayerProfile":true,"GetUserVirtualCurrency":true}})";
  // An empty entry sends no Accept-Encoding at all. With q=0 the client names gzip but rules it
  // out, so looking for the word alone would wrongly pack the answer.
  for (const std::string accept : {"gzip, deflate, br", "", "gzip;q=0"}) {
    RawConnection connection(service.port());
    ASSERT_TRUE(connection.send(kLogin + (accept.empty() ? "" : "Accept-Encoding: " + accept + "\r\n") +
                                "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
    std::string answer = connection.receive(10);
    ASSERT_EQ(statusOf(answer), 200) << accept;
    bool packed = answer.find("Content-Encoding: gzip\r\n") != std::string::npos;
    EXPECT_EQ(packed, accept == "gzip, deflate, br") << accept;
    // Unpacks only when the header says so, which puts packed and plain answers through the same
    // check.
    json data = json::parse(packed ? gunzip(bodyOf(answer)) : bodyOf(answer), nullptr, false);
    EXPECT_TRUE(data["data"].contains("SessionTicket")) << accept;
  }
}

TEST_F(HttpFraming, HeadAnswersTheHeaderAlone) {
  RawConnection connection(service.port());
  // Connection: close makes the service hang up after answering, so a body sent by mistake would
  // be read too and spoil the check of the last four bytes.
  ASSERT_TRUE(connection.send("HEAD /health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
  std::string head = connection.receive(10);  // all that comes before the service closes
  EXPECT_EQ(statusOf(head), 200);
  // HEAD announces the length that the body of a GET would have, although none follows.
  EXPECT_NE(head.find("Content-Length: 15\r\n"), std::string::npos) << head;
  ASSERT_GE(head.size(), 4u);
  EXPECT_EQ(head.substr(head.size() - 4), "\r\n\r\n") << "no body after the header";
}

}  // namespace
}  // namespace backendtest
