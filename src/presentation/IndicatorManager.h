#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/OffScreenIndicator.h"
#include "battle/heroes/InGameOwners.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Slider;
class TextMeshText;
class Transform;
}  // namespace engine

namespace halvane {

class AIActor;
class IndicatorManager;

// The pooled pointer of one target on the HUD canvas: the target's icon, its HP share and its
// distance to the controlled hero.
class TargetIndicator : public engine::Component {
 public:
  static constexpr const char* TemplateName = "TargetIndicator";

  engine::Ref<engine::RectTransform> IndicatorRect;
  engine::Ref<engine::Image> Image;
  engine::Ref<engine::GameObject> HPSet;
  engine::Ref<engine::Image> targetImage;
  engine::Ref<engine::Image> targetImage_Boss;
  engine::Ref<engine::Slider> HPGauge;
  engine::Ref<AIActor> target;
  engine::Ref<engine::TextMeshText> Text_Distance;

  void Init(engine::Transform* targetTransform, const std::string& sprite);
  // Stops following the target's HP.
  void RemoveIndicator();
  void SetPosition(const base::Vector3& position);
  void SetRotation(const base::Vector3& euler);
  void SetDistance();

  // The code template "TargetIndicator" of the in-game pool.
  static void Build(engine::GameObject& root);
};

// The HUD's off-screen indicator: over its target while it is on screen, else at the screen
// edge inside a border and extra side, top and bottom margins, pointing toward it. Positions
// are pixels from the canvas centre.
class OffScreenIndicatorManagerCanvasArea : public engine::OffScreenIndicator {
 public:
  engine::Ref<engine::GameObject> indicatorsParentObj;
  engine::Ref<IndicatorManager> indicatorManager;  // its size factor
  int32_t border = 10;
  int32_t indicatorSize = 100;
  float realBorder = 60;
  bool CheckBehindCamera = false;
  float OffsetX = 12;
  float OffsetUpY = 250;
  float OffsetDownY = 100;
  bool CheckView_X = false;

  void Start() override;
  // The margins from the current screen width.
  void OffsetSetting();
  void AddIndicator(engine::Transform* target, int32_t indicatorID) override;
  void RemoveIndicator(engine::Transform* target) override;
  void UpdateIndicatorPosition(engine::IndicatorRecord& arrowIndicator, int32_t id) override;
  // The pointers of targets destroyed while shown go back to the pool.
  void RemoveLostTargets();
  // A failure logs and ends the frame's updates.
  void LateUpdate() override;

 private:
  bool ready_ = false;
};

// The stage's target list: the actor the controlled hero aims at and its next auto-move
// target, each with one indicator.
class IndicatorManager : public IndicatorManagerLink {
 public:
  // The squared distance under which the nearest enemy gets the indicator at a room's start.
  static constexpr float AutoTargetRange = 1000;

  std::vector<engine::Ref<engine::Transform>> indicateList;
  engine::Ref<OffScreenIndicatorManagerCanvasArea> offScreenIndicator;
  float IndicatorSize = 1;

  void AddTarget(engine::Transform* target) override;
  void RemoveTarget(engine::Transform* target) override;
  void RemoveAllTarget() override;
  void SetAutoTarget() override;
  void Test_AddAll();
  void Test_RemoveAll();

 private:
  bool Listed(const engine::Transform* target) const;
};

}  // namespace halvane
