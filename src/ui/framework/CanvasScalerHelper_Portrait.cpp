#include "ui/framework/CanvasScalerHelper_Portrait.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/camera/Projection.h"
#include "engine/ui/Canvas.h"

namespace halvane {

float CanvasScalerHelper_Portrait::MatchFor(float ratio) const {
  const float span = maxRatio - minRatio;
  if (!(std::abs(span) > 0) || !std::isfinite(span)) return 0.25f;
  return (ratio - minRatio) / span * 0.75f + 0.25f;
}

void CanvasScalerHelper_Portrait::SetMatch() {
  engine::CanvasScaler* scaler = canvasScaler.Get();
  if (!scaler && gameObject()) {
    scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) scaler = gameObject()->AddComponent<engine::CanvasScaler>();
    canvasScaler = scaler;
  }
  // The screen's pixels: on a phone the display's, elsewhere the window's, which is what the
  // engine's screen holds in both cases.
  currentRatio = engine::Screen::width() / engine::Screen::height();
  if (!scaler) return;
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {width, height};
  scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
  scaler->matchWidthOrHeight = GetRatioOfCurrent();
}

}  // namespace halvane
