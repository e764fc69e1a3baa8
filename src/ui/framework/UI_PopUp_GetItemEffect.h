#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/tween/Tween.h"

namespace halvane {

// The reward effect of gold and experience on the popup layer: from one point a burst of coins
// and a burst of orbs hop out onto a ring, then fly along a curve to their counters (the lobby
// top bar's gold counter and profile picture, or in a stage the HUD's hero panel), where they
// vanish and the lobby's counters play their pick-up. Purely visual: it adds and sends nothing.
// Everything runs on real time, so it plays while the game is paused.
class UI_PopUp_GetItemEffect final : public engine::Component {
 public:
  static constexpr std::string_view GoldItem = "Prefab_Drop_Item_Gold";
  static constexpr std::string_view EXPItem = "Prefab_Drop_EXP";
  static constexpr std::string_view ItemLayer = "InGame";
  // A disabled effect kept alive this long (game time) before it is cleared.
  static constexpr double KeepAfterDisableSeconds = 2.0;

  // Switches the pooled item's shadow; bound by the presentation, which owns the drop item.
  static inline std::function<void(engine::GameObject&, bool)> ShadowSwitch;

  // Clears what runs, then a gold burst and an experience burst from the popup-canvas point,
  // each of minCount to maxCount - 1 items; disabling the object clears the effect.
  void Init(const base::Vector3& position, int32_t minCount, int32_t maxCount);
  // The same, surviving a short disable of the object.
  void InitWithoutOndisable(const base::Vector3& position, int32_t minCount, int32_t maxCount);
  void GetGoldEffect(const base::Vector3& position, int32_t minCount, int32_t maxCount);
  void GetEXPEffect(const base::Vector3& position, int32_t minCount, int32_t maxCount);
  void GetEffectGoldAfterSec(const base::Vector3& from, const base::Vector3& to, double sec);
  void GetEffectEXPAfterSec(const base::Vector3& from, const base::Vector3& to, double sec);
  engine::GameObject* GetGoldSpawn(const base::Vector3& from, const base::Vector3& to);
  engine::GameObject* GetEXPSpawn(const base::Vector3& from, const base::Vector3& to);
  // A landed item's flight to its counter.
  void GetGoldEffect(engine::GameObject* item);
  void GetEXPEffect(engine::GameObject* item);
  void ItemDespawn(engine::GameObject* item);
  void DespawnPrefab(engine::GameObject* item);
  // Takes every item off the screen and ends every timer and tween without their ends.
  void ResetEffects();

  void OnDisable() override;
  void OnDestroy() override;

  float dropSpreadRadius = 20;
  float dropSpreadSecond = 0.05f;
  float dropSpawnSecond = 0.4f;
  float dropGetSpeed = 500;  // kept for the templates; the flight is timed
  float dropGetSecond = 0.7f;
  std::vector<engine::Subscription> timerList;
  std::vector<engine::Tween> sequenceList;
  std::vector<engine::Tween> tweenerList;
  std::vector<engine::Ref<engine::GameObject>> effectPrefabs;
  bool OnDisableDispose = true;
  engine::Subscription resetEffectsTimer;

 private:
  enum class Kind { Gold, EXP };
  void Burst(Kind kind, const base::Vector3& position, int32_t minCount, int32_t maxCount);
  void StartAfter(Kind kind, const base::Vector3& from, const base::Vector3& to, double sec);
  engine::GameObject* Spawn(Kind kind, const base::Vector3& from, const base::Vector3& to);
  void Fly(Kind kind, engine::GameObject* item);
};

}  // namespace halvane
