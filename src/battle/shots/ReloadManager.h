#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/GameDefine.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
class RectTransform;
class Slider;
}  // namespace engine

namespace halvane {

class AIActor;
class Player;

// One cell of the ammunition gauge: a 0..1 slider and the "full" image shown at 1 or more.
class ReloadSliderGauge : public engine::Component {
 public:
  // The pooled cell template, by its name in the hub's pool.
  static constexpr std::string_view TemplateName = "ReloadSliderGauge";
  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::Image> FullGauge;
  float value() const;
  void set_value(float v);
  // The cell template (slider and full image), made in code.
  static void RegisterTemplate();
};

// The row of gauge cells under a hero's HP bar: one pooled cell per started shot of the
// maximum, under `sliderParent`, whose width grows with a fractional maximum.
class ReloadSlider : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> sliderParent;
  float baseWidth = 100;
  float CurrentCount = -1;
  float MaxCount = 0;
  std::vector<engine::Ref<ReloadSliderGauge>> sliders;
  bool Init = false;

  // Gives the cells back and builds ceil(max) new ones; a fractional maximum widens the row by
  // the fraction of one whole shot's width. A maximum below 1 builds no cells (the width
  // divides by its whole part).
  void SetView(float max);
  void UpdateView(float count);
  void ResetView(float count);
  // Every cell re-applies its own value.
  void ResetView();
  void DespawnItems();
  float width() const;
  // Switched off: the next view builds the cells again.
  void OnDisable() override { Init = false; }

 private:
  void SpawnItems(int32_t count);
};

// The ammunition of a hero in battle-royal stages: loaded shots as a fraction, refilled at
// `reloadingSpeed` shots a second up to the maximum after every shot.
class ReloadManager : public engine::Component {
 public:
  GameDefine::ReloadingType ReloadingType = GameDefine::ReloadingType::Free;
  float LoadedShots = 0;
  float Max_LoadedShots = 3;
  float reloadingSpeed = 1;
  // The hero whose HP bar carries the gauge (set by the hero's template), and the gauge taken
  // from that bar by `Init_ReloadSlider`.
  engine::Ref<AIActor> aiActor;
  engine::Ref<ReloadSlider> reloadSlider;

  static bool CheckReloadStage(GameDefine::StageType stageType) {
    return stageType == GameDefine::StageType::BattleRoyal;
  }
  bool CanFire() const { return static_cast<int32_t>(LoadedShots) > 0; }
  void MinusLoadedShot(float shots);
  void AddLoadedShot(float shots);
  void StartReloading();
  void StopReloading();
  bool IsReloading() const { return reloadingTweener.IsActive(); }
  float GetRemainTimeLeastOne() const;
  int32_t GetCurrentLoadedShot() const { return static_cast<int32_t>(LoadedShots); }
  bool CheckMoreLoadedShot(int32_t shots) const { return static_cast<int32_t>(LoadedShots) >= shots; }
  bool CheckLoadedShotMax() const { return LoadedShots >= Max_LoadedShots; }
  void CheckReloadingType(GameDefine::StageType stageType);
  // A hero starts (and changes model) with a full load, so it can fire at once; its bar's gauge
  // is taken and shown only where ammunition counts.
  void InitReload(Player* hero);
  // The gauge of the actor's HP bar; none while the actor, its bar or the bar's gauge is missing.
  ReloadSlider* BarGauge() const;
  void Init_ReloadSlider();
  void SetReloadSliderView(bool on);
  void UpdateView();
  void UpdateView(float value);
  // Debug hook of the tooling: takes the bar's gauge and starts the refill.
  void Test_Update() {
    Init_ReloadSlider();
    StartReloading();
  }

  // The template's link: the actor on the same object, when none was set.
  void Awake() override;
  void OnDisable() override;

 private:
  engine::Tween reloadingTweener;
};

}  // namespace halvane
