/*
 * Requests and shows the game's adverts through two networks, each built on first use from one
 * catalogue address. Loads are answered later through callbacks, and the show methods then pick a
 * network by what it has loaded. A banner is also steered by the wish last recorded by ShowBanner
 * or HideBanner, which may come before its load ends. While adsEnabled is false, requests and
 * shows return without reaching a network. The reset method returns the manager to its starting
 * state and cuts off banner callbacks still on their way.
 */
#include "promo/AdsManager.h"

#include <SDL.h>

#include <cmath>
#include <filesystem>

#include "backend/PlayFabManager.h"
#include "engine/WebRequests.h"
#include "engine/App.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "promo/AdIdDecoder.h"
#include "promo/HouseAdNetwork.h"
#include "ui/GameSkinData.h"

namespace hearts {

namespace {

// Desktop monitors that cannot say their density are taken as the usual 96 dpi.
constexpr float kFallbackDpi = 96;

// Searching backwards from position 0 can only match at the start, so this is a prefix test. It is
// case-sensitive.
bool isWebAddress(const std::string& s) { return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0; }

float displayDpi() {
  float diagonal = 0;
  // SDL can only answer once its video part is running; a failed query or a zero density falls
  // through to the fallback.
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) == 0 && diagonal > 0)
    return diagonal;
  return kFallbackDpi;
}

}  // namespace

AdsManager& AdsManager::instance() {
  // The networks cancel their web requests as they go, at exit too: the requests are made first so
  // that they are destroyed after.
  engine::WebRequests::instance();
  static AdsManager m;
  return m;
}

void AdsManager::Install() { UIServices::setAdverts(&instance()); }

// The event belongs to the process, not to the manager's state, so reset() leaves its listeners in
// place.
engine::Event<bool>& AdsManager::OnRewardAdLoadedEvent() {
  static engine::Event<bool> e;
  return e;
}

// A web address in the title data wins. Any other value there is logged and passed over, and the
// shipped file serves, as it does when the key is absent.
std::string AdsManager::catalogueURL() {
  const auto& title = PlayFabManager::instance().completeTitleData;
  if (auto it = title.find(kCatalogueTitleKey); it != title.end()) {
    if (isWebAddress(it->second)) return it->second;
    UIServices::log(std::string("title data ") + kCatalogueTitleKey +
                    " is no http(s) address; the shipped adverts serve");
  }
  std::error_code ec;
  // The error_code overload reports a failure through ec instead of throwing.
  auto path = std::filesystem::absolute(engine::Renderer::assetPath("ads/catalogue.json"), ec);
  return "file://" + path.string();
}

// The address is looked up when the network is built, so title data arriving later has no effect
// on it until reset() or setNetworks() drops the network.
AdNetwork& AdsManager::admob() {
  if (!admob_) {
    std::string url = catalogueURL();
    admob_ = std::make_unique<HouseAdNetwork>(HouseAdNetworkOptions{"admob", url, !isWebAddress(url)});
  }
  return *admob_;
}

AdNetwork& AdsManager::videoNetwork() {
  if (!video_) {
    std::string url = catalogueURL();
    HouseAdNetworkOptions o{"video", url, !isWebAddress(url)};
    o.placementsFromGame = true;
    video_ = std::make_unique<HouseAdNetwork>(o);
  }
  return *video_;
}

// Takes ownership of both. A null one is replaced by a house network the next time its accessor is
// called.
void AdsManager::setNetworks(std::unique_ptr<AdNetwork> first, std::unique_ptr<AdNetwork> second) {
  admob_ = std::move(first);
  video_ = std::move(second);
}

int AdsManager::admobPriority() const { return PlayFabManager::instance().title.admobPriority; }

int AdsManager::rewardAdCoins() const { return GameSkinData::currentGameData().rewardAdCoins; }

// Returns an empty string both for an id that cannot be decoded and for one that is not set, with
// a log line for each; the loading methods take empty as nothing to load.
std::string AdsManager::unitId(const std::string& stored, const char* what) const {
  std::string error;
  auto id = AdIdDecoder::DecryptAdID(stored, GameSkinData::currentGameData().didEncryptAdIDs, error);
  if (!id) {
    UIServices::log(std::string("AdsManager: the ") + what + " unit id cannot be used: " + error);
    return "";
  }
  if (id->empty()) UIServices::log(std::string("AdsManager: no ") + what + " unit id");
  return *id;
}

void AdsManager::later(const std::string& name, std::function<void()> fn) {
  engine::Scheduler::instance().invoke(this, life_, name, kHandlerDelay, std::move(fn));
}

void AdsManager::StartAdManager() {
  // Must come first: the requests below read the ids that Init copies from the skin.
  Init();
  RequestBanner();
  RequestInterstitial();
  RequestExitInterstitial();
  RequestRewardBasedVideo();
  RequestNativeAd();
}

void AdsManager::Init() {
  const GameData& g = GameSkinData::currentGameData();
  androidBannerID = g.androidAds.banner;
  androidInterstitialID = g.androidAds.interstitial;
  androidExitInterstitialID = g.androidAds.exitInterstitial;
  androidRewardID = g.androidAds.reward;
  androidNativeAdID = g.androidAds.native;
  iosBannerID = g.iosAds.banner;
  iosInterstitialID = g.iosAds.interstitial;
  iosRewardID = g.iosAds.reward;
  iosNativeAdID = g.iosAds.native;
  // The ids are copied even with adverts off; only the network start and the repeated check are
  // left out.
  if (!adsEnabled) return;
  // The application id is the part of the (stored) banner id before its first "/".
  admob().Initialize(androidBannerID.substr(0, androidBannerID.find('/')));
  videoNetwork().Initialize(g.secondVideoNetworkAndroidAppID);
  // A later start replaces the check rather than adding a second one.
  auto& s = engine::Scheduler::instance();
  s.cancel(this, "CheckForRewardAd");
  s.invokeRepeating(this, life_, "CheckForRewardAd", kFirstRewardCheck, kRewardCheckInterval,
                    [this] { CheckForRewardAd(); });
}

void AdsManager::CheckForRewardAd() {
  // Readiness is worked out only when someone listens. Listeners hear the current state at every
  // check, false included, not just changes.
  if (OnRewardAdLoadedEvent().count() > 0) OnRewardAdLoadedEvent().raise(rewardVideoReady());
}

float AdsManager::DiagonalInches(float w, float h, float dpi) {
  // Written as a negation so that a NaN density is refused along with zero and negative ones.
  if (!(dpi > 0)) return 0;
  // Pixels become inches on each side first: 1920 by 1080 at 96 dpi is 20 by 11.25 inches, a
  // diagonal of about 22.9.
  return std::sqrt((w / dpi) * (w / dpi) + (h / dpi) * (h / dpi));
}

BannerSize AdsManager::BannerSizeFor(float w, float h, float dpi) {
  // A screen exactly at the limit still gets the small banner.
  return DiagonalInches(w, h, dpi) > kLargeBannerDiagonal ? BannerSize::IABBanner : BannerSize::Banner;
}

void AdsManager::RequestBanner() {
  if (!adsEnabled || bannerCreated_) return;
  std::string id = unitId(androidBannerID, "banner");
  if (id.empty()) return;
  engine::Vec2 screen = engine::App::screenSize();
  // A positive screenDpi overrides the density SDL reports.
  BannerSize size = BannerSizeFor(screen.x, screen.y, screenDpi > 0 ? screenDpi : displayDpi());
  // Set before the load is asked for, so that a second request meanwhile does not create the slot
  // anew and drop this advert.
  bannerCreated_ = true;
  // reset() replaces life_, so a callback from a load begun before it finds its token expired and
  // changes nothing.
  std::weak_ptr<char> alive = life_;
  admob().Load(
      kBannerSlot, AdFormat::Banner, id,
      [this, alive](bool ok, const std::string& error) {
        if (alive.expired()) return;
        if (!ok) {
          UIServices::log("AdsManager: the banner failed to load: " + error);
          return;
        }
        // Shown at once, unless the panel on screen has asked for no banner meanwhile.
        if (bannerWanted_) {
          admob().Show(kBannerSlot);
          showingBannerAd = true;
        }
      },
      size);
}

void AdsManager::ShowBanner() {
  // Recorded before the checks, so a wish made while no banner exists yet is still honoured when
  // the load completes.
  bannerWanted_ = true;
  if (!adsEnabled || !bannerCreated_) return;
  admob().Show(kBannerSlot);
  showingBannerAd = true;
}

void AdsManager::HideBanner() {
  // Also keeps a banner that is still loading from appearing by itself when it arrives.
  bannerWanted_ = false;
  if (!adsEnabled || !bannerCreated_) return;
  admob().Hide(kBannerSlot);
  showingBannerAd = false;
}

// Has no guard against repeats, unlike the banner: each call loads the slot anew, which
// ShowInterstitial relies on to replace a used advert.
void AdsManager::RequestInterstitial() {
  if (!adsEnabled) return;
  std::string id = unitId(androidInterstitialID, "interstitial");
  if (id.empty()) return;
  admob().Load(kInterstitialSlot, AdFormat::Interstitial, id, [](bool ok, const std::string& error) {
    if (!ok) UIServices::log("AdsManager: the interstitial failed to load: " + error);
  });
}

void AdsManager::RequestExitInterstitial() {
  if (!adsEnabled) return;
  std::string id = unitId(androidExitInterstitialID, "exit interstitial");
  if (id.empty()) return;
  admob().Load(kExitInterstitialSlot, AdFormat::Interstitial, id, [](bool ok, const std::string& error) {
    if (!ok) UIServices::log("AdsManager: the exit interstitial failed to load: " + error);
  });
}

void AdsManager::RequestNativeAd() {
  if (!adsEnabled) return;
  unitId(androidNativeAdID, "native advert");
}

// Looks at the pointer instead of calling admob(), so that asking does not build a network. An
// advert still loading counts too, as Exists does not require it to be loaded.
bool AdsManager::hasInterstitial() const { return adsEnabled && admob_ && admob_->Exists(kInterstitialSlot); }

// Shows at most one advert. Priority 0 prefers the second network and any other value the first,
// each giving way to the other when it has nothing loaded: with priority 0, no video and a loaded
// interstitial, the first network shows. With onlySecondNetwork the first is never tried.
void AdsManager::ShowInterstitial(bool onlySecondNetwork) {
  if (!adsEnabled) return;
  AdNetwork& first = admob();
  AdNetwork& second = videoNetwork();
  auto showFirst = [this, &first] {
    // The between-games interstitial is replaced as soon as it has been closed.
    first.Show(kInterstitialSlot, {nullptr, [this](AdShowResult) { RequestInterstitial(); }});
  };
  auto showSecond = [&second] {
    if (second.IsLoaded(kVideoPlacement)) second.Show(kVideoPlacement);
  };
  bool firstLoaded = first.IsLoaded(kInterstitialSlot);
  int priority = admobPriority();
  if (onlySecondNetwork)
    showSecond();
  else if (priority == 1 && firstLoaded)
    showFirst();
  else if (priority == 0 && second.IsLoaded(kVideoPlacement))
    showSecond();
  else if (firstLoaded)
    showFirst();
  else
    showSecond();
}

// Tries the first network and then the second whatever admobPriority says; with neither loaded,
// nothing is shown.
void AdsManager::ShowAndroidExitInterstitial() {
  if (!adsEnabled) return;
  // No handlers: the exit interstitial is not reloaded until the next start.
  if (admob().IsLoaded(kExitInterstitialSlot))
    admob().Show(kExitInterstitialSlot);
  else if (videoNetwork().IsLoaded(kVideoPlacement))
    videoNetwork().Show(kVideoPlacement);
}

void AdsManager::reset() {
  // The networks drop their adverts before they are destroyed below; the next use builds new ones
  // and looks up the catalogue address again.
  if (admob_) admob_->Reset();
  if (video_) video_->Reset();
  engine::Scheduler::instance().cancelAll(this);
  admob_.reset();
  video_.reset();
  adsEnabled = true;
  androidBannerID = androidInterstitialID = androidExitInterstitialID = androidRewardID = androidNativeAdID = "";
  iosBannerID = iosInterstitialID = iosRewardID = iosNativeAdID = "";
  showingBannerAd = false;
  rewardBasedEventHandlersSet = false;
  screenDpi = 0;
  bannerCreated_ = false;
  // True is the starting wish, so the first banner to load shows without a call to ShowBanner.
  bannerWanted_ = true;
  rewardVideoObject_ = false;
  rewardAdCallback_ = nullptr;
  life_ = std::make_shared<char>(0);
}

}  // namespace hearts
