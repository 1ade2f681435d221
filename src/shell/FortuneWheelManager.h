#pragma once
// The daily reward wheel: a free spin whenever the free-spin timer has run out, or a spin for a
// fixed price in coins at any time. The wheel turns for four seconds onto a sector drawn by
// weight, and that sector's coins are granted.
#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "shell/FortuneWheelSector.h"
#include "shell/WheelSettings.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace hearts {

class IntroScreenUIController;
class UIButton;

class FortuneWheelManager : public engine::Component {
 public:
  static constexpr double kSpinSeconds = 4.0;
  static constexpr double kSettleSeconds = 2.0;
  static constexpr double kDeltaTextSeconds = 1.5;
  static constexpr double kCoinCountSeconds = 0.5;
  static constexpr int kExtraDegrees = 1800;  // five whole turns before the target
  static constexpr const char* kLastFreeTurnKey = "LastFreeTurnTimeTicks";

  UIButton* PaidTurnButton = nullptr;
  UIButton* FreeTurnButton = nullptr;
  engine::Node* Circle = nullptr;
  engine::Label* DeltaCoinsText = nullptr;
  engine::Label* CurrentCoinsText = nullptr;
  engine::Node* NextTurnTimerWrapper = nullptr;
  engine::Label* NextFreeTurnTimerText = nullptr;
  IntroScreenUIController* uiController = nullptr;
  engine::Node* fortuneWheelWindow = nullptr;

  int TurnCost = 300;
  bool IsPaidTurnEnabled = true;
  bool IsFreeTurnEnabled = true;
  int TimerMaxHours = 0, TimerMaxMinutes = 0, TimerMaxSeconds = 10;
  std::vector<FortuneWheelSector> Sectors;

  // Takes the authored values of a skin: price, timer, switches and the sectors' rewards and
  // weights (labels already in Sectors are kept).
  void Configure(const WheelSettings& settings);

  void Init();
  void TurnWheelButtonClick();
  void TurnWheelForFree() { TurnWheel(true); }
  void TurnWheelForCoins() { TurnWheel(false); }
  void RewardCoins(int awardCoins);
  void ShowPanel();
  void ClosePanel();
  void ResetTimer();
  bool freeSpinIsReady();

  // --- the rules, for tests and tools
  // The sector whose running weight first reaches r (the first when none does).
  static int ChooseSector(const std::vector<int>& weights, int r);
  // Sector i of n stops under the pointer at this angle, before the extra turns.
  static int SectorAngle(int i, int n) { return (360 / n) * (i + 1); }
  static float SmootherStep(float t) { return t * t * t * (t * (6 * t - 15) + 10); }
  // The local clock in 100-nanosecond ticks.
  static int64_t NowTicks();

  bool isSpinning() const { return _isStarted; }
  bool isReady() const { return _isReady; }
  bool isFreeTurnAvailable() const { return _isFreeTurnAvailable; }
  int currentCoins() const { return _currentCoinsAmount; }
  int finalSector() const { return _finalSector; }
  float finalAngle() const { return _finalAngle; }
  int64_t nextFreeTurnTicks() const { return _nextFreeTurnTime; }

 protected:
  void update(float dt) override;

 private:
  void TurnWheel(bool isFree);
  void SetNextFreeTime();
  void refreshButtons();
  void refreshCountdown();
  void showDelta(const char* sign, int amount);
  void countCoins();
  void stepCount(float dt);
  int64_t storedLastFreeTurn() const;

  bool _isStarted = false;
  bool _isReady = false;
  float _finalAngle = 0, _startAngle = 0, _currentLerpRotationTime = 0;
  int _currentCoinsAmount = 1000, _previousCoinsAmount = 1000;
  int _timerRemainingHours = 0, _timerRemainingMinutes = 0, _timerRemainingSeconds = 0;
  int64_t _nextFreeTurnTime = 0;
  bool _isFreeTurnAvailable = false;
  int _finalSector = 0;
  bool _counting = false;
  float _countElapsed = 0;
};

}  // namespace hearts
