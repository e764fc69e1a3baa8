#pragma once

#include <deque>

#include "base/Vector2.h"
#include "engine/Event.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Scrollbar.h"

namespace engine {

class RectTransform;

// A view that moves its content under a finger, a wheel or a flick. The content is a child
// rectangle of the viewport (the scroll view's own rectangle when none is set); only the axes
// switched on move.
//
// At the ends: Unrestricted lets the content go anywhere; Elastic lets a drag pull it past its
// end against a growing resistance and springs it back (smooth time `elasticity` seconds) once
// released; Clamped never lets it past. Content smaller than the viewport counts as the
// viewport's size, placed by its pivot. A released drag coasts with the speed the finger had
// over its last tenth of a second, slowing by `decelerationRate` per second (the speed left after
// one second: 0.135 coasts a flick of v px/s about v / 2 px). Motion runs on unscaled time, so a
// list scrolls while the game is paused. Wheel steps move the content by scrollDelta times
// `scrollSensitivity` and stop at the ends.
//
// Once a frame, after the updates, when the content or either rectangle moved, the scroll bars
// follow and onValueChanged hears the normalized position: (0, 0) is the content's lower-left
// end in view, (1, 1) its upper-right; vertical 1 is the top.
//
// The four drag handlers are virtual so a derived view can pass a drag on to another one
// (and call these to take it itself).
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };
  // AutoHide deactivates a scroll bar while its axis has nothing to scroll.
  enum class ScrollbarVisibility { Permanent, AutoHide };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
  Event<base::Vector2> onValueChanged;

  // The viewport, else the scroll view's own rectangle.
  RectTransform* viewRect() const;
  // Both in the canvas's units; the content's as the ends are judged (at least the view's size).
  Rect viewBounds() const;
  Rect contentBounds() const;

  base::Vector2 velocity() const { return velocity_; }
  void SetVelocity(base::Vector2 velocity) { velocity_ = velocity; }
  // Ends any coasting or spring-back where the content is now.
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  base::Vector2 normalizedPosition() const {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
  }
  void SetNormalizedPosition(base::Vector2 position);
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 protected:
  // Moves the content's anchored position (only along the axes that scroll).
  virtual void SetContentAnchoredPosition(base::Vector2 position);
  // How far the content must move so that, moved by delta, its ends stay at the view's edges.
  base::Vector2 CalculateOffset(base::Vector2 delta) const;

 private:
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  bool Scrolls(int axis) const { return axis == 0 ? horizontal : vertical; }
  base::Vector2 PointerInCanvas(const PointerEventData& data) const;
  void UpdateScrollbars(base::Vector2 offset);
  void ConnectScrollbars();
  void DisconnectScrollbars();
  void SampleDragVelocity();

  bool dragging_ = false;
  base::Vector2 velocity_;
  base::Vector2 pointerStart_, contentStart_;
  struct Sample {
    float time;
    base::Vector2 position;
  };
  std::deque<Sample> samples_;
  // What onValueChanged last reported on.
  bool reported_ = false;
  Rect lastView_, lastContent_;
  base::Vector2 lastPosition_;
  // The scroll bars listened to, and the tokens of that.
  Ref<Scrollbar> heardHorizontal_, heardVertical_;
  Event<float>::Token horizontalToken_ = 0, verticalToken_ = 0;
  bool settingScrollbars_ = false;
  bool barsStale_ = true;  // a bar was connected and has not been set yet
};

}  // namespace engine
