#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Vector3.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameDefine.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// What the hero actor asks of the subsystems built above it: its skill caster, shot set and
// card manager, its model loader, its footprints and appear effects, the party HUD and the
// running stage. The component links sit on the hero's object beside `Player`; the stage and
// HUD links are registered in HeroLinks. With nothing registered the hero answers neutrally
// (no stage: not paused, no transition, a Normal stage without automatic combat).
namespace halvane {

class AIActor;
class OtherPlayer;
class Player;
class SkillController;

// An ability card: (kind, index), kind 0 shot type, 1 shot flight, 2 shot bullet, 3 buff choice.
using HeroAbility = std::pair<int32_t, int32_t>;
using HeroAbilityList = std::vector<HeroAbility>;

// The hero's skill caster.
class PlayerSkillCasterLink : public SkillControllerLink {
 public:
  virtual void FixedUpdate_Skill() = 0;
  virtual void Init(Player* player, bool resetCoolTime) = 0;
  // Registers the cool-down timers of the costume's special skills.
  virtual void AddSpecialSkillCoolTimer(const std::string& costumeKey) = 0;
  // Applies again the potions saved for the run.
  virtual void Update_AppliedPotion() = 0;
  // The rush skill is usable now.
  virtual bool CheckRush() = 0;
  // Uses a buff-choice card.
  virtual void UseAbility(int32_t buffChoiceIndex) = 0;
  virtual void RemoveAllSkillBuff() = 0;
  // A buff card's skill buff object for `duration` seconds, and its removal by skill key.
  virtual void UseSkillBuff_Force(const Data_Skill& /*skill*/, float /*duration*/) {}
  virtual void RemoveSkillBuff_Force(const std::string& /*key*/) {}
  // ---- casting (the AI hero and the resurrection gimmick cast through these) ----
  // The normal skill path: animation, effects, cool-down.
  virtual void UseSkill(const Data_Skill& /*skill*/) {}
  // Cast at once, stamping the cool-down under coolTimeIndex.
  virtual void UseSkill_Force(const Data_Skill& /*skill*/, int32_t /*coolTimeIndex*/) {}
  // Cast without animation; coolTimeIndex -1 records no cool-down.
  virtual void UseSkill_ForceWithoutAnim(const Data_Skill& /*skill*/, int32_t /*coolTimeIndex*/) {}
  // The caster's cool-down tables, when it keeps them itself.
  virtual SkillController* CoolTimes() { return nullptr; }
};

// The hero's shot set and auto-fire.
class PlayerShotManagerLink : public engine::Component {
 public:
  virtual void FixedUpdate_Fire() = 0;
  virtual void Init() = 0;
  virtual void InitManager(bool reset) = 0;
  virtual void InitBullet() = 0;
  virtual void Init_OnComplete() = 0;
  virtual void RemoveGuideLines() = 0;
  // The pooled projectile template the shots use.
  virtual void SetProjectileName(const std::string& name) = 0;
  // Drops every card.
  virtual void ResetAll() = 0;
  virtual void SetCurrentShotType(int32_t index) = 0;
  virtual void SetCurrentShotFlight(int32_t index) = 0;
  virtual void SetCurrentShotBullet(int32_t index) = 0;
  // Takes a card of a kind (0 shot type, 1 flight, 2 bullet) out of the live shot set.
  virtual void RemoveShotData(int32_t /*kind*/, int32_t /*index*/) {}
  // The extra cool-down of the current shot type, in seconds.
  virtual float CurrentShotTypeCoolTimeAdd() const = 0;
  virtual void SetIsFirstShot(bool on) = 0;
  // The reload manager, when the costume reloads.
  virtual bool HasReloadManager() const = 0;
  virtual void InitReload(Player* player) = 0;
  virtual void UpdateReloadView() = 0;
  // Seconds until the reload manager holds one shot again (0 with a shot loaded or none).
  virtual float ReloadRemainTimeLeastOne() const { return 0; }
  // Fires one normal attack at the target (the AI hero's attack loop).
  virtual void Fire(AIActor* /*target*/) {}
  // Fires one normal attack from a received position in a received direction (network play).
  virtual void FireReceived(AIActor* target, const base::Vector3& /*position*/,
                            const base::Vector3& /*direction*/) {
    Fire(target);
  }
  // ---- the stage pause: auto-fire and the normal attack's cool-down ----
  // Auto-fire on or off (switching on is refused while the stage is paused).
  virtual void set_autoFire(bool /*on*/) {}
  virtual bool autoFire() const { return false; }
  // (0, seconds since the last normal attack) for the pause record; none without one.
  virtual std::vector<std::pair<int32_t, double>> GetNormalAttackCoolTime() const { return {}; }
  // The last normal attack's time, in the casters' monotonic seconds.
  virtual void SetNormalAttackCoolTime(double /*time*/) {}
};

// The run's card manager of the controlled hero.
class PlayerCardManagerLink {
 public:
  virtual ~PlayerCardManagerLink() = default;
  virtual void Init_InGame(Player* player) = 0;
  virtual void ResetAll(const HeroAbilityList& abilities) = 0;
};

// Loads the hero's models.
class PlayerModelSetterLink : public engine::Component {
 public:
  // Shows the costume's model through Player::SetModelActor, then calls back with its object.
  virtual void LoadModel(const std::string& costumeKey,
                         std::function<void(engine::GameObject*)> onLoaded) = 0;
  // The dimension of the current transformation: 2 or 3.
  virtual int32_t Dimension() const = 0;
  // Loads a model of the character resources that stands in for the costume (the ghost); the
  // setter shows it through Player::SetModelActor and calls back with its model.
  virtual void LoadTempModel(const std::string& /*key*/, std::function<void(ModelActorLink*)> onLoaded) {
    if (onLoaded) onLoaded(nullptr);
  }
  // Takes the shown models away (a debug reload starts from none).
  virtual void DestroyModels() {}
};

// Footprints and the hero's appear and vanish effects.
class PlayerEffectLink : public engine::Component {
 public:
  virtual void Init(const std::string& modelKey) = 0;
  virtual void ViewFootPrint(bool on) = 0;
  // The appear effect over seconds; onComplete runs once when it ends.
  virtual void SpawnPlayerEffect(float seconds, std::function<void()> onComplete) = 0;
  virtual void DespawnPlayerEffect() = 0;
};

// The party HUD and the direction pad (target indicators are the running stage's).
class HeroHudLink {
 public:
  virtual ~HeroHudLink() = default;
  virtual bool HasHud() const = 0;
  virtual void AddViewHeroes(int32_t actorIndex, Player* player) = 0;
  virtual void UpdateHeroHP(int32_t actorIndex, float hp, float maxHp) = 0;
  virtual void UpdateHeroDPS(int32_t actorIndex, float damage) = 0;
  virtual void SetSpecialSkillList(int32_t slot, int32_t heroIndex) = 0;
  virtual void DPadOnPressed(bool pressed) = 0;
};

// The spectator camera on the pooled "SpectateCamera": set up over the current room when the
// party camera switches to spectator mode.
class SpectateCameraLink : public engine::Component {
 public:
  virtual void InitWithCurrentRoom() = 0;
};

// The running stage as the hero sees it.
class HeroStageLink {
 public:
  // The stage's screen transitions.
  enum class TransitionType { None = 0, Normal = 1, UpDown = 2, Fade = 3 };
  virtual ~HeroStageLink() = default;
  virtual bool HasStage() const = 0;
  virtual GameDefine::StageType StageType() const = 0;
  virtual GameDefine::AutomaticCombatType AutoType() const = 0;
  virtual bool IsPause() const = 0;
  virtual bool IsPauseBattle() const = 0;
  virtual bool IsTransiting() const = 0;
  virtual TransitionType CurrentTransitionType() const = 0;
  virtual void AddTransitionCompleteAction(std::function<void()> action) = 0;
  // The room is a safe zone (no attacks, no skills).
  virtual bool IsPacific() const = 0;
  virtual int32_t LineLevel() const = 0;
  virtual int32_t FloorLevel() const = 0;
  // The current room and its exit point (zero when the room has none).
  virtual bool HasCurrentRoom() const = 0;
  virtual base::Vector3 RoomExitPosition() const = 0;
  // Both layout offsets of the current room are non-zero.
  virtual bool RoomHasLayoutOffsets() const = 0;
  // The appear duration of the stage.
  virtual float SpawnSec() const = 0;
  // The party manager's one-shot load callback, handed over and cleared.
  virtual std::function<void()> TakePlayerLoadComplete() = 0;
  virtual bool CheckPlayer(const Player* player) const = 0;
  // The controlled hero; none while there is none.
  virtual Player* ControlledPlayer() const = 0;
  // A pooled HP bar for a hero; null when none is left.
  virtual HPSliderLink* GetPlayerHPSlider() = 0;
  virtual base::Vector3 OffsetHPSlider() const = 0;
  virtual base::Vector3 OffsetReloadSlider() const = 0;
  // The player camera follows target (or the current room when it has no camera control).
  virtual void SetCameraTarget(engine::Transform* target) = 0;
  virtual void ResetCameraSmoothness() = 0;
  virtual void SetCutoffMax() = 0;
  // The party manager places the hero at the room's entry.
  virtual void SetPlayerPos(Player* player) = 0;
  virtual bool IsTestScene() const = 0;
  virtual float TestHeroAttackDelay() const = 0;
  virtual bool IsLogInGame() const = 0;
  // The running result's damage received and healing of the party's own heroes (another
  // player's hero counts in nobody's result); nowhere by default.
  virtual void AddDamageReceivedToResult(const Player& /*hero*/, float /*damage*/) {}
  virtual void AddHealToResult(const Player& /*hero*/, float /*heal*/) {}
  virtual void InGameLog(const std::string& text) = 0;
};

// A live skill gimmick of a hero (health condition, kill count) as the skills subsystem makes
// it: the hero only forwards its HP changes and kills and clears it when the cache is rebuilt.
class HeroSkillGimmick {
 public:
  virtual ~HeroSkillGimmick() = default;
  virtual void clear() = 0;
  // After an HP loss (0) or a heal (1); the forced form skips the gimmick's own cool-down test.
  virtual void checkToActionHP(uint8_t /*trigger*/) {}
  virtual void checkToActionHP_Force(uint8_t /*trigger*/) {}
  // After a kill.
  virtual void checkToAction() {}
};

// What a hero's death, resurrection and the AI heroes' set-up ask of the stage flow, the
// party manager, the result, the HUD's special-skill icons, the effect and sound services,
// and analytics. With nothing registered: the stage is in progress, nothing
// fails, nothing is shown or counted.
class HeroBattleLink {
 public:
  virtual ~HeroBattleLink() = default;
  // ---- stage flow ----
  virtual bool CheckStageProgress() const = 0;
  virtual void FailStage() = 0;
  // Fails the stage when no hero of the player's team is alive.
  virtual void TryFail_Player() = 0;
  // The stage drops the items of an enemy hero that came from a spawner.
  virtual void ItemsDropped(AIActor* hero) = 0;
  virtual int32_t PlayerTeamIndex() const = 0;
  // A random placeable point of the current room, clear of obstacles by margin.
  virtual base::Vector3 GetCurrentMapRandomPosition_ExceptObstacles(int32_t margin) = 0;
  // Every hero, then every monster of the room refreshes its ally and enemy lists.
  virtual void UpdateAllActorList() = 0;
  // Counts one hero the room created as spawned (network stages wait for them).
  virtual void AddDelayedSpawnFinished() {}
  // ---- result, analytics ----
  virtual void AddHeroDeadCount(int32_t actorIndex) = 0;
  // The stage's type, difficulty and number go with the event; nothing without stage data.
  virtual void LogEvent_RessurrectionRequest(const std::string& type) = 0;
  // ---- party manager (used while no PlayerManager runs the stage) ----
  virtual void RemovePlayerFromList(Player* hero) = 0;
  virtual void DespawnPlayer(Player* hero, bool withEffect) = 0;
  // An ally loaded with the whole party reports itself ready to appear.
  virtual void HeroReadyToSpawn(OtherPlayer* hero, int32_t actorIndex) = 0;
  // The skill manager applies again the buffs chosen at the start of a Normal stage.
  virtual void Update_BuffSkill() = 0;
  // ---- HUD: the special-skill icon of a party slot ----
  virtual bool HasSpecialSkillIcon(int32_t actorIndex) const = 0;
  virtual void StopCooldownTimer_Force(int32_t actorIndex) = 0;
  virtual void StartCooldownTimer(int32_t actorIndex) = 0;
  // ---- HP bars of AI heroes ----
  // From the pool by side: the player's team in a control stage, elsewhere, or the enemy's.
  virtual HPSliderLink* GetOtherPlayerHPSlider(int32_t teamIndex) = 0;
  // A pooled bar by template name ("HPSlider_AllyHero", "HPSlider_EnemyHero").
  virtual HPSliderLink* SpawnHPSlider(const std::string& name) = 0;
  // Returns a bar to its pool.
  virtual void DespawnHPSlider(HPSliderLink* bar) = 0;
  // ---- effects, sound, speech ----
  virtual bool CantShowETCEffect() const = 0;
  virtual void SpawnEffect(const std::string& name, const base::Vector3& at, float scale) = 0;
  virtual void PlaySound(const std::string& key) = 0;
  // Says a Retreat bubble for seconds and runs onEnd when it ends; false when the hero has no
  // retreat lines (the caller runs onEnd at once).
  virtual bool AddRetreatBubble(AIActor* hero, float seconds, std::function<void()> onEnd) = 0;
  virtual void RemoveBubble(AIActor* hero) = 0;
  // Pools the bullets of a launch skill ahead of its first shot (with the bullets they spawn
  // unless withSpawned is false).
  virtual void PrePoolLaunchSkill(const Data_HeroSkill& skill, bool withSpawned) = 0;
};

// The registered implementations.
struct HeroLinks {
  static inline HeroStageLink* stage = nullptr;
  static inline HeroHudLink* hud = nullptr;
  static inline PlayerCardManagerLink* cards = nullptr;
  static inline HeroBattleLink* battle = nullptr;
};

// The appear effect's landing shockwave, run on the effect when the hero touches down (the
// presentation's effect pushes the monsters under it away); none: the landing pushes nothing.
struct HeroEffectHooks {
  static inline void (*appearLanded)(engine::Transform& appearEffect) = nullptr;
  // An effect a hero placed in the world and leaves there (the landing smoke, the vanish effect):
  // the presentation sends it back to the pool once it has played.
  static inline void (*effectPlaced)(engine::Transform& effect) = nullptr;
};

}  // namespace halvane
