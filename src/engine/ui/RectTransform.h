#pragma once

#include <array>
#include <cstdint>

#include "base/Vector2.h"
#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/ui/LayoutWatch.h"
#include "engine/ui/Rect.h"

namespace engine {

using base::Vector2;
class Canvas;
class ComponentTypes;

// A UI element's rectangle, placed within its parent's rectangle: the anchors are fractions of
// the parent's rectangle (equal anchors pin a point, apart they stretch), the pivot a fraction
// of the element's own rectangle; anchoredPosition is the pivot's offset from the anchor point
// and sizeDelta what the rectangle has beyond the anchors' span, both in canvas units.
//
// Rectangles are computed from the chain of rect transforms up to the canvas, never cached, so a
// change shows at once. The root of a screen-space canvas spans the whole canvas (the screen in
// canvas units); the root of a world-space canvas is its own sizeDelta around its position. An
// element whose parent has no rect transform is placed in an empty rectangle at the origin.
// The object's Transform scale and rotation do not enter the layout rectangles (rect,
// canvasRect): an element turns in the canvas's plane (about z) and scales, about its pivot and
// with its children, only where it is drawn and tapped (its corners, screenRect,
// ContainsScreenPoint). UI is flat: a half turn about x or y shows as a mirror, a lesser tilt
// out of the plane not at all. A root canvas's own transform counts only on a world-space canvas.
class RectTransform final : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left, Right, Top, Bottom };

  // The fields are written through their setters so that a root canvas's layout learns of each
  // change of a rectangle it reads (LayoutInputs.h) instead of comparing them every frame.
  const Vector2& anchoredPosition() const { return anchoredPosition_; }
  const Vector2& sizeDelta() const { return sizeDelta_; }
  const Vector2& anchorMin() const { return anchorMin_; }
  const Vector2& anchorMax() const { return anchorMax_; }
  const Vector2& pivot() const { return pivot_; }
  void SetAnchoredPosition(Vector2 v) { Write(anchoredPosition_, v); }
  void SetSizeDelta(Vector2 v) { Write(sizeDelta_, v); }
  void SetAnchorMin(Vector2 v) { Write(anchorMin_, v); }
  void SetAnchorMax(Vector2 v) { Write(anchorMax_, v); }
  void SetPivot(Vector2 v) { Write(pivot_, v); }
  // How many times any rect transform's rectangle was written with other bits than it held, by
  // its setters (a template writes its new elements' before they are in a tree): what was worked
  // out from rectangles still holds while the count stands, without reading them again
  // (KeptScreenRects). For the main thread's frame code, as every rectangle is.
  static uint64_t RectChanges() { return rectChanges_; }

  // With the depth, kept in the object's local z.
  base::Vector3 anchoredPosition3D() const;
  void SetAnchoredPosition3D(const base::Vector3& p);
  // The lower-left and upper-right corners' offsets from their anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 value);
  void SetOffsetMax(Vector2 value);

  // In the element's own units around its pivot (the pivot at the origin).
  Rect rect() const;
  // In the root canvas's units, from its lower-left corner.
  Rect canvasRect() const;
  // canvasRect in two steps, for a walk that already knows the parent's: the screen-space root
  // canvas's own rectangle (false for any other element), and this element's within its parent's
  // canvasRect (an empty rectangle for none).
  bool ScreenRootRect(Rect& out) const;
  Rect CanvasRectWithin(const Rect& parent) const;
  // Lower-left, upper-left, upper-right, lower-right of the rectangle as drawn: turned and scaled
  // by this element and its UI parents. Screen pixels (y up) on a screen-space canvas, world
  // points on a world-space one.
  std::array<base::Vector3, 4> GetWorldCorners() const;
  // The bounds of the corners in screen pixels (y up): the rectangle itself when nothing turns.
  Rect screenRect() const;
  // Whether a screen point (pixels, y up) lies on the drawn rectangle, edges included: a turned
  // element is hit inside its turned outline, not across its bounds.
  bool ContainsScreenPoint(base::Vector2 screenPoint) const;
  // The size along one axis, keeping the anchors (sizeDelta takes what the anchors do not).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Pins the element to one edge of the parent at inset from it with the given size.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  RectTransform* parentRectTransform() const;
  // The nearest canvas at or above this element; null outside any canvas.
  Canvas* canvas() const;
  // Screen pixels to canvas units and back, for this element's canvas (1 outside one).
  float scaleFactor() const;

 private:
  friend void RegisterUiComponentTypes(ComponentTypes& types);
  friend struct LayoutWatchAccess;
  Rect ParentCanvasRect() const;
  void Write(Vector2& field, Vector2 v) {
    if (WriteWatched(field, v, layoutWatch_)) Written();
  }
  // A field was written with other bits: counted (RectChanges, the object's PlacedAt).
  void Written() const;
  // Written, and the layout watching the rectangle told.
  void Changed() const {
    Written();
    if (layoutWatch_ != 0) NoteLayoutWatchChanged(layoutWatch_);
  }
  static inline uint64_t rectChanges_ = 0;

  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100, 100};
  Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  // The root canvas layout reading this rectangle, if any (LayoutInputs.h), by its slot.
  mutable uint32_t layoutWatch_ = 0;
};

}  // namespace engine
