#pragma once
// What the more-games catalogue keeps between runs: its maps in the preferences and the icons'
// downloaded bytes as files in the data folder, so a catalogue shows before (or without) a read.
#include <filesystem>
#include <memory>
#include <string>

#include "promo/MG_Data.h"

namespace engine {
class Texture;
}

namespace hearts {

class MG_LocalCache {
 public:
  static constexpr const char* CacheFolder = "/MoreGames/";

  // At most `limit` entries from the front; a missing or damaged value gives an empty map.
  static MG_OrderedMap ReadMap(const std::string& key, int limit);
  static void SaveMap(const std::string& key, const MG_OrderedMap& map);

  static std::filesystem::path IconFile(const std::string& bundleId);
  // Writes the bytes as they came; the folder is made when missing.
  static bool SaveIcon(const std::string& bundleId, const std::string& bytes);
  // The cached picture, or nullptr when there is none. A file that no longer reads as a picture is
  // removed, so the next load fetches the icon again.
  static std::shared_ptr<engine::Texture> LoadIcon(const std::string& bundleId);
};

}  // namespace hearts
