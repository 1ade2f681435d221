#pragma once
// The one hub the more-games readers and views talk through, so that they can live on different
// nodes: a view asks for a read or for icons, a reader answers with what it loaded.
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "promo/MG_Data.h"

namespace hearts {

class MG_Events {
 public:
  using ReadResult = std::function<void(bool success)>;

  static engine::Event<ReadResult, bool>& onReadStoreData();
  static engine::Event<>& onManualLoadIcons();
  static engine::Event<const MG_IconMap&, const MG_OrderedMap&>& onLoadIconComplete();
  static engine::Event<bool, const std::string&, const std::vector<std::string>&>& onSettingsReadComplete();

  // Every enabled reader reads its source again, loading icons after it when `AutoLoadIcons`.
  static void ReadStoreData(ReadResult result, bool AutoLoadIcons);
  static void LoadIcons();
  static void OnLoadIconsComplete(const MG_IconMap& icons, const MG_OrderedMap& links);
  static void OnAddSettingsReadComlete(bool showBadge, const std::string& buttonIconId,
                                       const std::vector<std::string>& bubbleList);
  // Drops every listener (tests).
  static void reset();
};

}  // namespace hearts
