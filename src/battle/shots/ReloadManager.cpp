/*
 * Keeps a hero's ammunition as a fractional number of shots and shows it as a row of gauge cells.
 * Spending shots restarts a tween that raises the number to the maximum; each step stores the
 * value and passes it to the gauge found through the actor's HP bar. The gauge builds its row from
 * pooled cells while its Init flag is down, and afterwards changes only fill values. A new maximum
 * therefore shows only once Init has been cleared.
 */
#include "battle/shots/ReloadManager.h"

#include <algorithm>
#include <cmath>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/heroes/HeroModelLinks.h"
#include "battle/heroes/Player.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"

namespace halvane {

// ---- the gauge ----------------------------------------------------------------------------

namespace {

InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

}  // namespace

float ReloadSliderGauge::value() const { return slider ? slider->value() : 0; }

// The "full" image follows the value passed in, so it must go through here and not straight to the
// slider.
void ReloadSliderGauge::set_value(float v) {
  if (FullGauge) FullGauge->gameObject()->SetActive(v >= 1);
  if (slider) slider->SetValueWithoutNotify(v);
}

void ReloadSliderGauge::RegisterTemplate() {
  engine::TemplateRegistry::Global().Register(
      std::string(InGamePools::ResourceFolder) + std::string(TemplateName), [](engine::GameObject& root) {
        root.AddComponent<engine::RectTransform>();
        auto* cell = root.AddComponent<ReloadSliderGauge>();
        engine::GameObject::Create("Fill", &root)
            ->AddComponent<engine::Image>()
            ->SetType(engine::Image::Type::Filled);
        cell->slider = root.AddComponent<engine::Slider>();
        cell->FullGauge = engine::GameObject::Create("FullGauge", &root)->AddComponent<engine::Image>();
      });
}

void ReloadSlider::DespawnItems() {
  InGamePoolsLink* pools = Pools();
  for (const auto& cell : sliders) {
    // A cell that is already back in the pool is not given back twice. The list is cleared in any
    // case.
    if (cell && pools && pools->IsSpawned(cell->transform())) pools->Despawn(cell->transform());
  }
  sliders.clear();
}

// Stops at the first cell it cannot get, which leaves a shorter row; the view methods go by the
// size of the list and cope with that.
void ReloadSlider::SpawnItems(int32_t count) {
  InGamePoolsLink* pools = Pools();
  engine::Transform* parent = sliderParent ? sliderParent->transform() : transform();
  for (int32_t i = 0; i < count; ++i) {
    engine::Transform* item = pools ? pools->Spawn(ReloadSliderGauge::TemplateName, true, parent) : nullptr;
    auto* cell = item ? item->GetComponent<ReloadSliderGauge>() : nullptr;
    if (!cell) {
      GameUtils::Error("ReloadSlider SpawnItems: no cell " + std::string(ReloadSliderGauge::TemplateName));
      // The item never reached the list, so DespawnItems could not return it later.
      if (item && pools) pools->Despawn(item);
      return;
    }
    // A pooled item may still carry the scale and rotation of its last use.
    item->SetLocalScale(base::Vector3(1, 1, 1));
    item->SetLocalRotation(base::Quaternion::identity());
    cell->set_value(1);
    sliders.emplace_back(cell);
  }
}

float ReloadSlider::width() const { return sliderParent ? sliderParent->sizeDelta().x : 0; }

void ReloadSlider::SetView(float max) {
  DespawnItems();
  MaxCount = max;
  Init = true;
  // The new cells start full: the next amount shown fills every cell, whatever was shown before.
  CurrentCount = -1;
  const float whole = std::trunc(max);
  float w = 0;
  // The width divides by the whole part: no gauge for a maximum below one shot.
  if (whole >= 1) {
    // A maximum of 2.5 makes 3 cells.
    SpawnItems(static_cast<int32_t>(std::ceil(max)));
    w = baseWidth;
    if (max != whole) w += baseWidth / whole * (1 - max + whole);
    if (AppSwitch::IsLog()) GameUtils::Log(base::Format("ReloadSlider SetView: width {0}", w));
  } else {
    GameUtils::Log(base::Format("ReloadSlider SetView: no gauge for a maximum of {0}", max));
  }
  // For a maximum below 1 the width is still 0 here, so the row collapses; the height is kept.
  if (sliderParent) sliderParent->SetSizeDelta({w, sliderParent->sizeDelta().y});
}

// Sets every cell from the count. With 3 cells, 1.5 gives 1, 0.5 and 0; a count of 3 has no partly
// filled cell and fills all three.
void ReloadSlider::ResetView(float count) {
  CurrentCount = count;
  const int32_t whole = static_cast<int32_t>(count);
  for (int32_t j = 0; j < static_cast<int32_t>(sliders.size()); ++j) {
    if (sliders[j]) sliders[j]->set_value(j < whole ? 1 : j == whole ? count - static_cast<float>(whole) : 0);
  }
}

void ReloadSlider::ResetView() {
  for (const auto& cell : sliders) {
    if (cell) cell->set_value(cell->value());
  }
}

void ReloadSlider::UpdateView(float count) {
  // While the whole part stays the same, only one cell changes: from 1.2 to 1.6 it is the second,
  // set to 0.6. From 1.9 to 2.1 the whole row is set. The -1 left by SetView differs from the
  // whole part of any count from zero up, so a new row gets the full pass.
  if (static_cast<int32_t>(count) != static_cast<int32_t>(CurrentCount)) return ResetView(count);
  CurrentCount = count;
  ResetView();
  const int32_t whole = static_cast<int32_t>(count);
  // At a full load the whole part equals the number of cells, one past the last index.
  if (whole >= 0 && whole < static_cast<int32_t>(sliders.size()) && sliders[whole])
    sliders[whole]->set_value(count - static_cast<float>(whole));
}

// ---- the ammunition -----------------------------------------------------------------------

void ReloadManager::AddLoadedShot(float shots) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. With a maximum of 3, 2.5 plus 1 gives 3.
  LoadedShots = std::clamp(LoadedShots + shots, 0.0f, std::max(0.0f, Max_LoadedShots));
}

// The refill has to start anew: a running tween would write the next value of its old course over
// the reduced load.
void ReloadManager::MinusLoadedShot(float shots) {
  AddLoadedShot(-shots);
  StartReloading();
}

void ReloadManager::StartReloading() {
  StopReloading();
  const float from = LoadedShots;
  const float to = Max_LoadedShots;
  // Nothing to refill at a full load, and a speed of zero would divide by zero below.
  if (!(to > from) || !(reloadingSpeed > 0)) return;
  // The callback holds a checked reference, not a bare pointer, so a step that comes after the
  // component is gone does nothing.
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

// Seconds until one whole shot is loaded: 0.25 loaded at a speed of 0.5 gives 1.5. Zero also comes
// back when the speed is not positive, so it does not prove that a shot is ready.
float ReloadManager::GetRemainTimeLeastOne() const {
  if (LoadedShots >= 1 || !(reloadingSpeed > 0)) return 0;
  return (1 - LoadedShots) / reloadingSpeed;
}

void ReloadManager::CheckReloadingType(GameDefine::StageType stageType) {
  ReloadingType = CheckReloadStage(stageType) ? GameDefine::ReloadingType::ReloadAndShot
                                              : GameDefine::ReloadingType::Free;
}

// The order matters. The old refill stops first so it cannot overwrite the full load, the actor is
// set before the gauge is looked up through it, and visibility is settled before UpdateView, which
// skips a hidden gauge.
void ReloadManager::InitReload(Player* hero) {
  StopReloading();
  LoadedShots = std::max(0.0f, Max_LoadedShots);
  if (!aiActor && hero) aiActor = static_cast<AIActor*>(hero);
  Init_ReloadSlider();
  // The gauge is shown only where ammunition counts; elsewhere the bar sits without it.
  const GameDefine::StageType stage =
      HeroLinks::stage ? HeroLinks::stage->StageType() : GameDefine::StageType::None;
  SetReloadSliderView(CheckReloadStage(stage));
  // Forces UpdateView to build the row again for the current maximum.
  if (reloadSlider) reloadSlider->Init = false;
  UpdateView();
}

ReloadSlider* ReloadManager::BarGauge() const {
  AIActor* actor = aiActor.Get();
  HPSliderLink* bar = actor ? actor->hpSlider.Get() : nullptr;
  // An HP bar of another kind, or none, makes the cast give null, and the result is then no gauge.
  const auto* reload = dynamic_cast<const HPSliderReloadLink*>(bar);
  return reload ? reload->ReloadGauge() : nullptr;
}

// The stored gauge serves the visibility switch and the Init reset; the view updates ask BarGauge
// each time and so follow a changed bar.
void ReloadManager::Init_ReloadSlider() { reloadSlider = BarGauge(); }

void ReloadManager::SetReloadSliderView(bool on) {
  if (reloadSlider) reloadSlider->gameObject()->SetActive(on);
}

void ReloadManager::UpdateView() {
  ReloadSlider* gauge = BarGauge();
  if (!gauge || !gauge->enabled() || !gauge->gameObject()->activeSelf()) return;
  if (!gauge->Init) gauge->SetView(Max_LoadedShots);
  gauge->UpdateView(LoadedShots);
  gauge->ResetView();
}

// Used by each refill step. It does not ask whether the gauge is active, unlike the version
// without a value.
void ReloadManager::UpdateView(float value) {
  ReloadSlider* gauge = BarGauge();
  if (!gauge) return;
  if (!gauge->Init) gauge->SetView(Max_LoadedShots);
  gauge->UpdateView(value);
}

void ReloadManager::Awake() {
  // An actor that was set earlier is kept.
  if (!aiActor) aiActor = GetComponent<AIActor>();
}

// The load stays at the last value the tween wrote, and refilling goes on only after another
// StartReloading.
void ReloadManager::OnDisable() { StopReloading(); }

}  // namespace halvane
