#pragma once
// A reader of the more-games catalogue: the common part of the three sources. It keeps the
// catalogue of its source, reads it from the cache at once and from the source on start and when
// the hub asks, and loads the icons one after another.
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"
#include "promo/MG_Data.h"
#include "promo/MG_Events.h"

namespace engine {
struct WebResponse;
}

namespace hearts {

class MG_AdditionSettings;

class MG_MoreGames : public engine::Component {
 public:
  static constexpr const char* CACHE_KEY_PATH = "MG_MoreGamesIds";
  static constexpr const char* CACHE_KEY_LINK = "MG_MoreGamesLink";
  // Larger answers are refused unread: a catalogue of a few dozen apps is a few kilobytes.
  static constexpr size_t kMaxCatalogueBytes = 1024 * 1024;
  static constexpr size_t kMaxIconBytes = 1024 * 1024;

  std::string PLATFORM;
  std::string DeveloperID;
  bool AlwaysUseCachedIcons = false;
  bool ReadOnStart = true;
  bool AutoLoadIcons = true;
  int IconSize = 160;
  int Limit = 10;
  std::function<void(bool)> OnReadComplete;
  bool inProcess = false;
  std::string DeveloperUrl;
  size_t MaxCatalogueBytes = kMaxCatalogueBytes;

  MG_Data& data() { return *data_; }
  // The icons: from the file cache first when `useCache`, then each missing one downloaded in turn;
  // raises the hub's icons-loaded event when all are done.
  void LoadIcons(bool useCache, int iconSize);
  void LoadIcons() { LoadIcons(AlwaysUseCachedIcons, IconSize); }
  // Reads the source now (dropped while a read runs).
  void ReadStoreData();
  // Adds a game whose id is usable, else logs why it was left out.
  bool AddChecked(const std::string& id, const std::string& icon, const std::string& link);

 protected:
  MG_MoreGames() { skipUpdates(); }
  void onEnable() override;
  void onDisable() override;

  // Sets PLATFORM and DeveloperUrl for the source; runs each time the reader is enabled.
  virtual void Configure() = 0;
  // Downloads and reads the source; every path ends in FinishRead().
  virtual void ReadSource() = 0;
  // The checks every answer passes before a reader looks inside; false (with the reason logged)
  // when the read failed.
  bool Acceptable(const engine::WebResponse& r);
  // What follows every read, successful or not: the callback, the order, the icons, the cache.
  // A failed read keeps the catalogue it had, and its icons still load, so cached apps show.
  void FinishRead(bool success);

 private:
  void Init();
  void SaveCache();
  void loadNext(size_t index, int iconSize, std::shared_ptr<int> generation);

  std::unique_ptr<MG_Data> data_ = std::make_unique<MG_Data>();
  MG_AdditionSettings* settings_ = nullptr;
  std::shared_ptr<int> iconGeneration_ = std::make_shared<int>(0);
  engine::Event<MG_Events::ReadResult, bool>::Subscription readSub_;
  engine::Event<>::Subscription loadSub_;
};

}  // namespace hearts
