#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/Vector3.h"
#include "data/balance/MSP_ItemData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

namespace halvane {

// The card of both box reveals: one drawn item face down on a back frame, dealt to its place,
// then turned over after a delay that grows for high grades, with pooled opening and grade
// effects. A hero card shows the hero's picture and hands a hero the player never had to the
// new-hero showcase; an equipment card shows the item's icon on its grade background.
class UI_Popup_RandomBox_Card final : public engine::Component {
 public:
  static constexpr std::string_view TemplateName = "UI_Popup_RandomBox_Card";
  static constexpr double SpriteLoadTimeout = 10;

  void OnEnable() override;
  void OnDisable() override;

  // Puts the item on the card, face down (isBackView) or up; frontEvent runs once when the face
  // shows after a flip.
  void Init(const MSP_ItemData& inItemData, bool isBackView, std::function<void()> frontEvent,
            bool isCostumeView);
  void SetToSprite(const std::string& frontItemImage, const std::string& frontGradeImage, bool isBackView);
  // The deal: from scale 0 to scaleRatio while moving to the place, on real time.
  void MoveToPivot(const base::Vector3& targetPos, float duration, float scaleRatio);
  void TrySkipMoveToPivot(const base::Vector3& targetPos, float scaleRatio);
  // Turns the card over after its delay; with notUseFlipCall the front event and the new-hero
  // hand-off are left out. Ignored once a flip has begun.
  void FlipToCard(bool notUseFlipCall);
  void ShowOpenEffect(bool isBackView);
  void ShowBackgroundGradeEffect();
  void ShowFrontLoopEffect();
  void ClearEffects();
  void ClearTween();
  void ClearTimer();

  bool IsFlipAnimation() const { return isFlipAnimation; }
  bool IsFrontView() const;

  // The rules the card follows, by grade and kind.
  static float FlipDelay(int32_t grade, bool costume, float effectTime = 1.0f);
  static std::string OpenEffectName(int32_t grade, bool costume);
  // None: a hero card below grade 2 gets no grade effect.
  static std::optional<std::string> GradeEffectName(int32_t grade, bool costume);
  static int32_t FrontFrameNumber(int32_t grade, bool costume);
  static int32_t BackFrameNumber(int32_t grade, bool costume);

  engine::Ref<engine::Image> costume_frontItemImage, equip_frontItemImage, equip_frontItemGradeImage;
  engine::Ref<engine::GameObject> frontView_Panel, backView_Panel;
  engine::Ref<engine::Image> costume_frontCardImage, equip_frontCardImage, costume_backCardImage,
      equip_backCardImage;
  bool isFlipAnimation = false;
  engine::Ref<engine::Transform> card_openEffect, card_gradeEffect;
  engine::Ref<engine::GameObject> card_loop_ShineEffect;
  float effectTime = 1;
  engine::Ref<engine::GameObject> costumeView, equipView;
  engine::Tween moveTween, scaleTween;
  engine::Subscription flipTimer;
  std::optional<MSP_ItemData> mspItemData;
  std::function<void()> oneCallToFlip;
  bool isCostumeView = false;
  int32_t grade = 0;

 private:
  void RevealFace(bool wasBack, bool notUseFlipCall);
  void RunFrontEvent();
};

}  // namespace halvane
