/*
 * Gives the more-games readers and views process-wide events to meet on. Each accessor owns one
 * event as a function-local static, and the plain methods raise them with the caller's arguments.
 */
#include "promo/MG_Events.h"

namespace hearts {

// The event is built on the first call, so subscribing does not depend on the order in which
// static objects are initialised.
engine::Event<MG_Events::ReadResult, bool>& MG_Events::onReadStoreData() {
  static engine::Event<ReadResult, bool> e;
  return e;
}
engine::Event<>& MG_Events::onManualLoadIcons() {
  static engine::Event<> e;
  return e;
}
engine::Event<const MG_IconMap&, const MG_OrderedMap&>& MG_Events::onLoadIconComplete() {
  static engine::Event<const MG_IconMap&, const MG_OrderedMap&> e;
  return e;
}
engine::Event<bool, const std::string&, const std::vector<std::string>&>& MG_Events::onSettingsReadComplete() {
  static engine::Event<bool, const std::string&, const std::vector<std::string>&> e;
  return e;
}

// Nothing here calls `result`; it travels as an argument and a listener has to answer it.
void MG_Events::ReadStoreData(ReadResult result, bool AutoLoadIcons) { onReadStoreData().raise(result, AutoLoadIcons); }
void MG_Events::LoadIcons() { onManualLoadIcons().raise(); }
void MG_Events::OnLoadIconsComplete(const MG_IconMap& icons, const MG_OrderedMap& links) {
  onLoadIconComplete().raise(icons, links);
}
void MG_Events::OnAddSettingsReadComlete(bool showBadge, const std::string& buttonIconId,
                                         const std::vector<std::string>& bubbleList) {
  onSettingsReadComplete().raise(showBadge, buttonIconId, bubbleList);
}

// Only the listeners go; the events live on and can be subscribed to again.
void MG_Events::reset() {
  onReadStoreData().clear();
  onManualLoadIcons().clear();
  onLoadIconComplete().clear();
  onSettingsReadComplete().clear();
}

}  // namespace hearts
