#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiMath.h"

namespace engine {

using ui_detail::Finite;

base::Vector3 RectTransform::anchoredPosition3D() const {
  return {anchoredPosition.x, anchoredPosition.y, transform()->localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const base::Vector3& p) {
  anchoredPosition = {p.x, p.y};
  base::Vector3 local = transform()->localPosition();
  local.z = p.z;
  transform()->SetLocalPosition(local);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMin(Vector2 value) {
  const Vector2 offset = value - offsetMin();
  sizeDelta -= offset;
  anchoredPosition += Vector2::Scale(offset, Vector2::one() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value) {
  const Vector2 offset = value - offsetMax();
  sizeDelta += offset;
  anchoredPosition += Vector2::Scale(offset, pivot);
}

RectTransform* RectTransform::parentRectTransform() const {
  GameObject* parent = gameObject()->parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(true); }

float RectTransform::scaleFactor() const {
  const Canvas* c = canvas();
  return c ? c->rootCanvas()->scaleFactor() : 1.0f;
}

Rect RectTransform::ParentCanvasRect() const {
  if (const RectTransform* parent = parentRectTransform()) return parent->canvasRect();
  return {};
}

Rect RectTransform::canvasRect() const {
  // The root of a screen-space canvas is the canvas itself.
  if (const Canvas* own = GetComponent<Canvas>(); own && own->isRootCanvas() && own->isScreenSpace()) {
    const Vector2 size = own->canvasSize();
    return {0, 0, size.x, size.y};
  }
  const Rect parent = ParentCanvasRect();
  const Vector2 aMin = Finite(anchorMin, "RectTransform anchorMin");
  const Vector2 aMax = Finite(anchorMax, "RectTransform anchorMax");
  const Vector2 p = Finite(pivot, "RectTransform pivot");
  const Vector2 from = parent.min() + Vector2::Scale(aMin, parent.size());
  const Vector2 to = parent.min() + Vector2::Scale(aMax, parent.size());
  const Vector2 size = (to - from) + Finite(sizeDelta, "RectTransform sizeDelta");
  const Vector2 pivotAt =
      from + Vector2::Scale(to - from, p) + Finite(anchoredPosition, "RectTransform anchoredPosition");
  const Vector2 min = pivotAt - Vector2::Scale(size, p);
  return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  const Rect r = canvasRect();
  const Vector2 p = Finite(pivot, "RectTransform pivot");
  return {-p.x * r.width, -p.y * r.height, r.width, r.height};
}

std::array<base::Vector3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = canvasRect();
  const Vector2 corners[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  std::array<base::Vector3, 4> out;
  const Canvas* c = canvas();
  const Canvas* root = c ? c->rootCanvas() : nullptr;
  if (root && !root->isScreenSpace()) {
    const Transform* t = root->transform();
    for (int i = 0; i < 4; ++i) out[i] = t->TransformPoint({corners[i].x, corners[i].y, 0});
    return out;
  }
  const float s = root ? root->scaleFactor() : 1.0f;
  for (int i = 0; i < 4; ++i) out[i] = {corners[i].x * s, corners[i].y * s, 0};
  return out;
}

Rect RectTransform::screenRect() const {
  const auto corners = GetWorldCorners();
  Vector2 min{corners[0].x, corners[0].y}, max = min;
  for (const auto& c : corners) {
    min = Vector2::Min(min, {c.x, c.y});
    max = Vector2::Max(max, {c.x, c.y});
  }
  return Rect::MinMax(min, max);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Rect parent = ParentCanvasRect();
  const float parentSize = i == 0 ? parent.width : parent.height;
  const float span = parentSize * ((i == 0 ? anchorMax.x - anchorMin.x : anchorMax.y - anchorMin.y));
  const float delta = Finite(size, "RectTransform size") - span;
  (i == 0 ? sizeDelta.x : sizeDelta.y) = delta;
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  inset = Finite(inset, "RectTransform inset");
  size = Finite(size, "RectTransform size");
  if (vertical) {
    anchorMin.y = anchorMax.y = anchor;
    sizeDelta.y = size;
    anchoredPosition.y = end ? -inset - size * (1 - pivot.y) : inset + size * pivot.y;
  } else {
    anchorMin.x = anchorMax.x = anchor;
    sizeDelta.x = size;
    anchoredPosition.x = end ? -inset - size * (1 - pivot.x) : inset + size * pivot.x;
  }
}

}  // namespace engine
