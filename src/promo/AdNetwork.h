#pragma once
// What the advert controller needs of an advert network, whichever serves: start it, load an
// advert into a named slot, ask whether it is ready, show it and hear how it ended. The phone
// SDKs sit behind this on their platforms; the desktop serves house adverts (HouseAdNetwork).
#include <functional>
#include <string>

namespace hearts {

enum class AdFormat { Banner, Interstitial, RewardedVideo };
// The two banner sizes of the mobile networks: 320x50 and the IAB full banner, 468x60.
enum class BannerSize { Banner, IABBanner };
// How a shown full-screen advert ended.
enum class AdShowResult { Finished, Skipped, Failed };

struct AdShowHandlers {
  // The viewer earned the reward (rewarded video only); comes before `closed`.
  std::function<void()> rewarded;
  std::function<void(AdShowResult)> closed;
};

class AdNetwork {
 public:
  using LoadDone = std::function<void(bool ok, const std::string& error)>;
  virtual ~AdNetwork() = default;

  virtual const std::string& name() const = 0;
  // Starts the network with its application (or game) id. Loads asked before it is ready wait.
  virtual void Initialize(const std::string& appId) = 0;
  // Creates the advert of `slot` anew (dropping what it held) and loads `unitId` into it. `done`
  // runs once, from a later frame.
  virtual void Load(const std::string& slot, AdFormat format, const std::string& unitId, LoadDone done,
                    BannerSize size = BannerSize::Banner) = 0;
  // The slot holds an advert object, loaded or not.
  virtual bool Exists(const std::string& slot) const = 0;
  virtual bool IsLoaded(const std::string& slot) const = 0;
  // Shows a loaded advert; false, with nothing shown, when it is not loaded. A full-screen advert
  // is used up by showing it; a banner stays and may be hidden and shown again.
  virtual bool Show(const std::string& slot, AdShowHandlers handlers = {}) = 0;
  virtual void Hide(const std::string& slot) = 0;
  virtual bool IsShowing(const std::string& slot) const = 0;
  // Drops every advert and forgets the start (tests, and a new start).
  virtual void Reset() = 0;
};

}  // namespace hearts
