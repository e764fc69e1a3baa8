#include "battle/shots/ReloadManager.h"

#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "core/GameUtilsLog.h"

namespace halvane {

// ---- the gauge ----------------------------------------------------------------------------

void ReloadSlider::SetView(float max) {
  sliders.clear();
  MaxCount = max;
  width = 0;
  Init = true;
  const float whole = std::trunc(max);
  // The width divides by the whole part: no gauge for a maximum below one shot.
  if (!(whole >= 1)) {
    GameUtils::Log(base::Format("ReloadSlider SetView: no gauge for a maximum of {0}", max));
    return;
  }
  sliders.resize(static_cast<size_t>(std::ceil(max)));
  width = baseWidth;
  if (max != whole) width += baseWidth / whole * (1 - max + whole);
  GameUtils::Log(base::Format("ReloadSlider SetView: width {0}", width));
}

void ReloadSlider::ResetView(float count) {
  CurrentCount = count;
  const int32_t whole = static_cast<int32_t>(count);
  for (int32_t j = 0; j < static_cast<int32_t>(sliders.size()); ++j)
    sliders[j].set_value(j < whole ? 1 : j == whole ? count - static_cast<float>(whole) : 0);
}

void ReloadSlider::UpdateView(float count) {
  if (static_cast<int32_t>(count) != static_cast<int32_t>(CurrentCount)) return ResetView(count);
  CurrentCount = count;
  for (auto& cell : sliders) cell.set_value(cell.value());
  const int32_t whole = static_cast<int32_t>(count);
  if (whole >= 0 && whole < static_cast<int32_t>(sliders.size()))
    sliders[whole].set_value(count - static_cast<float>(whole));
}

// ---- the ammunition -----------------------------------------------------------------------

void ReloadManager::AddLoadedShot(float shots) {
  LoadedShots = std::clamp(LoadedShots + shots, 0.0f, std::max(0.0f, Max_LoadedShots));
}

void ReloadManager::MinusLoadedShot(float shots) {
  AddLoadedShot(-shots);
  StartReloading();
}

void ReloadManager::StartReloading() {
  StopReloading();
  const float from = LoadedShots;
  const float to = Max_LoadedShots;
  if (!(to > from) || !(reloadingSpeed > 0)) return;
  engine::Ref<ReloadManager> self(this);
  // Speed based: the time is the distance over the speed, fixed when the refill starts.
  reloadingTweener = engine::Tween::Float(from, to, (to - from) / reloadingSpeed, [self](float value) {
                       if (!self) return;
                       self->LoadedShots = value;
                       self->UpdateView(value);
                     }).SetTarget(this);
}

void ReloadManager::StopReloading() {
  if (reloadingTweener.IsActive()) reloadingTweener.Kill();
  reloadingTweener = engine::Tween();
}

float ReloadManager::GetRemainTimeLeastOne() const {
  if (LoadedShots >= 1 || !(reloadingSpeed > 0)) return 0;
  return (1 - LoadedShots) / reloadingSpeed;
}

void ReloadManager::CheckReloadingType(GameDefine::StageType stageType) {
  ReloadingType = CheckReloadStage(stageType) ? GameDefine::ReloadingType::ReloadAndShot
                                              : GameDefine::ReloadingType::Free;
}

void ReloadManager::InitReload(Player*) {
  StopReloading();
  LoadedShots = std::max(0.0f, Max_LoadedShots);
  reloadSlider.Init = false;
  UpdateView(LoadedShots);
}

void ReloadManager::UpdateView() {
  if (!sliderShown) return;
  if (!reloadSlider.Init) reloadSlider.SetView(Max_LoadedShots);
  reloadSlider.UpdateView(LoadedShots);
  reloadSlider.ResetView(LoadedShots);
}

void ReloadManager::UpdateView(float value) {
  if (!reloadSlider.Init) reloadSlider.SetView(Max_LoadedShots);
  reloadSlider.UpdateView(value);
}

void ReloadManager::OnDisable() {
  StopReloading();
  reloadSlider.OnDisable();
}

}  // namespace halvane
