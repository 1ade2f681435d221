/*
 * Carries a catalogue from its source to the hub in one chain. Enabling configures the source,
 * restores the cached maps and starts a read; the subclass fills data_ through AddChecked() and
 * ends in FinishRead(), which sorts, starts the icons and saves. inProcess lets one read run at a
 * time, while iconGeneration_ marks the current icon load, so that replies to a replaced one are
 * ignored. Callbacks that may arrive late test the life token before they touch the object.
 */
#include "promo/MG_MoreGames.h"

#include <utility>
#include <vector>

#include "engine/App.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/WebRequests.h"
#include "promo/MG_AdditionSettings.h"
#include "promo/MG_LocalCache.h"
#include "ui/UIServices.h"

namespace hearts {

namespace {
// rfind() from position 0 can match only at the start, which makes this a prefix test. It is
// case-sensitive.
bool isWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }
}  // namespace

void MG_MoreGames::onEnable() {
  // Configure() goes first because Init() builds its cache keys from PLATFORM.
  Configure();
  Init();
  // The callback and the icon choice stay in the reader for later reads too. If a read is already
  // running the new one is dropped, but the running one then reports to this callback.
  readSub_ = MG_Events::onReadStoreData().subscribe([this](MG_Events::ReadResult result, bool autoLoad) {
    OnReadComplete = std::move(result);
    AutoLoadIcons = autoLoad;
    ReadStoreData();
  });
  loadSub_ = MG_Events::onManualLoadIcons().subscribe([this] { LoadIcons(); });
}

void MG_MoreGames::onDisable() {
  readSub_.reset();
  loadSub_.reset();
}

void MG_MoreGames::Init() {
  // Each enabling starts from a new MG_Data, so a reference taken from data() before it is no
  // longer valid.
  data_ = std::make_unique<MG_Data>();
  // The prefix keeps the readers' caches apart: with PLATFORM "host" the key is
  // hostMG_MoreGamesIds.
  data_->SetIconsPath(MG_LocalCache::ReadMap(PLATFORM + CACHE_KEY_PATH, Limit));
  data_->SetGameStoreLink(MG_LocalCache::ReadMap(PLATFORM + CACHE_KEY_LINK, Limit));
  settings_ = node()->getComponent<MG_AdditionSettings>();
  if (settings_) {
    // The settings may answer after this component is gone, hence the life token. If this read and
    // the one below overlap, inProcess drops the later.
    settings_->ReadSettings([this, life = lifeToken()] {
      if (life.expired()) return;
      data_->SortGames(settings_->SortedList);
      if (ReadOnStart) ReadStoreData();
    });
  }
  if (ReadOnStart) ReadStoreData();
}

void MG_MoreGames::ReadStoreData() {
  if (inProcess) {
    UIServices::log("more games: a read of " + PLATFORM + " is running; this one did not process");
    return;
  }
  inProcess = true;
  ReadSource();
}

// An answer of exactly MaxCatalogueBytes still passes. With status 0 there is no status to show,
// so the error text is logged instead.
bool MG_MoreGames::Acceptable(const engine::WebResponse& r) {
  if (!r.ok) {
    UIServices::log("Can not connect to " + DeveloperUrl +
                    (r.status ? " (status " + std::to_string(r.status) + ")" : " (" + r.error + ")"));
    return false;
  }
  if (r.body.size() > MaxCatalogueBytes) {
    UIServices::log("more games: the answer of " + DeveloperUrl + " is " + std::to_string(r.body.size()) +
                    " bytes, more than the " + std::to_string(MaxCatalogueBytes) +
                    " a catalogue may have; it is not read");
    return false;
  }
  return true;
}

bool MG_MoreGames::AddChecked(const std::string& id, const std::string& icon, const std::string& link) {
  if (!MG_Data::IsUsableBundleID(id)) {
    UIServices::log("more games: an app of " + DeveloperUrl + " has an unusable id and is left out");
    return false;
  }
  data_->AddGame(id, icon, link);
  return true;
}

// Sorting comes before the icons and the cache, so both work on the sorted catalogue; the callback
// runs earlier and sees it as read.
void MG_MoreGames::FinishRead(bool success) {
  if (OnReadComplete) OnReadComplete(success);
  if (settings_) data_->SortGames(settings_->SortedList);
  if (AutoLoadIcons) LoadIcons();
  SaveCache();
  // Cleared last: a read requested from within the callback is still dropped.
  inProcess = false;
}

void MG_MoreGames::SaveCache() {
  MG_LocalCache::SaveMap(PLATFORM + CACHE_KEY_PATH, data_->IconsPath);
  MG_LocalCache::SaveMap(PLATFORM + CACHE_KEY_LINK, data_->GameStoreLink);
}

void MG_MoreGames::LoadIcons(bool useCache, int iconSize) {
  // A new load replaces one still running: its downloads are dropped as they arrive.
  iconGeneration_ = std::make_shared<int>(0);
  // Icons already in memory are kept. Those found in the file cache are added here, so loadNext()
  // passes over them and downloads only the rest.
  if (useCache)
    for (const auto& [id, path] : data_->IconsPath)
      if (!data_->GetIcon(id))
        if (auto tex = MG_LocalCache::LoadIcon(id)) data_->AddIcon(id, std::move(tex));
  loadNext(0, iconSize, iconGeneration_);
}

void MG_MoreGames::loadNext(size_t index, int iconSize, std::shared_ptr<int> generation) {
  const MG_OrderedMap& paths = data_->IconsPath;
  while (index < paths.size() && data_->GetIcon(paths[index].first)) ++index;
  // Failed icons are simply absent from the event's map. An empty catalogue gets here at once, so
  // the event is raised for it as well.
  if (index >= paths.size()) {
    MG_Events::OnLoadIconsComplete(data_->IconsSprite, data_->GameStoreLink);
    return;
  }
  // Copies, because the catalogue may be sorted again or replaced before the download answers.
  std::string id = paths[index].first, address = paths[index].second;
  if (!isWebAddress(address)) {
    UIServices::log("Error on load game icon from:  " + address);
    loadNext(index + 1, iconSize, generation);
    return;
  }
  // Held weakly, so that a waiting download does not keep a replaced generation alive.
  std::weak_ptr<int> current = generation;
  engine::WebRequests::instance().getBytes(
      address, [this, life = lifeToken(), current, id, address, index, iconSize](const engine::WebResponse& r) {
        std::shared_ptr<int> gen = current.lock();
        if (life.expired() || !gen || gen != iconGeneration_) return;
        // The catalogue may have changed under the download: go on from where this id is now.
        size_t at = index;
        for (size_t i = 0; i < data_->IconsPath.size(); ++i)
          if (data_->IconsPath[i].first == id) at = i;
        if (!r.ok) {
          UIServices::log("Error on load game icon from:  " + address);
        } else if (r.body.size() > kMaxIconBytes) {
          UIServices::log("more games: the icon of " + id + " from " + address + " is too large (" +
                          std::to_string(r.body.size()) + " bytes) and is skipped");
        } else {
          engine::Renderer* renderer = engine::App::renderer();
          std::shared_ptr<engine::Texture> tex = renderer ? renderer->textureFromMemory(r.body) : nullptr;
          if (!tex) {
            UIServices::log("more games: the icon of " + id + " from " + address + " is not a picture; it is skipped");
          } else {
            // Only bytes that became a texture are cached, so an unreadable answer is not stored
            // as an icon.
            MG_LocalCache::SaveIcon(id, r.body);
            data_->AddIcon(id, std::move(tex));
          }
        }
        loadNext(at + 1, iconSize, gen);
      });
}

}  // namespace hearts
