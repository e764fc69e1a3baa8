#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"
#include "data/balance/MSP_ItemData.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/animation/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/TextMeshText.h"
#include "hub/ShopLinks.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_Card.h"

namespace halvane {

// The equipment-box reveal "UI_Popup_RandomBox_Equipment": a closed box pulses under its prompt;
// a tap opens it and, 2 s later, the cards lie face down on one place or eleven; each card turns
// to its item (skip turns them all); 1 s after every drawn card shows its face the reward list
// follows, and closing it closes the reveal. A draw of more than eleven items lays out and turns
// the first eleven, and the reward list still names every item.
class UI_Popup_RandomBox_Equipment final : public RandomBoxPopupLink, public RandomBoxRevealLink {
 public:
  static constexpr std::string_view Name = "UI_Popup_RandomBox_Equipment";
  static constexpr size_t ElevenCount = 11;

  enum SkipState : int32_t { Box = 0, CardFlip = 1, Clear = 16, CanBackKey = 32 };

  void OnEnable() override;
  void OnDisable() override;

  // ---- RandomBoxPopupLink ----
  RevealKind Kind() const override { return RevealKind::Equipment; }
  void SetView(const std::vector<MSP_ItemData>& rewards, const std::vector<std::string>& dissolvedKeys,
               const base::OrderedMap<std::string, double>& dissolutionItems) override;
  void SetView(const std::vector<MSP_ItemData>& rewards) override;
  void Hide() override { OnCloseButtonClicked(); }

  // ---- RandomBoxRevealLink ----
  int32_t skipState() const override { return skipState_; }

  void OnClicked_Box();
  void OnClicked_Skip();
  void OnCloseButtonClicked();
  void ArrangementCard();
  void tryComplateCheck();
  void ShowTotalReward();
  void ClearTween();
  void ClearTimer();

  // The cards the draw lays out: the single card for one item, else the first ones of eleven.
  std::vector<UI_Popup_RandomBox_Card*> DrawnCards() const;
  const std::vector<MSP_ItemData>& itemDatas() const { return itemDatas_; }

  // The box; trigger "Open" plays its opening when the template gives it an animator.
  engine::Ref<engine::Animator> boxAnimator;
  engine::Ref<engine::GameObject> box;  // the box's picture, which the tap shakes open
  float rewardTime = 1;
  engine::Ref<engine::TextMeshText> touchText;
  engine::Ref<engine::GameObject> panel_Card, panel_Card_Eleven, panel_Interaction;
  engine::Ref<UI_Popup_RandomBox_Card> oneCard;
  std::array<engine::Ref<UI_Popup_RandomBox_Card>, ElevenCount> elevenCard;
  engine::Ref<engine::GameObject> skipButton, resultEffect;
  std::vector<engine::Tween> tweeners;
  float scaleX = 1.5f, scaleY = 1.5f;
  float scaleDuration = 2;
  engine::Subscription rewardTimer, openTimer;
  float openTime = 2;

 private:
  void Pulse(bool outward);
  void PlayBoxOpen();

  engine::Subscription listWatch;  // while the reward list is up
  std::vector<MSP_ItemData> itemDatas_;
  int32_t skipState_ = Box;
};

}  // namespace halvane
