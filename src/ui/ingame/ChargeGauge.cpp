/*
 * Drives the charge gauges and the panel that shows the selected one. The segmented gauge adds
 * amounts to its current segment and moves on when that is full. The other is a small state
 * machine on one slider: Init charges, IsCoolTime drains over the skill's duration, and IsWaitTime
 * waits for a timer that leads back to Init. The manager picks a gauge, resets it through InitMax
 * and then passes amounts and clears to it, so a gauge has to be selected first.
 */
#include "ui/ingame/ChargeGauge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/Slider.h"

namespace halvane {

namespace {

// The smallest positive float: a bar counts as full or empty only at its very end.
constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

void ShowGaugePart(engine::GameObject* object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

}  // namespace

// ---- one segment ----

void UI_ChargeGauge_Type_0_Item::AddGauge(float value) {
  if (!_slider) return;
  const float now = _slider->value();
  if ((value > 0 && now < _slider->maxValue) || (value < 0 && now > 0)) _slider->SetValue(now + value);
}

bool UI_ChargeGauge_Type_0_Item::IsFullImageAmount() const {
  // Measured against 1, not against maxValue, so a segment needs a slider that reaches 1. At
  // exactly 1 the tiny subtraction rounds back to 1 and the segment counts as full.
  return _slider && _slider->value() - Epsilon >= 1;
}

bool UI_ChargeGauge_Type_0_Item::IsEmptyImageAmount() const {
  return !_slider || _slider->value() + Epsilon <= 0;
}

void UI_ChargeGauge_Type_0_Item::SetGauge(float value) {
  if (_slider) _slider->SetValue(value);
}

void UI_ChargeGauge_Type_0_Item::SetGaugeEffect(bool on) { ShowGaugePart(_gaugeEffect.Get(), on); }

void UI_ChargeGauge_Type_0_Item::Clear() {
  SetGauge(0);
  SetGaugeEffect(false);
}

// ---- the segmented gauge ----

void UI_ChargeGauge_Type_0::InitMax(int32_t inMax) {
  Clear();
  _maxIdx = inMax;
}

void UI_ChargeGauge_Type_0::Clear() {
  for (const auto& item : _items)
    if (item) item->Clear();
  _curCount = 0;
}

void UI_ChargeGauge_Type_0::AddGauge(float value) {
  if (_curCount >= static_cast<int32_t>(_items.size())) return;
  UI_ChargeGauge_Type_0_Item* item = _items[static_cast<size_t>(_curCount)].Get();
  if (!item) return;
  // What a segment cannot hold is not carried over: at 0.9 of 1 an amount of 0.3 fills it, and the
  // next segment starts from 0.
  item->AddGauge(value);
  if (item->IsFullImageAmount()) AddVisibleCurCount();
}

void UI_ChargeGauge_Type_0::AddVisibleCurCount() {
  if (_curCount < static_cast<int32_t>(_items.size())) {
    if (_curType0Item) _curType0Item->SetGaugeEffect(false);
    _curType0Item = _items[static_cast<size_t>(_curCount)];
    if (_curType0Item) _curType0Item->SetGaugeEffect(true);
  }
  ++_curCount;
}

// ---- the charge-then-drain gauge ----

void UI_ChargeGauge_Type_1::Reshow(engine::GameObject* object) {
  if (!object) return;
  // Off and on again, so an effect that is already showing starts over.
  object->SetActive(false);
  object->SetActive(true);
}

void UI_ChargeGauge_Type_1::InitMax(int32_t inMax) {
  _maxValue = inMax;
  if (_slider) {
    _slider->maxValue = static_cast<float>(inMax);
    _slider->SetValue(0);
  }
  _state = Init;
  ShowGaugePart(_completeEffect.Get(), false);
  ShowGaugePart(_increaseEffect.Get(), false);
  ShowGaugePart(_maskObject.Get(), false);
}

// Only stores the values. The skill duration is read when a drain starts and the cool-down when it
// ends, so a drain already running keeps its length.
void UI_ChargeGauge_Type_1::SetReduceDuration(float inDuration, float inCoolTimeDuration) {
  _skillDuration = inDuration;
  _coolTimeDuration = inCoolTimeDuration;
}

void UI_ChargeGauge_Type_1::Complete() {
  ShowGaugePart(_increaseEffect.Get(), false);
  Reshow(_completeEffect.Get());
  // The slider changes its unit from charge to seconds: with a duration of 5 the bar stands at 5
  // of 5, and Step takes the frame time off until it is empty about 5 seconds later.
  if (_slider) {
    // The maximum first: the value is clamped into the range it finds.
    _slider->maxValue = _skillDuration;
    _slider->SetValue(_skillDuration);
  }
  _state = IsCoolTime;
}

void UI_ChargeGauge_Type_1::Clear() {
  ShowGaugePart(_increaseEffect.Get(), false);
  if (_state == Init) {
    // While charging, a clear goes straight to the drain if the rounded-up charge fits the
    // maximum: for a maximum of 10, 9.4 rounds to 10 and passes, 10.2 rounds to 11 and does not.
    if (_slider && _slider->maxValue >= std::ceil(_currentValue)) {
      _state = IsCoolTime;
      Reshow(_completeEffect.Get());
      _slider->maxValue = _skillDuration;
      _slider->SetValue(_skillDuration);
    }
  } else if (_state == IsCoolTime || _state == IsWaitTime) {
    if (_slider) {
      _slider->maxValue = _skillDuration;
      _slider->SetValue(_skillDuration);
    }
    // Without this, the old cool-down could end during the new drain and set the state to Init too
    // early.
    _timer.Dispose();
    Reshow(_completeEffect.Get());
    ShowGaugePart(_maskObject.Get(), false);
    _state = IsCoolTime;
  } else if (_state == None) {
    _timer.Dispose();
    ShowGaugePart(_increaseEffect.Get(), false);
    ShowGaugePart(_completeEffect.Get(), false);
    ShowGaugePart(_maskObject.Get(), false);
    if (_slider) _slider->SetValue(0);
  }
  _currentValue = 0;
}

void UI_ChargeGauge_Type_1::Update() { Step(engine::Time::deltaTime()); }

void UI_ChargeGauge_Type_1::Step(float delta) {
  if (!_slider) return;
  switch (_state) {
    case Init: {
      // Each step in which the bar still lags behind restarts the effect's time, so it goes out
      // _increaseDespawnTime after the bar has caught up.
      if (_slider->value() < _currentValue) {
        ShowGaugePart(_increaseEffect.Get(), true);
        _increaseCurdespawnTime = 0;
      }
      if (_slider->value() < static_cast<float>(_maxValue) && _currentValue > 0) {
        // Moves by a share of the remaining distance: speed 5 and delta 0.1 give 0.5, so a bar at
        // 2 heading for 6 goes to 4. The clamp to 1 keeps a long frame from overshooting.
        const float t = std::clamp(_lerpSpeed * delta, 0.0f, 1.0f);
        const float now = _slider->value();
        _slider->SetValue(now + (_currentValue - now) * t);
      }
      if (_slider->value() >= _slider->maxValue) Complete();
      if (_increaseEffect && _increaseEffect->activeSelf()) {
        _increaseCurdespawnTime += delta;
        if (_increaseCurdespawnTime > _increaseDespawnTime) ShowGaugePart(_increaseEffect.Get(), false);
      }
      break;
    }
    case IsCoolTime: {
      if (_slider->value() > 0) {
        _slider->SetValue(_slider->value() - delta);
        break;
      }
      _currentValue = 0;
      _slider->SetValue(0);
      _slider->maxValue = static_cast<float>(_maxValue);
      ShowGaugePart(_maskObject.Get(), true);
      _timer.Dispose();
      engine::Ref<UI_ChargeGauge_Type_1> self(this);
      // Real time: the cool-down runs on while an open popup holds the stage still.
      _timer = engine::Timer(
                   _coolTimeDuration,
                   [self] {
                     if (!self) return;
                     ShowGaugePart(self->_maskObject.Get(), false);
                     self->_state = Init;
                   },
                   engine::TimeKind::Unscaled)
                   .AddTo(this);
      // Step does nothing in this state; the timer, Clear or InitMax leads out of it.
      _state = IsWaitTime;
      break;
    }
    default:
      break;
  }
}

// ---- the panel ----

void ChargeGaugeManager::TrySetPanelActive(bool inValue) { ShowGaugePart(_chargeGuagePanel.Get(), inValue); }

UI_ChargeGaugeBase* ChargeGaugeManager::SelectGauge(ChargeGauge_UIType type, int32_t inMax) {
  const int32_t index = static_cast<int32_t>(type);
  // The type's number is the index into _gaugeItems. A bad index or an empty place returns null
  // and leaves the current gauge and the panel as they are.
  if (index < 0 || index >= static_cast<int32_t>(_gaugeItems.size()) ||
      !_gaugeItems[static_cast<size_t>(index)])
    return nullptr;
  if (_currentChargeGauge) ShowGaugePart(_currentChargeGauge->gameObject(), false);
  _currentGaugeType = type;
  _currentChargeGauge = _gaugeItems[static_cast<size_t>(index)];
  ShowGaugePart(_currentChargeGauge->gameObject(), true);
  _currentChargeGauge->InitMax(inMax);
  TrySetPanelActive(true);
  return _currentChargeGauge.Get();
}

void ChargeGaugeManager::AddGaugeEvent(float inAmount) {
  if (_currentChargeGauge) _currentChargeGauge->AddGauge(inAmount);
}

void ChargeGaugeManager::ClearGaugeEvent() {
  if (_currentChargeGauge) _currentChargeGauge->Clear();
}

void ChargeGaugeManager::Clear() {
  if (_currentChargeGauge) {
    // Cleared and hidden before the reference is dropped; ClearGaugeEvent, by contrast, keeps the
    // gauge selected.
    _currentChargeGauge->Clear();
    ShowGaugePart(_currentChargeGauge->gameObject(), false);
  }
  _currentChargeGauge = nullptr;
  _currentGaugeType = ChargeGauge_UIType::None;
  TrySetPanelActive(false);
}

}  // namespace halvane
