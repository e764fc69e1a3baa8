#include "engine/ui/Layout.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/TextMeshText.h"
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
    if (e->enabled() && e->ignoreLayout()) return true;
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
  const int a = static_cast<int>(childAlignment_);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required =
      requiredSpaceWithoutPadding + (axis == 0 ? padding().horizontal() : padding().vertical());
  const float surplus = Component2(OwnSize(), axis) - required;
  return (axis == 0 ? padding().left : padding().top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                      size);
}

void LayoutGroup::LateUpdate() {
  const uint64_t stamp = GameObject::StructureStamp();
  if (canvasAt_ != stamp) {
    underCanvas_ = gameObject()->GetComponentInParent<Canvas>(true) != nullptr;
    canvasAt_ = stamp;
  }
  if (!underCanvas_) LayoutRebuilder::RebuildTree(gameObject());
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control,
                                                 bool forceExpand, float& min, float& preferred,
                                                 float& flexible) const {
  if (!control) {
    min = preferred = Finite(Component2(child.sizeDelta(), axis), "RectTransform sizeDelta");
    flexible = 0;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float combinedPadding = axis == 0 ? padding().horizontal() : padding().vertical();
  const bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
  const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
  const float gap = Finite(spacing_, "LayoutGroup spacing");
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
  const bool control = axis == 0 ? childControlWidth_ : childControlHeight_;
  const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
  const float alignment = AlignmentOnAxis(axis);
  const float gap = Finite(spacing_, "LayoutGroup spacing");
  const bool alongOtherAxis = isVertical ^ (axis == 1);
  auto children = RectChildren();
  if (reverseArrangement_) std::reverse(children.begin(), children.end());
  if (alongOtherAxis) {
    const float inner = size - (axis == 0 ? padding().horizontal() : padding().vertical());
    for (RectTransform* child : children) {
      float min, preferred, flexible;
      ChildSizes(*child, axis, control, forceExpand, min, preferred, flexible);
      const float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
      const float start = StartOffset(axis, required);
      if (control) {
        SetChildAlongAxis(*child, axis, start, required);
      } else {
        const float own = Component2(child->sizeDelta(), axis);
        SetChildAlongAxis(*child, axis, start + (required - own) * alignment, own);
      }
    }
    return;
  }
  float pos = axis == 0 ? padding().left : padding().top;
  float flexibleMultiplier = 0;
  const Totals& t = totals(axis);
  const float surplus = size - t.preferred;
  if (surplus > 0) {
    if (t.flexible == 0) {
      pos = StartOffset(axis, t.preferred - (axis == 0 ? padding().horizontal() : padding().vertical()));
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
      const float own = Component2(child->sizeDelta(), axis);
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
  if (constraint_ == Constraint::FixedColumnCount) {
    minColumns = preferredColumns = ConstraintCount();
  } else if (constraint_ == Constraint::FixedRowCount) {
    minColumns = preferredColumns = (count + ConstraintCount() - 1) / ConstraintCount();
  } else {
    minColumns = 1;
    preferredColumns = static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(count))));
  }
  const float cell = Finite(cellSize_.x, "GridLayoutGroup cellSize"),
              gap = Finite(spacing_.x, "GridLayoutGroup spacing");
  const float min = padding().horizontal() + (cell + gap) * minColumns - (minColumns > 0 ? gap : 0);
  const float preferred =
      padding().horizontal() + (cell + gap) * preferredColumns - (preferredColumns > 0 ? gap : 0);
  SetTotals(0, min, std::max(min, preferred), -1);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
  const int32_t count = static_cast<int32_t>(RectChildren().size());
  int32_t rows = 0;
  const float cellX = Finite(cellSize_.x, "GridLayoutGroup cellSize"),
              gapX = Finite(spacing_.x, "GridLayoutGroup spacing");
  if (constraint_ == Constraint::FixedColumnCount) {
    rows = (count + ConstraintCount() - 1) / ConstraintCount();
  } else if (constraint_ == Constraint::FixedRowCount) {
    rows = ConstraintCount();
  } else {
    const float width = OwnSize().x;
    const int32_t columns =
        cellX + gapX <= 0
            ? std::max(1, count)
            : std::max(1, static_cast<int32_t>(
                              std::floor((width - padding().horizontal() + gapX + 0.001f) / (cellX + gapX))));
    rows = (count + columns - 1) / columns;
  }
  const float cell = Finite(cellSize_.y, "GridLayoutGroup cellSize"),
              gap = Finite(spacing_.y, "GridLayoutGroup spacing");
  const float min = padding().vertical() + (cell + gap) * rows - (rows > 0 ? gap : 0);
  SetTotals(1, min, min, -1);
}

void GridLayoutGroup::SetLayoutHorizontal() {
  // Sizes first; the vertical pass places every cell on both axes.
  for (RectTransform* child : RectChildren()) {
    child->SetAnchorMin({0, 1});
    child->SetAnchorMax({0, 1});
    child->SetSizeDelta(Finite(cellSize_, "GridLayoutGroup cellSize"));
  }
}

void GridLayoutGroup::SetLayoutVertical() {
  const auto children = RectChildren();
  const int32_t count = static_cast<int32_t>(children.size());
  if (count == 0) return;
  const base::Vector2 cell = Finite(cellSize_, "GridLayoutGroup cellSize");
  const base::Vector2 gap = Finite(spacing_, "GridLayoutGroup spacing");
  const base::Vector2 size = OwnSize();
  int32_t cellsX = 1, cellsY = 1;
  if (constraint_ == Constraint::FixedColumnCount) {
    cellsX = ConstraintCount();
    if (count > cellsX) cellsY = (count + cellsX - 1) / cellsX;
  } else if (constraint_ == Constraint::FixedRowCount) {
    cellsY = ConstraintCount();
    if (count > cellsY) cellsX = (count + cellsY - 1) / cellsY;
  } else {
    auto fit = [&](float space, float pad, float c, float g) {
      if (c + g <= 0) return count;
      return std::max(1, static_cast<int32_t>(std::floor((space - pad + g + 0.001f) / (c + g))));
    };
    cellsX = fit(size.x, padding().horizontal(), cell.x, gap.x);
    cellsY = fit(size.y, padding().vertical(), cell.y, gap.y);
  }
  const int cornerX = static_cast<int>(startCorner_) % 2, cornerY = static_cast<int>(startCorner_) / 2;
  int32_t perMainAxis, actualX, actualY;
  if (startAxis_ == Axis::Horizontal) {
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
    int32_t x = startAxis_ == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
    int32_t y = startAxis_ == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
    if (cornerX == 1) x = actualX - 1 - x;
    if (cornerY == 1) y = actualY - 1 - y;
    SetChildAlongAxis(*children[i], 0, startX + (cell.x + gap.x) * x, cell.x);
    SetChildAlongAxis(*children[i], 1, startY + (cell.y + gap.y) * y, cell.y);
  }
}

// ---------------------------------------------------------------- fitter

void ContentSizeFitter::Fit(int axis) {
  RectTransform* rect = GetComponent<RectTransform>();
  const FitMode mode = axis == 0 ? horizontalFit_ : verticalFit_;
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

namespace {

enum class Kind : uint8_t { Other, Rect, Horizontal, Vertical, Grid, Fitter, Element, Image, Text, Unknown };
// A component's part in layouts, learnt once per class. Most lookups hit a small table by the
// class's type_info address (inline: the check asks for every component of its groups and their
// children each frame); the map behind it holds every class.
struct KindSlot {
  const std::type_info* type = nullptr;
  Kind kind = Kind::Other;
};
thread_local std::array<KindSlot, 512> recentKinds;

[[gnu::noinline]] Kind LearnKind(const Component& c, KindSlot& slot) {
  thread_local std::unordered_map<const std::type_info*, Kind> byClass;
  const std::type_info* type = &typeid(c);
  if (auto found = byClass.find(type); found != byClass.end()) {
    slot = {type, found->second};
    return found->second;
  }
  Kind kind = Kind::Other;
  if (*type == typeid(RectTransform)) {
    kind = Kind::Rect;
  } else if (*type == typeid(HorizontalLayoutGroup)) {
    kind = Kind::Horizontal;
  } else if (*type == typeid(VerticalLayoutGroup)) {
    kind = Kind::Vertical;
  } else if (*type == typeid(GridLayoutGroup)) {
    kind = Kind::Grid;
  } else if (*type == typeid(ContentSizeFitter)) {
    kind = Kind::Fitter;
  } else if (*type == typeid(LayoutElement)) {
    kind = Kind::Element;
  } else if (*type == typeid(Image)) {
    kind = Kind::Image;
  } else if (*type == typeid(TextMeshText)) {
    kind = Kind::Text;
  } else if (dynamic_cast<const ILayoutElement*>(&c) || dynamic_cast<const ILayoutController*>(&c)) {
    kind = Kind::Unknown;
  }
  byClass.emplace(type, kind);
  slot = {type, kind};
  return kind;
}

[[gnu::always_inline]] inline Kind KindOf(const Component& c) {
  const std::type_info* type = &typeid(c);
  KindSlot& slot = recentKinds[(reinterpret_cast<uintptr_t>(type) >> 3) % recentKinds.size()];
  if (slot.type == type) [[likely]]
    return slot.kind;
  return LearnKind(c, slot);
}

// What can give a tree a layout to run: a group, a fitter, or a layout class the walk does not know.
bool BringsLayout(Kind kind) {
  return kind == Kind::Horizontal || kind == Kind::Vertical || kind == Kind::Grid || kind == Kind::Fitter ||
         kind == Kind::Unknown;
}

// Whether an object holds one of those.
bool HoldsLayoutItself(const GameObject& o) {
  for (size_t i = 0; i < o.componentCount(); ++i) {
    if (BringsLayout(KindOf(*o.GetComponentAt(i)))) return true;
  }
  return false;
}

// The objects of a tree that hold a group or a fitter (by the first such component), active or
// not, in the tree's order.
using Holders = std::vector<Ref<Component>>;

void GatherHolders(GameObject& o, Holders& out) {
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.GetComponentAt(i);
    if (BringsLayout(KindOf(*c))) {
      out.emplace_back(c);
      break;
    }
  }
  for (size_t i = 0; i < o.childCount(); ++i) GatherHolders(*o.GetChild(i), out);
}

// Writes down, in one walk of a tree's groups and fitters, everything its layout reads (see LayoutTreeState).
// The record is exact: the groups' and fitters' places by object identity, each value by its bits. A value
// that is not a number, or a layout component of a class the walk does not know, makes the record unusable,
// and such a tree is laid out every frame.
// The walk is built once per mode (writing, comparing) so that each word's step is inline: a tree at
// rest is compared every frame.
//
// Writing also notes the walk's steps: which object, component or child each run of words came from.
// A frame then reads those values again in that order (a replay) instead of walking the tree: it looks
// at no component for its kind and at no object the record does not hold. Every choice the walk made
// (an object active or not, a group switched on or off, a child's place) is itself a word of the record,
// so a replay that finds every word as written has read what the walk would, as long as each object
// it visits holds the components it held: a step checks that again whenever GameObject::StructureStamp()
// has moved since it last found them so.
template <bool kCompare>
class InputWalk;

struct WalkStep {
  enum class Op : uint8_t {
    Held,          // the object's components are still those written down (no words)
    Holder,        // a holder's object, and whether it is active
    Controller,    // the object of a group or a fitter
    Setting,       // a group's, a fitter's or (on a fitted object) a layout element's own settings
    OwnRect,       // the rectangle a group fills or a fitter sizes
    ParentRect,    // the rectangle a fitter sizes its own within
    Sizes,         // an image's or a text's sizes
    ChildCount,    // how many children a group has
    Child,         // a group's index-th child, and whether it is active
    ChildRect,     // a child's rect transform fields
    ChildElement,  // a child's layout element
  };
  Op op;
  Kind kind = Kind::Other;   // Setting, Sizes: the component's kind
  uint32_t index = 0;        // Child: which child; Held: where the object's components start
  uint32_t count = 0;        // Held: how many components
  const void* at = nullptr;  // the object or component read
  uint32_t word = 0;         // where the step's words start in the record
};

struct WalkPlan {
  struct HeldComponent {
    const Component* component;
    const std::type_info* type;
  };
  std::vector<WalkStep> steps;
  std::vector<HeldComponent> held;
  uint64_t heldAt = 0;  // GameObject::StructureStamp() when every object last held its components as written
  bool usable = false;  // the record is usable and of numbers only, so a replay can stand for a walk
};

struct InputRecorder {
  // Writes the record into `out`, whether every float in it is a number into `finite`, and the walk's
  // steps into `plan`.
  static bool Record(const GameObject& root, const Holders& holders, std::vector<uint32_t>& out, bool& finite,
                     WalkPlan& plan);
  // Whether the tree's record would be `recorded`, and usable; stops at the first difference.
  static bool Matches(const GameObject& root, const Holders& holders, std::vector<uint32_t>& recorded,
                      bool recordFinite);
  // The same answer, by replaying a usable plan written with `recorded`.
  static bool Replays(const GameObject& root, WalkPlan& plan, std::vector<uint32_t>& recorded);
};

// The kinds of one object's components, learnt in a first pass over them and read again by the next
// ones (the object's components do not change during a walk); an object with more than the table
// holds asks again for the rest.
class Kinds {
 public:
  Kind Learn(const Component& c, size_t i) {
    const Kind kind = KindOf(c);
    if (i < known_.size()) known_[i] = kind;
    return kind;
  }
  Kind At(const GameObject& o, size_t i) const {
    return i < known_.size() ? known_[i] : KindOf(*o.GetComponentAt(i));
  }

 private:
  std::array<Kind, 16> known_{};
};

template <bool kCompare>
class InputWalk {
 public:
  InputWalk(const GameObject& root, std::vector<uint32_t>& record, bool recordFinite = false,
            WalkPlan* plan = nullptr)
      : root_(root), out_(record), plan_(plan), recordFinite_(recordFinite) {}

  // Where the tree sits (the screen, or what holds a world-space canvas) counts through the
  // rectangles of its groups and fitters: a tree without any has nothing to lay out.
  void Walk(const Holders& holders) {
    for (const Ref<Component>& holder : holders) {
      GameObject& o = *holder->gameObject();
      Note(WalkStep::Op::Holder, &o);
      if (HolderStep(o)) Object(o);
    }
  }

  // Reads the plan's steps in order against the record; false at the first difference.
  bool Replay(const WalkPlan& plan, bool checkHeld) {
    using Op = WalkStep::Op;
    replaying_ = true;
    for (const WalkStep& s : plan.steps) {
      const auto* object = static_cast<const GameObject*>(s.at);
      const auto* component = static_cast<const Component*>(s.at);
      switch (s.op) {
        case Op::Held:
          if (checkHeld && !HeldAsWritten(*object, plan, s)) differs_ = true;
          break;
        case Op::Holder:
          HolderStep(*object);
          break;
        case Op::Controller:
          Written(object);
          break;
        case Op::Setting:
          SettingStep(component, s.kind);
          break;
        case Op::OwnRect:
          OwnRectStep(static_cast<const RectTransform*>(s.at));
          break;
        case Op::ParentRect:
          ParentRectStep(static_cast<const RectTransform*>(s.at));
          break;
        case Op::Sizes:
          SizesStep(component, s.kind);
          break;
        case Op::ChildCount:
          Word(static_cast<uint32_t>(object->childCount()));
          break;
        case Op::Child:
          ChildStep(*object, s.index);
          break;
        case Op::ChildRect:
          RectFields(*static_cast<const RectTransform*>(s.at));
          break;
        case Op::ChildElement:
          ChildElementStep(component);
          break;
      }
      // The next steps read the objects this one found as written.
      if (differs_) return false;
    }
    return at_ == out_.size();
  }

  [[gnu::always_inline]] void Word(uint32_t w) {
    if constexpr (!kCompare) {
      out_.push_back(w);
    } else if (at_ < out_.size() && out_[at_] == w) {
      ++at_;
    } else {
      differs_ = true;
    }
  }
  [[gnu::always_inline]] void Pointer(const void* p) {
    const auto bits = reinterpret_cast<uintptr_t>(p);
    Word(static_cast<uint32_t>(bits));
    Word(static_cast<uint32_t>(static_cast<uint64_t>(bits) >> 32));
  }
  // Against a record whose every float is a number, a float equal to its word is one too and any
  // other ends the comparison: only writing, or a record holding one that is not a number, tests.
  [[gnu::always_inline]] void Float(float f) {
    if (!(kCompare && recordFinite_) && !std::isfinite(f)) usable_ = finite_ = false;
    Word(std::bit_cast<uint32_t>(f));
  }
  // The pointer of an object or component a step was written with: a replay, which reads through
  // the very pointers the record holds, passes over its words.
  [[gnu::always_inline]] void Written(const void* p) {
    if constexpr (kCompare) {
      if (replaying_) {
        if (at_ + 2 <= out_.size())
          at_ += 2;
        else
          differs_ = true;
        return;
      }
    }
    Pointer(p);
  }
  [[gnu::always_inline]] void Vec(base::Vector2 v) { Float(v.x), Float(v.y); }
  // A run of floats; against a record of numbers only, compared as one block (what follows a
  // difference is not compared: the record no longer matches).
  template <size_t N>
  [[gnu::always_inline]] void Floats(const std::array<float, N>& f) {
    if constexpr (kCompare) {
      if (recordFinite_) {
        if (differs_ || at_ + N > out_.size()) {
          differs_ = true;
          return;
        }
        uint32_t diff = 0;
        for (size_t i = 0; i < N; ++i) diff |= out_[at_ + i] ^ std::bit_cast<uint32_t>(f[i]);
        if (diff != 0) differs_ = true;
        at_ += N;
        return;
      }
    }
    for (float v : f) Float(v);
  }
  void Padding(const LayoutGroup& g) {
    Floats(std::array{g.padding().left, g.padding().right, g.padding().top, g.padding().bottom});
    Word(static_cast<uint32_t>(g.childAlignment()));
  }
  // By the element's own (final) class, so the size reads are direct calls rather than virtual ones
  // through the interface.
  template <class Element>
  void Sizes(const Element& e) {
    Floats(std::array{e.minWidth(), e.preferredWidth(), e.flexibleWidth(), e.minHeight(), e.preferredHeight(),
                      e.flexibleHeight()});
    Word(static_cast<uint32_t>(e.layoutPriority()));
  }

  // The rect transform's own fields: what a group or a fitter reads of it and writes back.
  void RectFields(const RectTransform& r) {
    Written(&r);
    Floats(std::array{r.anchoredPosition().x, r.anchoredPosition().y, r.sizeDelta().x, r.sizeDelta().y,
                      r.anchorMin().x, r.anchorMin().y, r.anchorMax().x, r.anchorMax().y, r.pivot().x,
                      r.pivot().y});
  }
  void CanvasRect(const RectTransform* r) {
    const Rect at = r ? RectOf(*r) : Rect();
    Floats(std::array{at.x, at.y, at.width, at.height});
  }
  // canvasRect, each element's worked out once a walk: the groups and fitters of a tree share
  // most of their chains up to the canvas. Nothing the walk reads moves a rectangle. Without an
  // engine every read of a number that is not one is logged, so each is read as canvasRect would.
  Rect RectOf(const RectTransform& r) {
    if (!rectsKept_) return r.canvasRect();
    for (size_t i = 0; i < known_; ++i)
      if (knownRects_[i].first == &r) return knownRects_[i].second;
    // Only the root canvas's own object can be a screen-space root: a canvas below it is nested,
    // and one above it would make it none.
    Rect out;
    if (r.gameObject() != &root_ || !r.ScreenRootRect(out)) {
      const RectTransform* parent = r.parentRectTransform();
      out = r.CanvasRectWithin(parent ? RectOf(*parent) : Rect());
    }
    if (known_ < knownRects_.size()) knownRects_[known_++] = {&r, out};
    return out;
  }

  // The steps, each one run of words: the walk takes them as it goes, a replay from the plan.
  bool HolderStep(const GameObject& o) {
    Written(&o);
    const bool active = o.activeInHierarchy();
    Word(active);
    return active;
  }
  void SettingStep(const Component* c, Kind id) {
    if (id == Kind::Horizontal || id == Kind::Vertical) {
      const HorizontalOrVerticalLayoutGroup& g = id == Kind::Horizontal
                                                     ? static_cast<const HorizontalOrVerticalLayoutGroup&>(
                                                           static_cast<const HorizontalLayoutGroup&>(*c))
                                                     : static_cast<const VerticalLayoutGroup&>(*c);
      Written(c), Word(c->isActiveAndEnabled());
      Padding(g);
      Float(g.spacing());
      Word(g.childForceExpandWidth() | g.childForceExpandHeight() << 1 | g.childControlWidth() << 2 |
           g.childControlHeight() << 3 | g.reverseArrangement() << 4);
    } else if (id == Kind::Grid) {
      const auto& g = static_cast<const GridLayoutGroup&>(*c);
      Written(c), Word(c->isActiveAndEnabled());
      Padding(g);
      Vec(g.cellSize()), Vec(g.spacing());
      Word(static_cast<uint32_t>(g.startCorner())), Word(static_cast<uint32_t>(g.startAxis()));
      Word(static_cast<uint32_t>(g.constraint())), Word(static_cast<uint32_t>(g.constraintCount()));
    } else if (id == Kind::Fitter) {
      const auto& f = static_cast<const ContentSizeFitter&>(*c);
      Written(c), Word(c->isActiveAndEnabled());
      Word(static_cast<uint32_t>(f.horizontalFit())), Word(static_cast<uint32_t>(f.verticalFit()));
    } else {
      const auto& e = static_cast<const LayoutElement&>(*c);
      Written(c), Word(c->isActiveAndEnabled());
      Sizes(e);
    }
  }
  // A group fills its own rectangle; a fitter sizes its own within its parent's.
  void OwnRectStep(const RectTransform* rect) {
    Written(rect);
    if (rect) RectFields(*rect), CanvasRect(rect);
  }
  void ParentRectStep(const RectTransform* rect) { CanvasRect(rect ? rect->parentRectTransform() : nullptr); }
  void SizesStep(const Component* c, Kind kind) {
    Written(c), Word(c->isActiveAndEnabled());
    if (!c->isActiveAndEnabled()) return;
    if (kind == Kind::Image)
      Sizes(static_cast<const Image&>(*c));
    else
      Sizes(static_cast<const TextMeshText&>(*c));
  }
  // The child taking part, or null: one of another place or switched off reads no further.
  const GameObject* ChildStep(const GameObject& parent, size_t i) {
    const GameObject* child = parent.GetChild(i);
    Pointer(child);
    if (differs_ || !child) return nullptr;
    const bool active = child->activeInHierarchy();
    Word(active);
    return active ? child : nullptr;
  }
  void ChildElementStep(const Component* c) {
    const auto& e = static_cast<const LayoutElement&>(*c);
    Written(c), Word(c->enabled()), Word(c->isActiveAndEnabled()), Word(e.ignoreLayout());
    Sizes(e);
  }

  // Writing: the steps as they are taken, and each visited object's components.
  void Note(WalkStep::Op op, const void* at, Kind kind = Kind::Other, uint32_t index = 0) {
    if constexpr (!kCompare) {
      if (!plan_) return;
      plan_->steps.push_back(WalkStep{op, kind, index, 0, at, static_cast<uint32_t>(out_.size())});
    }
  }
  void NoteHeld(const GameObject& o) {
    if constexpr (!kCompare) {
      if (!plan_) return;
      plan_->steps.push_back(WalkStep{WalkStep::Op::Held, Kind::Other,
                                      static_cast<uint32_t>(plan_->held.size()),
                                      static_cast<uint32_t>(o.componentCount()), &o});
      for (size_t i = 0; i < o.componentCount(); ++i) {
        const Component* c = o.GetComponentAt(i);
        plan_->held.push_back({c, &typeid(*c)});
      }
    }
  }
  static bool HeldAsWritten(const GameObject& o, const WalkPlan& plan, const WalkStep& s) {
    if (o.componentCount() != s.count) return false;
    for (uint32_t i = 0; i < s.count; ++i) {
      const Component* c = o.GetComponentAt(i);
      const WalkPlan::HeldComponent& held = plan.held[s.index + i];
      if (c != held.component || &typeid(*c) != held.type) return false;
    }
    return true;
  }

  // The sizes an object offers its row group or its fitter: every layout element on it.
  void ElementSizes(const GameObject& o, const Kinds& kinds) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
      const Component* c = o.GetComponentAt(i);
      const Kind kind = kinds.At(o, i);
      if (kind != Kind::Image && kind != Kind::Text) continue;
      Note(WalkStep::Op::Sizes, c, kind);
      SizesStep(c, kind);
    }
  }

  // Only what the tree's groups and fitters read is written down: for an object holding some,
  // their settings, its rectangle and its children's. A group's own totals are not: they follow
  // from its children's sizes, which its own record holds.
  void Object(GameObject& o) {
    if (differs_) return;
    bool controller = false, fitted = false, grouped = false, rowGroup = false;
    const RectTransform* rect = nullptr;
    Kinds kinds;
    NoteHeld(o);
    for (size_t i = 0; i < o.componentCount(); ++i) {
      const Component* c = o.GetComponentAt(i);
      const Kind kind = kinds.Learn(*c, i);
      switch (kind) {
        case Kind::Rect:
          if (!rect) rect = static_cast<const RectTransform*>(c);
          break;
        case Kind::Horizontal:
        case Kind::Vertical:
          controller = true;
          if (c->isActiveAndEnabled()) grouped = rowGroup = true;
          break;
        case Kind::Grid:
          controller = true;
          if (c->isActiveAndEnabled()) grouped = true;
          break;
        case Kind::Fitter:
          controller = true;
          if (c->isActiveAndEnabled()) fitted = true;
          break;
        case Kind::Unknown:
          usable_ = false;
          break;
        default:
          break;
      }
    }
    if (controller) {
      Note(WalkStep::Op::Controller, &o);
      Pointer(&o);
      for (size_t i = 0; i < o.componentCount(); ++i) {
        const Component* c = o.GetComponentAt(i);
        const Kind id = kinds.At(o, i);
        if (id == Kind::Horizontal || id == Kind::Vertical || id == Kind::Grid || id == Kind::Fitter ||
            (id == Kind::Element && fitted)) {
          Note(WalkStep::Op::Setting, c, id);
          SettingStep(c, id);
        }
      }
      if (grouped || fitted) {
        Note(WalkStep::Op::OwnRect, rect);
        OwnRectStep(rect);
        if (fitted) {
          Note(WalkStep::Op::ParentRect, rect);
          ParentRectStep(rect);
          ElementSizes(o, kinds);
        }
      }
      if (grouped) {
        Note(WalkStep::Op::ChildCount, &o);
        Word(static_cast<uint32_t>(o.childCount()));
        for (size_t i = 0; i < o.childCount(); ++i) Child(o, i, rowGroup);
      }
    }
  }

  // A group's child: whether it takes part, where it is, and (for a row group) its sizes.
  void Child(const GameObject& parent, size_t index, bool sizesRead) {
    Note(WalkStep::Op::Child, &parent, Kind::Other, static_cast<uint32_t>(index));
    const GameObject* taking = ChildStep(parent, index);
    if (!taking) return;
    const GameObject& child = *taking;
    NoteHeld(child);
    Kinds kinds;
    for (size_t i = 0; i < child.componentCount(); ++i) {
      const Component* c = child.GetComponentAt(i);
      const Kind id = kinds.Learn(*c, i);
      if (id == Kind::Rect) {
        Note(WalkStep::Op::ChildRect, c);
        RectFields(static_cast<const RectTransform&>(*c));
      } else if (id == Kind::Element) {
        Note(WalkStep::Op::ChildElement, c);
        ChildElementStep(c);
      }
    }
    if (sizesRead) ElementSizes(child, kinds);
  }

  const GameObject& root_;
  std::vector<uint32_t>& out_;
  WalkPlan* const plan_;  // writing: where the steps go, if anywhere
  const bool rectsKept_ = Engine::Current() != nullptr;
  std::array<std::pair<const RectTransform*, Rect>, 32> knownRects_;
  size_t known_ = 0;
  size_t at_ = 0;  // comparing: the next word of the record
  bool differs_ = false;
  bool replaying_ = false;
  bool usable_ = true;
  bool finite_ = true;  // writing: every float written is a number
  const bool recordFinite_;
};

bool InputRecorder::Record(const GameObject& root, const Holders& holders, std::vector<uint32_t>& out,
                           bool& finite, WalkPlan& plan) {
  out.clear();
  plan.steps.clear();
  plan.held.clear();
  InputWalk<false> walk(root, out, false, &plan);
  walk.Walk(holders);
  finite = walk.finite_;
  plan.heldAt = GameObject::StructureStamp();
  plan.usable = walk.usable_ && walk.finite_;
  return walk.usable_;
}

bool InputRecorder::Matches(const GameObject& root, const Holders& holders, std::vector<uint32_t>& recorded,
                            bool recordFinite) {
  InputWalk<true> walk(root, recorded, recordFinite);
  walk.Walk(holders);
  return !walk.differs_ && walk.at_ == recorded.size() && walk.usable_;
}

bool InputRecorder::Replays(const GameObject& root, WalkPlan& plan, std::vector<uint32_t>& recorded) {
  const uint64_t stamp = GameObject::StructureStamp();
  const bool checkHeld = stamp != plan.heldAt;
  InputWalk<true> walk(root, recorded, true);
  const bool same = walk.Replay(plan, checkHeld);
  // Every object visited still holds its components: the next replays need not look until the stamp moves.
  if (same && checkHeld) plan.heldAt = stamp;
  return same;
}

// How many tree layouts this thread has run.
thread_local uint64_t layoutsRun = 0;

// The versions of the root canvas layouts that learn of changes to the rectangles they read, by
// slot (0: none). A rectangle names the slot of the last layout that read it; a slot given back
// by its canvas may be taken by another, and the rectangles still naming it then report changes
// the new owner does not read: a check more for it, never one missed.
constexpr uint32_t kWatchSlots = 4096;
std::array<std::atomic<uint64_t>, kWatchSlots> watchVersions{};

struct WatchSlots {
  std::mutex lock;
  std::vector<uint32_t> free;
  uint32_t next = 1;
};
// Never destroyed: canvases may give their slots back while the program ends.
WatchSlots& Slots() {
  static WatchSlots* slots = new WatchSlots();
  return *slots;
}

uint32_t TakeWatchSlot() {
  WatchSlots& slots = Slots();
  std::lock_guard<std::mutex> hold(slots.lock);
  if (!slots.free.empty()) {
    const uint32_t slot = slots.free.back();
    slots.free.pop_back();
    return slot;
  }
  return slots.next < kWatchSlots ? slots.next++ : 0;
}

void GiveBackWatchSlot(uint32_t slot) {
  if (slot == 0) return;
  WatchSlots& slots = Slots();
  std::lock_guard<std::mutex> hold(slots.lock);
  slots.free.push_back(slot);
}

bool SameBits(const Rect& a, const Rect& b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.width) == std::bit_cast<uint32_t>(b.width) &&
         std::bit_cast<uint32_t>(a.height) == std::bit_cast<uint32_t>(b.height);
}

}  // namespace

struct LayoutWatchAccess {
  static void Watch(const RectTransform& rect, uint32_t slot) { rect.layoutWatch_ = slot; }
  static void Watch(const LayoutElement& element, uint32_t slot) { element.layoutWatch_ = slot; }
  static void Watch(const ContentSizeFitter& fitter, uint32_t slot) { fitter.layoutWatch_ = slot; }
  static void Watch(const LayoutGroup& group, uint32_t slot) { group.layoutWatch_ = slot; }
  static void Watch(const Image& image, uint32_t slot) { image.layoutWatch_ = slot; }
  static void Watch(const TextMeshText& text, uint32_t slot) { text.layoutWatch_ = slot; }
};

// A root canvas's inputs after its last layout, kept by the canvas.
struct CanvasLayoutState {
  std::vector<uint32_t> inputs;  // after the last layout
  bool settled = false;          // a layout of these inputs leaves them as they are
  bool inputsFinite = false;     // every float of the inputs is a number
  // The tree's own counts, told by the changes made in it (CanvasTrees): the moments it may have
  // gained or lost a group or a fitter (one attached, a subtree holding one moved in or out), the
  // changes of what no watch reports but its layout reads (an object switched on or off, a
  // component enabled or disabled, children put in another order) and the changes to which
  // components and children its objects hold (a component attached or taken off, an object moved
  // in or out or destroyed). A canvas that was nested or in a subtree moved has all of them moved,
  // as what it learnt of its tree meanwhile is unknown.
  uint64_t arrivals = 0, activityOrOrder = 0, structure = 0;
  uint64_t comparisons = 0;  // the frames the counts did not call the tree at rest
  // The objects holding a group or a fitter, found when `arrivals` stood at holdersAt: while the
  // count stands and every one of them lives, the tree has no others (an object switched on brings
  // nothing: the search looked at inactive ones too).
  Holders holders;
  uint64_t holdersAt = ~uint64_t{0};
  // The steps that wrote the inputs, over these holders (unusable once the holders are found again).
  WalkPlan plan;

  // Learning of changes instead of looking for them: while the tree's counts of structure, activity
  // and order changes, this slot's version and the text measurer's generation stand, every input
  // but the root's own rectangle (which follows the screen) is as recorded: every step's writers
  // report (rectangles, groups, fitters, layout elements, images and texts).
  uint32_t watchSlot = TakeWatchSlot();
  bool clean = false;  // the inputs were found as recorded, settled, with these counts
  uint64_t cleanStructure = 0, cleanActivity = 0, cleanVersion = 0;
  uint64_t cleanMeasurer = 0;  // TextMeasurer::Generation(): the texts' sizes follow the measurer
  const RectTransform* rootRect = nullptr;  // the root's rect transform, when a chain reads it
  Rect rootRectAt;                          // and its rectangle then

  CanvasLayoutState() = default;
  CanvasLayoutState(const CanvasLayoutState&) = delete;
  CanvasLayoutState& operator=(const CanvasLayoutState&) = delete;
  ~CanvasLayoutState() { GiveBackWatchSlot(watchSlot); }
};

void Canvas::LayoutStateDeleter::operator()(CanvasLayoutState* state) const { delete state; }

CanvasLayoutState& LayoutStateOf(Canvas& canvas) {
  if (!canvas.layoutState_) canvas.layoutState_.reset(new CanvasLayoutState());
  return *canvas.layoutState_;
}

CanvasLayoutState* KeptLayoutState(const Canvas& canvas) { return canvas.layoutState_.get(); }

// Finds the root canvases a change in a tree reaches. A root canvas is the topmost canvas above
// an object (Canvas::isRootCanvas); only objects a canvas was ever attached to are asked for one,
// so a walk up from an object of the fight, with no canvas above it, reads a flag and a parent a
// level.
struct CanvasTrees {
  static void MarkHoldsCanvas(GameObject& o) { o.heldCanvas_ = true; }

  // The object of the root canvas whose tree holds `o` (o itself or above it), or null.
  static const GameObject* RootAbove(const GameObject* o) {
    const GameObject* top = nullptr;
    for (; o; o = o->parent_) {
      if (o->heldCanvas_ && o->GetComponent<Canvas>()) top = o;
    }
    return top;
  }

  // Every canvas on `o` that has been laid out (a second canvas on one object is a root as well).
  template <class F>
  static void EachKept(const GameObject& o, F&& tell) {
    for (size_t i = 0; i < o.componentCount(); ++i) {
      const Component* c = o.GetComponentAt(i);
      if (typeid(*c) != typeid(Canvas)) continue;
      if (CanvasLayoutState* state = KeptLayoutState(static_cast<const Canvas&>(*c))) tell(*state);
    }
  }

  template <class F>
  static void TellRoot(const GameObject* where, F&& tell) {
    if (const GameObject* top = RootAbove(where)) EachKept(*top, tell);
  }

  // A canvas that was nested, or one whose place changed, learns everything afresh.
  static void Unsettle(CanvasLayoutState& state) {
    ++state.arrivals;
    ++state.activityOrOrder;
    ++state.structure;
  }
  static void Restructured(CanvasLayoutState& state) { ++state.structure; }

  // Every canvas in the subtree (`o` included when `self`) starts afresh; returns whether the
  // subtree holds a group or a fitter (unless `layoutFound` already).
  static bool UnsettleBelow(const GameObject& o, bool self, bool layoutFound) {
    if (self && o.heldCanvas_) EachKept(o, Unsettle);
    if (!layoutFound) layoutFound = HoldsLayoutItself(o);
    for (size_t i = 0; i < o.childCount(); ++i) layoutFound = UnsettleBelow(*o.GetChild(i), true, layoutFound);
    return layoutFound;
  }
};

namespace {
bool InputsAsRecorded(const GameObject& root, CanvasLayoutState& state) {
  if (state.plan.usable) return InputRecorder::Replays(root, state.plan, state.inputs);
  return InputRecorder::Matches(root, state.holders, state.inputs, state.inputsFinite);
}

// Inputs just found as recorded and settled: every rectangle the plan reads (the chains up to
// the root included) names this canvas's slot from now on, and the counts are noted.
void WatchInputs(const GameObject& root, CanvasLayoutState& state) {
  using Op = WalkStep::Op;
  state.clean = false;
  if (!state.plan.usable || state.watchSlot == 0) return;
  state.rootRect = nullptr;
  for (const WalkStep& s : state.plan.steps) {
    if (s.op == Op::ChildElement || (s.op == Op::Setting && s.kind == Kind::Element)) {
      LayoutWatchAccess::Watch(*static_cast<const LayoutElement*>(static_cast<const Component*>(s.at)),
                               state.watchSlot);
      continue;
    }
    if (s.op == Op::Sizes) {
      // A text's own rectangle, whose width it wraps at, is the child's or the fitted one's.
      const auto* c = static_cast<const Component*>(s.at);
      if (s.kind == Kind::Image)
        LayoutWatchAccess::Watch(static_cast<const Image&>(*c), state.watchSlot);
      else if (s.kind == Kind::Text)
        LayoutWatchAccess::Watch(static_cast<const TextMeshText&>(*c), state.watchSlot);
      continue;
    }
    if (s.op == Op::Setting && s.kind == Kind::Fitter) {
      LayoutWatchAccess::Watch(*static_cast<const ContentSizeFitter*>(static_cast<const Component*>(s.at)),
                               state.watchSlot);
      continue;
    }
    if (s.op == Op::Setting) {
      const auto* c = static_cast<const Component*>(s.at);
      if (s.kind == Kind::Horizontal)
        LayoutWatchAccess::Watch(static_cast<const HorizontalLayoutGroup&>(*c), state.watchSlot);
      else if (s.kind == Kind::Vertical)
        LayoutWatchAccess::Watch(static_cast<const VerticalLayoutGroup&>(*c), state.watchSlot);
      else if (s.kind == Kind::Grid)
        LayoutWatchAccess::Watch(static_cast<const GridLayoutGroup&>(*c), state.watchSlot);
      continue;
    }
    if (s.op != Op::ChildRect && s.op != Op::OwnRect && s.op != Op::ParentRect) continue;
    const auto* rect = static_cast<const RectTransform*>(s.at);
    if (!rect) continue;
    if (s.op == Op::ChildRect) {
      LayoutWatchAccess::Watch(*rect, state.watchSlot);
      continue;
    }
    // A rectangle is worked out from its chain; above the root, the root's own rectangle is
    // compared instead (what stands above a root canvas is no part of its tree).
    for (const RectTransform* at = s.op == Op::OwnRect ? rect : rect->parentRectTransform(); at;
         at = at->parentRectTransform()) {
      LayoutWatchAccess::Watch(*at, state.watchSlot);
      if (at->gameObject() == &root) {
        state.rootRect = at;
        break;
      }
    }
  }
  if (state.rootRect) state.rootRectAt = state.rootRect->canvasRect();
  // A tree switched off from above is not laid out (its canvas sleeps), and what it records then
  // is not what it reads once on again: only an active tree is taken as clean.
  if (!root.activeInHierarchy()) return;
  state.cleanStructure = state.structure;
  state.cleanActivity = state.activityOrOrder;
  state.cleanVersion = watchVersions[state.watchSlot].load(std::memory_order_relaxed);
  state.cleanMeasurer = TextMeasurer::Generation();
  state.clean = true;
}

// Whether the inputs are still as recorded, from the counts and the root's rectangle alone.
bool StillClean(const GameObject& root, CanvasLayoutState& state) {
  if (!state.clean || !state.plan.usable || state.cleanStructure != state.structure ||
      state.cleanActivity != state.activityOrOrder || !root.activeInHierarchy() ||
      state.cleanVersion != watchVersions[state.watchSlot].load(std::memory_order_relaxed) ||
      state.cleanMeasurer != TextMeasurer::Generation())
    return false;
  return !state.rootRect || SameBits(state.rootRect->canvasRect(), state.rootRectAt);
}

// The checked builds also replay the whole record whenever the counts call a tree clean: a
// writer of a layout input that reports nothing shows there as a tree laid out wrongly.
#ifdef HALVANE_LAYOUT_CHECKED
constexpr bool kCheckCleanTrees = true;
#else
constexpr bool kCheckCleanTrees = false;
#endif
}  // namespace

void LayOutCanvasIfChanged(Canvas& canvas) {
  GameObject* root = canvas.gameObject();
  if (!root) return;
  // Most canvases of a screen hold no group nor fitter, and every canvas asks every frame: one
  // found so, with nothing brought into its tree since, has nothing to lay out whether it is still
  // a root or not, so it is told so before the walk up for a canvas above it (which a fight's
  // structure changes make nearly every frame). Only a root canvas's tree is laid out.
  if (const CanvasLayoutState* kept = KeptLayoutState(canvas);
      kept && kept->holdersAt == kept->arrivals && kept->holders.empty())
    return;
  if (!canvas.isRootCanvas()) return;
  CanvasLayoutState& state = LayoutStateOf(canvas);
  const uint64_t arrivals = state.arrivals;
  bool holdersLive = state.holdersAt == arrivals;
  for (size_t i = 0; holdersLive && i < state.holders.size(); ++i) holdersLive = state.holders[i] != nullptr;
  if (!holdersLive) {
    state.holders.clear();
    GatherHolders(*root, state.holders);
    state.holdersAt = arrivals;
    state.plan.usable = false;
  }
  // A tree of bars and labels: nothing to lay out.
  if (state.holders.empty()) return;
  if (state.settled && StillClean(*root, state)) {
    if (kCheckCleanTrees && !InputsAsRecorded(*root, state)) {
      std::fprintf(stderr,
                   "layout: the canvas \"%s\" was taken as unchanged, but an input of its layout changed "
                   "without being reported\n",
                   root->name().c_str());
      std::abort();
    }
    return;
  }
  state.clean = false;
  ++state.comparisons;
  const bool unchanged = InputsAsRecorded(*root, state);
  if (unchanged && state.settled) {
    // Found again by a walk over holders found afresh: the same record, written with its steps.
    if (!state.plan.usable)
      InputRecorder::Record(*root, state.holders, state.inputs, state.inputsFinite, state.plan);
    WatchInputs(*root, state);
    return;
  }
  ++layoutsRun;
  LayoutRebuilder::RebuildTree(root);
  // Inputs that a layout left as they were are at rest: the next frames skip them until one changes.
  // Otherwise they are written down afresh, and the next frame lays them out again to find out.
  state.settled = unchanged && InputsAsRecorded(*root, state);
  if (!state.settled)
    InputRecorder::Record(*root, state.holders, state.inputs, state.inputsFinite, state.plan);
}

// A canvas attached makes the roots below it nested: they are not laid out while it stands, and
// learn everything afresh once it goes (NoteCanvasGone) or they are moved out (NoteSubtreeMoved).
// A new root itself starts without a record; the tree of a root above it holds one more component.
void NoteComponentAttached(const Component& component) {
  GameObject* o = component.gameObject();
  if (typeid(component) == typeid(Canvas)) CanvasTrees::MarkHoldsCanvas(*o);
  const bool layout = BringsLayout(KindOf(component));
  CanvasTrees::TellRoot(o, [layout](CanvasLayoutState& state) {
    ++state.structure;
    if (layout) ++state.arrivals;
  });
}

void NoteComponentRemoved(const Component& component) {
  CanvasTrees::TellRoot(component.gameObject(), CanvasTrees::Restructured);
}

void NoteChildLeaving(const GameObject& child) {
  CanvasTrees::TellRoot(child.parent(), CanvasTrees::Restructured);
}

// The tree the subtree left and the tree it joined may have lost or gained a group or a fitter;
// a canvas inside it may have become a root or a nested one.
void NoteSubtreeMoved(const GameObject& top, const GameObject* oldParent) {
  CanvasTrees::TellRoot(top.parent(), CanvasTrees::Restructured);
  if (!CanvasTrees::UnsettleBelow(top, true, false)) return;
  const auto arrived = [](CanvasLayoutState& state) { ++state.arrivals; };
  CanvasTrees::TellRoot(oldParent, arrived);
  CanvasTrees::TellRoot(&top, arrived);
}

void NoteCanvasGone(const GameObject& where) { CanvasTrees::UnsettleBelow(where, false, true); }

uint64_t CanvasLayoutsRun() { return layoutsRun; }

uint64_t CanvasTreeComparisons(const GameObject& canvas) {
  uint64_t comparisons = 0;
  CanvasTrees::EachKept(canvas, [&](CanvasLayoutState& state) { comparisons += state.comparisons; });
  return comparisons;
}

void NoteLayoutWatchChanged(uint32_t slot) {
  if (slot < kWatchSlots) watchVersions[slot].fetch_add(1, std::memory_order_relaxed);
}

void NoteActivityOrOrderChanged(const GameObject& where) {
  CanvasTrees::TellRoot(&where, [](CanvasLayoutState& state) { ++state.activityOrOrder; });
}

void LayoutRebuilder::ForceRebuild(RectTransform* root) {
  if (root) RebuildTree(root->gameObject());
}

}  // namespace engine
