/*
 * Fetches a short settings text and turns it into a sort order, a badge flag and an icon id.
 * ReadSettings() stores and parses a good download; with no URL, a failed request or an oversized
 * body it parses the copy in the preferences, if there is one. Both routes end in `finish`, which
 * calls `done` before it raises the settings event.
 */
#include "promo/MG_AdditionSettings.h"

#include "engine/Preferences.h"
#include "engine/WebRequests.h"
#include "promo/MG_Events.h"
#include "ui/UIServices.h"

namespace hearts {

namespace {
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

void MG_AdditionSettings::ReadSettings(std::function<void()> done) {
  // Only the lists are emptied; the badge flag and icon id keep their values unless the text sets
  // them.
  SortedList.clear();
  BubbleList.clear();
  auto finish = [this, done = std::move(done)] {
    if (done) done();
    MG_Events::OnAddSettingsReadComlete(ShowBadge, ButtonIconID, BubbleList);
  };
  auto fallBack = [this, finish] {
    UIServices::log("Trying to read local cache");
    if (engine::Preferences::instance().hasKey(CACHE_KEY)) Parse(engine::Preferences::instance().getString(CACHE_KEY));
    finish();
  };
  if (URL.empty()) {
    UIServices::log("Can not connect to " + URL);
    fallBack();
    return;
  }
  engine::WebRequests::instance().getText(
      URL, [this, life = lifeToken(), finish, fallBack](const engine::WebResponse& r) {
        // The component may be gone when the answer comes, so this test precedes any use of a
        // member.
        if (life.expired()) return;
        if (!r.ok) {
          UIServices::log("Can not connect to " + URL);
          fallBack();
          return;
        }
        if (r.body.size() > kMaxBytes) {
          UIServices::log("more games: the settings file " + URL + " is " + std::to_string(r.body.size()) +
                          " bytes, more than a settings file may have");
          fallBack();
          return;
        }
        // The raw text is kept, so the fallback goes through the same Parse().
        engine::Preferences::instance().setString(CACHE_KEY, r.body);
        Parse(r.body);
        finish();
      });
}

void MG_AdditionSettings::Parse(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The <= also yields the empty line after a final newline: "a\n" gives "a" and "".
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  bool sorting = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // A keyword on the last line has no value after it: the keyword alone changes nothing.
    const std::string* next = i + 1 < lines.size() ? &lines[i + 1] : nullptr;
    if (startsWith(line, "//")) {
      if (line.find("sort") != std::string::npos) {
        sorting = true;
      } else if (line.find("badge") != std::string::npos) {
        if (next) ShowBadge = next->find("show") != std::string::npos;
        // The loop visits the value line next; with sorting off it does not land in SortedList.
        sorting = false;
      } else if (line.find("button") != std::string::npos) {
        if (next) ButtonIconID = *next;
        sorting = false;
      } else {
        sorting = false;
      }
    } else if (sorting && !line.empty()) {
      SortedList.push_back(line);
    }
  }
}

}  // namespace hearts
