/*
 * Runs a prize wheel whose result is settled before it moves: TurnWheel draws a sector by weight
 * and works out the angle that brings it under the pointer, and update then only animates towards
 * that angle and pays out on landing. Configure has to fill the sectors first, and Init reads the
 * player's coins and starts the free-turn timer. Two flags guard a spin: _isStarted while the
 * wheel moves, and _isReady, which stays false until the wheel has also settled. The coin total is
 * kept here as well as in PlayerProfile, so spending and rewards change both.
 */
#include "shell/FortuneWheelManager.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "backend/PlayerProfile.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "shell/AdvertState.h"
#include "ui/DialogBox.h"
#include "ui/Game.h"
#include "ui/UIButton.h"
#include "ui/UIServices.h"

namespace hearts {

namespace {
constexpr int64_t kTicksPerMs = 10000;
constexpr int64_t kTicksPerSecond = 1000 * kTicksPerMs;
}  // namespace

int64_t FortuneWheelManager::NowTicks() { return engine::Time::wallClockMs() * kTicksPerMs; }

int FortuneWheelManager::ChooseSector(const std::vector<int>& weights, int r) {
  int sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    sum += weights[i];
    // The first running total to reach r wins. Weights {1, 2, 1} give totals 1, 3 and 4, so r = 1
    // picks sector 0, r = 2 or 3 picks sector 1 and r = 4 picks sector 2. As r starts at 1, a
    // sector of weight 0 is passed over.
    if (sum >= r) return static_cast<int>(i);
  }
  return 0;
}

void FortuneWheelManager::Configure(const WheelSettings& s) {
  TurnCost = s.turnCost;
  IsPaidTurnEnabled = s.paidTurnEnabled;
  IsFreeTurnEnabled = s.freeTurnEnabled;
  TimerMaxHours = s.timerHours;
  TimerMaxMinutes = s.timerMinutes;
  TimerMaxSeconds = s.timerSeconds;
  // resize keeps the existing entries, and with them their label pointers; clearing the vector
  // first would lose the labels.
  Sectors.resize(s.sectors.size());
  for (size_t i = 0; i < s.sectors.size(); ++i) {
    FortuneWheelSector& sec = Sectors[i];
    sec.RewardValue = s.sectors[i].reward;
    sec.Probability = s.sectors[i].weight;
    // The callback holds its own copy of the amount, not a reference into Sectors, whose entries
    // can move when the vector is resized.
    int reward = sec.RewardValue;
    sec.RewardCallback = [this, reward] { RewardCoins(reward); };
  }
}

int64_t FortuneWheelManager::storedLastFreeTurn() const {
  auto& prefs = engine::Preferences::instance();
  if (!prefs.hasKey(kLastFreeTurnKey)) return NowTicks();
  const std::string text = prefs.getString(kLastFreeTurnKey);
  try {
    return std::stoll(text);
  } catch (...) {
    return NowTicks();  // a damaged value restarts the timer rather than blocking the wheel
  }
}

// Works out the next free turn from the stored time of the last one and withdraws a free turn
// already on offer; refreshCountdown offers it again once the time has passed. Without a stored
// time the count starts from now, so each call would push the free turn further away.
void FortuneWheelManager::SetNextFreeTime() {
  _timerRemainingHours = TimerMaxHours;
  _timerRemainingMinutes = TimerMaxMinutes;
  _timerRemainingSeconds = TimerMaxSeconds;
  _nextFreeTurnTime =
      storedLastFreeTurn() + (TimerMaxHours * 3600LL + TimerMaxMinutes * 60LL + TimerMaxSeconds) * kTicksPerSecond;
  _isFreeTurnAvailable = false;
}

void FortuneWheelManager::Init() {
  _isReady = true;
  _currentCoinsAmount = _previousCoinsAmount = PlayerProfile::totalCoins();
  if (CurrentCoinsText) CurrentCoinsText->setText(std::to_string(_currentCoinsAmount));
  for (FortuneWheelSector& s : Sectors)
    if (s.ValueTextObject) s.ValueTextObject->setText(std::to_string(s.RewardValue));
  if (!IsFreeTurnEnabled) {
    if (NextTurnTimerWrapper) NextTurnTimerWrapper->setActive(false);
    return;
  }
  SetNextFreeTime();
  auto& prefs = engine::Preferences::instance();
  // Fixes the start of the first wait. From here on SetNextFreeTime counts from this moment
  // instead of from the time of each call.
  if (!prefs.hasKey(kLastFreeTurnKey)) prefs.setString(kLastFreeTurnKey, std::to_string(NowTicks()));
  refreshCountdown();
}

bool FortuneWheelManager::freeSpinIsReady() {
  SetNextFreeTime();
  return NowTicks() >= _nextFreeTurnTime;
}

void FortuneWheelManager::update(float dt) {
  stepCount(dt);
  refreshButtons();
  refreshCountdown();
  if (!_isStarted) return;
  _currentLerpRotationTime += dt;
  if (_currentLerpRotationTime <= kSpinSeconds) {
    // SmootherStep eases both ends of the turn: after 2 of the 4 seconds t is 0.5 and the wheel is
    // exactly half-way, moving fastest there.
    float t = _currentLerpRotationTime / static_cast<float>(kSpinSeconds);
    if (Circle) Circle->setLocalRotation(_startAngle + (_finalAngle - _startAngle) * SmootherStep(t));
    return;
  }
  _currentLerpRotationTime = static_cast<float>(kSpinSeconds);
  if (Circle) Circle->setLocalRotation(_finalAngle);  // land exactly on the sector, not a frame short
  // A new spin is refused for two more seconds after landing, because TurnWheel checks _isReady.
  invoke("SettleWheel", kSettleSeconds, [this] { _isReady = true; });
  _isStarted = false;
  // The same position without the whole turns, as the start of the next spin. With eight sectors,
  // sector 2 lands at 135 + 1800 = 1935, and the next spin starts from 135.
  _startAngle = std::fmod(_finalAngle, 360.f);
  if (_finalSector >= 0 && _finalSector < static_cast<int>(Sectors.size()) && Sectors[_finalSector].RewardCallback)
    Sectors[_finalSector].RewardCallback();
  invoke("HideDelta", kDeltaTextSeconds, [this] {
    if (DeltaCoinsText) DeltaCoinsText->node()->setActive(false);
  });
}

void FortuneWheelManager::refreshButtons() {
  auto set = [](UIButton* b, bool visible, bool enabled) {
    if (!b) return;
    b->node()->setActive(visible);
    // The state is changed only when it differs, since refreshButtons runs on each frame.
    if (visible && b->interactable() != enabled)
      b->ChangeButtonState(enabled ? ButtonState::Enabled : ButtonState::Disabled);
  };
  if (_isFreeTurnAvailable) {
    set(FreeTurnButton, true, true);
    set(PaidTurnButton, false, false);
  } else if (!IsPaidTurnEnabled) {
    set(FreeTurnButton, true, false);
    set(PaidTurnButton, false, false);
  } else {
    set(FreeTurnButton, false, false);
    set(PaidTurnButton, true, !_isStarted && TurnCost <= _currentCoinsAmount);
  }
}

void FortuneWheelManager::refreshCountdown() {
  if (!IsFreeTurnEnabled || _isFreeTurnAvailable) return;
  if (fortuneWheelWindow && !fortuneWheelWindow->activeInHierarchy()) return;
  // Whole hours, not hours of the day: a clock set back by a day must not free a spin.
  int64_t remainingMs = (_nextFreeTurnTime - NowTicks()) / kTicksPerMs;
  int h = static_cast<int>(remainingMs / 3600000), m = static_cast<int>(remainingMs / 60000 % 60),
      s = static_cast<int>(remainingMs / 1000 % 60);
  _timerRemainingHours = h, _timerRemainingMinutes = m, _timerRemainingSeconds = s;
  if (h <= 0 && m <= 0 && s <= 0) {
    if (NextFreeTurnTimerText) NextFreeTurnTimerText->setText(Game::GetLocTxt(LKeys::READY));
    _isFreeTurnAvailable = true;
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
  if (NextFreeTurnTimerText) NextFreeTurnTimerText->setText(buf);
}

void FortuneWheelManager::TurnWheelButtonClick() {
  UIServices::playOneShot(AudioClips::ButtonTap, 1.f);
  if (_isFreeTurnAvailable) {
    TurnWheelForFree();
  } else if (IsPaidTurnEnabled) {
    if (TurnCost <= _currentCoinsAmount) {
      TurnWheelForCoins();
    } else {
      DialogBox::Show(Game::GetLocTxt(LKeys::ALERT), Game::GetLocTxt(LKeys::NOTENOUGHCOINS), Game::GetLocTxt(LKeys::OK),
                      [this, life = lifeToken()](bool ok, bool) {
                        if (!ok || !AdvertState::rewardVideoReady()) return;
                        DialogBox::Show(Game::GetLocTxt(LKeys::FREECOINS), Game::GetLocTxt(LKeys::CHANCETOEARNCOINS),
                                        Game::GetLocTxt(LKeys::GET), Game::GetLocTxt(LKeys::LATER),
                                        [this, life](bool get, bool) {
                                          if (!get) return;
                                          // The wheel's own count follows the reward while it is there.
                                          AdvertState::showRewardVideo([this, life](bool completed, int amount) {
                                            if (!completed) return;
                                            // The wheel may be gone by the time the video ends.
                                            // Then no member may be touched, and the coins go
                                            // straight to the profile; otherwise RewardCoins
                                            // updates the profile and the shown total together.
                                            if (life.expired())
                                              PlayerProfile::AddCoins(amount);
                                            else
                                              RewardCoins(amount);
                                          });
                                        });
                      });
    }
  }
}

void FortuneWheelManager::TurnWheel(bool isFree) {
  // The check for empty sectors also keeps SectorAngle from dividing by zero.
  if (!_isReady || Sectors.empty()) return;
  _currentLerpRotationTime = 0;
  std::vector<int> weights;
  int sum = 0;
  for (const FortuneWheelSector& s : Sectors) weights.push_back(s.Probability), sum += s.Probability;
  int r = engine::Random::range(1, sum);
  _finalSector = ChooseSector(weights, r);
  _finalAngle = static_cast<float>(SectorAngle(_finalSector, static_cast<int>(Sectors.size())) + kExtraDegrees);
  _isStarted = true;
  _isReady = false;
  _previousCoinsAmount = _currentCoinsAmount;
  if (isFree) {
    // Recorded when the spin starts, not when it lands. It has to be stored before
    // SetNextFreeTime, which reads it back.
    engine::Preferences::instance().setString(kLastFreeTurnKey, std::to_string(NowTicks()));
    SetNextFreeTime();
  } else {
    _currentCoinsAmount -= TurnCost;
    PlayerProfile::SubtractCoins(TurnCost);
    showDelta("-", TurnCost);
    invoke("HideDelta", kDeltaTextSeconds, [this] {
      if (DeltaCoinsText) DeltaCoinsText->node()->setActive(false);
    });
    countCoins();
  }
}

void FortuneWheelManager::RewardCoins(int awardCoins) {
  _currentCoinsAmount += awardCoins;
  showDelta("+", awardCoins);
  countCoins();
  PlayerProfile::AddCoins(awardCoins);
}

void FortuneWheelManager::showDelta(const char* sign, int amount) {
  if (!DeltaCoinsText) return;
  DeltaCoinsText->setText(sign + std::to_string(amount));
  DeltaCoinsText->node()->setActive(true);
}

void FortuneWheelManager::countCoins() {
  // Driven from update, so that a count started while another runs simply restarts from the
  // amount last settled.
  _countElapsed = 0;
  _counting = true;
}

void FortuneWheelManager::stepCount(float dt) {
  if (!_counting) return;
  _countElapsed += dt;
  if (_countElapsed >= kCoinCountSeconds) {
    _counting = false;
    _previousCoinsAmount = _currentCoinsAmount;
    if (CurrentCoinsText) CurrentCoinsText->setText(std::to_string(_currentCoinsAmount));
    return;
  }
  float f = _countElapsed / static_cast<float>(kCoinCountSeconds);
  // Counting from 1000 to 700, half of the time gives f = 0.5 and shows 850.
  int shown = static_cast<int>(std::lround(_previousCoinsAmount + (_currentCoinsAmount - _previousCoinsAmount) * f));
  if (CurrentCoinsText) CurrentCoinsText->setText(std::to_string(shown));
}

void FortuneWheelManager::ShowPanel() {
  _isReady = true;
  if (fortuneWheelWindow) fortuneWheelWindow->setActive(true);
}

void FortuneWheelManager::ClosePanel() {
  if (fortuneWheelWindow) fortuneWheelWindow->setActive(false);
}

void FortuneWheelManager::ResetTimer() {
  engine::Preferences::instance().deleteKey(kLastFreeTurnKey);
  _isReady = true;
  if (fortuneWheelWindow) fortuneWheelWindow->setActive(true);
}

}  // namespace hearts
