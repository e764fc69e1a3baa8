#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Quaternion.h"
#include "base/Vector3.h"
#include "common/GameDefine.h"
#include "hub/HubLinks.h"

namespace engine {
class GameObject;
}  // namespace engine

// What the monsters, their spawners and the path follower ask of the in-game root and the
// stage owner, which are built above them. The root registers itself while it runs; with
// nothing registered the answers are the neutral ones (the rooms' ground height, the stage
// type of whatever root the hub knows, None without one).
namespace halvane {

class AIActor;
class HPSliderLink;
class MobSpawnWaveManagerObject;
class MonsterDataSet;
class StageDataSet;

class MonsterStageLink {
 public:
  // The height every actor stands at on a room.
  static constexpr float DefaultGroundY = 0.01f;

  virtual ~MonsterStageLink() = default;
  // The ground height of positions on a room.
  virtual float GroundY() const = 0;
  // The type of the stage being played.
  virtual GameDefine::StageType RunningStageType() const = 0;
  // The hero the player controls; none without one.
  virtual AIActor* ControlledHero() const = 0;

  // ---- what a monster's set-up asks of the root; each answers neutrally by default ----
  // The stage is paused: no AI starts.
  virtual bool IsStagePaused() const { return false; }
  // The room is a safe zone: no monster skill or attack fires.
  virtual bool IsPacific() const { return false; }
  // The record of the stage being played; none outside a stage.
  virtual std::shared_ptr<StageDataSet> RunningStageData() const { return nullptr; }
  // The grade a tester asked the field-boss spawners to show (log builds only); None: none.
  virtual GameDefine::MonsterGrade TestSpawnSpecialMonsterGrade() const {
    return GameDefine::MonsterGrade::None;
  }
  // Every actor refreshes its enemy list (a monster came up).
  virtual void RefreshActorEnemyLists() {}
  // The actor leaves the root's actor lists.
  virtual void RemoveActorFromStage(AIActor& /*actor*/) {}
  // Moves an object and its children to the in-game object, model or transparent layer.
  virtual void SetObjectLayer(engine::GameObject* /*object*/) {}
  virtual void SetModelLayer(engine::GameObject* /*object*/) {}
  virtual void SetTransparentLayer(engine::GameObject* /*object*/) {}
  // The player camera's rotation, which world-space bars face.
  virtual base::Quaternion PlayerCameraRotation() const { return base::Quaternion::identity(); }

  // ---- the running wave state of the room (kept by the stage manager) ----
  // The index of the wave last started.
  virtual int32_t CurrentWave() const { return 0; }
  virtual void SetCurrentWave(int32_t /*wave*/) {}
  // The room's wave manager (the first wave-manager tile of the room); none without waves.
  virtual void SetWaveManager(MobSpawnWaveManagerObject* /*manager*/) {}
  virtual MobSpawnWaveManagerObject* WaveManager() const { return nullptr; }
  // CurrentWave + 1 is the number of waves.
  virtual bool CheckLastWave() const { return true; }
  // The number of waves - 1.
  virtual int32_t MaxWave() const { return 0; }
  // The HUD's wave panel: "wave current of max", its countdown in whole seconds, its stop.
  virtual void UpdateWaveView(int32_t /*current*/, int32_t /*max*/) {}
  virtual void StartWaveCountDown(int32_t /*seconds*/) {}
  virtual void DisposeWaveCountDown() {}

  // ---- what a monster's damage and death ask ----
  // The hero is the one the player controls.
  virtual bool IsControlledHero(const AIActor* /*hero*/) const { return false; }
  // The running result's damage dealt by the controlled hero.
  virtual void AddDamageToResult(float /*damage*/) {}
  // The stage drops the dead monster's items.
  virtual void ItemsDropped(AIActor& /*monster*/) {}
  // The stage's clear test after a monster died or a count changed.
  virtual void TryClear_Monster() {}
  // The stage's clear test after this monster died (a boss stage clears only on a boss-grade
  // death); by default the test without a monster.
  virtual void MonsterDied(AIActor& /*monster*/) { TryClear_Monster(); }
};

// The head-up display as a monster's set-up uses it: the stage-info bar and the HUD's own HP
// bars of the big grades.
class MonsterHudLink {
 public:
  virtual ~MonsterHudLink() = default;
  // Tells the stage-info bar about an appearing monster.
  virtual void OnOffAdventInfo(GameDefine::MonsterGrade grade, const MonsterDataSet& data) = 0;
  // The HUD's bar for a grade (Rare and above); none when the HUD has none.
  virtual HPSliderLink* GetHPSlider(GameDefine::MonsterGrade grade) = 0;
  // Shows or hides a main bar in the HUD.
  virtual void SetMainSliderOnOff(HPSliderLink* bar, bool onOff) = 0;
};

// The monster manager's shared presentation values (the scale of every monster model and the
// HP-bar offsets by grade); with no manager registered the values below apply.
class MonsterManagerValuesLink {
 public:
  static constexpr float DefaultBaseScale = 0.96f;
  static inline const base::Vector3 Default_offset_HPSlider{0, 7.2646f, -4};
  static inline const base::Vector3 Default_offset_HPSliderMiddleBoss{0, 0.02885f, 0.05f};
  static inline const base::Vector3 Default_offset_HPSliderBoss{0, 0.02885f, 0.05f};

  virtual ~MonsterManagerValuesLink() = default;
  virtual float baseScale() const = 0;
  // The bar offset for a grade: MiddleBoss, Boss and RaidBoss have their own, the rest share one.
  virtual base::Vector3 HPSliderOffset(GameDefine::MonsterGrade grade) const = 0;

  static base::Vector3 DefaultHPSliderOffset(GameDefine::MonsterGrade grade) {
    using Grade = GameDefine::MonsterGrade;
    if (grade == Grade::MiddleBoss) return Default_offset_HPSliderMiddleBoss;
    if (grade == Grade::Boss || grade == Grade::RaidBoss) return Default_offset_HPSliderBoss;
    return Default_offset_HPSlider;
  }
};

// Downloadable monster models: the asset manager's queued template load.
class MonsterAssetLink {
 public:
  virtual ~MonsterAssetLink() = default;
  // Loads the template of an addressable key under the semi overlay within timeout seconds;
  // completes once with the template path to instantiate, or none when the load failed.
  virtual void LoadTemplateQueuing(const std::string& key, double timeoutSeconds,
                                   std::function<void(std::optional<std::string>)> onLoaded) = 0;
};

struct MonsterStageLinks {
  static inline MonsterStageLink* stage = nullptr;
  static inline MonsterHudLink* hud = nullptr;
  static inline MonsterManagerValuesLink* manager = nullptr;
  static inline MonsterAssetLink* assets = nullptr;

  static float GroundY() { return stage ? stage->GroundY() : MonsterStageLink::DefaultGroundY; }
  static GameDefine::StageType RunningStageType() {
    if (stage) return stage->RunningStageType();
    const InGameLink* root = InGameLink::Instance();
    return root ? root->CurrentStageType() : GameDefine::StageType::None;
  }
  static float BaseScale() {
    return manager ? manager->baseScale() : MonsterManagerValuesLink::DefaultBaseScale;
  }
  static base::Vector3 HPSliderOffset(GameDefine::MonsterGrade grade) {
    return manager ? manager->HPSliderOffset(grade) : MonsterManagerValuesLink::DefaultHPSliderOffset(grade);
  }
};

}  // namespace halvane
