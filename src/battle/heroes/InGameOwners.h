#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The in-game managers the root forwards to, each as the least the root asks of it. The party,
// monster, AI-object, skill, mark, effect, d-pad and result managers, the stage manager and the
// actors' own questions are built by their subsystems; each derives its component from the link
// here and the in-game template wires it into the root's slot. An empty slot answers the neutral
// value (no hero, no lists, nothing done).
namespace halvane {

class AIActor;
struct Data_Skill;
class StageDataSet;

// What the root asks of one actor: its kind (which registry it belongs to), its identity and
// its ally and enemy lists. The combat actors answer it (the hero kit adds the ids).
class InGameActorView {
 public:
  enum class Kind { Other, Hero, Monster };
  virtual ~InGameActorView() = default;
  // Hero for the player's heroes and the AI-driven heroes, Monster for monsters.
  virtual Kind KindOf(const AIActor& actor) const = 0;
  virtual std::string Key(const AIActor& actor) const = 0;
  // The actor's view id in the real-time room; none when it has no network view.
  virtual std::optional<int32_t> NetworkViewID(const AIActor& actor) const = 0;
  // A hero's account number; none for other actors.
  virtual std::optional<int32_t> UniqueID(const AIActor& actor) const = 0;
  virtual void UpdateAllies(AIActor& actor) = 0;
  virtual void UpdateEnemies(AIActor& actor) = 0;
  // The path follower's traversable-tag bit: set (on) or cleared; nothing without a follower.
  virtual void SetSeekerTag(AIActor& actor, uint32_t tag, bool on) = 0;
  // Flips the nickname label of the actor's HP bar when it has one.
  virtual void FlipNicknameLabel(AIActor& actor) = 0;

  // The registered view; none until the actor subsystems register theirs.
  static inline InGameActorView* registered = nullptr;
};

// The party manager.
class PlayerManagerLink : public engine::Component {
 public:
  // The controlled hero; none before the party is spawned.
  virtual engine::Ref<AIActor> player() const = 0;
  // Every hero of the stage in the order they were added; entries may have gone since.
  virtual std::vector<engine::Ref<AIActor>> playerList() const = 0;
  virtual bool CheckCurrentPlayer(const AIActor* hero) const = 0;
  virtual void AddPlayerToList(AIActor& hero) = 0;
  virtual void RemovePlayerFromList(AIActor& hero) = 0;
  // Despawns every hero but the controlled one (and that one too when asked).
  virtual void DespawnOthers(bool despawnPlayer) = 0;
  // What is reset on the controlled hero between stages.
  virtual void Player_SkillControllerInit(bool force) = 0;
  virtual void Player_BuffAllExpired() = 0;
  virtual void Player_RemoveAllBuff() = 0;
  virtual void Player_RefreshSpecialGimmicType() = 0;
  virtual void Player_DespawnAllEffects() = 0;
  // The party camera.
  virtual bool IsSpectateCamera() const = 0;
  virtual void SetPlayerCameraDistance(float distance) = 0;
};

// The monster manager of the current room.
class MonsterManagerLink : public engine::Component {
 public:
  virtual std::vector<engine::Ref<AIActor>> monsterList() const = 0;
  virtual void AddMonsterToList(AIActor& monster) = 0;
  virtual void RemoveMosterFromList(AIActor& monster) = 0;
};

// The summoned and map objects.
class AIObjectManagerLink : public engine::Component {
 public:
  virtual std::vector<engine::Ref<AIActor>> AiObjects() const = 0;
};

// The party's skills and potions.
class SkillManagerLink : public engine::Component {
 public:
  virtual void Reset_AppliedPotion() = 0;
  virtual void Update_AppliedPotion() = 0;
  // The start buffs of a Normal stage, cast again (load complete, the hero's resurrection).
  virtual void Update_BuffSkill() {}
  // The saved potions were brought back for the running stage: a pause turns their saved end
  // times into seconds left, and its resume back.
  virtual bool IsAppliedPotionUpdated() const { return false; }
};

// The marks over actors (speech bubbles, warning marks).
class ActorMarkManagerLink : public engine::Component {
 public:
  virtual void RemoveAllBubble() = 0;
  // The actor's Retreat line for seconds; onEnd runs when it ends, at once when the actor has
  // no such line. False when no manager shows lines (the caller runs onEnd).
  virtual bool AddRetreatBubble(AIActor* /*actor*/, float /*seconds*/, std::function<void()> /*onEnd*/) {
    return false;
  }
  // Removes the actor's bubble (its end action runs).
  virtual void RemoveBubble(AIActor* /*actor*/) {}
};

// The actor presentation's effects.
class GameEffectManagerLink : public engine::Component {
 public:
  virtual void StopAllSkillDirecting() = 0;
  // The actor's skill close-up without a skill record (the test panels' preview).
  virtual void StartSkillDirecting(AIActor* /*actor*/) {}
  // The close-up of a hero's active skill: the skill's hit volumes play on through it.
  virtual void StartSkillDirecting(AIActor* actor, std::shared_ptr<const Data_Skill> /*skill*/) {
    StartSkillDirecting(actor);
  }
  // The skill close-ups hold still while the stage is paused.
  virtual void PauseSkillDirecting(bool /*pause*/) {}
  // A new stage's reset of the effects.
  virtual void Init() {}
  // The sprite list becomes the floor background sprite alone.
  virtual void Init_Spirtes(engine::Component* /*floorSprite*/) {}
  // The pub's way out shows its portal once the player has passed the pub's start.
  virtual void CheckSpawnPubPortal() {}
  // A pooled effect placed under parent at the world position and scale; none for "", "0" or a
  // template the pool lacks.
  virtual engine::Transform* SpawnEffect(const std::string& /*effectName*/, engine::Transform* /*parent*/,
                                         const base::Vector3& /*position*/, float /*scale*/) {
    return nullptr;
  }
};

// The target indicators of the HUD: the actor the controlled hero aims at and its next
// auto-move target, each shown once.
class IndicatorManagerLink : public engine::Component {
 public:
  virtual void AddTarget(engine::Transform* target) = 0;
  virtual void RemoveTarget(engine::Transform* target) = 0;
  virtual void RemoveAllTarget() = 0;
  // Points one at the enemy nearest to the controlled hero.
  virtual void SetAutoTarget() = 0;
};

// The on-screen move control.
class DPadManagerLink : public engine::Component {
 public:
  // The control object and its canvas; none before the HUD wires them.
  virtual engine::GameObject* UIControl() const = 0;
  virtual engine::GameObject* UIControl_Canvas() const = 0;
  virtual void SetUIControl_CanvasOnOff(bool onOff) = 0;
  virtual void CheckDPadView() = 0;
  // Switches the move joystick off and on again, which drops a held drag.
  virtual void ResetJoyStick() = 0;
};

struct Data_InGameResult;

// The result bookkeeping of the in-game screens (GameResultManager): the one running result of
// the stage in progress, its saving, and the lose road.
class GameResultManagerLink : public engine::Component {
 public:
  // Reloads the stored running result as a stage's data is set up; a Normal stage at its first
  // room, or another stage than the stored one, starts a new record.
  virtual void GetUserData(const StageDataSet& /*stage*/) {}
  // Records the current room's play time and saves the record.
  virtual void UpdateUserData(const StageDataSet& /*stage*/) {}
  virtual void AddHeroDeadCount(int32_t /*actorIndex*/) {}
  // Ends the stage as lost with the result type (Fail 2, Quit 5, Fail_TimeOut 6).
  virtual void SetViewLosePopUp(int32_t /*resultType*/, bool /*goMainMenu*/) {}
  // The live running result; none before it is loaded.
  virtual Data_InGameResult* Result() { return nullptr; }
};

// The stage manager's running stage record.
class StageManagerLink : public engine::Component {
 public:
  virtual std::shared_ptr<StageDataSet> stageData() const = 0;
  virtual void SetStageData(std::shared_ptr<StageDataSet> stage) = 0;
};

}  // namespace halvane
