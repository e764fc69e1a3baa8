/*
 * Arms a skill's hit volume, collects the actors that touch it and turns those contacts into hits,
 * support effects or projectile reactions. An arming call stores owner, skill and timing, then
 * gives the relay on each collider an index; the relay forwards trigger events with that index,
 * and the contact lists in hitActors use the same one. The enter handlers filter contacts by the
 * skill's target type, and AddHitActors then lets the timing decide: wait for the returned action,
 * act at once, or start a periodic tick. Arming has to come first, because contacts without a
 * skill are ignored on entry. A per-frame watch on the particle effect sends finished volumes back
 * to the pool, and disabling a volume drops its ticks and its entry with the owner.
 */
#include "battle/skills/SkillParticle.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "base/NumberFormat.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorParts.h"
#include "battle/actors/ActorRosterLink.h"
#include "battle/actors/ActorSides.h"
#include "battle/skills/SkillDataSet.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "core/EnginePhysicsQueries.h"
#include "core/GameSoundManager.h"
#include "core/GameUtils.h"
#include "data/balance/BalanceRows.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"

namespace halvane {

namespace {

using Target = GameDefine::SkillTargetType;
using Timing = GameDefine::SkillHitTiming;
using Property = GameDefine::SkillProperty;
using Kind = GameDefine::AiActorType;

// Data fields say "nothing here" with either an empty string or "0", so sounds, effects and status
// keys pass this test before they are used.
bool NoneText(std::string_view text) { return text.empty() || text == "0"; }

// A monotonic clock, so a change of the device's wall time can neither stretch nor cut the window
// that IsExpired measures.
double Now() { return engine::Clock().MonotonicSeconds(); }

// The running stage's type, from the roster or else the in-game root.
GameDefine::StageType StageType() { return ActorRoster::CurrentStageType(); }

bool IsNetworkStage() { return InGameLink::CheckNeedPhoton(StageType()); }

void InGameLog(const std::string& text) {
  if (ActorLinks::stage && ActorLinks::stage->IsLogInGame()) ActorLinks::stage->InGameLog(text);
}

// Null when there is no Core or it holds no pools; callers then do without the cache or simply
// deactivate the object.
InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

void PlaySound(const std::string& name) {
  if (NoneText(name)) return;
  Core* core = Core::Instance();
  if (core && core->gameSoundManager) core->gameSoundManager->PlayFx(name);
}

// The centre of the actor's body collider, or its position without one.
base::Vector3 CenterOf(const AIActor& actor) {
  if (engine::Collider* body = ActorParts::Body(actor)) return body->bounds().center;
  return actor.transform()->position();
}

bool IsSupportAction(const Data_Skill& skill) { return skill.skillProperty == Property::SupportAction; }

template <class T>
bool Contains(const std::vector<engine::Ref<T>>& list, const T* item) {
  return std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; });
}

// The status-effect row of a key; none for "", "0" or a key the table lacks.
RecordPtr<MSP_StatusEffect> StatusEffectRow(const std::string& key) {
  if (NoneText(key)) return nullptr;
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<MSP_StatusEffect>();
  const auto it = table.find(key);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

// ---------------------------------------------------------------- arming

void SkillParticle::ArmCommon(AIActor* armer, std::shared_ptr<const Data_Skill> skill, Timing timing,
                              bool place) {
  // A volume can be armed again, so an override left from the previous use must go first.
  // InitWithoutAnimation relies on this order and stores its own override after this call.
  overrideStatusEffectID.clear();
  InitTime = Now();
  skillHitTiming = timing;
  if (timing == Timing::PeriodTick) {
    // AddHitActors turns away an actor that is already in beHitActors unless this is set, so
    // without it an actor that left and came back would get no further ticks.
    duplicateHit = true;
    // A tick skill without a fifth gimmick value, or one that is not a number, keeps the
    // template's period.
    if (skill && skill->skillGimmick_Var.size() > 4) {
      // With values {"1", "2", "0", "0", "0.5"} the size is 5 and entry 4 makes hitTick 0.5; a
      // list of four entries does not get here.
      if (const auto tick = base::ParseFloat(skill->skillGimmick_Var[4])) {
        hitTick = *tick;
      } else {
        GameUtils::Error("SkillParticle: tick period is not a number: " + skill->skillGimmick_Var[4]);
      }
    }
  }
  // The parameter is empty after this move, so code below has to read DataSkill.
  DataSkill = std::move(skill);
  owner = armer;
  firePos = armer ? armer->firePos() : nullptr;
  // SkillParticleHit passes false for place: its volumes are positioned by InitWithoutAnimation or
  // left where they already are.
  if (place && armer) Init_Object(armer);
  Init_Collider();
  hitType = DataSkill ? SkillDataSet::GetHitType(DataSkill->skillProperty, DataSkill->skillAttackType)
                      : GameDefine::HitType::Melee;
  particleSystem = GetComponentInChildren<engine::ParticleSystem>(true);
}

// ArmLoop does not call this, so looping volumes are not entered with the owner from here.
// Unregister is the counterpart.
void SkillParticle::RegisterWithOwner() {
  if (AIActor* o = owner.Get()) o->AddSkillObject(this);
}

// Arms the volume for animation events: contacts are merely recorded until the returned action
// runs. The action's argument is a collider index for HitTo, and it holds a reference it tests
// first, so calling it after the volume is gone does nothing.
SkillHitAction SkillParticle::Init_HitTo(AIActor* armer, std::shared_ptr<const Data_Skill> skill) {
  const bool hero = dynamic_cast<const Data_HeroSkill*>(skill.get()) != nullptr;
  if (hero) reactionCount = 0;
  ArmCommon(armer, skill, Timing::AnimationEvent, true);
  // Has to follow ArmCommon, which looks up the particleSystem whose duration sets how long the
  // owner keeps turning.
  if (hero && DataSkill && DataSkill->AutoMovingRotate && armer && particleSystem) {
    armer->StartAutoRotateTimer(particleSystem->duration);
  }
  RegisterWithOwner();
  StartDespawnTimer();
  CheckWarningBox(armer, DataSkill ? DataSkill->key : std::string());
  engine::Ref<SkillParticle> self(this);
  return [self](int32_t index) {
    if (self) self->HitTo(index);
  };
}

// Same steps as Init_HitTo but with periodic ticks, and the returned action reads its argument
// differently: it is a switch for TriggerAttack, where nonzero starts the ticks and zero stops
// them, not a collider index.
SkillHitAction SkillParticle::Init_AttackTrigger(AIActor* armer, std::shared_ptr<const Data_Skill> skill) {
  const bool hero = dynamic_cast<const Data_HeroSkill*>(skill.get()) != nullptr;
  if (hero) reactionCount = 0;
  ArmCommon(armer, skill, Timing::PeriodTick, true);
  if (hero && DataSkill && DataSkill->AutoMovingRotate && armer && particleSystem) {
    armer->StartAutoRotateTimer(particleSystem->duration);
  }
  RegisterWithOwner();
  StartDespawnTimer();
  CheckWarningBox(armer, DataSkill ? DataSkill->key : std::string());
  engine::Ref<SkillParticle> self(this);
  return [self](int32_t flag) {
    if (self) self->TriggerAttack(flag);
  };
}

// Rebuilds the contact lists so that hitActors[i] belongs to colliders[i]. Three colliders give
// relays 0, 1 and 2 and three empty lists. Relays found on an earlier arming are kept, and only
// their volume and index are set again.
void SkillParticle::Init_Collider() {
  hitActors.clear();
  if (colliders.empty()) {
    // Templates place their relays; one without them gets a relay on every object that carries
    // a trigger collider, its own first.
    std::vector<engine::GameObject*> objects{gameObject()};
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* o) {
      for (size_t i = 0; i < o->childCount(); ++i) {
        objects.push_back(o->GetChild(i));
        walk(o->GetChild(i));
      }
    };
    walk(gameObject());
    for (engine::GameObject* o : objects) {
      // Objects without a collider are skipped and take no index, so indices follow the
      // depth-first order of the objects that do have one.
      if (!o->GetComponent<engine::Collider>() && !o->GetComponent<engine::Collider2D>()) continue;
      colliders.emplace_back(o->GetOrAddComponent<SkillCollider>());
    }
  }
  for (size_t i = 0; i < colliders.size(); ++i) {
    if (SkillCollider* relay = colliders[i].Get()) relay->Init(this, static_cast<int32_t>(i));
    // Added even when the relay reference is empty; skipping it would shift the later lists away
    // from their collider indices.
    hitActors.emplace_back();
  }
}

// Goes through the relays, so it must run after Init_Collider has filled them. An object may carry
// several warning boxes, and each is initialised with the same armer and skill key.
void SkillParticle::CheckWarningBox(AIActor* armer, const std::string& key) {
  for (const auto& relay : colliders) {
    if (!relay) continue;
    for (SkillWarningBoxLink* box : relay->gameObject()->GetComponents<SkillWarningBoxLink>())
      box->Init(armer, key);
  }
}

// Moves the whole object tree to the in-game layer and resets the sorting order of its sprites,
// children included.
void SkillParticle::SetLayers() {
  std::function<void(engine::GameObject*)> walk = [&](engine::GameObject* o) {
    o->SetLayer(GameLayers::InGame);
    for (engine::SpriteRenderer* sprite : o->GetComponents<engine::SpriteRenderer>())
      sprite->sortingOrder = 0;
    for (size_t i = 0; i < o->childCount(); ++i) walk(o->GetChild(i));
  };
  walk(gameObject());
}

// An empty optional means no skill is set, which Unregister must be able to tell from a skill
// whose key is an empty string.
std::optional<std::string> SkillParticle::SkillKey() const {
  if (!DataSkill) return std::nullopt;
  return DataSkill->key;
}

// The limit itself still counts as inside: armed at 10 with a HitDuration of 2, the volume accepts
// contacts at 12.0 and refuses them at 12.1. With HitUntilDuration off, as ArmLoop leaves it, the
// volume does not expire.
bool SkillParticle::IsExpired() const { return HitUntilDuration && Now() - InitTime > HitDuration; }

// ---------------------------------------------------------------- contacts

AIActor* SkillParticle::ModelActorOf(engine::Collider* collider, bool useCache) {
  // Finds the actor behind a collider. With useCache the pools are asked first by the object's
  // instance id, and a component lookup covers a miss or an entry that is not a ModelActorLink.
  // Null when the collider has no model or the model has no actor.
  if (!collider) return nullptr;
  ModelActorLink* model = nullptr;
  InGamePoolsLink* pools = useCache ? Pools() : nullptr;
  const int32_t id = collider->gameObject()->GetInstanceID();
  if (pools) model = dynamic_cast<ModelActorLink*>(pools->TryGetCachingAiActor(id));
  if (!model) {
    model = collider->GetComponent<ModelActorLink>();
    // A model is cached only once it has an actor. The cache holds the model, so the actor is
    // still read from it on each call.
    if (model && model->AiActor && pools) pools->TryAddModelActorCaching(model);
  }
  return model ? model->AiActor.Get() : nullptr;
}

// An expired volume takes no new contacts. The exit handler does not ask about expiry, so actors
// can still be removed from the lists after that point.
void SkillParticle::EventTriggerEnter(engine::Collider* other, int32_t index) {
  if (IsExpired() || !DataSkill) return;
  AIActor* o = owner.Get();
  switch (DataSkill->skillTarget) {
    case Target::TargetAlly:
    case Target::AllAllies:
      if (ActorSides::CheckAlliesActor(o, other)) AddHitActors(ModelActorOf(other, false), index);
      break;
    case Target::TargetEnemy: {
      if (!ActorSides::CheckEnemiesActor(o, other)) return;
      AIActor* actor = ModelActorOf(other, true);
      // The owner's target is compared at the moment of contact, so other enemies that touch the
      // volume are not recorded.
      if (actor && o->CheckTarget() && o->target == actor) AddHitActors(actor, index);
      break;
    }
    case Target::AllEnemies:
      if (ActorSides::CheckEnemiesActor(o, other)) {
        AddHitActors(ModelActorOf(other, false), index);
      } else {
        // A contact that is not an enemy actor may still be a projectile or another volume;
        // ProjectileReaction sorts that out and ignores the rest.
        ProjectileReaction(other, false);
      }
      break;
    default:
      break;
  }
}

// Repeats the side checks of the enter handler before removing, so a contact that the filter would
// not have let in does not touch the lists.
void SkillParticle::EventTriggerExit(engine::Collider* other, int32_t index) {
  if (!DataSkill) return;
  AIActor* o = owner.Get();
  switch (DataSkill->skillTarget) {
    case Target::AllAllies:
      if (!ActorSides::CheckAlliesActor(o, other)) return;
      break;
    case Target::TargetEnemy: {
      if (!ActorSides::CheckEnemiesActor(o, other)) return;
      AIActor* actor = ModelActorOf(other, true);
      if (!actor || !o->CheckTarget() || o->target != actor) return;
      break;
    }
    case Target::AllEnemies:
      if (!ActorSides::CheckEnemiesActor(o, other)) return;
      break;
    default:
      return;  // a TargetAlly volume keeps what it recorded
  }
  RemoveHitActors(ModelActorOf(other, false), index);
}

// Records an actor once per collider, then acts according to the timing. An actor standing in two
// colliders is on two lists. A null actor or an index outside the lists is ignored.
void SkillParticle::AddHitActors(AIActor* actor, int32_t index) {
  if (!actor || index < 0 || static_cast<size_t>(index) >= hitActors.size()) return;
  auto& list = hitActors[static_cast<size_t>(index)];
  if (Contains(list, actor)) return;
  list.emplace_back(actor);
  // The recording is all that is needed here: HitTo reads the lists when the animation event
  // arrives.
  if (skillHitTiming == Timing::AnimationEvent) return;
  // beHitActors outlives the contact lists' entries, so an actor that leaves and returns is not
  // hit again by a volume with duplicateHit off. Hit fills that list; SupportTarget does not, so
  // support is not limited by it.
  if (Contains(beHitActors, actor) && !duplicateHit) return;
  if (skillHitTiming == Timing::Always) {
    HitOrSupport(actor);
  } else if (skillHitTiming == Timing::PeriodTick) {
    TriggerHit(actor);
  }
}

// Undoes one collider's record of the actor. beHitActors is left as it is, which is how a volume
// remembers whom it has already hit.
void SkillParticle::RemoveHitActors(AIActor* actor, int32_t index) {
  if (!actor || index < 0 || static_cast<size_t>(index) >= hitActors.size()) return;
  auto& list = hitActors[static_cast<size_t>(index)];
  const auto it = std::find_if(list.begin(), list.end(),
                               [actor](const engine::Ref<AIActor>& r) { return r.Get() == actor; });
  if (it == list.end()) return;
  list.erase(it);
  // Reached only when the actor really was on this list, so a stray exit event cannot end its
  // ticks.
  if (skillHitTiming == Timing::PeriodTick) TriggerHitFinish(actor);
}

void SkillParticle::HitOrSupport(AIActor* actor) {
  if (DataSkill && IsSupportAction(*DataSkill)) {
    SupportTarget(actor);
  } else {
    Hit(actor);
  }
}

// ---------------------------------------------------------------- projectile reactions

bool SkillParticle::CanReactionCount() const {
  // Tells whether one more reaction may be counted. No list means no reactions and -1 means no
  // limit. With a limit of 2, counts 0 and 1 pass and count 2 is refused.
  if (!DataSkill || DataSkill->reactionCountSkill.empty()) return false;
  const int32_t limit = DataSkill->reactionCountSkill[0];
  return limit == -1 || reactionCount < limit;
}

// Decides what happens when this volume meets a projectile or another volume. The owner of the
// other side is classified first, that class picks a position in the skill's parallel reaction
// lists, and the entry there says who reacts. Effects, ending projectiles and the respawn wait
// come last, once the matches are collected.
void SkillParticle::ProjectileReaction(engine::Collider* other, bool needOwner) {
  if (IsExpired() || !DataSkill || !other) return;
  const Data_Skill& skill = *DataSkill;
  // A first owner type of 0 switches reactions off for the whole skill.
  if (skill.skillOwnerType.empty() || skill.skillOwnerType[0] == 0) return;
  auto* projectile = other->GetComponent<SkillProjectileLink>();
  auto* volume = other->GetComponent<SkillParticle>();
  if (!projectile && !volume) return;
  AIActor* otherOwner = projectile ? projectile->ProjectileOwner() : volume->owner.Get();
  if (needOwner && !otherOwner) return;
  // Volumes are matched by their hit type; projectiles carry -1 in its place, which the matching
  // below uses to tell the two apart.
  const int32_t h = projectile ? -1 : static_cast<int32_t>(volume->hitType);

  const std::vector<GameDefine::SkillTargetType> types = SkillDataSet::GetTargetTypes(&skill.skillOwnerType);
  const GameDefine::SkillTargetType t = SkillDataSet::GetTargetType(&types, owner.Get(), otherOwner);
  const auto at = std::find(types.begin(), types.end(), t);
  if (t == Target::None || at == types.end()) return;
  // The same position is read from several lists. If the class matches the second owner type, i is
  // 1, and skillReactionTargetType[1], crashReactionType_Skill[1] and effect name 1 apply.
  const size_t i = static_cast<size_t>(at - types.begin());
  // Reaction lists shorter than the owner list give this owner class no reaction.
  if (i >= skill.skillReactionTargetType.size() || i >= skill.crashReactionType_Skill.size()) return;

  std::vector<SkillProjectileLink*> collected;
  bool limitReached = false;
  switch (static_cast<GameDefine::ReactionTargetType>(skill.skillReactionTargetType[i])) {
    // This volume alone reacts: matches raise its count and no projectile is collected, so the
    // effect and ThrowComplete loops below have nothing to do.
    case GameDefine::ReactionTargetType::Self:
      for (int32_t a : skill.reactionSkillAttackType) {
        if (h != a) continue;
        if (!CanReactionCount()) {
          limitReached = true;
          break;
        }
        ++reactionCount;
      }
      break;
    case GameDefine::ReactionTargetType::Other:
      for (int32_t a : skill.reactionSkillAttackType) {
        // A projectile has h at -1, so it is collected only where the attack type list itself
        // contains -1.
        if (h == a && projectile) collected.push_back(projectile);
      }
      break;
    case GameDefine::ReactionTargetType::Both:
      for (int32_t a : skill.reactionSkillAttackType) {
        // A projectile matches whatever the entry says, while another volume has to match its own
        // hit type.
        const bool matched = (h == a && h != -1) || h == -1;
        if (!matched) continue;
        // Collected before the count is checked, so the projectile that finds the limit used up
        // still gets its effect and is still ended.
        if (projectile) collected.push_back(projectile);
        if (!CanReactionCount()) {
          limitReached = true;
          break;
        }
        ++reactionCount;
      }
      break;
    default:
      return;
  }

  const auto& fx = skill.ReactionTypeFX_Skill;
  if (!fx.empty()) {
    // A list shorter than the owner types falls back to its first name: with a single name,
    // position 2 also uses fx[0].
    const std::string& name = i < fx.size() ? fx[i] : fx[0];
    if (!NoneText(name)) {
      for (SkillProjectileLink* p : collected) p->SpawnHitEffect(name, other);
    }
  }
  // Any crash type other than 1 stops at the visual effect: projectiles fly on and a reached limit
  // starts no respawn wait.
  if (skill.crashReactionType_Skill[i] != 1) return;
  for (SkillProjectileLink* p : collected) p->ThrowComplete();
  if (limitReached) StartRespawnTimer();
}

// ---------------------------------------------------------------- period ticks

SkillParticle::TickEntry* SkillParticle::FindTick(const AIActor* actor) {
  // Compares the stored raw pointer without following it, so the entry of an actor that has since
  // been destroyed can still be found and removed. Look the entry up again after a call that may
  // add or remove ticks instead of keeping the pointer.
  for (TickEntry& e : currentHitTime) {
    if (e.key == actor) return &e;
  }
  return nullptr;
}

void SkillParticle::ApplyTick(AIActor* actor) { HitOrSupport(actor); }

// Starts the periodic hits of one actor. An actor that already has an entry is left alone, so
// entering through a second collider does not double its ticks. While ticking is switched off the
// entry is still made, and TriggerAttack picks it up later.
void SkillParticle::TriggerHit(AIActor* actor) {
  if (!actor || FindTick(actor)) return;
  currentHitTime.push_back(TickEntry{engine::Ref<AIActor>(actor), actor, engine::Subscription()});
  if (hitTickActive) {
    // The first tick lands on entry and the timer covers the following ones: with hitTick 0.5,
    // ticks come at about 0, 0.5 and 1.0 seconds. The entry has to exist beforehand because
    // SetStartHitTimer looks it up.
    ApplyTick(actor);
    SetStartHitTimer(actor);
  }
}

// Schedules the next tick, and each tick that runs schedules the one after it. An expired volume,
// a missing skill or a removed entry ends the chain here.
void SkillParticle::SetStartHitTimer(AIActor* actor) {
  if (IsExpired() || !DataSkill) return;
  TickEntry* entry = FindTick(actor);
  if (!entry) return;
  // Without this the older timer would keep running beside the new one and the actor would be
  // ticked twice per period.
  entry->timer.Dispose();
  engine::Ref<SkillParticle> self(this);
  engine::Ref<AIActor> target(actor);
  const AIActor* key = actor;
  entry->timer = StartHitTimer(
      hitTick, [self, key] { return self && self->FindTick(key) && self->hitTickActive; },
      [self, target, key] {
        SkillParticle* v = self.Get();
        AIActor* a = target.Get();
        if (!v) return;
        if (!a) {
          // The actor is gone, so its address serves only as the key of the entry to remove.
          // TriggerHitFinish compares the pointer and does not dereference it, which is why the
          // const_cast does no harm.
          v->TriggerHitFinish(const_cast<AIActor*>(key));
          return;
        }
        if (!v->IsExpired() && v->DataSkill) v->ApplyTick(a);
        // The tick itself may have removed the entry, for example by disabling the volume, so it
        // is looked up again before the next timer is set.
        if (v->FindTick(key)) v->SetStartHitTimer(a);
      });
}

// The condition is tested when the time is up, not when the timer is made, so a tick that was
// cancelled or switched off in between does nothing. The timer is bound to this volume.
engine::Subscription SkillParticle::StartHitTimer(float seconds, std::function<bool()> condition,
                                                  std::function<void()> action) {
  engine::Subscription timer =
      engine::Timer(seconds, [condition = std::move(condition), action = std::move(action)] {
        if (condition()) action();
      });
  timer.AddTo(this);
  return timer;
}

// Switches ticking on or off for the actors currently inside. Switching on ticks them at once,
// then restarts their timers.
void SkillParticle::TriggerAttack(int32_t flag) {
  if (flag != 0) {
    hitTickActive = true;
    // A tick can remove entries from currentHitTime while the loop runs, so the loop goes over a
    // copy and checks that each actor still has its entry.
    std::vector<engine::Ref<AIActor>> snapshot;
    for (const TickEntry& e : currentHitTime) snapshot.push_back(e.actor);
    for (const auto& actor : snapshot) {
      AIActor* a = actor.Get();
      if (!a || !FindTick(a)) continue;
      ApplyTick(a);
      SetStartHitTimer(a);
    }
  } else {
    // Only the timers stop. The entries stay, so the next nonzero flag resumes with the actors
    // that are still inside.
    hitTickActive = false;
    for (TickEntry& e : currentHitTime) {
      e.timer.Dispose();
      e.timer = engine::Subscription();
    }
  }
}

// Ends one actor's ticks. The timer is disposed before the entry is erased, because the entry
// holds the handle to it. An actor without an entry is ignored.
void SkillParticle::TriggerHitFinish(AIActor* actor) {
  const auto it = std::find_if(currentHitTime.begin(), currentHitTime.end(),
                               [actor](const TickEntry& e) { return e.key == actor; });
  if (it == currentHitTime.end()) return;
  it->timer.Dispose();
  currentHitTime.erase(it);
}

// ---------------------------------------------------------------- hits

void SkillParticle::HitTo(int32_t index) {
  // In this mode the index is ignored and the lists of every collider are used. An actor recorded
  // under two colliders is on two lists and is handled once for each.
  if (skillHitType == GameDefine::SkillHitType::AllCollider) {
    // Copies: a hit may change what the volume holds.
    const auto lists = hitActors;
    for (const auto& list : lists) {
      for (const auto& actor : list) {
        if (AIActor* a = actor.Get()) HitOrSupport(a);
      }
    }
    return;
  }
  if (index < 0 || static_cast<size_t>(index) >= hitActors.size()) return;
  const auto list = hitActors[static_cast<size_t>(index)];
  for (const auto& actor : list) {
    if (AIActor* a = actor.Get()) HitOrSupport(a);
  }
}

// Returns null when the name is blank or hit effects are currently suppressed, so a caller must
// not count on getting a transform.
engine::Transform* SkillParticle::SpawnHitEffect(const std::string& effectName, AIActor* target,
                                                 const base::Vector3& position) {
  if (NoneText(effectName) || SkillVolumeLinks::Effects().CantShowHitEffect()) return nullptr;
  return SkillVolumeLinks::Effects().TrySpawnHitEffect(effectName, target ? target->transform() : nullptr,
                                                       position, 1);
}

// Applies one hit: sound, record, effect and push for every client, then buff and damage where the
// hit is resolved. Owner and target must both be active.
void SkillParticle::Hit(AIActor* target) {
  AIActor* o = owner.Get();
  if (!o || !target || !o->CheckActive() || !target->CheckActive() || !DataSkill) return;
  const std::shared_ptr<const Data_Skill> skill = DataSkill;  // a hit may rearm the volume
  PlaySound(skill->soundHitFX);
  // AddHitActors reads this list to block repeated hits, and OnDisable empties it.
  beHitActors.emplace_back(target);
  const base::Vector3 at = CenterOf(*target);
  const bool normalAttack = skill->skillProperty == Property::NormalAttack;
  float rate = 1;
  if (normalAttack && StageType() == GameDefine::StageType::BattleRoyal) {
    // The correction applies to normal attacks in this stage type only. A value of 0.8 is passed
    // to BeHit as the rate, while other skills go to BeHit_Skill with 1.
    rate = skill->pvp_damage_correction;
    InGameLog("SkillParticle Damage Ratio : " + base::ToString(rate));
  }
  SpawnHitEffect(skill->hitFX, target, at);
  // Every client of a room meets the same volume: all show the contact and push, one resolves it.
  const bool resolves = AIActor::ResolvesHitsOf(o);
  if (resolves) {
    // The "-1" test is needed on this branch because the RPC path does not go through
    // AppendBuffToTarget, which makes the same test for the local one.
    if (IsNetworkStage() && overrideStatusEffectID != "-1") {
      o->SendAppendBuffRpc(target, skill->key);
    } else {
      AppendBuffToTarget(target);
    }
  }
  target->BeAppliedPhysicsForce(
      SkillForcePowers{skill->Power_Push, skill->Power_Horizontal, skill->Power_Vertical},
      o->transform()->position());
  // The push above runs on every client, but the damage below must be applied by just the one that
  // resolves hits for this owner.
  if (!resolves) return;
  if (normalAttack) {
    target->BeHit(hitType, skill->index, &o->status(), o, rate);
  } else {
    target->BeHit_Skill(hitType, skill->index, &o->status(), o, 1);
  }
}

// Picks the status effect for a hit. An override of "-1" suppresses it altogether. An override
// that names a row wins; one that is empty, "0" or unknown falls back to the skill's own key, and
// if that finds no row either, nothing is added.
void SkillParticle::AppendBuffToTarget(AIActor* target) {
  AIActor* o = owner.Get();
  if (overrideStatusEffectID == "-1" || !target || !DataSkill || !o) return;
  RecordPtr<MSP_StatusEffect> row = StatusEffectRow(overrideStatusEffectID);
  if (!row) row = StatusEffectRow(DataSkill->statusEffect_ID);
  if (!row) return;
  target->AppendBuff(row, o);
}

// The supporting counterpart of Hit, with the same demand that owner and target are active. It
// chooses between the two StartSupport overloads, which differ in how the totals are computed.
void SkillParticle::SupportTarget(AIActor* target) {
  AIActor* o = owner.Get();
  if (!o || !target || !o->CheckActive() || !target->CheckActive() || !DataSkill) return;
  const auto* hero = dynamic_cast<const Data_HeroSkill*>(DataSkill.get());
  // A hero owner with a skill that is not a hero skill takes the plain totals.
  if (GameDefine::HasFlag(o->actorType, Kind::Hero) && hero) {
    StartSupport(*hero, target);
  } else {
    StartSupport(*DataSkill, target);
  }
}

namespace {

// Shared by both StartSupport overloads. The total callback hides how a number is worked out: 0
// asks for the first value, 1 for the second and -1 for the duration. Control types not listed
// here have no effect.
template <class Total>
void ApplyControl(const Data_Skill_StatusControl& c, const Data_Skill& skill, AIActor* owner, AIActor* target,
                  Total total) {
  using T = GameDefine::SkillStatusControlType;
  switch (c.type) {
    case T::HealPerSec:
      target->HealHPPerSeconds(owner, skill, total(0), total(-1), {});
      break;
    case T::BuffStatus:
      target->BuffStatus(owner, skill, c.name, total(0), total(1), total(-1), {});
      break;
    case T::HealRatioPerSec:
      target->HealHPRatioPerSeconds(owner, skill, total(0), total(-1), {});
      break;
    default:
      break;
  }
}

}  // namespace

// Hero skills pass the user's data into the totals. userData is null when there is no Core or it
// has no such manager, and it is handed on as it is.
void SkillParticle::StartSupport(const Data_HeroSkill& skill, AIActor* target) {
  AIActor* o = owner.Get();
  if (!o || !target) return;
  Core* core = Core::Instance();
  UserSecureDataManager* userData = core ? core->userSecureDataManager.Get() : nullptr;
  // Both control slots are applied, one after the other, so one skill can heal and buff the same
  // target.
  for (const Data_Skill_StatusControl* c : {&skill.skillStatusControl0, &skill.skillStatusControl1}) {
    const MSP_Status& status = o->status();
    ApplyControl(*c, skill, o, target, [&](int which) {
      if (which < 0) return c->totalDuration(status, skill, userData);
      return which == 0 ? c->totalVar0(status, skill, userData) : c->totalVar1(status, skill, userData);
    });
  }
}

// Same steps as the hero overload, with totals that depend on the owner's status and the skill
// alone.
void SkillParticle::StartSupport(const Data_Skill& skill, AIActor* target) {
  AIActor* o = owner.Get();
  if (!o || !target) return;
  for (const Data_Skill_StatusControl* c : {&skill.skillStatusControl0, &skill.skillStatusControl1}) {
    const MSP_Status& status = o->status();
    ApplyControl(*c, skill, o, target, [&](int which) {
      if (which < 0) return c->totalDuration(status, skill);
      return which == 0 ? c->totalVar0(status, skill) : c->totalVar1(status, skill);
    });
  }
}

// ---------------------------------------------------------------- life

void SkillParticle::StartDespawnTimer() {
  despawnTimer.Dispose();
  // Liveness is sampled each frame; a change starts a 5-frame wait that a later change
  // restarts, and a stopped effect sends the volume back when the wait ends.
  struct Watch {
    bool has = false;
    bool last = false;
    int32_t quiet = -1;  // frames since the last change; -1 when nothing is pending
  };
  // Shared ownership keeps this state alive between frames, after the function that created it has
  // returned.
  auto watch = std::make_shared<Watch>();
  engine::Ref<SkillParticle> self(this);
  despawnTimer = engine::EveryUpdate([self, watch](int64_t) {
    SkillParticle* v = self.Get();
    if (!v) return;
    engine::ParticleSystem* ps = v->particleSystem.Get();
    const bool alive = ps && ps->IsAlive();
    // The first sample counts as a change, so a volume whose effect is not playing when it is
    // armed also starts the wait.
    if (!watch->has || alive != watch->last) {
      watch->has = true;
      watch->last = alive;
      watch->quiet = 0;
      return;
    }
    if (watch->quiet < 0) return;
    // If the effect stops in frame 100, that frame sets quiet to 0, frames 101 to 104 raise it to
    // 4, and frame 105 reaches 5 and goes on to the despawn check.
    if (++watch->quiet < 5) return;
    watch->quiet = -1;
    // If the effect is running when the wait ends, nothing happens until it next changes. A volume
    // without a particle system is not despawned by this timer.
    if (v->particleSystem && !v->particleSystem->IsAlive()) v->DespawnSelf();
  });
  despawnTimer.AddTo(this);
}

// An inactive volume has already been put away, so a second call does nothing. Objects the pool
// does not know as spawned are switched off instead of being returned.
void SkillParticle::DespawnSelf() {
  if (!gameObject()->activeInHierarchy()) return;
  InGamePoolsLink* pools = Pools();
  if (pools && pools->IsSpawned(transform())) {
    pools->Despawn(transform());
  } else {
    gameObject()->SetActive(false);
  }
}

// Takes the volume out of play once its reactions are used up and brings it back after
// respawnTime. This works only under a parent with a SkillBuffObjectLink; elsewhere just the count
// is reset and the volume stays active.
void SkillParticle::StartRespawnTimer() {
  respawnTimer.Dispose();
  reactionCount = 0;
  engine::Transform* parent = transform()->parent();
  auto* buffObject = parent ? parent->GetComponent<SkillBuffObjectLink>() : nullptr;
  if (!buffObject || !gameObject()->activeInHierarchy()) return;
  gameObject()->SetActive(false);
  engine::Ref<SkillParticle> self(this);
  engine::Ref<SkillBuffObjectLink> buff(buffObject);
  respawnTimer = engine::Timer(respawnTime, [self, buff] {
    SkillParticle* v = self.Get();
    // While waiting, the volume may have been destroyed, the buff object switched off or the owner
    // lost; in those cases it stays inactive.
    if (v && buff && buff->gameObject()->activeInHierarchy() && v->owner) v->gameObject()->SetActive(true);
  });
  // Bound to the buff object: the volume itself is inactive while it waits.
  respawnTimer.AddTo(buffObject);
}

void SkillParticle::SetParticleUnscaled(bool on) {
  // The child lists are gathered on the first call and reused, so particle systems or animators
  // added to the volume later are not switched.
  if (!unscaledRegister) {
    unscaledRegister = true;
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
      skillParticles.emplace_back(ps);
    for (auto* a : gameObject()->GetComponentsInChildren<engine::Animator>(true))
      skillAnimators.emplace_back(a);
  }
  for (const auto& ps : skillParticles) {
    if (ps) ps->useUnscaledTime = on;
  }
  for (const auto& a : skillAnimators) {
    if (a)
      a->updateMode = on ? engine::Animator::UpdateMode::UnscaledTime : engine::Animator::UpdateMode::Normal;
  }
}

// respawnTimer is not touched here, since it has to keep running while the volume is inactive.
void SkillParticle::ResetTimers() {
  despawnTimer.Dispose();
  for (TickEntry& e : currentHitTime) e.timer.Dispose();
  currentHitTime.clear();
}

void SkillParticle::Unregister() {
  AIActor* o = owner.Get();
  const auto key = SkillKey();
  // Only this volume's own entry: a newer volume of the same skill keeps its place.
  if (o && key && o->GetSkillParticles(*key) == this) o->RemoveSkillObject(this);
}

void SkillParticle::OnDisable() {
  // Lets a reused volume hit the same actors again. The contact lists are not cleared here but by
  // Init_Collider on the next arming.
  beHitActors.clear();
  ResetTimers();
  Unregister();
}

void SkillParticle::OnDestroy() {
  ResetTimers();
  Unregister();
}

void SkillParticle::Test_HitActors() const {
  std::string text = (DataSkill ? DataSkill->key : std::string()) + " HitActors ";
  for (const auto& list : hitActors) {
    for (const auto& actor : list) {
      if (actor) text += actor->gameObject()->name() + " ";
    }
  }
  InGameLog(text);
}

// ---------------------------------------------------------------- the volume of buff objects

void SkillParticleHit::ArmLoop(AIActor* armer, std::shared_ptr<const Data_Skill> skill, Timing timing) {
  // Arms a volume that stays in place: it is not moved, not registered with the owner and gets no
  // despawn timer, so whoever armed it decides when it ends.
  ArmCommon(armer, std::move(skill), timing, false);
  // Keeps IsExpired false, so contacts and ticks go on for as long as the volume is active.
  HitUntilDuration = false;
  duplicateHit = true;
  SetLayers();
  CheckWarningBox(armer, DataSkill ? DataSkill->key : std::string());
}

SkillHitAction SkillParticleHit::InitWithoutAnimation(AIActor* armer, std::shared_ptr<const Data_Skill> skill,
                                                      const base::Vector3& position, Timing timing,
                                                      const std::string& statusEffectID) {
  ArmCommon(armer, std::move(skill), timing, false);
  // Must come after ArmCommon, which clears this field.
  overrideStatusEffectID = statusEffectID;
  SetLayers();
  if (engine::Transform* root = SkillVolumeLinks::Placement().hitEffectsTransform())
    transform()->SetParent(root);
  // Set after the parent, so the final position is the requested one whatever the new parent's
  // transform is.
  transform()->SetPosition(position);
  RegisterWithOwner();
  StartDespawnTimer();
  CheckWarningBox(armer, DataSkill ? DataSkill->key : std::string());
  engine::Ref<SkillParticle> self(this);
  return [self](int32_t index) {
    if (self) self->HitTo(index);
  };
}

void SkillParticleHit::InitLoopSkill(AIActor* armer, std::shared_ptr<const Data_Skill> skill, Timing timing) {
  ArmLoop(armer, std::move(skill), timing);
}

void SkillParticleHit::Init_Rotation(AIActor* armer, std::shared_ptr<const Data_Skill> skill, Timing timing) {
  ArmLoop(armer, std::move(skill), timing);
}

// Narrower than the base handler: TargetAlly skills record nothing here, and the owner's target is
// compared without the CheckTarget step.
void SkillParticleHit::EventTriggerEnter(engine::Collider* other, int32_t index) {
  if (IsExpired() || !DataSkill) return;
  AIActor* o = owner.Get();
  switch (DataSkill->skillTarget) {
    case Target::AllAllies:
      if (ActorSides::CheckAlliesActor(o, other)) AddHitActors(ModelActorOf(other, false), index);
      break;
    case Target::TargetEnemy: {
      if (!ActorSides::CheckEnemiesActor(o, other)) return;
      AIActor* actor = ModelActorOf(other, false);
      if (actor && o->target == actor) AddHitActors(actor, index);
      break;
    }
    case Target::AllEnemies:
      if (ActorSides::CheckEnemiesActor(o, other)) {
        AddHitActors(ModelActorOf(other, false), index);
      } else {
        // Passing true makes the reaction ignore projectiles and volumes that have no owner.
        ProjectileReaction(other, true);
      }
      break;
    default:
      break;
  }
}

void SkillParticleHit::EventTriggerExit(engine::Collider* other, int32_t index) {
  AIActor* actor = ModelActorOf(other, false);
  if (!DataSkill) {
    // Without a skill there is no side to check, so the actor is simply taken off the list.
    RemoveHitActors(actor, index);
    return;
  }
  AIActor* o = owner.Get();
  switch (DataSkill->skillTarget) {
    case Target::AllAllies:
      if (!ActorSides::CheckAlliesActor(o, other)) return;
      break;
    case Target::AllEnemies:
      if (!ActorSides::CheckEnemiesActor(o, other)) return;
      break;
    default:
      return;
  }
  RemoveHitActors(actor, index);
}

// 2D contacts act at once: they are not recorded, do not tick and ignore the hit timing. The
// target type alone chooses between support and a hit, and duplicateHit is not consulted.
void SkillParticleHit::EventTriggerEnter2D(engine::Collider2D* other, int32_t /*index*/) {
  if (IsExpired() || !DataSkill || !other) return;
  AIActor* o = owner.Get();
  auto* model = other->GetComponent<ModelActorLink>();
  AIActor* actor = model ? model->AiActor.Get() : nullptr;
  if (!actor) return;
  if (DataSkill->skillTarget == Target::AllAllies && ActorSides::CheckAlliesActor(o, other)) {
    SupportTarget(actor);
  } else if (DataSkill->skillTarget == Target::AllEnemies && ActorSides::CheckEnemiesActor(o, other)) {
    Hit(actor);
  }
}

// Nothing to undo, because the 2D enter handler records no contact.
void SkillParticleHit::EventTriggerExit2D(engine::Collider2D* /*other*/, int32_t /*index*/) {}

// Follows the order of the base Hit, but normal attacks go out with a rate of 1 in every stage
// type.
void SkillParticleHit::Hit(AIActor* target) {
  AIActor* o = owner.Get();
  // The owner's own liveness is not asked: a volume left behind keeps hitting after its owner
  // died.
  if (!target || !target->CheckActive() || !DataSkill || !o) return;
  const std::shared_ptr<const Data_Skill> skill = DataSkill;
  PlaySound(skill->soundHitFX);
  beHitActors.emplace_back(target);
  const base::Vector3 at = CenterOf(*target);
  SpawnHitEffect(skill->hitFX, target, at);
  const bool resolves = AIActor::ResolvesHitsOf(o);
  if (resolves) {
    if (IsNetworkStage()) {
      o->SendAppendBuffRpc(target, skill->key);
    } else {
      AppendBuffToTarget(target);
    }
  }
  target->BeAppliedPhysicsForce(
      SkillForcePowers{skill->Power_Push, skill->Power_Horizontal, skill->Power_Vertical},
      o->transform()->position());
  if (!resolves) return;
  if (skill->skillProperty == Property::NormalAttack) {
    target->BeHit(hitType, skill->index, &o->status(), o, 1);
  } else {
    target->BeHit_Skill(hitType, skill->index, &o->status(), o, 1);
  }
}

// ---------------------------------------------------------------- relays

void SkillCollider::Init(SkillParticle* volume, int32_t i) {
  skillParticle = volume;
  // Null when the volume is a plain SkillParticle.
  skillParticleHit = dynamic_cast<SkillParticleHit*>(volume);
  index = i;
}

void SkillCollider::OnTriggerEnter(engine::Collider* other) {
  // A relay can serve a volume, a projectile or both. The volume checks its own expiry, whereas
  // the projectile's activity is checked here before the event is passed on.
  if (SkillParticle* volume = skillParticle.Get()) volume->EventTriggerEnter(other, index);
  if (SkillProjectileLink* projectile = skillProjectile.Get()) {
    if (projectile->IsProjectileActive()) projectile->OnChildTriggerEnter(other);
  }
}

void SkillCollider::OnTriggerExit(engine::Collider* other) {
  if (SkillParticle* volume = skillParticle.Get()) volume->EventTriggerExit(other, index);
  if (SkillProjectileLink* projectile = skillProjectile.Get()) {
    if (projectile->IsProjectileActive()) projectile->OnChildTriggerExit(other);
  }
}

engine::Collider* SkillCollider::OwnCollider() const { return GetComponent<engine::Collider>(); }

// Replaces a flat box with a 3D trigger box, using the x values for depth too: offset (1, 2) and
// size (3, 4) become centre (1, 2, 1) and size (3, 4, 3). The 2D collider is disabled, not
// removed.
void SkillCollider::Test_SetCollider() {
  auto* flat = GetComponent<engine::BoxCollider2D>();
  if (!flat) return;
  auto* box = gameObject()->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  box->center = base::Vector3(flat->offset.x, flat->offset.y, flat->offset.x);
  box->size = base::Vector3(flat->size.x, flat->size.y, flat->size.x);
  flat->SetEnabled(false);
}

}  // namespace halvane
