/*
 * Maps a finger's position along the slider to a value between the limits, and places the fill and
 * handle to match. Pointer input runs through UpdateDrag and SetNormalizedValue into Set, where
 * changes to the value are stored, drawn and then announced. OnPointerDown sets the grabOffset_
 * that later drags subtract.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMath.h"

namespace engine {

using ui_detail::Finite;

float Slider::normalizedValue() const {
  // Equal or swapped limits read as 0, which also avoids dividing by zero.
  if (!(maxValue > minValue)) return 0;
  return (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float normalized) {
  const float t = std::clamp(Finite(normalized, "Slider value"), 0.0f, 1.0f);
  // With limits 10 and 30, 0.25 gives 15.
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::Set(float value, bool notify) {
  float v = Finite(value, "Slider value");
  // std::clamp needs its bounds in order, so limits given the wrong way round are sorted first.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(v);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  // The limits are public fields and can change without passing through Set, so value_ may lie
  // outside them until it is next set.
  const float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
  const int a = axis();
  // At 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed; the anchors across the axis stay
  // as they are.
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 aMin = fill->anchorMin(), aMax = fill->anchorMax();
    (a == 0 ? aMin.x : aMin.y) = reversed() ? 1 - t : 0;
    (a == 0 ? aMax.x : aMax.y) = reversed() ? 1 : t;
    fill->SetAnchorMin(aMin);
    fill->SetAnchorMax(aMax);
  }
  if (RectTransform* handle = handleRect.Get()) {
    // Both anchors meet at one point, so the handle's length along the axis does not depend on the
    // value.
    const float at = reversed() ? 1 - t : t;
    Vector2 aMin = handle->anchorMin(), aMax = handle->anchorMax();
    (a == 0 ? aMin.x : aMin.y) = at;
    (a == 0 ? aMax.x : aMax.y) = at;
    handle->SetAnchorMin(aMin);
    handle->SetAnchorMax(aMax);
  }
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (!IsInteractable()) return;
  grabOffset_ = {};
  // A press on the handle keeps the value until the finger moves.
  if (RectTransform* handle = handleRect.Get(); handle && handle->screenRect().Contains(data.position)) {
    grabOffset_ = data.position - handle->screenRect().center();
    return;
  }
  // The offset is zero here, so the value jumps to the finger and a drag that follows stays
  // centred on it.
  UpdateDrag(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
  if (!IsInteractable()) return;
  UpdateDrag(data.position);
}

void Slider::UpdateDrag(base::Vector2 screenPoint) {
  // The handle moves within its parent's rectangle, the fill within its own parent's.
  RectTransform* area = nullptr;
  if (RectTransform* handle = handleRect.Get()) area = handle->parentRectTransform();
  if (!area) {
    if (RectTransform* fill = fillRect.Get()) area = fill->parentRectTransform();
  }
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  const Rect r = area->screenRect();
  const base::Vector2 p = screenPoint - grabOffset_;
  const float span = axis() == 0 ? r.width : r.height;
  if (!(span > 0)) return;
  // On a span of 200, a point 50 from the start gives 0.25, which reversed becomes 0.75.
  float t = std::clamp(((axis() == 0 ? p.x - r.x : p.y - r.y)) / span, 0.0f, 1.0f);
  if (reversed()) t = 1 - t;
  SetNormalizedValue(t);
}

}  // namespace engine
