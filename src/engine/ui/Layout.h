#pragma once

#include <cstdint>
#include <vector>

#include "base/Vector2.h"
#include "engine/Component.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

class ComponentTypes;
class GameObject;
class RectTransform;

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  float horizontal() const { return left + right; }
  float vertical() const { return top + bottom; }
};

// Where content sits in a larger space: the nine points of a rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Places the active children that have a rect transform (and do not ignore layout) inside its
// own rectangle less the padding, and reports the size its children need as its own layout
// element. Children are pinned to the top-left corner of the group.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
 public:
  // The settings are written through the setters so that a root canvas's layout reading the group
  // learns of each change (LayoutInputs.h) instead of comparing them every frame.
  const RectOffset& padding() const { return padding_; }
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetPadding(const RectOffset& v) { Set(padding_, v); }
  void SetPaddingTop(float v) { Set(padding_.top, v); }
  void SetChildAlignment(TextAnchor v) { Set(childAlignment_, v); }

  float minWidth() const override { return total_[0].min; }
  float preferredWidth() const override { return total_[0].preferred; }
  float flexibleWidth() const override { return total_[0].flexible; }
  float minHeight() const override { return total_[1].min; }
  float preferredHeight() const override { return total_[1].preferred; }
  float flexibleHeight() const override { return total_[1].flexible; }

  // A group outside any canvas lays itself out each frame; under a canvas the canvas does.
  void LateUpdate() override;

 protected:
  struct Totals {
    float min = 0, preferred = 0, flexible = 0;
  };
  std::vector<RectTransform*> RectChildren() const;
  RectTransform* OwnRect() const;
  base::Vector2 OwnSize() const;
  void SetTotals(int axis, float min, float preferred, float flexible) {
    total_[axis] = {min, preferred, flexible};
  }
  const Totals& totals(int axis) const { return total_[axis]; }
  float AlignmentOnAxis(int axis) const;
  // Padding before the content plus the share of the surplus the alignment gives.
  float StartOffset(int axis, float requiredSpaceWithoutPadding) const;
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size);
  template <class T>
  void Set(T& field, const T& v) {
    WriteWatched(field, v, layoutWatch_);
  }

 private:
  friend void RegisterUiComponentTypes(ComponentTypes& types);
  friend struct LayoutWatchAccess;
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  // The root canvas layout reading this group, if any (LayoutInputs.h), by its slot.
  mutable uint32_t layoutWatch_ = 0;
  Totals total_[2];
  // Whether a canvas stands at or above the group, as found when GameObject::StructureStamp() stood
  // at canvasAt_: asked every frame, and it changes only with the tree's structure.
  bool underCanvas_ = false;
  uint64_t canvasAt_ = 0;
};

// Children side by side (horizontal) or stacked top to bottom (vertical), `spacing` apart.
// Along an axis it controls, a child gets between its min and preferred size as the space
// allows, then its flexible share of what is left; without control a child keeps its size and
// is aligned in its slot. Force-expand gives each child a flexible weight of at least 1.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing() const { return spacing_; }
  bool childForceExpandWidth() const { return childForceExpandWidth_; }
  bool childForceExpandHeight() const { return childForceExpandHeight_; }
  bool childControlWidth() const { return childControlWidth_; }
  bool childControlHeight() const { return childControlHeight_; }
  bool reverseArrangement() const { return reverseArrangement_; }
  void SetSpacing(float v) { Set(spacing_, v); }
  void SetChildForceExpandWidth(bool v) { Set(childForceExpandWidth_, v); }
  void SetChildForceExpandHeight(bool v) { Set(childForceExpandHeight_, v); }
  void SetChildControlWidth(bool v) { Set(childControlWidth_, v); }
  void SetChildControlHeight(bool v) { Set(childControlHeight_, v); }
  void SetReverseArrangement(bool v) { Set(reverseArrangement_, v); }

 protected:
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);

 private:
  void ChildSizes(RectTransform& child, int axis, bool control, bool forceExpand, float& min,
                  float& preferred, float& flexible) const;
  friend void RegisterUiComponentTypes(ComponentTypes& types);

  float spacing_ = 0;
  bool childForceExpandWidth_ = true, childForceExpandHeight_ = true;
  bool childControlWidth_ = false, childControlHeight_ = false;
  bool reverseArrangement_ = false;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, false); }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
 public:
  void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, true); }
  void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
  // Lays out this group's subtree now.
  void Layout();
};

// Cells of cellSize in rows and columns from a start corner, filling along the start axis
// first. The column count is fixed (FixedColumnCount), the row count (FixedRowCount), or as
// many cells as fit the width (Flexible).
class GridLayoutGroup final : public LayoutGroup {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  base::Vector2 cellSize() const { return cellSize_; }
  base::Vector2 spacing() const { return spacing_; }
  Corner startCorner() const { return startCorner_; }
  Axis startAxis() const { return startAxis_; }
  Constraint constraint() const { return constraint_; }
  int32_t constraintCount() const { return constraintCount_; }
  void SetCellSize(base::Vector2 v) { Set(cellSize_, v); }
  void SetSpacing(base::Vector2 v) { Set(spacing_, v); }
  void SetStartCorner(Corner v) { Set(startCorner_, v); }
  void SetStartAxis(Axis v) { Set(startAxis_, v); }
  void SetConstraint(Constraint v) { Set(constraint_, v); }
  void SetConstraintCount(int32_t v) { Set(constraintCount_, v); }

  void CalculateLayoutInputHorizontal() override;
  void CalculateLayoutInputVertical() override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

 private:
  friend void RegisterUiComponentTypes(ComponentTypes& types);
  friend struct LayoutWatchAccess;
  int32_t ConstraintCount() const { return constraintCount_ < 1 ? 1 : constraintCount_; }

  base::Vector2 cellSize_{100, 100};
  base::Vector2 spacing_;
  Corner startCorner_ = Corner::UpperLeft;
  Axis startAxis_ = Axis::Horizontal;
  Constraint constraint_ = Constraint::Flexible;
  int32_t constraintCount_ = 2;
};

// Sizes its own rectangle to its layout elements' min or preferred size along each axis it
// fits (a panel growing with its text or its list).
class ContentSizeFitter final : public Component, public ILayoutController {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };
  // Written through the setters so that a root canvas's layout reading the fitter learns of each
  // change (LayoutInputs.h).
  FitMode horizontalFit() const { return horizontalFit_; }
  FitMode verticalFit() const { return verticalFit_; }
  void SetHorizontalFit(FitMode mode) { Set(horizontalFit_, mode); }
  void SetVerticalFit(FitMode mode) { Set(verticalFit_, mode); }

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }
  bool controlsSelf() const override { return true; }

 private:
  friend void RegisterUiComponentTypes(ComponentTypes& types);
  friend struct LayoutWatchAccess;
  void Fit(int axis);
  void Set(FitMode& field, FitMode mode) { WriteWatched(field, mode, layoutWatch_); }

  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
  // The root canvas layout reading this fitter, if any (LayoutInputs.h), by its slot.
  mutable uint32_t layoutWatch_ = 0;
};

// Layout on demand: every layout element and controller of the subtree, all horizontal work
// first (inputs from the leaves up, then rectangles from the root down), then the vertical.
struct LayoutRebuilder {
  static void ForceRebuild(RectTransform* root);
  static void ForceRebuildLayoutImmediate(RectTransform* root) { ForceRebuild(root); }
  static void RebuildTree(GameObject* root);
};

}  // namespace engine
