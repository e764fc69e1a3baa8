#pragma once

#include "base/Vector2.h"
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between min and max (whole when wholeNumbers). SetValue tells the listeners of a
// change; SetValueWithoutNotify does not. A value that is not a number reads 0 (clamped into
// range), logged. The fill stretches from the start to the value and the handle sits on it;
// a press on the slider moves the value under the finger, and dragging the handle carries it
// from where it was grabbed.
class Slider final : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  Ref<RectTransform> fillRect, handleRect;
  Event<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);
  // Places the fill and the handle for the value.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }
  void OnDrag(PointerEventData& data) override;
  void OnEnable() override;

 private:
  void Set(float value, bool notify);
  void UpdateDrag(base::Vector2 screenPoint);
  int axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  float value_ = 0;
  base::Vector2 grabOffset_;
};

}  // namespace engine
