#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMath.h"

namespace engine {

using ui_detail::Finite;

namespace {

template <class Getter>
float LayoutProperty(const RectTransform& rect, Getter get, float fallback) {
  float value = fallback;
  int32_t priority = std::numeric_limits<int32_t>::min();
  for (ILayoutElement* e : rect.gameObject()->GetComponents<ILayoutElement>()) {
    const auto* c = dynamic_cast<const Component*>(e);
    if (c && !c->isActiveAndEnabled()) continue;
    const float v = Finite(get(*e), "layout size");
    if (v < 0) continue;
    const int32_t p = e->layoutPriority();
    if (p > priority) {
      priority = p;
      value = v;
    } else if (p == priority && v > value) {
      value = v;
    }
  }
  return value;
}

bool IgnoresLayout(const GameObject& o) {
  for (LayoutElement* e : o.GetComponents<LayoutElement>()) {
    if (e->enabled() && e->ignoreLayout) return true;
  }
  return false;
}

float Component2(base::Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return axis == 0 ? LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                   : LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  const float min = GetMinSize(rect, axis);
  const float preferred = axis == 0
                              ? LayoutProperty(
                                    rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0)
                              : LayoutProperty(
                                    rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0);
  return std::max(min, preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return axis == 0 ? LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                   : LayoutProperty(
                         rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

// ---------------------------------------------------------------- groups

RectTransform* LayoutGroup::OwnRect() const { return GetComponent<RectTransform>(); }

base::Vector2 LayoutGroup::OwnSize() const {
  const RectTransform* r = OwnRect();
  return r ? r->canvasRect().size() : base::Vector2();
}

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
  std::vector<RectTransform*> out;
  GameObject* self = gameObject();
  for (size_t i = 0; i < self->childCount(); ++i) {
    GameObject* child = self->GetChild(i);
    if (!child->activeInHierarchy() || IgnoresLayout(*child)) continue;
    if (RectTransform* r = child->GetComponent<RectTransform>()) out.push_back(r);
  }
  return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  const int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required =
      requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
  const float surplus = Component2(OwnSize(), axis) - required;
  return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                      size);
}

void LayoutGroup::LateUpdate() {
  if (!gameObject()->GetComponentInParent<Canvas>(true)) LayoutRebuilder::RebuildTree(gameObject());
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control,
                                                 bool forceExpand, float& min, float& preferred,
                                                 float& flexible) const {
  if (!control) {
    min = preferred = Finite(Component2(child.sizeDelta, axis), "RectTransform sizeDelta");
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float gap = Finite(spacing, "LayoutGroup spacing");
  float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  const auto children = RectChildren();
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    ChildSizes(*child, axis, control, forceExpand, min, preferred, flexible);
    if (alongOtherAxis) {
      totalMin = std::max(min + combinedPadding, totalMin);
      totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + gap;
      totalPreferred += preferred + gap;
      totalFlexible += flexible;
    }
  }
  if (!alongOtherAxis && !children.empty()) {
    totalMin -= gap;
    totalPreferred -= gap;
  }
  SetTotals(axis, totalMin, std::max(totalMin, totalPreferred), totalFlexible);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const float size = Component2(OwnSize(), axis);
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
  const float alignment = AlignmentOnAxis(axis);
  const float gap = Finite(spacing, "LayoutGroup spacing");
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  auto children = RectChildren();
  if (reverseArrangement) std::reverse(children.begin(), children.end());
  if (alongOtherAxis) {
    const float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      ChildSizes(*child, axis, control, forceExpand, min, preferred, flexible);
      const float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
      const float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        const float own = Component2(child->sizeDelta, axis);
        SetChildAlongAxis(*child, axis, start + (required - own) * alignment, own);
      }
    }
    return;
  }
  float pos = axis == 0 ? padding.left : padding.top;
  float flexibleMultiplier = 0;
  const Totals& t = totals(axis);
  const float surplus = size - t.preferred;
  if (surplus > 0) {
    if (t.flexible == 0) {
      pos = StartOffset(axis, t.preferred - (axis == 0 ? padding.horizontal() : padding.vertical()));
    } else if (t.flexible > 0) {
      flexibleMultiplier = surplus / t.flexible;
    }
  }
  float minMaxLerp = 0;
  if (t.min != t.preferred) minMaxLerp = std::clamp((size - t.min) / (t.preferred - t.min), 0.0f, 1.0f);
  for (RectTransform* child : children) {
    float min, preferred, flexible;
    ChildSizes(*child, axis, control, forceExpand, min, preferred, flexible);
    float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
    if (control) {
      SetChildAlongAxis(*child, axis, pos, childSize);
    } else {
      const float own = Component2(child->sizeDelta, axis);
      SetChildAlongAxis(*child, axis, pos + (childSize - own) * alignment, own);
    }
    pos += childSize + gap;
  }
}

void VerticalLayoutGroup::Layout() {
  if (RectTransform* r = OwnRect()) {
    LayoutRebuilder::ForceRebuild(r);
  } else {
    LayoutRebuilder::RebuildTree(gameObject());
  }
}

// ---------------------------------------------------------------- grid

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
  const int32_t count = static_cast<int32_t>(RectChildren().size());
  int32_t minColumns = 0, preferredColumns = 0;
  if (constraint == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = ConstraintCount();
  } else if (constraint == Constraint::FixedRowCount) {
    minColumns = preferredColumns = (count + ConstraintCount() - 1) / ConstraintCount();
  } else {
    minColumns = 1;
    preferredColumns = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
  }
  const float cell = Finite(cellSize.x, "GridLayoutGroup cellSize"),
              gap = Finite(spacing.x, "GridLayoutGroup spacing");
  const float min = padding.horizontal() + (cell + gap) * minColumns - (minColumns > 0 ? gap : 0);
  const float preferred =
      padding.horizontal() + (cell + gap) * preferredColumns - (preferredColumns > 0 ? gap : 0);
  SetTotals(0, min, std::max(min, preferred), -1);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int32_t count = static_cast<int32_t>(RectChildren().size());
  int32_t rows = 0;
  const float cellX = Finite(cellSize.x, "GridLayoutGroup cellSize"),
              gapX = Finite(spacing.x, "GridLayoutGroup spacing");
  if (constraint == Constraint::FixedColumnCount) {
    rows = (count + ConstraintCount() - 1) / ConstraintCount();
  } else if (constraint == Constraint::FixedRowCount) {
    rows = ConstraintCount();
  } else {
    const float width = OwnSize().x;
    const int32_t columns =
        cellX + gapX <= 0
            ? std::max(1, count)
            : std::max(1, static_cast<int32_t>(
                              std::floor((width - padding.horizontal() + gapX + 0.001f) / (cellX + gapX))));
    rows = (count + columns - 1) / columns;
  }
  const float cell = Finite(cellSize.y, "GridLayoutGroup cellSize"),
              gap = Finite(spacing.y, "GridLayoutGroup spacing");
  const float min = padding.vertical() + (cell + gap) * rows - (rows > 0 ? gap : 0);
  SetTotals(1, min, min, -1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
  // Sizes first; the vertical pass places every cell on both axes.
  for (RectTransform* child : RectChildren()) {
    child->anchorMin = child->anchorMax = {0, 1};
    child->sizeDelta = Finite(cellSize, "GridLayoutGroup cellSize");
  }
}

void GridLayoutGroup::SetLayoutVertical() {
  const auto children = RectChildren();
  const int32_t count = static_cast<int32_t>(children.size());
  if (count == 0) return;
  const base::Vector2 cell = Finite(cellSize, "GridLayoutGroup cellSize");
  const base::Vector2 gap = Finite(spacing, "GridLayoutGroup spacing");
  const base::Vector2 size = OwnSize();
  int32_t cellsX = 1, cellsY = 1;
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = ConstraintCount();
    if (count > cellsX) cellsY = (count + cellsX - 1) / cellsX;
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = ConstraintCount();
    if (count > cellsY) cellsX = (count + cellsY - 1) / cellsY;
  } else {
    auto fit = [&](float space, float pad, float c, float g) {
      if (c + g <= 0) return count;
      return std::max(1, static_cast<int32_t>(std::floor((space - pad + g + 0.001f) / (c + g))));
    };
    cellsX = fit(size.x, padding.horizontal(), cell.x, gap.x);
    cellsY = fit(size.y, padding.vertical(), cell.y, gap.y);
  }
  const int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
  int32_t perMainAxis, actualX, actualY;
  if (startAxis == Axis::Horizontal) {
    perMainAxis = cellsX;
    actualX = std::clamp(cellsX, 1, count);
    actualY = std::clamp(cellsY, 1, (count + perMainAxis - 1) / perMainAxis);
  } else {
    perMainAxis = cellsY;
    actualY = std::clamp(cellsY, 1, count);
    actualX = std::clamp(cellsX, 1, (count + perMainAxis - 1) / perMainAxis);
  }
  const float requiredX = actualX * cell.x + (actualX - 1) * gap.x;
  const float requiredY = actualY * cell.y + (actualY - 1) * gap.y;
  const float startX = StartOffset(0, requiredX), startY = StartOffset(1, requiredY);
  for (int32_t i = 0; i < count; ++i) {
    int32_t x = startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
    int32_t y = startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    SetChildAlongAxis(*children[i], 0, startX + (cell.x + gap.x) * x, cell.x);
    SetChildAlongAxis(*children[i], 1, startY + (cell.y + gap.y) * y, cell.y);
  }
}

// ---------------------------------------------------------------- fitter

void ContentSizeFitter::Fit(int axis) {
  RectTransform* rect = GetComponent<RectTransform>();
  const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
  if (!rect || mode == FitMode::Unconstrained) return;
  const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                              : LayoutUtility::GetPreferredSize(*rect, axis);
  rect->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
                                  size);
}

// ---------------------------------------------------------------- rebuild

namespace {

void Calculate(GameObject& o, int axis) {
  if (!o.activeInHierarchy()) return;
  for (size_t i = 0; i < o.childCount(); ++i) Calculate(*o.GetChild(i), axis);
  for (ILayoutElement* e : o.GetComponents<ILayoutElement>()) {
    const auto* c = dynamic_cast<const Component*>(e);
    if (c && !c->isActiveAndEnabled()) continue;
    if (axis == 0) {
      e->CalculateLayoutInputHorizontal();
    } else {
      e->CalculateLayoutInputVertical();
    }
  }
}

void Control(GameObject& o, int axis) {
  if (!o.activeInHierarchy()) return;
  const auto controllers = o.GetComponents<ILayoutController>();
  // The object's own size first, then its children's places within it.
  for (int pass = 0; pass < 2; ++pass) {
    for (ILayoutController* lc : controllers) {
      const auto* c = dynamic_cast<const Component*>(lc);
      if ((c && !c->isActiveAndEnabled()) || lc->controlsSelf() != (pass == 0)) continue;
      if (axis == 0) {
        lc->SetLayoutHorizontal();
      } else {
        lc->SetLayoutVertical();
      }
    }
  }
  for (size_t i = 0; i < o.childCount(); ++i) Control(*o.GetChild(i), axis);
}

}  // namespace

void LayoutRebuilder::RebuildTree(GameObject* root) {
  if (!root) return;
  for (int axis = 0; axis < 2; ++axis) {
    Calculate(*root, axis);
    Control(*root, axis);
  }
}

void LayoutRebuilder::ForceRebuild(RectTransform* root) {
  if (root) RebuildTree(root->gameObject());
}

}  // namespace engine
