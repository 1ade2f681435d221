#pragma once
// The desktop advert network: house adverts listed in a catalogue (HouseAdCatalogue) and fetched
// through the engine's web requests like any network's, so a missing or slow catalogue or picture
// fails or times out for real. One class serves both networks the controller knows: the banner
// and interstitial network loads what the controller asks into its slots; the video network
// loads its placements ("video", "rewardedVideo") itself, from its game id, and reloads each after
// it was shown.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "promo/AdNetwork.h"
#include "promo/HouseAdCatalogue.h"

namespace engine {
class Texture;
struct WebRequest;
struct WebResponse;
}  // namespace engine

namespace hearts {

struct HouseAdNetworkOptions {
  std::string name;
  std::string catalogueURL;
  // A catalogue shipped with the app may use file: addresses; one from the title data may not.
  bool shippedCatalogue = false;
  double timeoutSeconds = 10;
  // The video network: Initialize's id is a game id whose placements load by themselves.
  bool placementsFromGame = false;
};

class HouseAdNetwork : public AdNetwork {
 public:
  // The environment variable a test run sets to make networks fail to load: a comma-separated
  // list of network names ("admob", "video"), or "all".
  static constexpr const char* kFailVariable = "HEARTS_ADS_FAIL";
  static bool failingByEnvironment(const std::string& name);

  explicit HouseAdNetwork(HouseAdNetworkOptions options);
  ~HouseAdNetwork() override;

  const std::string& name() const override { return options_.name; }
  void Initialize(const std::string& appId) override;
  void Load(const std::string& slot, AdFormat format, const std::string& unitId, LoadDone done,
            BannerSize size = BannerSize::Banner) override;
  bool Exists(const std::string& slot) const override { return slots_.count(slot) > 0; }
  bool IsLoaded(const std::string& slot) const override;
  bool Show(const std::string& slot, AdShowHandlers handlers = {}) override;
  void Hide(const std::string& slot) override;
  bool IsShowing(const std::string& slot) const override;
  void Reset() override;

  const std::string& catalogueURL() const { return options_.catalogueURL; }
  bool catalogueFailed() const { return catalogue_ == CatalogueState::Failed; }

 private:
  enum class CatalogueState { None, Loading, Ready, Failed };
  enum class SlotState { Waiting, Loading, Loaded, Failed, Used };
  struct Slot {
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    BannerSize size = BannerSize::Banner;
    SlotState state = SlotState::Waiting;
    int generation = 0;
    std::vector<std::shared_ptr<engine::Texture>> frames;
    size_t framesPending = 0;
    double seconds = 0;
    bool showing = false;
    bool reloadAfterShow = false;
    LoadDone done;
  };

  void send(const engine::WebRequest& request, std::function<void(const engine::WebResponse&)> done);
  void catalogueArrived(bool ok, const std::string& body, const std::string& error);
  void startLoad(const std::string& slot);
  void finishLoad(const std::string& slot, int generation, bool ok, const std::string& error);
  void loadPlacements();
  void closed(const std::string& slot);
  std::string overlayKey(const std::string& slot) const { return options_.name + "." + slot; }

  HouseAdNetworkOptions options_;
  std::string appId_;
  CatalogueState catalogue_ = CatalogueState::None;
  HouseAdCatalogue entries_;
  std::map<std::string, Slot> slots_;
  std::vector<int> requests_;
  int generation_ = 0;
  std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace hearts
