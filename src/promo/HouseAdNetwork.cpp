/*
 * Fetches a catalogue of house adverts, loads their pictures into named slots and shows them
 * through the overlay. Initialize starts the catalogue request; a Load made before it is answered
 * waits in its slot, and catalogueArrived then starts the waiting ones. A slot becomes Loaded once
 * its last picture is in, and Show hands its frames to the overlay. Answers come back later, so
 * each is checked against life_, which Reset replaces, and picture and closing answers also
 * against the slot's generation, which changes with each Load.
 */
#include "promo/HouseAdNetwork.h"

#include <cstdlib>
#include <sstream>

#include "engine/App.h"
#include "engine/Renderer.h"
#include "engine/WebRequests.h"
#include "promo/HouseAdOverlay.h"
#include "ui/UIServices.h"

namespace hearts {

namespace {

const char* formatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::RewardedVideo: return "rewarded";
  }
  return "?";
}

}  // namespace

bool HouseAdNetwork::failingByEnvironment(const std::string& name) {
  const char* v = std::getenv(kFailVariable);
  if (!v) return false;
  std::stringstream list(v);
  // Items are compared exactly, spaces included: "admob, video" matches "admob" but not "video".
  for (std::string item; std::getline(list, item, ',');)
    if (item == name || item == "all") return true;
  return false;
}

HouseAdNetwork::HouseAdNetwork(HouseAdNetworkOptions options) : options_(std::move(options)) {}

HouseAdNetwork::~HouseAdNetwork() { Reset(); }

// What happens depends on the catalogue's state: when ready, only the new id's placements are
// loaded; while loading, the id is just stored for catalogueArrived to use; before the first
// request or after a failure, a new request goes out.
void HouseAdNetwork::Initialize(const std::string& appId) {
  appId_ = appId;
  if (catalogue_ == CatalogueState::Ready) {
    loadPlacements();
    return;
  }
  if (catalogue_ == CatalogueState::Loading) return;
  catalogue_ = CatalogueState::Loading;
  engine::WebRequest r;
  r.url = options_.catalogueURL;
  // The test setting asks for a catalogue that is not there, so the failure is a real one.
  if (failingByEnvironment(options_.name)) r.url += ".unavailable";
  r.timeoutSeconds = options_.timeoutSeconds;
  r.allowFile = options_.shippedCatalogue;
  std::weak_ptr<char> alive = life_;
  send(r, [this, alive](const engine::WebResponse& res) {
    if (alive.expired()) return;
    catalogueArrived(res.ok, res.body, res.error.empty() ? "status " + std::to_string(res.status) : res.error);
  });
}

void HouseAdNetwork::send(const engine::WebRequest& request, std::function<void(const engine::WebResponse&)> done) {
  // The ids are kept for cancelling only: with nothing running, none is needed any more.
  if (engine::WebRequests::instance().pending() == 0) requests_.clear();
  requests_.push_back(engine::WebRequests::instance().send(request, std::move(done)));
}

void HouseAdNetwork::catalogueArrived(bool ok, const std::string& body, const std::string& error) {
  std::string why = error;
  // On a parse fault entries_ is left empty and `why` holds the parser's reason in place of the
  // request's.
  if (ok && HouseAdCatalogue::parse(body, entries_, why)) {
    catalogue_ = CatalogueState::Ready;
  } else {
    catalogue_ = CatalogueState::Failed;
    UIServices::log(options_.name + ": advert catalogue " + options_.catalogueURL + " failed: " + why);
  }
  // The names are gathered first because startLoad can finish at once and run a done handler,
  // which may load other slots and change slots_ during the walk.
  std::vector<std::string> waiting;
  for (auto& [name, slot] : slots_)
    if (slot.state == SlotState::Waiting) waiting.push_back(name);
  for (const std::string& name : waiting) startLoad(name);
  if (catalogue_ == CatalogueState::Ready) loadPlacements();
}

void HouseAdNetwork::loadPlacements() {
  if (!options_.placementsFromGame) return;
  auto game = entries_.games.find(appId_);
  if (game == entries_.games.end()) {
    UIServices::log(options_.name + ": no placements for game id \"" + appId_ + "\"");
    return;
  }
  for (const auto& [placement, unit] : game->second) {
    // A placement already loaded or on its way is left alone, so a repeated Initialize does not
    // throw its pictures away.
    if (IsLoaded(placement) || (Exists(placement) && slots_[placement].state == SlotState::Loading)) continue;
    Load(placement, entries_.units[unit].format, unit, nullptr);
    // Set after Load, which gives a new slot the flag switched off; later loads of the same name
    // carry it over.
    slots_[placement].reloadAfterShow = true;
  }
}

void HouseAdNetwork::Load(const std::string& name, AdFormat format, const std::string& unitId, LoadDone done,
                          BannerSize size) {
  if (auto* overlay = HouseAdOverlay::current()) overlay->dropBanner(overlayKey(name));
  Slot& slot = slots_[name];
  bool reload = slot.reloadAfterShow;
  slot = Slot{};
  slot.format = format;
  slot.unitId = unitId;
  slot.size = size;
  // A new number for each load makes late answers harmless: if a name is loaded as 1 and again as
  // 2, a picture fetched for 1 finds 2 in the slot and is ignored.
  slot.generation = ++generation_;
  slot.reloadAfterShow = reload;
  slot.done = std::move(done);
  // In the other two states the slot stays Waiting until catalogueArrived picks it up.
  if (catalogue_ == CatalogueState::Ready || catalogue_ == CatalogueState::Failed) startLoad(name);
}

void HouseAdNetwork::startLoad(const std::string& name) {
  Slot& slot = slots_[name];
  int gen = slot.generation;
  // These early failures call the done handler directly, so it can run before Load has returned to
  // its caller.
  if (catalogue_ == CatalogueState::Failed) return finishLoad(name, gen, false, "no advert catalogue");
  auto unit = entries_.units.find(slot.unitId);
  if (unit == entries_.units.end()) return finishLoad(name, gen, false, "no advert unit \"" + slot.unitId + "\"");
  if (unit->second.format != slot.format)
    return finishLoad(name, gen, false, "unit \"" + slot.unitId + "\" is no " + formatName(slot.format));
  slot.state = SlotState::Loading;
  slot.seconds = unit->second.seconds;
  slot.frames.assign(unit->second.pictures.size(), nullptr);
  // Pictures may arrive in any order, so each goes to its own index and this counts those still
  // out: three pictures take it from 3 to 0, and the last one finishes the load.
  slot.framesPending = slot.frames.size();
  std::weak_ptr<char> alive = life_;
  for (size_t i = 0; i < unit->second.pictures.size(); ++i) {
    engine::WebRequest r;
    r.url = HouseAdCatalogue::resolve(options_.catalogueURL, unit->second.pictures[i]);
    r.timeoutSeconds = options_.timeoutSeconds;
    r.allowFile = options_.shippedCatalogue;
    send(r, [this, alive, name, gen, i, url = r.url](const engine::WebResponse& res) {
      if (alive.expired()) return;
      auto it = slots_.find(name);
      // The state check makes the first bad picture final: the slot is then Failed, and answers
      // for its other pictures are ignored, so the done handler runs once.
      if (it == slots_.end() || it->second.generation != gen || it->second.state != SlotState::Loading) return;
      engine::Renderer* renderer = engine::App::renderer();
      auto tex = res.ok && renderer ? renderer->textureFromMemory(res.body) : nullptr;
      if (!tex) return finishLoad(name, gen, false, url + ": " + (res.ok ? "not a picture" : res.error));
      it->second.frames[i] = std::move(tex);
      if (--it->second.framesPending == 0) finishLoad(name, gen, true, "");
    });
  }
}

void HouseAdNetwork::finishLoad(const std::string& name, int generation, bool ok, const std::string& error) {
  auto it = slots_.find(name);
  if (it == slots_.end() || it->second.generation != generation) return;
  Slot& slot = it->second;
  slot.state = ok ? SlotState::Loaded : SlotState::Failed;
  if (!ok) {
    slot.frames.clear();
    UIServices::log(options_.name + ": " + name + " failed to load: " + error);
  }
  // Moved out of the slot before the call, because the handler may load the same name again and so
  // overwrite the slot that held it. Nothing here may touch `slot` after the call.
  if (auto done = std::move(slot.done)) done(ok, error);
}

bool HouseAdNetwork::IsLoaded(const std::string& name) const {
  auto it = slots_.find(name);
  return it != slots_.end() && it->second.state == SlotState::Loaded;
}

bool HouseAdNetwork::Show(const std::string& name, AdShowHandlers handlers) {
  auto it = slots_.find(name);
  // On false no handler is called, so the caller has to act on the return value.
  if (it == slots_.end() || it->second.state != SlotState::Loaded) return false;
  Slot& slot = it->second;
  HouseAdOverlay& overlay = HouseAdOverlay::ensure();
  if (slot.format == AdFormat::Banner) {
    overlay.showBanner(overlayKey(name), slot.frames[0], slot.size);
    // A banner stays Loaded, so it can be hidden and shown again without another load; the
    // full-screen formats become Used below.
    slot.showing = true;
    return true;
  }
  std::weak_ptr<char> alive = life_;
  int gen = slot.generation;
  auto closedNow = [this, alive, name, gen, closedCb = handlers.closed](AdShowResult result) {
    if (alive.expired()) return;
    auto s = slots_.find(name);
    // Cleared before the handler runs, so that IsShowing already says false inside it. The
    // generation check keeps an old advert's closing from changing a slot loaded since.
    if (s != slots_.end() && s->second.generation == gen) s->second.showing = false;
    if (closedCb) closedCb(result);
    // The handler may have loaded the slot anew already.
    s = slots_.find(name);
    if (s != slots_.end() && s->second.generation == gen) closed(name);
  };
  bool shown = false;
  if (slot.format == AdFormat::Interstitial) {
    shown = overlay.showInterstitial(slot.frames[0], [closedNow] { closedNow(AdShowResult::Finished); });
  } else {
    shown = overlay.showClip(
        slot.frames, slot.seconds,
        [alive, rewarded = handlers.rewarded] {
          // The reward is passed on as soon as the overlay reports it, apart from the closing,
          // which follows its own path through closedNow.
          if (!alive.expired() && rewarded) rewarded();
        },
        [closedNow](bool finished) { closedNow(finished ? AdShowResult::Finished : AdShowResult::Skipped); });
  }
  // If the overlay turns the advert down, the slot stays Loaded and can be tried again.
  if (!shown) return false;
  slot.state = SlotState::Used;
  slot.showing = true;
  return true;
}

void HouseAdNetwork::closed(const std::string& name) {
  Slot& slot = slots_[name];
  // Without the flag the slot stays Used until someone calls Load for it again.
  if (!slot.reloadAfterShow) return;
  // Copies: loading starts the slot afresh.
  AdFormat format = slot.format;
  std::string unit = slot.unitId;
  Load(name, format, unit, nullptr, slot.size);
}

void HouseAdNetwork::Hide(const std::string& name) {
  auto it = slots_.find(name);
  // Only banners can be hidden; a full-screen advert ends through its own closing handler.
  if (it == slots_.end() || it->second.format != AdFormat::Banner) return;
  it->second.showing = false;
  if (auto* overlay = HouseAdOverlay::current()) overlay->hideBanner(overlayKey(name));
}

bool HouseAdNetwork::IsShowing(const std::string& name) const {
  auto it = slots_.find(name);
  return it != slots_.end() && it->second.showing;
}

// Returns the network to its state before Initialize, though options_, appId_ and the generation
// count are kept. The banners are dropped before slots_ is cleared, since their overlay keys are
// built from the slot names. Replacing life_ expires the weak references held by earlier
// callbacks, so an advert still open cannot report back into the emptied network. Initialize must
// be called again before a new Load can finish.
void HouseAdNetwork::Reset() {
  for (int id : requests_) engine::WebRequests::instance().cancel(id);
  requests_.clear();
  if (auto* overlay = HouseAdOverlay::current())
    for (const auto& [name, slot] : slots_) overlay->dropBanner(overlayKey(name));
  slots_.clear();
  catalogue_ = CatalogueState::None;
  entries_ = {};
  life_ = std::make_shared<char>(0);
}

}  // namespace hearts
