#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutInputs.h"
#include "engine/ui/UiMath.h"

namespace engine {

using ui_detail::Finite;

namespace {
const Canvas* ParentCanvas(const Canvas& c) {
  GameObject* parent = c.gameObject()->parent();
  return parent ? parent->GetComponentInParent<Canvas>(true) : nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const { return ParentCanvas(*this) == nullptr; }

const Canvas* Canvas::rootCanvas() const {
  const Canvas* at = this;
  while (const Canvas* up = ParentCanvas(*at)) at = up;
  return at;
}

Canvas* Canvas::rootCanvas() { return const_cast<Canvas*>(static_cast<const Canvas*>(this)->rootCanvas()); }

bool Canvas::isScreenSpace() const { return rootCanvas()->renderMode != RenderMode::WorldSpace; }
bool Canvas::isOverlay() const { return rootCanvas()->renderMode == RenderMode::ScreenSpaceOverlay; }

int32_t Canvas::effectiveSortingOrder() const {
  const Canvas* parent = ParentCanvas(*this);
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

// A tree whose layout inputs are as a layout left them keeps its rectangles (LayoutInputs.h).
void Canvas::LateUpdate() {
  if (isRootCanvas()) LayOutCanvasIfChanged(*this);
}

float CanvasScaler::scaleFactor() const {
  float s = 1;
  switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
      s = Finite(constantScaleFactor, "CanvasScaler scaleFactor");
      break;
    case ScaleMode::ConstantPhysicalSize:
      s = Screen::dpi() / 72.0f;
      break;
    case ScaleMode::ScaleWithScreenSize: {
      const Vector2 ref = Finite(referenceResolution, "CanvasScaler referenceResolution");
      if (!(ref.x > 0 && ref.y > 0)) return 1;
      const float logW = std::log2(Screen::width() / ref.x);
      const float logH = std::log2(Screen::height() / ref.y);
      switch (screenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
          const float match = std::clamp(Finite(matchWidthOrHeight, "CanvasScaler match"), 0.0f, 1.0f);
          s = std::exp2(logW + (logH - logW) * match);
          break;
        }
        case ScreenMatchMode::Expand:
          s = std::exp2(std::min(logW, logH));
          break;
        case ScreenMatchMode::Shrink:
          s = std::exp2(std::max(logW, logH));
          break;
      }
      break;
    }
  }
  return s > 0 && std::isfinite(s) ? s : 1.0f;
}

Vector2 CanvasScaler::canvasSize() const {
  const float s = scaleFactor();
  return {Screen::width() / s, Screen::height() / s};
}

}  // namespace engine
