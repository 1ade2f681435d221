// The relay log's limit on lines about single peers: a storm of one kind shows its first lines and
// then one count, and leaves every other kind alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "server/relay/RelayLog.h"

namespace {

using relay::LogLevel;
using relay::RelayLog;

// The log's lines, written to memory.
class CapturedLog {
 public:
  // The stream grows a heap buffer and reports its address and length through the two pointers,
  // which are current only after a flush or a close.
  explicit CapturedLog(LogLevel level = LogLevel::Info, unsigned limit = 20) {
    out_ = open_memstream(&buffer_, &size_);
    log = std::make_unique<RelayLog>(level, out_, limit);
  }
  // The order matters: the log goes first because it holds the stream, then the stream is closed,
  // and only then is the buffer freed, since closing still writes to it.
  ~CapturedLog() {
    log.reset();
    std::fclose(out_);
    std::free(buffer_);
  }
  // Returns everything logged since construction, not just what is new, so the tests compare
  // running totals. Text after the last newline is left out.
  std::vector<std::string> lines() {
    // Without the flush, the buffer pointer and size could be stale, as the buffer may move when
    // it grows.
    std::fflush(out_);
    std::vector<std::string> out;
    std::string all(buffer_, size_);
    for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
      out.push_back(all.substr(at, end - at));
    return out;
  }

  std::unique_ptr<RelayLog> log;

 private:
  std::FILE* out_ = nullptr;
  char* buffer_ = nullptr;
  size_t size_ = 0;
};

// A line counts once, however often the text occurs in it.
size_t countWith(const std::vector<std::string>& lines, const std::string& text) {
  size_t n = 0;
  for (const auto& l : lines) n += l.find(text) != std::string::npos ? 1 : 0;
  return n;
}

TEST(RelayLogTest, AStormOfOneKindShowsItsFirstLinesAndThenHowManyWereLeftOut) {
  CapturedLog captured;
  RelayLog& log = *captured.log;
  // The tests pass made-up times to the log, so a whole window can go by without sleeping.
  const auto t0 = RelayLog::Clock::time_point{} + std::chrono::hours(1);
  // At one microsecond apart, all 10000 lines fall within 10 ms, inside one window. With the
  // default limit of 20, 9980 are left out.
  for (int i = 0; i < 10000; ++i)
    log.limited(LogLevel::Warn, "dropped: malformed frame",
                "peer (10.0.0.1:" + std::to_string(i) + ") dropped: malformed frame",
                t0 + std::chrono::microseconds(i));
  // Another kind in the same window has a limit of its own, and lines outside the limit pass.
  log.limited(LogLevel::Warn, "refused: at the connection limit", "peer (10.0.0.2:1) refused: at the connection limit",
              t0);
  log.write(LogLevel::Warn, "socket error while servicing");
  auto lines = captured.lines();
  // 20 lines of the storm, 1 of the other kind and 1 written directly make 22.
  EXPECT_EQ(lines.size(), 22u);
  EXPECT_NE(lines[0].find(" warn peer (10.0.0.1:0) dropped: malformed frame"), std::string::npos) << lines[0];

  log.flushExpired(t0 + RelayLog::kWindow - std::chrono::milliseconds(1));
  EXPECT_EQ(captured.lines().size(), 22u) << "the window is still open";
  // The window ends exactly at its length: a millisecond earlier printed nothing, and this call
  // adds the one count line.
  log.flushExpired(t0 + RelayLog::kWindow);
  lines = captured.lines();
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_NE(lines.back().find(" warn 9980 more lines of \"dropped: malformed frame\" left out in the last 10 s"),
            std::string::npos)
      << lines.back();
  EXPECT_EQ(countWith(lines, "more lines of \"refused"), 0u) << "nothing of that kind was left out";

  // A new window starts with its own lines.
  log.limited(LogLevel::Warn, "dropped: malformed frame", "peer (10.0.0.1:1) dropped: malformed frame",
              t0 + RelayLog::kWindow + std::chrono::seconds(1));
  EXPECT_EQ(captured.lines().size(), 24u);
}

// Nobody calls flushExpired here; the next line of the same kind has to close the old window
// itself. With a limit of 1, three lines at t0 print one and leave out two.
TEST(RelayLogTest, AKindThatComesBackAfterItsWindowCountsWhatTheOldWindowLeftOut) {
  CapturedLog captured(LogLevel::Info, 1);
  RelayLog& log = *captured.log;
  const auto t0 = RelayLog::Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < 3; ++i) log.limited(LogLevel::Info, "throttled", "peer (10.0.0.1:1) throttled", t0);
  log.limited(LogLevel::Info, "throttled", "peer (10.0.0.1:2) throttled", t0 + RelayLog::kWindow);
  const auto lines = captured.lines();
  // The count comes before the line that triggered it, so the log reads in order: first line, "2
  // more lines", new line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("2 more lines of \"throttled\""), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("(10.0.0.1:2) throttled"), std::string::npos) << lines[2];
}

// With a limit of 1, five counted lines would print one and later report four. An empty log after
// the flush shows that the level is checked before the counting.
TEST(RelayLogTest, LinesBelowTheLevelAreNeitherPrintedNorCounted) {
  CapturedLog captured(LogLevel::Warn, 1);
  RelayLog& log = *captured.log;
  const auto t0 = RelayLog::Clock::time_point{} + std::chrono::hours(1);
  for (int i = 0; i < 5; ++i) log.limited(LogLevel::Info, "throttled", "peer (10.0.0.1:1) throttled", t0);
  log.flushExpired(t0 + RelayLog::kWindow);
  EXPECT_TRUE(captured.lines().empty());
}

}  // namespace
