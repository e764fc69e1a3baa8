#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiMath.h"

namespace engine {

using ui_detail::Finite;

void RectTransform::Written() const {
  ++rectChanges_;
  if (GameObject* object = gameObject()) object->PlacementChanged();
}

base::Vector3 RectTransform::anchoredPosition3D() const {
  return {anchoredPosition_.x, anchoredPosition_.y, transform()->localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const base::Vector3& p) {
  anchoredPosition_ = {p.x, p.y};
  Changed();
  base::Vector3 local = transform()->localPosition();
  local.z = p.z;
  transform()->SetLocalPosition(local);
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const {
  return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 value) {
  const Vector2 offset = value - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
  Changed();
}

void RectTransform::SetOffsetMax(Vector2 value) {
  const Vector2 offset = value - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += Vector2::Scale(offset, pivot_);
  Changed();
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
  Rect root;
  if (ScreenRootRect(root)) return root;
  return CanvasRectWithin(ParentCanvasRect());
}

bool RectTransform::ScreenRootRect(Rect& out) const {
  // The root of a screen-space canvas is the canvas itself.
  Vector2 size;
  if (const Canvas* own = GetComponent<Canvas>(); own && own->ScreenRootSize(size)) {
    out = {0, 0, size.x, size.y};
    return true;
  }
  return false;
}

Rect RectTransform::CanvasRectWithin(const Rect& parent) const {
  const Vector2 aMin = Finite(anchorMin_, "RectTransform anchorMin");
  const Vector2 aMax = Finite(anchorMax_, "RectTransform anchorMax");
  const Vector2 p = Finite(pivot_, "RectTransform pivot");
  const Vector2 from = parent.min() + Vector2::Scale(aMin, parent.size());
  const Vector2 to = parent.min() + Vector2::Scale(aMax, parent.size());
  const Vector2 size = (to - from) + Finite(sizeDelta_, "RectTransform sizeDelta");
  const Vector2 pivotAt =
      from + Vector2::Scale(to - from, p) + Finite(anchoredPosition_, "RectTransform anchoredPosition");
  const Vector2 min = pivotAt - Vector2::Scale(size, p);
  return {min.x, min.y, size.x, size.y};
}

Rect RectTransform::rect() const {
  const Rect r = canvasRect();
  const Vector2 p = Finite(pivot_, "RectTransform pivot");
  return {-p.x * r.width, -p.y * r.height, r.width, r.height};
}

namespace {

// How an element's own rotation and scale lay its plane onto its parent's: a 2 x 2 map,
// (x, y) -> (xx x + yx y, xy x + yy y). UI is drawn flat: a rotation counts by the turn it makes
// within the canvas's plane (about z) and, when it turns the element over (a half turn about x
// or y), as a mirror; how far it tilts out of the plane (a card's flip) is not drawn.
struct FlatMap {
  float xx = 1, xy = 0, yx = 0, yy = 1;
  Vector2 operator()(Vector2 v) const { return {xx * v.x + yx * v.y, xy * v.x + yy * v.y}; }
};

// Nothing when the element neither turns nor scales (the common case, kept exact). A scale that
// is not a number reads 0 and a rotation that is not one is none, the first of each logged.
std::optional<FlatMap> FlatMapOf(const Transform& t) {
  base::Quaternion q = t.localRotation();
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) {
    Finite(std::numeric_limits<float>::quiet_NaN(), "RectTransform rotation");
    q = base::Quaternion::identity();
  }
  const base::Vector3& s = t.localScale();
  const bool unscaled = s.x == 1 && s.y == 1;  // depth scales nothing flat
  // Most elements neither turn nor scale: known before the axes are turned.
  if (q.x == 0 && q.y == 0 && q.z == 0 && unscaled) return std::nullopt;
  const base::Vector3 ax = q * base::Vector3(1, 0, 0), ay = q * base::Vector3(0, 1, 0);
  FlatMap m;
  if (q.x == 0 && q.y == 0) {
    // A turn about z alone: the rotation itself.
    if (q.z == 0 && unscaled) return std::nullopt;
    m = {ax.x, ax.y, ay.x, ay.y};
  } else {
    const bool mirrored = ax.x * ay.y - ax.y * ay.x < 0;
    const Vector2 along = mirrored ? Vector2(-ax.x, -ax.y) : Vector2(ax.x, ax.y);
    // Edge-on about y the x axis is gone; the y axis still shows the turn.
    float radians = along.x * along.x + along.y * along.y > 1e-6f ? std::atan2(along.y, along.x)
                                                                  : std::atan2(-ay.x, ay.y);
    if (std::fabs(radians) < 1e-5f) radians = 0;  // a tilt's float noise is no turn
    if (radians == 0 && !mirrored && unscaled) return std::nullopt;
    const float c = radians == 0 ? 1 : std::cos(radians), sn = radians == 0 ? 0 : std::sin(radians);
    const float flip = mirrored ? -1.0f : 1.0f;
    m = {c * flip, sn * flip, -sn, c};
  }
  const float sx = Finite(s.x, "RectTransform scale"), sy = Finite(s.y, "RectTransform scale");
  m.xx *= sx, m.xy *= sx, m.yx *= sy, m.yy *= sy;
  return m;
}

}  // namespace

std::array<base::Vector3, 4> RectTransform::GetWorldCorners() const {
  // The chain up to the topmost rect transform, each one's canvasRect worked out once from the
  // top down as canvasRect works it out, and each one's canvas looked up once: asked again at each
  // element a turn or a scale is found at, and for the nearest canvas, they cost a walk up the
  // chain each (the HUD asks for its buttons' corners every frame). The buffers are this thread's
  // own and nothing below calls out, so a call reuses them without allocating.
  thread_local std::vector<const RectTransform*> chain;
  thread_local std::vector<const Canvas*> canvases;
  thread_local std::vector<Rect> placed;
  chain.clear();
  canvases.clear();
  const Canvas* c = nullptr;  // the nearest canvas at or above this element
  for (const RectTransform* at = this; at; at = at->parentRectTransform()) {
    const Canvas* own = at->GetComponent<Canvas>();
    if (!c) c = own;
    chain.push_back(at);
    canvases.push_back(own);
  }
  if (!c)
    if (const GameObject* above = chain.back()->gameObject()->parent())
      c = above->GetComponentInParent<Canvas>(true);
  placed.resize(chain.size());
  for (size_t i = chain.size(); i-- > 0;) {
    Vector2 size;
    placed[i] = canvases[i] && canvases[i]->ScreenRootSize(size)
                    ? Rect{0, 0, size.x, size.y}
                    : chain[i]->CanvasRectWithin(i + 1 < chain.size() ? placed[i + 1] : Rect{});
  }
  const Rect r = placed[0];
  std::array<base::Vector3, 4> corners = {
      base::Vector3{r.xMin(), r.yMin(), 0}, base::Vector3{r.xMin(), r.yMax(), 0},
      base::Vector3{r.xMax(), r.yMax(), 0}, base::Vector3{r.xMax(), r.yMin(), 0}};
  // Each element up to the root canvas turns and scales what it holds about its own pivot, the
  // innermost first, so a turned panel carries its children with it.
  const Canvas* root = c ? c->rootCanvas() : nullptr;
  for (size_t i = 0; i < chain.size(); ++i) {
    const RectTransform* at = chain[i];
    if (root && at->gameObject() == root->gameObject()) break;
    const std::optional<FlatMap> laid = FlatMapOf(*at->transform());
    if (!laid) continue;
    const Rect& rect = placed[i];
    const Vector2 p = Finite(at->pivot(), "RectTransform pivot");
    const Vector2 pivotAt{rect.x + p.x * rect.width, rect.y + p.y * rect.height};
    for (base::Vector3& corner : corners) {
      const Vector2 moved = pivotAt + (*laid)(Vector2(corner.x, corner.y) - pivotAt);
      corner = {moved.x, moved.y, 0};
    }
  }
  std::array<base::Vector3, 4> out;
  if (root && !root->isScreenSpace()) {
    const Transform* t = root->transform();
    for (int i = 0; i < 4; ++i) out[i] = t->TransformPoint(corners[i]);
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

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  const auto c = GetWorldCorners();
  // Nothing turned (a mirror at most): the bounds are the rectangle, as every upright one is hit.
  if (c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[3].y && c[1].y == c[2].y)
    return screenRect().Contains(screenPoint);
  // Elsewhere the point in the outline's own axes: along the bottom edge and up the left one.
  const Vector2 o{c[0].x, c[0].y};
  const Vector2 across{c[3].x - o.x, c[3].y - o.y}, up{c[1].x - o.x, c[1].y - o.y};
  const float det = across.x * up.y - across.y * up.x;
  if (!(std::fabs(det) > 0)) return false;  // turned edge-on: nothing left to touch
  const Vector2 d = screenPoint - o;
  const float a = (d.x * up.y - d.y * up.x) / det;
  const float b = (across.x * d.y - across.y * d.x) / det;
  return a >= 0 && a <= 1 && b >= 0 && b <= 1;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Rect parent = ParentCanvasRect();
  const float parentSize = i == 0 ? parent.width : parent.height;
  const float span = parentSize * ((i == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y));
  const float delta = Finite(size, "RectTransform size") - span;
  (i == 0 ? sizeDelta_.x : sizeDelta_.y) = delta;
  Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  inset = Finite(inset, "RectTransform inset");
  size = Finite(size, "RectTransform size");
  if (vertical) {
    anchorMin_.y = anchorMax_.y = anchor;
    sizeDelta_.y = size;
    anchoredPosition_.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  } else {
    anchorMin_.x = anchorMax_.x = anchor;
    sizeDelta_.x = size;
    anchoredPosition_.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  }
  Changed();
}

}  // namespace engine
