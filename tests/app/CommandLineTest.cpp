#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

using hearts::CommandLine;

namespace {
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
  EXPECT_EQ(*cl.seed, 42u);
  EXPECT_EQ(cl.width, 800);
  EXPECT_EQ(cl.height, 600);
}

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
  };
  for (auto& c : cases) {
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(parse(c.args, cl, error)) << c.args[0];
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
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
  const char* was = std::getenv("HEARTS_SKIN");
  const std::string saved = was ? was : "";
  for (auto& c : cases) {
    if (c.env)
      ::setenv("HEARTS_SKIN", c.env, 1);
    else
      ::unsetenv("HEARTS_SKIN");
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(parse(c.args, cl, error)) << error;
    EXPECT_EQ(cl.skinChoice(), c.chosen) << (c.env ? c.env : "(unset)");
  }
  if (was)
    ::setenv("HEARTS_SKIN", saved.c_str(), 1);
  else
    ::unsetenv("HEARTS_SKIN");
}
