/*
 * Moves a content rectangle within a view in answer to drags, the wheel and scrollbars, and lets
 * it coast or spring back afterwards. The input handlers write the content's anchored position
 * directly, while LateUpdate carries on the motion from velocity_, measures the finger's speed
 * during a drag and then tells scrollbars and listeners what changed. Dragging, the wheel and
 * LateUpdate share CalculateOffset, which gives the correction that brings the content back to its
 * ends; zero means it is in place.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMath.h"

namespace engine {

namespace {

// Offsets smaller than this are float noise of the rectangles' sums, not a content out of place.
constexpr float kOffsetEpsilon = 1e-3f;
// How far back the finger's speed is measured when a drag is let go.
constexpr float kFlickWindow = 0.1f;
// A spring this close to the end lands on it.
constexpr float kLanding = 0.01f;

float& Along(base::Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Along(const base::Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far a drag of `overStretch` past the end moves the content: less and less the further it
// goes, never more than the view's size.
float RubberDelta(float overStretch, float viewSize) {
  // A pull of 100 in a view of 200 gives 1 - 1 / 1.275, about 0.216, so the content moves 43. A
  // view without size would divide by zero.
  if (!(viewSize > 0)) return 0;
  const float pulled = 1 - 1 / ((std::fabs(overStretch) * 0.55f / viewSize) + 1);
  return pulled * viewSize * (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target over about smoothTime seconds; speed carries over.
float SpringTowards(float current, float target, float& speed, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  // An approximation of exp(-x) that stays between 0 and 1 for any x above 0, so a long frame
  // damps the motion more instead of amplifying it.
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // Never past the target.
  if ((target - current > 0) == (out > target)) {
    out = target;
    speed = 0;
  }
  return out;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

Rect ScrollRect::viewBounds() const {
  const RectTransform* v = viewRect();
  return v ? v->canvasRect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
  const RectTransform* c = content.Get();
  if (!c) return {};
  Rect bounds = c->canvasRect();
  const Rect view = viewBounds();
  // Content smaller than the view counts as the view's size, grown around the content's pivot.
  const float excessX = view.width - bounds.width, excessY = view.height - bounds.height;
  if (excessX > 0) {
    bounds.x -= excessX * c->pivot().x;
    bounds.width = view.width;
  }
  // With the pivot at the top, content of 100 in a view of 300 grows by 200 downwards, so a short
  // list counts as in place when its top meets the view's top.
  if (excessY > 0) {
    bounds.y -= excessY * c->pivot().y;
    bounds.height = view.height;
  }
  return bounds;
}

// `delta` is a move to try, not yet made; the result is what to add to it. With a view from 0 to
// 300 and content from -700 to 300, a delta y of -50 leaves the top at 250, so the offset is +50.
// As contentBounds is never smaller than the view, a gap at one end rules out a gap at the other.
base::Vector2 ScrollRect::CalculateOffset(base::Vector2 delta) const {
  base::Vector2 offset;
  if (movementType == MovementType::Unrestricted || !content) return offset;
  const Rect c = contentBounds(), v = viewBounds();
  const base::Vector2 min = c.min() + delta, max = c.max() + delta;
  if (horizontal) {
    if (min.x > v.xMin())
      offset.x = v.xMin() - min.x;
    else if (max.x < v.xMax())
      offset.x = v.xMax() - max.x;
  }
  if (vertical) {
    if (max.y < v.yMax())
      offset.y = v.yMax() - max.y;
    else if (min.y > v.yMin())
      offset.y = v.yMin() - min.y;
  }
  if (std::fabs(offset.x) < kOffsetEpsilon) offset.x = 0;
  if (std::fabs(offset.y) < kOffsetEpsilon) offset.y = 0;
  return offset;
}

// 0 is the left or bottom end, 1 the right or top. Content of 1000 starting at -700 in a view from
// 0 to 300 hides 700 and gives 700 / 700 = 1. The result is not clamped and leaves 0 to 1 while
// the content is pulled past an end.
float ScrollRect::NormalizedPosition(int axis) const {
  if (!content) return 0;
  const Rect c = contentBounds(), v = viewBounds();
  const float hidden = Along(c.size(), axis) - Along(v.size(), axis);
  const float viewMin = Along(v.min(), axis), contentMin = Along(c.min(), axis);
  if (hidden <= kOffsetEpsilon) return viewMin > contentMin + kOffsetEpsilon ? 1.0f : 0.0f;
  return (viewMin - contentMin) / hidden;
}

void ScrollRect::SetNormalizedPosition(base::Vector2 position) {
  SetNormalizedPosition(position.x, 0);
  SetNormalizedPosition(position.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content.Get();
  if (!c) return;
  value = ui_detail::Finite(value, "ScrollRect normalizedPosition");
  const Rect bounds = contentBounds(), v = viewBounds();
  const float hidden = Along(bounds.size(), axis) - Along(v.size(), axis);
  // The inverse of NormalizedPosition: with 700 hidden and the view starting at 0, a value of 0.5
  // wants the content to start at -350. Only the difference is applied, so the anchors and pivot
  // do not matter here.
  const float wantedMin = Along(v.min(), axis) - value * hidden;
  const float delta = wantedMin - Along(bounds.min(), axis);
  base::Vector2 position = c->anchoredPosition();
  Along(position, axis) += delta;
  c->SetAnchoredPosition(position);
  // Otherwise a coast in progress would carry the content off the position just set.
  Along(velocity_, axis) = 0;
}

void ScrollRect::SetContentAnchoredPosition(base::Vector2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  if (!horizontal) position.x = c->anchoredPosition().x;
  if (!vertical) position.y = c->anchoredPosition().y;
  c->SetAnchoredPosition(ui_detail::Finite(position, "ScrollRect content position"));
}

// Divides by the canvas scale so that the finger's travel is in the units of anchoredPosition: at
// scale 2, 100 pixels move the content 50.
base::Vector2 ScrollRect::PointerInCanvas(const PointerEventData& data) const {
  const RectTransform* v = viewRect();
  const float scale = v ? v->scaleFactor() : 1.0f;
  return scale > 0 ? data.position / scale : data.position;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (!isActiveAndEnabled() || !content) return;
  // From where the finger went down: once the drag starts the content is where the finger has
  // taken it, the threshold's few pixels included.
  PointerEventData pressed = data;
  pressed.position = data.pressPosition;
  pointerStart_ = PointerInCanvas(pressed);
  contentStart_ = content->anchoredPosition();
  dragging_ = true;
  samples_.clear();
  samples_.push_back({Time::unscaledTime(), contentStart_});
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  // Worked out from the start of the drag rather than added up from event to event, so a finger
  // that returns to its starting point brings the content back there too.
  base::Vector2 position = contentStart_ + (PointerInCanvas(data) - pointerStart_);
  // Past an end: clamped stops there, elastic gives way less the further it is pulled.
  const base::Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  position += offset;
  // At this point the content sits exactly at the end, and part of the pull is given back: in a
  // view of 300, a finger 50 past the end shows about 25.
  if (movementType == MovementType::Elastic) {
    const Rect v = viewBounds();
    if (offset.x != 0) position.x -= RubberDelta(offset.x, v.width);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, v.height);
  }
  SetContentAnchoredPosition(position);
}

// velocity_ is left as last sampled, and the coast in LateUpdate starts from it.
void ScrollRect::OnEndDrag(PointerEventData&) {
  dragging_ = false;
  samples_.clear();
}

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!isActiveAndEnabled() || !content) return;
  base::Vector2 delta = data.scrollDelta;
  // A wheel turned up shows what is above; a view on one axis takes either wheel.
  delta.y *= -1;
  if (vertical && !horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  base::Vector2 position = content->anchoredPosition() + delta * scrollSensitivity;
  // A wheel stops at the ends; only a finger pulls the content past them.
  if (movementType != MovementType::Unrestricted)
    position += CalculateOffset(position - content->anchoredPosition());
  velocity_ = {};
  SetContentAnchoredPosition(position);
}

void ScrollRect::SampleDragVelocity() {
  const float now = Time::unscaledTime();
  const base::Vector2 position = content->anchoredPosition();
  samples_.push_back({now, position});
  while (samples_.size() > 2 && samples_[1].time <= now - kFlickWindow) samples_.pop_front();
  // The front sample is now the newest one at least kFlickWindow old, if the drag has lasted that
  // long. At time 1.0 with earlier samples at 0.85, 0.88 and 0.95, the first is dropped and the
  // speed is taken over 0.12 seconds.
  const float span = now - samples_.front().time;
  if (span <= 0) return;
  const base::Vector2 v = (position - samples_.front().position) / span;
  velocity_ = {horizontal ? v.x : 0.0f, vertical ? v.y : 0.0f};
}

void ScrollRect::LateUpdate() {
  ConnectScrollbars();
  RectTransform* c = content.Get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  base::Vector2 offset = CalculateOffset({});
  if (!dragging_ && dt > 0 && (offset != base::Vector2{} || velocity_ != base::Vector2{})) {
    base::Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& speed = Along(velocity_, axis);
      if (!Scrolls(axis)) {
        speed = 0;
        continue;
      }
      const float off = Along(offset, axis);
      if (movementType == MovementType::Elastic && off != 0) {
        // The spring keeps its own speed until the content is home, then lands exactly.
        float& p = Along(position, axis);
        const float target = p + off;
        p = SpringTowards(p, target, speed, elasticity, dt);
        if (std::fabs(target - p) < kLanding) {
          p = target;
          speed = 0;
        }
      } else if (inertia) {
        // The speed falls by decelerationRate each second; the distance is its integral over
        // the frame, so the coast is the same at any frame rate.
        const float rate = decelerationRate;
        // A rate of 1 loses no speed and is handled apart because k would be 0 and end up as a
        // divisor; a rate of 0 or less has no usable logarithm.
        if (rate >= 1) {
          Along(position, axis) += speed * dt;
        } else if (rate <= 0) {
          speed = 0;
        } else {
          // At a rate of 0.135, k is about 2, so a speed of 1000 falls to 135 in one second over a
          // distance of about 432.
          const float k = -std::log(rate);
          const float keep = std::exp(-k * dt);
          Along(position, axis) += speed * (1 - keep) / k;
          speed *= keep;
        }
        // Exponential decay never reaches zero by itself, so a speed under 1 unit per second ends
        // the coast.
        if (std::fabs(speed) < 1) speed = 0;
      } else {
        speed = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Stopped at an end: the coast along that axis is over.
      const base::Vector2 clamp = CalculateOffset(position - c->anchoredPosition());
      position += clamp;
      if (clamp.x != 0) velocity_.x = 0;
      if (clamp.y != 0) velocity_.y = 0;
    }
    SetContentAnchoredPosition(position);
    offset = CalculateOffset({});
  }
  if (dragging_ && inertia) SampleDragVelocity();

  const Rect view = viewBounds(), bounds = contentBounds();
  const bool moved = !reported_ || barsStale_ || !(view == lastView_) || !(bounds == lastContent_) ||
                     c->anchoredPosition() != lastPosition_;
  if (!moved) return;
  UpdateScrollbars(offset);
  barsStale_ = false;
  // The first pass after enabling, or a newly connected scrollbar, updates the bars without
  // telling listeners, who hear only changes of view, content or position.
  if (reported_ && !(view == lastView_ && bounds == lastContent_ && c->anchoredPosition() == lastPosition_))
    onValueChanged.Invoke(normalizedPosition());
  reported_ = true;
  lastView_ = view;
  lastContent_ = bounds;
  lastPosition_ = c->anchoredPosition();
}

void ScrollRect::UpdateScrollbars(base::Vector2 offset) {
  const Rect c = contentBounds(), v = viewBounds();
  // While this is set, the handlers subscribed in ConnectScrollbars ignore value changes, so a bar
  // being updated does not move the content in return.
  settingScrollbars_ = true;
  struct Bar {
    Scrollbar* bar;
    ScrollbarVisibility visibility;
    int axis;
  };
  for (const Bar& b : {Bar{horizontalScrollbar.Get(), horizontalScrollbarVisibility, 0},
                       Bar{verticalScrollbar.Get(), verticalScrollbarVisibility, 1}}) {
    if (!b.bar) continue;
    const float contentSize = Along(c.size(), b.axis), viewSize = Along(v.size(), b.axis);
    // A view of 300 over content of 1000 gives 0.3; pulled 50 past an end, the handle shrinks to
    // 0.25.
    const float size = contentSize > 0 ? (viewSize - std::fabs(Along(offset, b.axis))) / contentSize : 1.0f;
    b.bar->SetSize(size);
    b.bar->SetValueWithoutNotify(NormalizedPosition(b.axis));
    if (b.visibility == ScrollbarVisibility::AutoHide) {
      const bool needed = contentSize > viewSize + kOffsetEpsilon;
      if (b.bar->gameObject()->activeSelf() != needed) b.bar->gameObject()->SetActive(needed);
    }
  }
  settingScrollbars_ = false;
}

// Run at each LateUpdate as well as on enabling, so a scrollbar may be assigned, replaced or
// cleared at any time. The old bar is unsubscribed before its reference and token are overwritten,
// as both are needed to do it.
void ScrollRect::ConnectScrollbars() {
  if (heardHorizontal_.Get() != horizontalScrollbar.Get() || (horizontalScrollbar && !horizontalToken_)) {
    if (Scrollbar* old = heardHorizontal_.Get()) old->onValueChanged.Unsubscribe(horizontalToken_);
    horizontalToken_ = 0;
    heardHorizontal_ = horizontalScrollbar;
    barsStale_ = true;
    if (Scrollbar* bar = horizontalScrollbar.Get()) {
      horizontalToken_ = bar->onValueChanged.Subscribe([this](float v) {
        if (!settingScrollbars_) SetHorizontalNormalizedPosition(v);
      });
    }
  }
  if (heardVertical_.Get() != verticalScrollbar.Get() || (verticalScrollbar && !verticalToken_)) {
    if (Scrollbar* old = heardVertical_.Get()) old->onValueChanged.Unsubscribe(verticalToken_);
    verticalToken_ = 0;
    heardVertical_ = verticalScrollbar;
    barsStale_ = true;
    if (Scrollbar* bar = verticalScrollbar.Get()) {
      verticalToken_ = bar->onValueChanged.Subscribe([this](float v) {
        if (!settingScrollbars_) SetVerticalNormalizedPosition(v);
      });
    }
  }
}

// The handlers hold a bare this, so they are removed here; clearing the references and tokens
// makes the next OnEnable subscribe afresh.
void ScrollRect::DisconnectScrollbars() {
  if (Scrollbar* old = heardHorizontal_.Get()) old->onValueChanged.Unsubscribe(horizontalToken_);
  if (Scrollbar* old = heardVertical_.Get()) old->onValueChanged.Unsubscribe(verticalToken_);
  heardHorizontal_ = nullptr;
  heardVertical_ = nullptr;
  horizontalToken_ = verticalToken_ = 0;
}

void ScrollRect::OnEnable() {
  ConnectScrollbars();
  reported_ = false;
}

void ScrollRect::OnDisable() {
  DisconnectScrollbars();
  // A drag cut off by disabling is not resumed: OnDrag does nothing until the next OnBeginDrag.
  dragging_ = false;
  samples_.clear();
  velocity_ = {};
}

}  // namespace engine
