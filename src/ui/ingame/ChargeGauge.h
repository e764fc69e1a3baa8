#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"

namespace engine {
class GameObject;
class Slider;
}  // namespace engine

namespace halvane {

// A charge gauge of the HUD's charge panel.
class UI_ChargeGaugeBase : public engine::Component {
 public:
  virtual void InitMax(int32_t inMax) = 0;
  virtual void AddGauge(float value) = 0;
  virtual void Clear() = 0;
};

// One segment of the segmented gauge.
class UI_ChargeGauge_Type_0_Item final : public engine::Component {
 public:
  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::GameObject> _gaugeEffect;
  engine::Ref<engine::GameObject> _effectPos;

  // A positive amount fills while the bar is below its maximum, a negative one drains while it
  // is above 0; the bar clamps.
  void AddGauge(float value);
  bool IsFullImageAmount() const;
  bool IsEmptyImageAmount() const;
  void SetGauge(float value);
  void SetGaugeEffect(bool on);
  void Clear();
};

// A row of segments filled one after the other; the last segment filled is marked.
class UI_ChargeGauge_Type_0 final : public UI_ChargeGaugeBase {
 public:
  int32_t _curCount = 0;
  int32_t _maxIdx = 0;
  std::vector<engine::Ref<UI_ChargeGauge_Type_0_Item>> _items;
  engine::Ref<UI_ChargeGauge_Type_0_Item> _curType0Item;

  void InitMax(int32_t inMax) override;
  void AddGauge(float value) override;
  void Clear() override;
  void AddVisibleCurCount();
};

// A bar that charges towards a level, drains while its effect runs, then waits out a real-time
// cool-down behind a mask.
class UI_ChargeGauge_Type_1 final : public UI_ChargeGaugeBase {
 public:
  enum State : int32_t { None = 0, Init = 1, IsCoolTime = 2, IsWaitTime = 4 };

  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::GameObject> _effectPos;
  engine::Ref<engine::GameObject> _increaseEffect;
  engine::Ref<engine::GameObject> _completeEffect;
  engine::Ref<engine::GameObject> _maskObject;
  engine::Subscription _timer;
  float _increaseDespawnTime = 0.3f;
  float _increaseCurdespawnTime = 0;
  float _lerpSpeed = 20;
  int32_t _state = None;
  float _skillDuration = 0, _coolTimeDuration = 0, _currentValue = 0;
  int32_t _maxValue = 0;

  int32_t state() const { return _state; }
  void set_state(int32_t value) { _state = value; }

  void InitMax(int32_t inMax) override;
  void SetReduceDuration(float inDuration, float inCoolTimeDuration);
  // The charge target: a level, not an increment.
  void AddGauge(float inValue) override { _currentValue = inValue; }
  void ChangeFlag(int32_t inValue) { _state = inValue; }
  void Clear() override;
  void Update() override;
  // One frame of delta scaled seconds.
  void Step(float delta);
  void OnDestroy() override { _timer.Dispose(); }

 private:
  void Complete();
  static void Reshow(engine::GameObject* object);
};

// The charge-gauge panel: one gauge selected at a time.
class ChargeGaugeManager final : public engine::Component {
 public:
  enum class ChargeGauge_UIType : int32_t { None = -1, Type_0 = 0, Type_1 = 1 };

  engine::Ref<engine::GameObject> _chargeGuagePanel;
  std::vector<engine::Ref<UI_ChargeGaugeBase>> _gaugeItems;
  ChargeGauge_UIType _currentGaugeType = ChargeGauge_UIType::None;
  engine::Ref<UI_ChargeGaugeBase> _currentChargeGauge;

  void TrySetPanelActive(bool inValue);
  // Selects a gauge kind with its maximum and shows the panel (nothing in the game selects one
  // yet; the panel stays hidden at every stage start).
  UI_ChargeGaugeBase* SelectGauge(ChargeGauge_UIType type, int32_t inMax);
  void AddGaugeEvent(float inAmount);
  void ClearGaugeEvent();
  void Clear();
};

}  // namespace halvane
