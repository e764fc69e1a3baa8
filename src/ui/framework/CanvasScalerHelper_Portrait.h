#pragma once

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class CanvasScaler;
}

namespace halvane {

// The portrait scaling of a screen canvas (the popup root, the stage's HUD): the canvas scales
// with the screen against a 600 x 1024 reference, matching the width on the narrowest phones
// served (1125:2436) and the height on the widest (3:4), blended between them by the screen's
// width-to-height ratio. It measures the screen once, when it is created; screens that change
// their layout call SetMatch again.
class CanvasScalerHelper_Portrait final : public engine::Component {
 public:
  float width = 600;
  float height = 1024;
  float minRatio = 0.46182266f;
  float maxRatio = 0.75f;
  float currentRatio = 0;  // width / height measured by the last SetMatch
  engine::Ref<engine::CanvasScaler> canvasScaler;

  void Awake() override { SetMatch(); }

  // Drives the object's canvas scaler (added when the object has none): scale with the screen,
  // the reference size, and the match value of the screen's ratio now.
  void SetMatch();
  engine::CanvasScaler* GetCanvasScaler() const { return canvasScaler.Get(); }
  // The match value for currentRatio (0 matches the width, 1 the height).
  float GetRatioOfCurrent() const { return MatchFor(currentRatio); }
  // (ratio - minRatio) / (maxRatio - minRatio) x 0.75 + 0.25, not clamped, so a screen wider
  // than 3:4 matches past the height. Bounds that leave no span give 0.25.
  float MatchFor(float ratio) const;
};

}  // namespace halvane
