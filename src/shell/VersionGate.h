#pragma once
// The build-number gate of online play: the app's own number against the minimum the title data
// publishes. The realtime-session controller will own it once the online table exists; until
// then the intro scene uses this one.
#include <string>

namespace hearts {

class VersionGate {
 public:
  // The title data's "photongameversion" as the last login brought it; -1 until one has.
  static int remoteVersion();
  // True when this build is older than the published one; the update dialog is then showing.
  static bool CheckIfNewVersionAvailable();
  static void OpenStore();
  static std::string StoreDetailsUrl();
  // The visible version text: the sheet's word for it and the version string ("Version 0.1.0").
  static std::string VersionText();
  // Parses the title-data value; text that is not a number reads as 0.
  static void SetRemoteVersion(const std::string& titleDataValue);
  static void reset();
};

}  // namespace hearts
