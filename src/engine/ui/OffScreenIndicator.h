#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Vector3.h"
#include "engine/Component.h"

namespace engine {

class GameObject;
class Transform;

// One way of showing a target: an offset added to the target's position, the sprite and
// colour used while the target is off screen, whether the indicator shows off screen at all,
// and whether it turns toward the target on and off screen.
struct IndicatorStyle {
  base::Vector3 targetOffset;
  std::string offScreenSprite;
  base::Color offScreenColor = base::Color::white();
  bool showOffScreen = true;
  bool rotateOnScreen = false;
  bool rotateOffScreen = true;
};

// A live indicator: its target, its style's index, the indicator object and whether it is
// on screen. Setting the on-screen flag to a new value calls onScreenChanged (the look
// switches); the per-frame effect update is the record's own.
class IndicatorRecord {
 public:
  Ref<Transform> target;
  int32_t styleIndex = 0;
  Ref<GameObject> indicator;
  std::function<void(IndicatorRecord&, bool)> onScreenChanged;
  std::function<void(IndicatorRecord&)> effectUpdate;

  bool onScreen() const { return onScreen_; }
  void SetOnScreen(bool on) {
    if (on == onScreen_) return;
    onScreen_ = on;
    if (onScreenChanged) onScreenChanged(*this, on);
  }
  void UpdateEffects() {
    if (effectUpdate) effectUpdate(*this);
  }

 private:
  bool onScreen_ = true;
};

// Keeps indicators for targets. A derived component decides how an indicator is made,
// removed and placed; the base keeps the styles and records, checks the styles at start
// and, each frame after the regular updates, places and updates every record whose target
// still lives (an exception is logged and the rest go on).
class OffScreenIndicator : public Component {
 public:
  std::vector<IndicatorStyle> indicatorStyles;
  std::vector<std::unique_ptr<IndicatorRecord>> indicators;

  bool ExistsIndicator(const Transform* target) const;
  IndicatorRecord* FindIndicator(const Transform* target) const;
  // False, logged, when there are no styles or a style's colour or offset is not a number.
  bool CheckFields() const;

  // The base lists a record with no indicator object; a style index out of range is
  // refused with a log line.
  virtual void AddIndicator(Transform* target, int32_t styleIndex);
  // The base drops the first record of the target.
  virtual void RemoveIndicator(Transform* target);
  // The base does nothing: placing is the derived component's.
  virtual void UpdateIndicatorPosition(IndicatorRecord& /*record*/, int32_t /*index*/) {}

  void Start() override { CheckFields(); }
  void LateUpdate() override;
};

}  // namespace engine
