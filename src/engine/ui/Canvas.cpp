/*
 * Finds the root of a canvas tree and takes from it the mode, scale and size used throughout the
 * tree. Questions climb through parentCanvas() to the root, whose enabled CanvasScaler, or else
 * its scaleFactor_, gives the pixels per canvas unit. Two caches spare repeated work: the parent
 * link, kept for one structure stamp, and the last scaler result, kept per thread beside its
 * inputs. LateUpdate() then hands each canvas to the layout check.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/GameObject.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/ui/UiMath.h"

namespace engine {

using ui_detail::Finite;

const Canvas* Canvas::parentCanvas() const {
  const uint64_t stamp = GameObject::StructureStamp();
  if (parentAt_ != stamp) {
    GameObject* parent = gameObject()->parent();
    // The search starts at the parent object, since this canvas would otherwise be found as its
    // own parent. A null result is kept too, so a root does not search again until the stamp
    // changes.
    parent_ = parent ? parent->GetComponentInParent<Canvas>(true) : nullptr;
    parentAt_ = stamp;
  }
  return parent_;
}

bool Canvas::isRootCanvas() const { return parentCanvas() == nullptr; }

const Canvas* Canvas::rootCanvas() const {
  const Canvas* at = this;
  while (const Canvas* up = at->parentCanvas()) at = up;
  return at;
}

Canvas* Canvas::rootCanvas() { return const_cast<Canvas*>(static_cast<const Canvas*>(this)->rootCanvas()); }

bool Canvas::isScreenSpace() const { return rootCanvas()->renderMode != RenderMode::WorldSpace; }
bool Canvas::isOverlay() const { return rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay; }

// Climbs until it meets a root or an overriding canvas: under a root of order 5, a plain nested
// canvas with order 9 still yields 5.
int32_t Canvas::effectiveSortingOrder() const {
  const Canvas* parent = parentCanvas();
  if (!parent || overrideSorting) return sortingOrder;
  return parent->effectiveSortingOrder();
}

float Canvas::RootScaleFactor(const ScreenMetrics& screen) const {
  if (const CanvasScaler* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    return scaler->scaleFactor(screen);
  }
  const float s = Finite(scaleFactor_, "Canvas scaleFactor");
  // Callers divide by this value, so zero and negative scales become 1.
  return s > 0 ? s : 1.0f;
}

float Canvas::scaleFactor() const { return rootCanvas()->RootScaleFactor(Screen::metrics()); }

Vector2 Canvas::canvasSize() const {
  const ScreenMetrics screen = Screen::metrics();
  const float s = rootCanvas()->RootScaleFactor(screen);
  // With the default scaler, a 1080 x 1920 screen has scale 1080 / 576 = 1.875, which gives 576 x
  // 1024 units.
  return {screen.width / s, screen.height / s};
}

bool Canvas::ScreenRootSize(Vector2& out) const {
  // A root is its own root: its mode and scale are its own.
  if (parentCanvas() || renderMode == RenderMode::WorldSpace) return false;
  const ScreenMetrics screen = Screen::metrics();
  const float s = RootScaleFactor(screen);
  out = {screen.width / s, screen.height / s};
  return true;
}

Canvas::~Canvas() {
  if (const GameObject* o = gameObject()) NoteCanvasGone(*o);
}

// A tree whose layout inputs are as a layout left them keeps its rectangles (LayoutInputs.h); a
// nested canvas is laid out with its root's tree.
void Canvas::LateUpdate() { LayOutCanvasIfChanged(*this); }

namespace {
float ComputeScaleFactor(const CanvasScaler& c, const ScreenMetrics& screen) {
  float s = 1;
  switch (c.uiScaleMode) {
    case CanvasScaler::ScaleMode::ConstantPixelSize:
      s = Finite(c.constantScaleFactor, "CanvasScaler scaleFactor");
      break;
    case CanvasScaler::ScaleMode::ConstantPhysicalSize:
      s = screen.dpi / 72.0f;
      break;
    case CanvasScaler::ScaleMode::ScaleWithScreenSize: {
      const Vector2 ref = Finite(c.referenceResolution, "CanvasScaler referenceResolution");
      // Both sides are divisors inside a logarithm, so each must be above zero.
      if (!(ref.x > 0 && ref.y > 0)) return 1;
      const float logW = std::log2(screen.width / ref.x);
      const float logH = std::log2(screen.height / ref.y);
      switch (c.screenMatchMode) {
        case CanvasScaler::ScreenMatchMode::MatchWidthOrHeight: {
          const float match = std::clamp(Finite(c.matchWidthOrHeight, "CanvasScaler match"), 0.0f, 1.0f);
          // At twice the reference width and the same height, logW is 1 and logH is 0; a match of
          // 0.5 gives 2^0.5, about 1.41, where a plain average would give 1.5.
          s = std::exp2(logW + (logH - logW) * match);
          break;
        }
        case CanvasScaler::ScreenMatchMode::Expand:
          s = std::exp2(std::min(logW, logH));
          break;
        case CanvasScaler::ScreenMatchMode::Shrink:
          s = std::exp2(std::max(logW, logH));
          break;
      }
      break;
    }
  }
  // A dpi of 0, for example, arrives here as a scale of 0 and leaves as 1, so the result can be
  // divided by.
  return s > 0 && std::isfinite(s) ? s : 1.0f;
}
}  // namespace

float CanvasScaler::scaleFactor() const { return scaleFactor(Screen::metrics()); }

float CanvasScaler::scaleFactor(const ScreenMetrics& screen) const {
  // Every rectangle of a scaled canvas asks for the scale, most of them every frame: the last
  // answer is kept with everything it was worked out from (all numbers: a value that is not one
  // never matches, and goes through the checks that log it).
  struct Kept {
    ScaleMode mode;
    ScreenMatchMode match;
    float refX, refY, matchWidthOrHeight, constant, width, height, dpi;
    float scale;
  };
  // All scalers on a thread share this one slot. That works because settings are compared, not the
  // scaler's identity; scalers with different settings simply displace each other's entry.
  thread_local std::optional<Kept> kept;
  const float width = screen.width, height = screen.height, dpi = screen.dpi;
  // Any new input to ComputeScaleFactor must also join Kept and this comparison, or a change to it
  // would return the old scale.
  if (kept && kept->mode == uiScaleMode && kept->match == screenMatchMode &&
      kept->refX == referenceResolution.x && kept->refY == referenceResolution.y &&
      kept->matchWidthOrHeight == matchWidthOrHeight && kept->constant == constantScaleFactor &&
      kept->width == width && kept->height == height && kept->dpi == dpi)
    return kept->scale;
  const float scale = ComputeScaleFactor(*this, screen);
  kept = Kept{uiScaleMode,
              screenMatchMode,
              referenceResolution.x,
              referenceResolution.y,
              matchWidthOrHeight,
              constantScaleFactor,
              width,
              height,
              dpi,
              scale};
  return scale;
}

Vector2 CanvasScaler::canvasSize() const {
  const ScreenMetrics screen = Screen::metrics();
  const float s = scaleFactor(screen);
  return {screen.width / s, screen.height / s};
}

}  // namespace engine
