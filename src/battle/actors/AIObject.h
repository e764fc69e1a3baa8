#pragma once

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/stats/SkillRecords.h"
#include "engine/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace halvane {

class AIObject;
class AIObjectManager;

// The trigger area of a summoned object: tinted by side, it hands entering and leaving
// actors to its object.
class AIObjectAreaCollider : public engine::Component {
 public:
  engine::Ref<AIObject> AIObject_;
  engine::Ref<engine::SpriteRenderer> Img_AllyArea;

  void Init();
  void SetAllyArea();
  void SetEnemyArea();
  // An actor's body entering or leaving the area.
  void OnActorEnter(AIActor* actor);
  void OnActorExit(AIActor* actor);
  // The physics step's reports: the volume's model actor's actor, else an actor above it.
  void OnTriggerEnter(engine::Collider* other) override { OnActorEnter(ActorOf(other)); }
  void OnTriggerExit(engine::Collider* other) override { OnActorExit(ActorOf(other)); }
  static AIActor* ActorOf(engine::Collider* other);
};

// A summoned object: stands where it was put for its row's Duration, uses its one skill on its
// own cool-down or buffs the allies inside its area, on its summoner's side and status.
class AIObject : public AIActor {
 public:
  float damage = 0.1f;
  engine::Ref<AIActor> owner;
  std::shared_ptr<const MSP_SummonSkill> SummonSkill;
  std::shared_ptr<Data_Skill> prioritySkill;
  engine::Ref<AIObjectAreaCollider> AreaCollider;
  // The last skill use, in monotonic seconds; never used yet, so no cool-down holds the first.
  double AttackTime = std::numeric_limits<double>::lowest();
  base::Vector3 LastLookAtPoint;
  // Area statuses put on each actor inside.
  std::map<AIActor*, std::vector<StatusPtr>> MassSupportDic;
  std::string prefabName;
  engine::Ref<AIObjectManager> manager;

  AIActorKind AgentKind() const override { return AIActorKind::AIObject; }
  bool Check2D() const override { return SummonSkill && SummonSkill->Is3DObject == 0; }
  // The object has no turning model of its own: it may always turn.
  bool CanRotate() const override { return true; }
  // The stored flags, and never in a safe zone.
  bool CanAttack() const override;
  bool CanSkill() const override;

  void Init(AIActor* summoner, std::shared_ptr<const MSP_SummonSkill> row);
  void InitStatus(bool isResurrection) override;
  // More than the priority delay since the last use.
  bool CanFire() const;
  AIActor* GetPriorityTarget();

  void Rotate(const base::Vector3& point, bool checkTarget, std::function<void()> onComplete) override;
  void Rotate_Only(const base::Vector3& point, bool checkTarget, std::function<void()> onComplete) override;

  void OnAreaTriggerEnter(AIActor* actor);
  void OnAreaTriggerExit(AIActor* actor);
  void BuffToTarget(AIActor* actor);
  void BuffExpiredTarget(AIActor* actor);
  void AddToDic(AIActor* actor, const std::vector<StatusPtr>& list);
  void RemoveFromDic(AIActor* actor);
  void BuffAllExpired() override;

  // The timer bar by side: the allies' for the heroes' side, the enemies' for monsters and
  // enemies.
  std::string TimerBarName() const;
  void GetHPSliderFromAllyEnemy();
  void ResetModel();
  // Builds the model template "Character/AIObject/{name}" on the next frame under the model
  // position, then runs ModelLoadComplete with it (none when there is no such template).
  void LoadAsyncCharacterModelCoroutine(const std::string& name);
  std::function<void(engine::GameObject*)> ModelLoadComplete;
  // Tags and binds the model, shows the timer bar, starts the AI and the lifetime.
  void OnModelReady(engine::GameObject* model);
  void StartDespawnTimer();
  void OnDead(AIActor* from) override;
  // ---- network play: created by the room, its skills and turns decided by its owner and
  // its end a network destroy ----
  void Awake() override { FindTrailmend(); }
  void OnPhotonInstantiate(const engine::RpcInfo& info) override;
  void DeadCheck_Only(AIActor* from) override;
  void DeadRpc(int32_t killerId) override;
  void UseSkillRpc(int32_t senderId, int32_t targetId, const std::string& skillKey) override;
  // The room destroys the object on every client.
  void DestroyOverNetwork();
  void Init_OnDespawn() override;

  void StandByStart() override;
  State StandByFinish() override;
  void AttackStart() override;
  State AttackFinish() override;
  std::function<void()> AttackTo() override;

  // The object's skill use; the caster of the skills subsystem plugs in here.
  static inline std::function<void(AIObject&, AIActor* target)> UseSkill;
  bool UsePrioritySkill();
  void UseSkillAndStartTimer();

 private:
  void ArmAttackTimer();
};

}  // namespace halvane
