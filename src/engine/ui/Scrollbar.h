#pragma once

#include <cstdint>

#include "base/Vector2.h"
#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A bar whose handle shows which part of a longer content is in view: `size` is the part shown
// (0 to 1) and `value` where it is (0 to 1). With numberOfSteps above 1 the value snaps to that
// many evenly spaced stops. The handle is placed by its anchors within its parent (the sliding
// area); dragging it carries the value from where it was grabbed, and a press on the bar beside
// the handle moves the value one handle length towards the press.
class Scrollbar final : public Selectable,
                        public IInitializePotentialDragHandler,
                        public IBeginDragHandler,
                        public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  Event<float> onValueChanged;

  float value() const;
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float size() const { return size_; }
  void SetSize(float size);
  // 0 or 1: any value; 2 to 11: that many stops (more are taken as 11).
  int32_t numberOfSteps() const { return numberOfSteps_; }
  void SetNumberOfSteps(int32_t steps);
  // Places the handle for the value and size.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEnable() override;

 private:
  void Set(float value, bool notify);
  int axis() const {
    return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  RectTransform* slidingArea() const;
  float value_ = 0;
  float size_ = 0.2f;
  int32_t numberOfSteps_ = 0;
  base::Vector2 grabOffset_;
};

}  // namespace engine
