#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/ui/LayoutWatch.h"

namespace engine {

class ComponentTypes;
class RectTransform;

// What an element asks of the layout along each axis: at least min, preferably preferred, and
// a share of the space left over by its flexible weight. A negative value says nothing (the
// other elements on the object, or the default 0, decide). Of several elements on one object
// the highest layoutPriority that says something wins; equal priorities take the largest.
// The Calculate calls come before the values are read: horizontal ones before any vertical
// one, children before their parents.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual void CalculateLayoutInputHorizontal() {}
  virtual void CalculateLayoutInputVertical() {}
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int32_t layoutPriority() const { return 0; }
};

// Something that sets rectangles: its own (a fitter, which runs first) or its children's (a
// layout group). Horizontal for every controller of the tree comes before vertical.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  virtual bool controlsSelf() const { return false; }
};

// The content's own numbers for an element, above what its graphic or group computes; with
// ignoreLayout its parent's layout group leaves it where it is.
class LayoutElement final : public Component, public ILayoutElement {
 public:
  // Written through the setters so that a root canvas's layout reading the element learns of each
  // change (LayoutInputs.h) instead of comparing its numbers every frame.
  bool ignoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool v) { Set(ignoreLayout_, v); }
  void SetMinWidth(float v) { Set(minWidth_, v); }
  void SetMinHeight(float v) { Set(minHeight_, v); }
  void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
  void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
  void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
  void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }
  void SetLayoutPriority(int32_t v) { Set(layoutPriority_, v); }

  float minWidth() const override { return minWidth_; }
  float preferredWidth() const override { return preferredWidth_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int32_t layoutPriority() const override { return layoutPriority_; }

 private:
  friend void RegisterUiComponentTypes(ComponentTypes& types);
  friend struct LayoutWatchAccess;
  template <class T>
  void Set(T& field, T v) {
    WriteWatched(field, v, layoutWatch_);
  }

  bool ignoreLayout_ = false;
  float minWidth_ = -1, minHeight_ = -1;
  float preferredWidth_ = -1, preferredHeight_ = -1;
  float flexibleWidth_ = -1, flexibleHeight_ = -1;
  int32_t layoutPriority_ = 1;
  // The root canvas layout reading this element, if any (LayoutInputs.h), by its slot.
  mutable uint32_t layoutWatch_ = 0;
};

// The combined answer of an object's layout elements.
struct LayoutUtility {
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);  // at least the min
  static float GetFlexibleSize(const RectTransform& rect, int axis);
};

}  // namespace engine
