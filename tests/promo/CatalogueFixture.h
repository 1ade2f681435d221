#pragma once
// A more-games reader on a fresh engine: its own data folder and preferences, the game's log
// captured, the shipped art of the publisher's other games at hand, and waits bounded in real
// seconds while a loopback server answers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "ShippedSkins.h"
#include "TempDir.h"
#include "engine/DataFolder.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "engine/WebRequests.h"
#include "promo/MG_Events.h"
#include "promo/MG_MoreGames.h"
#include "ui/GameSkinData.h"
#include "ui/UIServices.h"

// The built picture assets/promo/<name>.svg, as bytes.
inline std::string promoArt(const std::string& name) {
  const char* assets = std::getenv("HEARTS_ASSETS");
  std::ifstream in(std::filesystem::path(assets ? assets : "assets") / "promo" / (name + ".png"), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CatalogueFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine::DataFolder::setPath(dir.file("data"));
    engine::Preferences::instance().reset();
    engine::Preferences::instance().open(engine::DataFolder::path() / engine::Preferences::kFileName);
    hearts::UIServices::reset();
    hearts::UIServices::setLogSink([this](const std::string& l) { log.push_back(l); });
    hearts::GameSkinData::reset();
    testskins::use("online");
    hearts::MG_Events::reset();
    iconsSub = hearts::MG_Events::onLoadIconComplete().subscribe(
        [this](const hearts::MG_IconMap& i, const hearts::MG_OrderedMap& l) {
          icons = i;
          links = l;
          ++iconLoads;
        });
  }
  void TearDown() override {
    iconsSub.reset();
    EngineFixture::TearDown();
    hearts::MG_Events::reset();
    engine::WebRequests::instance().reset();
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    hearts::GameSkinData::reset();
    hearts::UIServices::reset();
  }

  // A reader set up by `setup` before it is enabled, as one authored with its node; its read
  // result is counted in `reads` and kept in `lastRead`.
  template <class R>
  R* reader(const std::function<void(R&)>& setup) {
    engine::Node* n = root().createChild("Reader");
    n->setActive(false);
    R* r = n->addComponent<R>();
    r->OnReadComplete = [this](bool ok) {
      lastRead = ok;
      ++reads;
    };
    if (setup) setup(*r);
    n->setActive(true);
    return r;
  }
  static bool runUntilReal(const std::function<bool()>& done, double seconds = 20) {
    const double until = engine::Time::realNow() + seconds;
    while (!done() && engine::Time::realNow() < until) {
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  // A read finished and its icons (if any were asked for) loaded.
  bool readAndLoaded(int readsBefore = 0, int loadsBefore = 0) {
    return runUntilReal([&] { return reads > readsBefore && iconLoads > loadsBefore; });
  }
  bool logged(const std::string& text) const {
    for (auto& l : log)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  static std::string art(const std::string& name) { return promoArt(name); }
  static std::vector<std::string> ids(const hearts::MG_OrderedMap& m) {
    std::vector<std::string> out;
    for (auto& [k, v] : m) out.push_back(k);
    return out;
  }

  backendtest::TempDir dir{"hearts-catalogue"};
  std::vector<std::string> log;
  int reads = 0, iconLoads = 0;
  bool lastRead = false;
  hearts::MG_IconMap icons;
  hearts::MG_OrderedMap links;
  engine::Event<const hearts::MG_IconMap&, const hearts::MG_OrderedMap&>::Subscription iconsSub;
};

// The publisher's other games, as every source names them.
inline const std::vector<std::string> kArt = {"spades_night",  "gin_rummy_lounge", "solitaire_garden",
                                              "cribbage_pegs", "dominoes_cafe",    "backgammon_hall"};
