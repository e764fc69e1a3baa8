#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "base/OrderedMap.h"
#include "base/Vector3.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/Record.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "hub/ShopLinks.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_Card.h"

namespace engine {
class Transform;
}

namespace halvane {

class UIObject3DSetter;
class UIObject3DDragRotater;
class UIObject3DSpecificObject_RandomBoxCostume;

// The hero-box reveal "UI_Popup_RandomBox_Costume": a 3D globe spun by touch (pushed by itself
// after forcedCardDrawTime without one) opens once its spin is fast enough and deals one
// face-down card per drawn hero onto the single place or the first of eleven; each card turns to
// its hero, a hero never owned before passes through the new-hero showcase, and once every card
// shows its face and no showcase is left the reward list follows, then the dissolution result
// of the heroes the server dissolved at once. The skip button lays every card out, then turns
// them all; the back key waits for the reward list.
class UI_Popup_RandomBox_Costume final : public RandomBoxPopupLink, public RandomBoxRevealLink {
 public:
  static constexpr std::string_view Name = "UI_Popup_RandomBox_Costume";
  static constexpr size_t ElevenCount = 11;
  // How long the globe may take to come before the reveal goes on without it.
  static constexpr double GlobeWaitSeconds = 10;

  enum SkipState : int32_t { Globe = 0, CardFlip = 1, Clear = 16, CanBackKey = 32 };

  void OnEnable() override;
  void OnDisable() override;

  // ---- RandomBoxPopupLink ----
  RevealKind Kind() const override { return RevealKind::Costume; }
  void SetView(const std::vector<MSP_ItemData>& inDatas,
               const std::vector<std::string>& autoDissolutionRewardIndex,
               const base::OrderedMap<std::string, double>& autoDissolutionRewardItems) override;
  void SetView(const std::vector<MSP_ItemData>& rewards) override;
  void Hide() override { OnCloseButtonClicked(); }

  // ---- RandomBoxRevealLink ----
  int32_t skipState() const override { return skipState_; }

  void OnClicked_SkipButton();
  void OnCloseButtonClicked();
  void Step1_1();
  void Step1_2();
  void StartDrawCard();
  void tryComplateCheck();
  void ShowRewardPanel();
  void SetTutorialAnimation(bool state);
  void ClearView();
  void ClearTimer();
  void ClearVariable();

  UIObject3DSpecificObject_RandomBoxCostume* GlobeSettings() const;
  // Where the globe's turning part shows, in screen pixels.
  base::Vector3 GlobePoint() const;
  // The target of card i: the single place for one hero, else place i of eleven (in the card
  // panel's space).
  base::Vector3 CardTarget(size_t i) const;
  base::Vector3 SpawnPoint(const base::Vector3& screen) const;
  static float CardScale(float match) { return 1.0f + (1.05f - 1.0f) * (1.0f - (match - 0.25f) / 0.75f); }
  const std::vector<MSP_ItemData>& itemDatas() const { return itemDatas_; }
  const std::vector<engine::Ref<UI_Popup_RandomBox_Card>>& cards() const { return cards_; }

  engine::Ref<UIObject3DSetter> object3DSetter;
  engine::Ref<UIObject3DDragRotater> object3DDragRotater;
  engine::Ref<engine::GameObject> panel_Card;
  engine::Ref<engine::Transform> panel_SpawnCard;
  std::array<engine::Ref<engine::Transform>, ElevenCount> pivot_eleven_Card;
  engine::Ref<engine::Transform> pivot_one_Card;
  float limitSqrLength = 20;
  float limitDropTime = 0.01f;
  float forcedCardDrawTime = 5;
  engine::Ref<engine::GameObject> bgEffects;
  engine::Ref<engine::GameObject> skipButton;
  float rewardTime = 1;
  base::Color ambientColor = base::Color(0.55f, 0.55f, 0.6f, 1);
  engine::Ref<engine::GameObject> tutorial_arrow;
  engine::Ref<engine::GameObject> shineEffect;
  std::vector<RecordPtr<MSP_Costume>> costumeDatas;
  engine::Subscription countDownTimer, drawCardTimer, rewardTimer;
  std::vector<std::string> autoDissolutionRewardIndex;
  base::OrderedMap<std::string, double> autoDissolutionRewardItems;

 private:
  void BeginGlobeStage();
  void GlobeArrived();
  void BeginGlobeCheck();
  // The globe never came: the cards lie out as a skip would lay them.
  void GlobeMissing(const std::string& why);
  void LayOutAllCards();
  UI_Popup_RandomBox_Card* SpawnCard();
  void ShowRenderer(bool on);
  float CurrentCardScale() const;

  std::vector<MSP_ItemData> itemDatas_;
  std::vector<engine::Ref<UI_Popup_RandomBox_Card>> cards_;
  engine::Subscription globeWait_;
  engine::Subscription listWatch_;  // while the reward list is up
  int32_t skipState_ = Clear;
};

// The popup's template wiring and its globe, and the back-key rule reading its skipState.
void RegisterRandomBoxCostume();

}  // namespace halvane
