// Hits, hit timing and the end of a projectile's life.
#include <string>
#include <vector>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/AIObject.h"
#include "battle/actors/ActorLinks.h"
#include "battle/actors/ActorMotionLinks.h"
#include "battle/shots/Projectile.h"
#include "battle/shots/ProjectileBullet.h"
#include "battle/shots/ShotLinks.h"
#include "common/GameUtilsLog.h"
#include "core/GameSoundManager.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"

namespace halvane {

using base::Vector3;

namespace {
// In the data, "0" means no name just as an empty string does.
bool Names(const std::string& text) { return !text.empty() && text != "0"; }

// The stage type counts only while a stage is running, here and in IsNetworkStage.
bool IsBattleRoyal() {
  const ShotStageLink& stage = ShotLinks::Stage();
  return stage.IsStageRunning() && stage.CurrentStageType() == GameDefine::StageType::BattleRoyal;
}

bool IsNetworkStage() {
  const ShotStageLink& stage = ShotLinks::Stage();
  return stage.IsStageRunning() && InGameLink::CheckNeedPhoton(stage.CurrentStageType());
}

bool LogsInGame() { return ActorLinks::stage && ActorLinks::stage->IsLogInGame(); }

SkillForcePowers PushOf(const Data_Skill& skill) {
  return SkillForcePowers{skill.Power_Push, skill.Power_Horizontal, skill.Power_Vertical};
}
}  // namespace

// Hits at the centre of the actor's suppleCollider when it has one, otherwise at its transform's
// position.
void Projectile::Hit(AIActor* hitActor) {
  if (!hitActor) return;
  Vector3 at = hitActor->transform()->position();
  if (hitActor->suppleCollider) at = hitActor->suppleCollider->bounds().center;
  Hit(hitActor, at);
}

// Shows the contact first, then settles the status effect, then the damage, then the push. Effect,
// sound and push do not depend on ResolveHitStatus, but damage does, so a client that does not
// resolve the hit still shows it without changing health.
void Projectile::Hit(AIActor* hitActor, const Vector3& position) {
  if (!hitActor) return;
  SpawnHitEffect(hitFX, position, hitActor->transform()->lossyScale().x);
  if (ShotBullet && Names(ShotBullet->SoundHitFX.str())) {
    Core* core = Core::Instance();
    if (core && core->gameSoundManager) core->gameSoundManager->PlayFx(ShotBullet->SoundHitFX.str());
  }
  const bool resolves = ResolveHitStatus(hitActor);
  AIActor* from = owner.Get();
  // Without a shot type the rate is 1. In a battle royal stage the skill's correction is
  // multiplied in: 1.5 with a correction of 0.4 gives 0.6.
  float rate = ShotType ? ShotType->ATK_Rate_ShotType : 1;
  if (DataSkill && IsBattleRoyal()) {
    rate *= DataSkill->pvp_damage_correction;
    if (LogsInGame()) ActorLinks::stage->InGameLog(base::Format("Projectile Hit PvP rate {0}", rate));
  }
  // This branch returns early, so a map object's shot neither uses the owner's status nor pushes
  // the victim.
  if (from && from->actorType == GameDefine::AiActorType::MapObject) {
    // A summoned map object's shot deals a share of the target's health by the object's damage.
    auto* object = dynamic_cast<AIObject*>(from);
    if (resolves) hitActor->BeHitRatio(GameDefine::HitType::Magic, rate * (object ? object->damage : 0));
    return;
  }
  // The owner may have gone while the projectile was flying; the hit then carries a null status
  // and a null source.
  const MSP_Status* status = from ? &from->status() : nullptr;
  const int skillIndex = DataSkill ? DataSkill->index : 0;
  if (resolves) {
    // Without a skill the hit counts as a normal attack with index 0.
    if (DataSkill && DataSkill->skillProperty != GameDefine::SkillProperty::NormalAttack)
      hitActor->BeHit_Skill(hitType, skillIndex, status, from, rate);
    else
      hitActor->BeHit(hitType, skillIndex, status, from, rate);
  }
  // The push comes from the projectile's own position, not from the contact point passed in.
  if (DataSkill) hitActor->BeAppliedPhysicsForce(PushOf(*DataSkill), transform()->position());
}

// Returns whether this client may deal the damage. The status effect takes one of two ways, by RPC
// in a network stage or directly otherwise, so it is not applied twice here.
bool Projectile::ResolveHitStatus(AIActor* hitActor) {
  // Every client of a room flies the same projectile: all show the contact and push, and only
  // the one that resolves the hit rolls it and sends its status effect to all.
  AIActor* from = owner.Get();
  if (!AIActor::ResolvesHitsOf(from)) return false;
  if (from && DataSkill && IsNetworkStage()) {
    from->SendAppendBuffRpc(hitActor, DataSkill->key);
  } else {
    AppendBuffToTarget(hitActor);
  }
  return true;
}

// Looks up the projectile's override effect first and falls back to the skill's own effect. When
// neither id has a row, the victim gets no buff and nothing is logged.
void Projectile::AppendBuffToTarget(AIActor* hitActor) {
  if (!hitActor || !DataSkill) return;
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return;
  const auto& table = rows->Rows<MSP_StatusEffect>();
  auto row = table.find(overrideStatusEffectID);
  if (row == table.end()) row = table.find(DataSkill->statusEffect_ID);
  if (row == table.end() || !row->second) return;
  hitActor->AppendBuff(row->second, owner.Get());
}

// Spreads the hits evenly over the projectile's life: a duration of 3 seconds with 6 hits gives a
// tick of 0.5. Zero means that no tick can be armed, and SetStartHitTimer checks for it.
float Projectile::hitTick() const {
  const int32_t count = ShotBullet ? ShotBullet->HitCountMob : 0;
  return count > 0 ? bulletDuration() / static_cast<float>(count) : 0;
}

// Entry of an actor into a tick-hitting projectile. A repeated contact with an actor already in
// currentHitTime is ignored until TriggerHitFinish removes it, so several contacts with one victim
// do not add up.
void Projectile::TriggerHit(AIActor* hitActor) {
  if (!hitActor) return;
  const int32_t id = hitActor->GetInstanceID();
  if (currentHitTime.find(id) != currentHitTime.end()) return;
  // The entry is made before the hit because SetStartHitTimer arms nothing for an actor it cannot
  // find here.
  currentHitTime.insert({id, ProjectileHitTimer{hitActor, engine::Subscription()}});
  // While ticking is off the actor is only remembered; TriggerAttack(true) hits it later if it is
  // still inside.
  if (!hitTickActive) return;
  Hit(hitActor);
  SetStartHitTimer(hitActor);
}

// Arms one tick for one victim. The tick hits and calls this method again, so the chain runs until
// the actor leaves, becomes inactive or ticking is switched off.
void Projectile::SetStartHitTimer(AIActor* hitActor) {
  if (!hitActor) return;
  const int32_t id = hitActor->GetInstanceID();
  auto entry = currentHitTime.find(id);
  if (entry == currentHitTime.end()) return;
  // The previous timer goes first, so a victim has at most one pending tick even when this is
  // called while one is waiting.
  entry.value().timer.Dispose();
  entry.value().timer = engine::Subscription();
  if (!hitActor->CheckActive()) {
    TriggerHitFinish(hitActor);
    return;
  }
  const float tick = hitTick();
  if (tick <= 0) {
    // A card without a tick count hits once on entry: a zero tick would hit every frame.
    GameUtils::Error("Projectile: a PeriodTick bullet without HitCountMob arms no tick");
    return;
  }
  engine::Ref<Projectile> self(this);
  engine::Ref<AIActor> victim(hitActor);
  engine::Subscription timer = StartHitTimer(
      tick,
      [self, id] {
        Projectile* p = self.Get();
        return p && p->hitTickActive && p->currentHitTime.find(id) != p->currentHitTime.end();
      },
      [self, victim, id] {
        Projectile* p = self.Get();
        AIActor* actor = victim.Get();
        if (!p) return;
        if (!actor) {
          // Gone between ticks: it leaves tick hitting.
          if (auto it = p->currentHitTime.find(id); it != p->currentHitTime.end())
            p->currentHitTime.erase(it);
          return;
        }
        p->Hit(actor);
        // If the hit has removed the actor from currentHitTime, this call finds no entry and the
        // chain stops.
        p->SetStartHitTimer(actor);
      });
  // The entry is looked up afresh instead of through the earlier iterator, and the timer is kept
  // there so that leaving or stopping can dispose of it.
  if (auto again = currentHitTime.find(id); again != currentHitTime.end()) again.value().timer = timer;
}

// The actor has left: its pending tick is cancelled and it is forgotten, so coming back counts as
// a new entry with an immediate hit.
void Projectile::TriggerHitFinish(AIActor* hitActor) {
  if (!hitActor) return;
  auto entry = currentHitTime.find(hitActor->GetInstanceID());
  if (entry == currentHitTime.end()) return;
  entry.value().timer.Dispose();
  currentHitTime.erase(entry);
}

// Switches tick hitting on or off. Off cancels the timers but keeps the list of actors inside; on
// hits all of those still present at once and starts their ticks.
void Projectile::TriggerAttack(bool start) {
  if (!start) {
    hitTickActive = false;
    for (auto it = currentHitTime.begin(); it != currentHitTime.end(); ++it) {
      it.value().timer.Dispose();
      it.value().timer = engine::Subscription();
    }
    return;
  }
  hitTickActive = true;
  // The ids are copied because Hit and SetStartHitTimer can remove entries, which would disturb a
  // loop running over the map itself.
  std::vector<int32_t> ids;
  for (const auto& entry : currentHitTime) ids.push_back(entry.first);
  for (int32_t id : ids) {
    // An earlier hit in this loop may have removed this actor, so each id is checked again.
    auto entry = currentHitTime.find(id);
    if (entry == currentHitTime.end()) continue;
    AIActor* actor = entry->second.actor.Get();
    if (!actor) {
      currentHitTime.erase(entry);
      continue;
    }
    Hit(actor);
    SetStartHitTimer(actor);
  }
}

// The condition is tested when the time is up, not when the timer is armed. An empty condition
// counts as false, so the action would not run.
engine::Subscription Projectile::StartHitTimer(float seconds, std::function<bool()> condition,
                                               std::function<void()> action) {
  engine::Subscription timer =
      engine::Timer(seconds, [condition = std::move(condition), action = std::move(action)] {
        if (condition && condition()) action();
      });
  // Disabling the projectile ends the timer, so no tick carries over into its next use.
  timer.AddTo(this, engine::EndOn::Disable);
  return timer;
}

// The ordinary end, without a hit. Everything held or running is let go before DespawnSelf gives
// up the object.
void Projectile::ThrowComplete() {
  // Every end lets go of what this projectile holds: pulled actors and slowed projectiles.
  ReleaseAllPulls();
  ReleaseSlowedProjectiles();
  KillTweeners(false);
  ClearTrail();
  ClearParticle();
  // Cancels pending ticks so that no victim is hit after the end.
  if (HitTiming == GameDefine::SkillHitTiming::PeriodTick) TriggerAttack(false);
  DespawnSelf();
}

// The end of a flight aimed at a target. Arrival itself is the hit: no distance is checked, so a
// monster that has moved away since launch is still hit. A target that is gone or is not a monster
// gets nothing and the projectile simply despawns.
void Projectile::ThrowCompleteHit() {
  ReleaseAllPulls();
  ReleaseSlowedProjectiles();
  KillTweeners(false);
  ClearTrail();
  ClearParticle();
  AIActor* monster = target ? target->GetComponent<AIActor>() : nullptr;
  if (monster && monster->actorType == GameDefine::AiActorType::Monster) {
    Hit(monster);
    DespawnHit();
    return;
  }
  DespawnSelf();
}

// Decides what happens when a flight has used up its range. The combined reaction first fires the
// follow-up shots, then explodes, then ends the projectile.
void Projectile::OnDurationReaction() {
  using Reaction = GameDefine::ShotBulletDurationReactionType;
  // A missing ShotBullet reads as None, so the cases that dereference it are reached only when it
  // exists.
  const auto reaction = ShotBullet ? static_cast<Reaction>(ShotBullet->DurationReactionType) : Reaction::None;
  const bool spawns = reaction == Reaction::DisappearAndSpawn || reaction == Reaction::ExplosionAndSpawn;
  const bool explodes = reaction == Reaction::Explosion || reaction == Reaction::ExplosionAndSpawn;
  switch (reaction) {
    case Reaction::Disappear: {
      if (Names(ShotBullet->DurationReaction_FX.str()))
        SpawnjustEffect(ShotBullet->DurationReaction_FX.str());
      ReleaseSlowedProjectiles();
      ReleaseAllPulls();
      _boomerangMover.Dispose();
      ThrowComplete();
      return;
    }
    case Reaction::DisappearAndSpawn:
    case Reaction::Explosion:
    case Reaction::ExplosionAndSpawn: {
      // Taken before the follow-up shots and the end, so the explosion sits where the flight
      // stopped.
      const Vector3 at = transform()->position();
      // The follow-up needs exactly three values; with another count no shots are fired, but the
      // explosion and the end still take place.
      if (spawns && ShotBullet->New_Duration && ShotBullet->New_Duration->size() == 3) {
        const std::vector<int32_t> collection(ShotBullet->New_Duration->begin(),
                                              ShotBullet->New_Duration->end());
        // Must come before ThrowComplete, because RespawnProjectile refuses a projectile that is
        // no longer active.
        RespawnProjectile(collection, direction, overrideStatusEffectID);
      }
      if (explodes && Names(ShotBullet->ExplosionFX.str()))
        SpawnParticleFrom(DataSkill, ShotBullet->ExplosionFX.str(), at, overrideStatusEffectID);
      ThrowComplete();
      return;
    }
    default:
      return;  // None: the projectile outlives its time
  }
}

void Projectile::RespawnProjectile(const std::vector<int32_t>& collection, const Vector3& towards,
                                   const std::string& statusEffectId) {
  // A launch fires its follow-up collection at most once, and only while it still reacts.
  if (IsRespawn || !IsActive) return;
  // Set before the service is looked for, so the launch's one attempt is spent even when the
  // service is missing and the error is logged once.
  IsRespawn = true;
  if (!ShotLinks::followUp) {
    GameUtils::Error("Projectile: no self-shot service for the follow-up shots");
    return;
  }
  ShotLinks::followUp->RespawnProjectile(*this, collection, towards, statusEffectId);
}

// Picks the contact point: the centre of the projectile's own collider, else the centre of the
// other collider, else the projectile's position. The effect is shown at scale 1.
engine::Transform* Projectile::SpawnHitEffect(const std::string& name, engine::Collider* other) {
  if (ActorMotionLinks::Get().CantShowHitEffect()) return nullptr;
  Vector3 at = transform()->position();
  if (collider)
    at = collider->bounds().center;
  else if (other)
    at = other->bounds().center;
  return SpawnHitEffect(name, at, 1);
}

// Hit passes the victim's world scale in x, so larger actors get larger effects. Returns null when
// the name is empty or "0", when hit effects are switched off, or when nothing can be spawned.
engine::Transform* Projectile::SpawnHitEffect(const std::string& name, const Vector3& position, float scale) {
  if (!Names(name) || ActorMotionLinks::Get().CantShowHitEffect() || !ActorLinks::presentation)
    return nullptr;
  engine::Transform* effect = ActorLinks::presentation->SpawnEffect(name);
  if (!effect) return nullptr;
  // Parenting comes before the scale because a local scale is relative to the parent. Without a
  // target the effect has no parent.
  effect->SetParent(target.Get(), true);
  effect->SetPosition(position);
  effect->SetLocalScale(Vector3(scale, scale, scale));
  return effect;
}

// Takes the effect straight from the pools, without the hit-effect switch that SpawnHitEffect
// obeys. The name is not checked here; OnDurationReaction does that before calling.
engine::Transform* Projectile::SpawnjustEffect(const std::string& name) {
  Core* core = Core::Instance();
  InGamePoolsLink* pools = core ? core->inGamePools.Get() : nullptr;
  engine::Transform* effect = pools ? pools->Spawn(name) : nullptr;
  if (!effect) return nullptr;
  effect->SetPosition(transform()->position());
  SetLayerRecursively(effect, 0);
  if (auto* sprite = effect->GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = 0;
  return effect;
}

// Hands the explosion to the linked service together with the current owner, which is null if the
// owner has gone.
void Projectile::SpawnParticleFrom(const std::shared_ptr<const Data_Skill>& skill, const std::string& name,
                                   const Vector3& position, const std::string& statusEffectId) {
  GameUtils::Log("Projectile SpawnParticleFrom " + name);
  if (!ShotLinks::explosion) {
    GameUtils::Error("Projectile: no hit volume service for the explosion " + name);
    return;
  }
  ShotLinks::explosion->SpawnParticleFrom(owner.Get(), skill, name, position, statusEffectId);
}

}  // namespace halvane
