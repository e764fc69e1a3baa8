#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"
#include "engine/camera/Projection.h"
#include "engine/ui/KeptScreenRects.h"
#include "engine/ui/KeptTreePlaces.h"
#include "hub/HubLinks.h"
#include "hub/HubStandIns.h"
#include "hub/SquareChattingLink.h"

namespace engine {
class CanvasScaler;
class GameObject;
class Selectable;
class Transform;
}  // namespace engine

namespace halvane {

class CanvasScalerHelper_Portrait;
class ChargeGaugeManager;
class UI_HeroInfoView;
class UI_LeftArea;
class UI_StageMoveIndicator;
class UI_Top;
class UI_Top_StageInfo;

// The layer of full-screen UI effects: pooled effects spawned under one pivot and given back
// to the pool when the HUD is cleared.
class UI_OutGameEffect final : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _effectPivot;
  std::vector<engine::Ref<engine::Transform>> _effects;

  // The pooled template inName, shown under the pivot; nothing without the hub or its pool.
  void SpawnEffect(const std::string& inName);
  // Every tracked effect still out and shown goes back to the pool (or is hidden when the pool
  // does not know it); effects another owner already took back are only forgotten.
  void Clear();
};

// What the HUD asks of the skill and potion bar, which is built apart from the root.
class UI_SkillAndPotionLink : public engine::Component {
 public:
  // The bar is already up: nothing to rebuild.
  virtual void Init_SetView() {}
  // The bar was switched on: its skill icons are rebuilt once more.
  virtual void Init() {}
  // The special-skill icon of a team slot shows the hero's skill.
  virtual void SetSpecialSkillList(int32_t /*slot*/, int32_t /*heroIndex*/) {}
  // The potions sit lower left (true) or lower right.
  virtual void SetPotionAlignLeft(bool /*left*/) {}
};

// A recording stand-in of the HUD's chat slot, for suites that build a HUD without the chat
// panel (the HUD template holds the real one, UI_SquareChatting).
class UI_SquareChattingStandIn final : public SquareChattingLink, public RecordingStandIn {
 public:
  UI_SquareChattingStandIn() : RecordingStandIn("ui_SquareChatting") {}
  void Init(int32_t channelID) override;
};

// The head-up display of a running stage: one component on the HUD canvas object "OutGame",
// the one way the stage flow, the actors and the lobby reach the parts of the HUD. Its parts
// are wired by the HUD template; the top bar, notice area and move indicator are slots whose
// parts come with their own screens.
class OutGame final : public OutGameLink {
 public:
  static constexpr std::string_view ObjectName = "OutGame";
  static constexpr std::string_view TemplatePath = "GamePlayLoader/OutGame";

  engine::Ref<engine::GameObject> ui_Top;
  engine::Ref<engine::GameObject> ui_LeftArea;
  engine::Ref<engine::GameObject> ui_SkillAndPotion;
  engine::Ref<engine::GameObject> ui_StageMoveIndicator;
  engine::Ref<SquareChattingLink> ui_SquareChatting;
  engine::Ref<CanvasScalerHelper_Portrait> CanvasScalerHelperPortrait;
  engine::Ref<engine::CanvasScaler> CanvasScaler;
  engine::Ref<UI_OutGameEffect> ui_OutGameEffect;
  engine::Ref<halvane::ChargeGaugeManager> ChargeGaugeManager;
  engine::Ref<UI_HeroInfoView> ui_HeroInfoView;

  // The cached HUD; looked up by the object name "OutGame" when the cache is empty (none, with
  // a log line, when there is no such object).
  static OutGame* Instance();
  // The HUD of the running stage, made from its template the first time (named "OutGame") and
  // reused after; none when the template is missing.
  static OutGame* MakeOrFind();

  void Awake() override;
  void OnDestroy() override;
  // The rows its bars take tell the screen's world insets each frame (HudInsets), so a view that
  // frames the room by itself keeps it between them; gone with the HUD, the insets go too.
  void LateUpdate() override;
  void OnDisable() override;
  // The rows of the screen the shown bars take: below the top of the skill bar and the party bar,
  // and above the bottom of the lowest button of the top bar.
  engine::ScreenInsets HudInsets() const;

  // The screen against a 576 x 1024 reference, blended between width and height by the
  // portrait scaler's match.
  float CanvasSizeRatio() const override;
  float CanvasMatchWidthOrHeight() const override;
  static float CanvasSizeRatioFor(float width, float height, float match);
  void Clear() override {
    if (ui_OutGameEffect) ui_OutGameEffect->Clear();
  }
  void UpdateView() override { OnOffBottomView(true); }
  void OnOffBottomView(bool onOff) override;
  // The skill bar, when one sits in its slot.
  UI_SkillAndPotionLink* SkillAndPotion() const;

  // The top bar on its slot, and its boxes; none when the slot holds no bar.
  UI_Top* Top() const;
  UI_Top_StageInfo* StageInfo() const;
  UI_StageMoveIndicator* StageMoveIndicator() const;
  void StageInfo_ResetTimer() override;
  void StageInfo_KillTweeners() override;
  void StageInfo_InitDPSCheck() override;
  void StageInfo_SetStageInfo(const StageDataSet& stage) override;
  void StageMoveIndicator_Hide() override;
  void StageMoveIndicator_SetView(int32_t stageClearType, int32_t direction) override;

  // The notice area on its slot; none when the slot holds none.
  UI_LeftArea* LeftArea() const;
  void LeftArea_ClearInitIngame() override;
  void LeftArea_FlipDropNoticeList() override;
  void LeftArea_TryUpdate(const StageDataSet& stage) override;
  void LeftArea_AddDropNotice(const MSP_ItemData& item) override;
  void LeftArea_Init() override;
  void SetTopActive(bool active) override;
  void SetLeftAreaActive(bool active) override;
  bool SetPotionAlignLeft(bool left) override;
  void SpawnEffect(const std::string& name) override;

  engine::Transform* HeroInfoView() override;
  base::Vector3 HeroInfo_GetCharacterPosRect() override;

 private:
  static void LookUp();

  // The top bar's buttons, each object with its rect transform, as found when the bar (by its
  // instance id) had the subtree stamp topButtonsAt_, switched-off ones included (HudInsets asks
  // for their activity each frame): while no component or object comes or goes under the bar it
  // holds the same ones, and neither the walk over its large tree nor the look-up of each button's
  // rect transform is done every frame.
  struct TopButton {
    const engine::GameObject* object;
    const engine::RectTransform* rect;
  };
  mutable std::vector<TopButton> topButtons_;
  mutable int32_t topButtonsOf_ = 0;
  mutable uint64_t topButtonsAt_ = 0;
  // The bars' and buttons' screen rectangles, kept while nothing they are worked out from changes:
  // most frames move no part of the HUD.
  mutable engine::KeptScreenRects shownRects_;
  mutable std::vector<const engine::RectTransform*> shownAsked_;  // this frame's, reused
  mutable std::vector<engine::Rect> shownAt_;
  // The insets as last worked out, from the bars and the top bar in insetsRead_, kept while nothing
  // up the chains of the objects whose activity they read (readObjects_) and of the rectangles
  // they were worked out from moved, was written or was switched since (KeptTreePlaces).
  mutable engine::ScreenInsets insets_;
  mutable std::array<const engine::GameObject*, 3> insetsRead_{};
  mutable std::vector<const engine::GameObject*> readObjects_;  // the last working out's, reused
  mutable engine::KeptTreePlaces insetsPlaces_;
};

}  // namespace halvane
