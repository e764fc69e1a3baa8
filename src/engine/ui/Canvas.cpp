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

int32_t Canvas::effectiveSortingOrder() const {
  const Canvas* parent = parentCanvas();
  if (!parent || overrideSorting) return sortingOrder;
  return parent->effectiveSortingOrder();
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (const CanvasScaler* scaler = root->GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
    return scaler->scaleFactor();
  }
  const float s = Finite(root->scaleFactor_, "Canvas scaleFactor");
  return s > 0 ? s : 1.0f;
}

Vector2 Canvas::canvasSize() const {
  const float s = scaleFactor();
  return {Screen::width() / s, Screen::height() / s};
}

Canvas::~Canvas() {
  if (const GameObject* o = gameObject()) NoteCanvasGone(*o);
}

// A tree whose layout inputs are as a layout left them keeps its rectangles (LayoutInputs.h).
void Canvas::LateUpdate() {
  if (isRootCanvas()) LayOutCanvasIfChanged(*this);
}

namespace {
float ComputeScaleFactor(const CanvasScaler& c) {
  float s = 1;
  switch (c.uiScaleMode) {
    case CanvasScaler::ScaleMode::ConstantPixelSize:
      s = Finite(c.constantScaleFactor, "CanvasScaler scaleFactor");
      break;
    case CanvasScaler::ScaleMode::ConstantPhysicalSize:
      s = Screen::dpi() / 72.0f;
      break;
    case CanvasScaler::ScaleMode::ScaleWithScreenSize: {
      const Vector2 ref = Finite(c.referenceResolution, "CanvasScaler referenceResolution");
      if (!(ref.x > 0 && ref.y > 0)) return 1;
      const float logW = std::log2(Screen::width() / ref.x);
      const float logH = std::log2(Screen::height() / ref.y);
      switch (c.screenMatchMode) {
        case CanvasScaler::ScreenMatchMode::MatchWidthOrHeight: {
          const float match = std::clamp(Finite(c.matchWidthOrHeight, "CanvasScaler match"), 0.0f, 1.0f);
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
  return s > 0 && std::isfinite(s) ? s : 1.0f;
}
}  // namespace

float CanvasScaler::scaleFactor() const {
  // Every rectangle of a scaled canvas asks for the scale, most of them every frame: the last
  // answer is kept with everything it was worked out from (all numbers: a value that is not one
  // never matches, and goes through the checks that log it).
  struct Kept {
    ScaleMode mode;
    ScreenMatchMode match;
    float refX, refY, matchWidthOrHeight, constant, width, height, dpi;
    float scale;
  };
  thread_local std::optional<Kept> kept;
  const float width = Screen::width(), height = Screen::height(), dpi = Screen::dpi();
  if (kept && kept->mode == uiScaleMode && kept->match == screenMatchMode &&
      kept->refX == referenceResolution.x && kept->refY == referenceResolution.y &&
      kept->matchWidthOrHeight == matchWidthOrHeight && kept->constant == constantScaleFactor &&
      kept->width == width && kept->height == height && kept->dpi == dpi)
    return kept->scale;
  const float scale = ComputeScaleFactor(*this);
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
  const float s = scaleFactor();
  return {Screen::width() / s, Screen::height() / s};
}

}  // namespace engine
