#pragma once
// A real table scene, headless, with a scripted local player and a record of every play.
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "ShippedSkins.h"
#include "engine/DataFolder.h"
#include "engine/Platform.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "game/Card.h"
#include "MatchStates.h"
#include "match/SavedGame.h"
#include "table/CardManager.h"
#include "table/PrefsRecordStore.h"
#include "table/GameScene.h"
#include "table/Player.h"
#include "table/TableObserver.h"
#include "table/TableScene.h"

struct PlayRecord {
  int round, trick, seat;
  std::string card;
};

class Recorder : public hearts::TableObserver {
 public:
  std::vector<PlayRecord> plays;
  std::vector<int> trickWinners;
  std::vector<std::vector<int>> roundPoints;
  void onPlay(int round, int trick, int seat, const std::string& card) override {
    plays.push_back({round, trick, seat, card});
  }
  void onTrick(int, int, int winner, int) override { trickWinners.push_back(winner); }
  void onRound(int, const std::vector<int>& points, const std::vector<int>&, int) override {
    roundPoints.push_back(points);
  }
};

class TableFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("hearts-table-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    engine::DataFolder::setPath(dir);
    engine::Preferences::instance().reset();
    hearts::GameConsts::resetSettings();
    hearts::GameScene::observer = &recorder;
    // A table built for `allComputer` has its local seat taken over before anything is dealt.
    seatsBuilt = hearts::GameScene::onSeatsBuilt().subscribe([this](hearts::GameScene& g) {
      if (allComputer_) g.setDriver(0, hearts::SeatDriver::computer());
    });
    // The device keeps the profile: no backend session exists in these tests.
    engine::Platform::setForceOffline(true);
    hearts::GameSkinData::reset();
    testskins::use("offline");
  }
  void TearDown() override {
    resetEngine();
    hearts::GameScene::observer = nullptr;
    seatsBuilt.reset();
    engine::Preferences::instance().reset();
    engine::DataFolder::reset();
    engine::Platform::reset();
    hearts::GameSkinData::reset();
    std::filesystem::remove_all(dir);
  }
  // Builds the table; the first frame starts it.
  hearts::GameScene* table(int seats, unsigned seed = 1, bool allComputer = false) {
    engine::Random::seed(seed);
    hearts::GameConsts::NUM_OF_PLAYERS = seats;
    allComputer_ = allComputer;
    game = hearts::buildTable(root());
    return game;
  }
  // The next table starts a fresh game at this step of the pass cycle (0 left, 1 right, ...), as a
  // game saved before its first deal resumes.
  void startAtPassIndex(int index, int seats) {
    hearts::PrefsRecordStore store;
    store.setInt("Players", seats);
    store.setInt("Round", 0);
    store.setInt("RoundOver", 1);
    store.setInt("PassDir", index);
    store.setInt("Resume", 1);
    hearts::GameConsts::PLAY_TYPE = hearts::PlayType::Resume;
  }
  const match::Match& model() { return game->match(); }
  hearts::CardManager* cards() { return game->mCardsManager; }
  hearts::Player* me() { return game->mPlayers[0]; }
  bool passPhase() { return game->mPassComponent && game->mPassComponent->activeSelf(); }
  // The real drag path: press on the card, move past the threshold, release at `to`.
  void drag(hearts::Card* c, engine::Vec2 to) {
    // The left strip of a card is the part of it the next card does not cover.
    engine::Vec2 from = c->node()->worldPosition() + engine::Vec2{-45, -40};
    engine::Input::pointerDown(from);
    for (int i = 1; i <= 6; ++i) {
      engine::Input::pointerMove(engine::lerp(from, to, i / 6.f));
      frames(1);
    }
    engine::Input::pointerUp(to);
    frames(1);
  }
  void settle(double seconds = 0.6) { run(seconds); }

  std::filesystem::path dir;
  Recorder recorder;
  bool allComputer_ = false;
  engine::Event<hearts::GameScene&>::Subscription seatsBuilt;
  hearts::GameScene* game = nullptr;
};
