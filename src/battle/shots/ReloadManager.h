#pragma once

#include <cstdint>
#include <vector>

#include "core/GameDefine.h"
#include "engine/Component.h"
#include "engine/tween/Tween.h"

namespace halvane {

class Player;

// One cell of the ammunition gauge: a 0..1 fill and the "full" mark shown at 1 or more.
struct ReloadSliderGauge {
  float slider = 1;
  bool FullGauge = true;
  float value() const { return slider; }
  void set_value(float v) {
    FullGauge = v >= 1;
    slider = v;
  }
};

// The row of gauge cells under the hero's HP bar, kept as plain state (cell fills and the
// parent's width) for whatever draws it.
class ReloadSlider {
 public:
  float baseWidth = 100;
  float CurrentCount = -1;
  float MaxCount = 0;
  float width = 0;
  std::vector<ReloadSliderGauge> sliders;
  bool Init = false;

  // One cell per started shot of the maximum; a fractional maximum widens the row by the
  // fraction of one whole shot's width. A maximum below 1 builds no cells.
  void SetView(float max);
  void UpdateView(float count);
  void ResetView(float count);
  // Switched off: the next view builds the cells again.
  void OnDisable() { Init = false; }
};

// The ammunition of a hero in battle-royal stages: loaded shots as a fraction, refilled at
// `reloadingSpeed` shots a second up to the maximum after every shot.
class ReloadManager : public engine::Component {
 public:
  GameDefine::ReloadingType ReloadingType = GameDefine::ReloadingType::Free;
  float LoadedShots = 0;
  float Max_LoadedShots = 3;
  float reloadingSpeed = 1;
  ReloadSlider reloadSlider;
  bool sliderShown = true;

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
  // A hero starts (and changes model) with a full load, so it can fire at once.
  void InitReload(Player* hero);
  void SetReloadSliderView(bool on) { sliderShown = on; }
  void UpdateView();
  void UpdateView(float value);
  // Debug hook of the tooling: the refill starts now (the gauge is this manager's own state).
  void Test_Update() { StartReloading(); }

  void OnDisable() override;

 private:
  engine::Tween reloadingTweener;
};

}  // namespace halvane
