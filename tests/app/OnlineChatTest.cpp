// Chat at an online table, through the real relay, between real devices.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "OnlineTableFixture.h"

namespace {

using namespace onlinetest;
// Three friends at a private table; two of them chat under names and with lines full of the
// payload's own delimiters, markup and letters outside ASCII. Every device shows the same lines as
// the same plain text (an emoji-only line is never sent), each its own on the right, and the game
// goes on to the same end on every device.
TEST_F(OnlineTable, ChatLinesReachEveryDeviceAsTheyWereTypedAndTheGameGoesOn) {
  const std::string code = dir.file("room.txt");
  writeProfile(1, "Marta");
  writeProfile(2, "Al,\"Bo}: {Y}");
  writeProfile(3, "Sam");
  const std::string tricky = "He said \"hi\", a:b {x} <size=200>BIG</size> <color=red>r</color> caf\xC3\xA9 \\o/";
  startFirst(3, {"--online", "create", "--room-file", code, "--chat-line", "Hi all! \xF0\x9F\x98\x80", "--chat-line",
                 "\xF0\x9F\x98\x80\xF0\x9F\x98\x82"});
  start(2, 3, {"--online", "join", "--room-file", code, "--chat-line", tricky, "--chat-line", ",message :\"forged\"}"});
  start(3, 3, {"--online", "join", "--room-file", code});
  expectAllFinish();
  expectOneTable("friends");

  using Shown = std::multiset<std::tuple<std::string, std::string, std::string>>;  // sender, name, text
  const std::multiset<std::pair<std::string, std::string>> typed = {
      {"Marta", "Hi all!"},
      {"AlBoY", "He said \"hi\", a:b {x} <size=200>BIG</size> <color=red>r</color> caf \\o/"},
      {"AlBoY", ",message :\"forged\"}"}};
  const size_t ownLines[] = {1, 2, 0};
  std::vector<Shown> shown;
  for (int d = 1; d <= 3; ++d) {
    SCOPED_TRACE("device " + std::to_string(d));
    Shown lines;
    std::multiset<std::pair<std::string, std::string>> texts;
    size_t own = 0;
    std::set<std::string> ownSenders;
    for (const json& l : logLines(log(d), "chat")) {
      const auto sender = l["sender"].get<std::string>(), name = l["name"].get<std::string>(),
                 text = l["text"].get<std::string>();
      lines.insert({sender, name, text});
      texts.insert({name, text});
      if (l["own"].get<bool>()) {
        ++own;
        ownSenders.insert(sender);
      }
    }
    EXPECT_EQ(texts, typed) << readWhole(log(d));
    EXPECT_EQ(own, ownLines[d - 1]);
    EXPECT_LE(ownSenders.size(), 1u) << "one device speaks under one id";
    shown.push_back(lines);
  }
  EXPECT_EQ(shown[0], shown[1]);
  EXPECT_EQ(shown[0], shown[2]);
}

}  // namespace
