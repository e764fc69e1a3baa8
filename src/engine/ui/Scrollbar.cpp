/*
 * Turns presses and drags on a bar into a value from 0 to 1 and places the handle through its
 * anchors. Input goes through SetValue to Set, which redraws before it tells listeners. A press
 * also stores grabOffset_, which the drags after it subtract, so a drag relies on the press that
 * came before.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMath.h"

namespace engine {

using ui_detail::Finite;

float Scrollbar::value() const { return value_; }

void Scrollbar::Set(float value, bool notify) {
  float v = std::clamp(Finite(value, "Scrollbar value"), 0.0f, 1.0f);
  // With 5 steps there are 4 gaps: 0.6 becomes 2.4, rounds to 2 and gives 0.5.
  if (numberOfSteps_ > 1) {
    const float stops = static_cast<float>(numberOfSteps_ - 1);
    v = std::round(v * stops) / stops;
  }
  // Compared after snapping, so a drag that stays within one stop is silent, and a listener that
  // sets the same value again does not loop.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(v);
}

void Scrollbar::SetSize(float size) {
  const float s = std::clamp(Finite(size, "Scrollbar size"), 0.0f, 1.0f);
  if (s == size_) return;
  size_ = s;
  UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int32_t steps) {
  numberOfSteps_ = std::clamp(steps, 0, 11);
  // Snaps the present value to the new stops; listeners hear of it if that moves it.
  Set(value_, true);
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect.Get();
  if (!handle) return;
  // Value 0.5 and size 0.2 span 0.4 to 0.6; reversed, value 0 spans 0.8 to 1.
  float from = value_ * (1 - size_);
  if (reversed()) from = 1 - size_ - from;
  Vector2 aMin = handle->anchorMin(), aMax = handle->anchorMax();
  (axis() == 0 ? aMin.x : aMin.y) = from;
  (axis() == 0 ? aMax.x : aMax.y) = from + size_;
  handle->SetAnchorMin(aMin);
  handle->SetAnchorMax(aMax);
}

RectTransform* Scrollbar::slidingArea() const {
  if (RectTransform* handle = handleRect.Get()) {
    if (RectTransform* area = handle->parentRectTransform()) return area;
  }
  return GetComponent<RectTransform>();
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsInteractable()) return;
  RectTransform* handle = handleRect.Get();
  grabOffset_ = {};
  if (!handle) return;
  const Rect h = handle->screenRect();
  // Grabbed on the handle: it keeps where the finger holds it.
  if (h.Contains(data.position)) {
    grabOffset_ = data.position - h.center();
    return;
  }
  // A press beside the handle pages towards it: one handle length, or one stop when stepped.
  const float at = axis() == 0 ? data.position.x : data.position.y;
  const bool beforeHandle = at < (axis() == 0 ? h.x : h.y);
  // On a RightToLeft bar a press left of the handle raises the value.
  const bool towardsZero = beforeHandle != reversed();
  const float page = numberOfSteps_ > 1 ? 1.0f / static_cast<float>(numberOfSteps_ - 1) : size_;
  SetValue(value_ + (towardsZero ? -page : page));
}

void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& data) {
  // The drag starts with the press (no threshold); only a moving finger carries the handle.
  if (!IsInteractable() || data.delta == base::Vector2{}) return;
  RectTransform* area = slidingArea();
  if (!area) return;
  const Rect r = area->screenRect();
  const float length = axis() == 0 ? r.width : r.height;
  const float handleLength = length * size_;
  const float remaining = length - handleLength;
  // A handle that fills the area leaves no travel, and this keeps the division below from dividing
  // by zero.
  if (!(remaining > 0)) return;
  const base::Vector2 p = data.position - grabOffset_;
  // In an area 200 long with size 0.2 the handle is 40 and its travel 160; a point 100 along gives
  // 80 / 160 = 0.5.
  const float along = (axis() == 0 ? p.x - r.x : p.y - r.y) - handleLength / 2;
  float t = std::clamp(along / remaining, 0.0f, 1.0f);
  if (reversed()) t = 1 - t;
  SetValue(t);
}

}  // namespace engine
