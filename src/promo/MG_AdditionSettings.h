#pragma once
// The publisher's remote settings file for the more-games catalogue: the order the catalogue is
// shown in, whether the open button shows a badge, and which app's icon it wears. Sits on the same
// node as a reader, which starts it. The last copy read is kept for when the file cannot be reached.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace hearts {

class MG_AdditionSettings : public engine::Component {
 public:
  static constexpr const char* CACHE_KEY = "MG_ASettings";
  // A settings file is a few lines; anything much larger is not one.
  static constexpr size_t kMaxBytes = 64 * 1024;

  std::string URL;
  std::vector<std::string> SortedList;
  std::vector<std::string> BubbleList;  // always empty: no bubbles are authored
  bool ShowBadge = false;
  std::string ButtonIconID;

  // Downloads URL (else reads the kept copy), parses it, calls `done`, then raises the hub's
  // settings-read event.
  void ReadSettings(std::function<void()> done);
  void Parse(const std::string& text);

  MG_AdditionSettings() { skipUpdates(); }
};

}  // namespace hearts
