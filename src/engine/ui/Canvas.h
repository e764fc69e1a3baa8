#pragma once

#include <cstdint>
#include <memory>

#include "base/Vector2.h"
#include "engine/Component.h"

namespace engine {

using base::Vector2;
struct CanvasLayoutState;
struct ScreenMetrics;

// A UI root, or a nested canvas inside one. Screen-space canvases (overlay, or before a
// camera) span the screen; overlay ones are drawn over everything else. Among canvases the
// higher sorting order is drawn on top (and raycast first); a nested canvas shares its parent's
// order unless overrideSorting gives it its own. Each frame, after the updates, a root canvas
// lays out its tree (layout groups and fitters) so it is drawn and tapped laid out.
class Canvas final : public Component {
 public:
  enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int32_t sortingOrder = 0;
  bool overrideSorting = false;
  // Canvas units to pixels when no scaler sits on the canvas.
  float scaleFactor_ = 1;

  bool isRootCanvas() const;
  const Canvas* rootCanvas() const;
  Canvas* rootCanvas();
  // The root's mode decides for the whole tree.
  bool isScreenSpace() const;
  bool isOverlay() const;
  // The order this canvas is drawn in: its own when root or overriding, else its parent's.
  int32_t effectiveSortingOrder() const;
  // Pixels per canvas unit: the root's scaler when it has one, else scaleFactor_.
  float scaleFactor() const;
  // A root screen-space canvas's size in canvas units (the screen divided by the scale).
  Vector2 canvasSize() const;
  // When this canvas is itself a screen-space root, its canvasSize() into out (the same numbers),
  // found without walking to a root or looking the screen up more than once: every frame's
  // layout check and every root rectangle ask for it.
  bool ScreenRootSize(Vector2& out) const;

  // The canvases below a canvas going may be roots again (LayoutInputs.h).
  ~Canvas() override;

  void LateUpdate() override;

 private:
  // The nearest canvas above this one (null for a root), kept as found when
  // GameObject::StructureStamp() stood at parentAt_: every rectangle asks for its root's scale
  // and mode each frame.
  const Canvas* parentCanvas() const;
  // scaleFactor() of a root canvas, on the given screen.
  float RootScaleFactor(const ScreenMetrics& screen) const;
  mutable const Canvas* parent_ = nullptr;
  mutable uint64_t parentAt_ = 0;

  // What the layout check keeps of this canvas's tree while it is a root (LayoutInputs.h): held by
  // the canvas itself, so the check every frame finds it without a lookup and it goes with it.
  friend CanvasLayoutState& LayoutStateOf(Canvas& canvas);
  // The same, when the canvas has been laid out (null before): what a change in its tree is told to.
  friend CanvasLayoutState* KeptLayoutState(const Canvas& canvas);
  struct LayoutStateDeleter {
    void operator()(CanvasLayoutState* state) const;
  };
  std::unique_ptr<CanvasLayoutState, LayoutStateDeleter> layoutState_;
};

// Maps a screen onto a canvas. ScaleWithScreenSize fits the reference resolution: with
// MatchWidthOrHeight the width and height scales are blended in log space by
// matchWidthOrHeight (0 follows the width, 1 the height), Expand takes the smaller scale (the
// whole reference fits) and Shrink the larger. ConstantPixelSize keeps scaleFactor;
// ConstantPhysicalSize keeps sizes in points (1/72 inch) by the screen's dots per inch.
class CanvasScaler final : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  Vector2 referenceResolution{576, 1024};
  float matchWidthOrHeight = 0;
  float constantScaleFactor = 1;
  // Canvas units to screen pixels for the current Screen size.
  float scaleFactor() const;
  // The same for the given screen (Screen::metrics()), for callers that have it at hand.
  float scaleFactor(const ScreenMetrics& screen) const;
  // The canvas's own size in canvas units.
  Vector2 canvasSize() const;
};

}  // namespace engine
