// The attack road of the caster: hit volumes with the skill's clip or at once, the monster's
// warning mark before its clip, and a follow-up skill's further hero skills.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "base/NumberFormat.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "battle/actors/ActorRosterLink.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillParticle.h"
#include "battle/skills/SkillShotLinks.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/SkillSchemas.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/Transform.h"
#include "engine/physics/Layers.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"

namespace halvane {

namespace {

using Gimmick = GameDefine::SkillGimmickType;
using Property = GameDefine::SkillProperty;
using Launch = GameDefine::SkillLaunchType;

// Handed to the line drawer as the length of a guide line, whatever the skill's own data says.
constexpr float kGuideLineLength = 100;

// The match is exact: "" and "0" mean no name, while "00" or " 0" still count as real template
// names.
bool NoneText(std::string_view text) { return text.empty() || text == "0"; }

// Gives null when there is no Core or when the Core holds no pools, so callers test the answer
// before using it.
InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

// Goes by the type of the skill record, not by the kind of actor casting it. The hero-only
// branches below (network calls, self shots at the target, follow-ups) all hang on this test.
bool IsHero(const Data_Skill& skill) { return dynamic_cast<const Data_HeroSkill*>(&skill) != nullptr; }

// The stage runs in a real-time room and the caster is there.
bool NetworkPlay(const AIActor* caster) {
  // A null caster counts as offline, and the stage is then not asked.
  return caster && InGameLink::CheckNeedPhoton(ActorRoster::CurrentStageType());
}

// The hit-volume part's network test also needs the in-game root.
bool NetworkPlayWithRoot(const AIActor* caster) { return NetworkPlay(caster) && InGameLink::Instance(); }

// The caster's own firing pattern, none when it has none.
SkillShotPattern* PatternOf(AIActor* actor) {
  // The cast also gives null when the actor has a shot controller of another kind; callers treat
  // that the same as having none.
  return actor ? dynamic_cast<SkillShotPattern*>(actor->shotController.Get()) : nullptr;
}

// Spawns the volume template and links it to the caster; none (logged, returned to the pool) when
// it has no hit volume.
SkillParticle* SpawnLinked(AIActor* caster, const Data_Skill& skill, const std::string& name) {
  // Only an empty name is stopped here. A "0" would go to the pool as a template name, so a caller
  // that wants it to mean "no volume" has to filter it first.
  InGamePoolsLink* pools = Pools();
  engine::Transform* object = pools && caster && !name.empty() ? pools->Spawn(name) : nullptr;
  SkillParticle* volume = object ? object->GetComponent<SkillParticle>() : nullptr;
  if (!volume) {
    // One line covers five cases: no pools, no caster, an empty name, a failed spawn, and an
    // object without the component. The caster may be null here, hence the substitute name.
    GameUtils::Error((caster ? caster->gameObject()->name() : std::string("(no caster)")) + " " + skill.key +
                     " " + name + " / particle : True");
    if (object) pools->Despawn(object);
    return nullptr;
  }
  // Reached only with a volume in hand, which implies that pools and caster are both non-null.
  // Linking after the component check keeps a rejected object, already given back, out of the
  // caster's despawn list.
  pools->AddToDespawnLink(caster->transform(), object);
  return volume;
}

}  // namespace

void SkillController::SpawnParticle_AlwaysHit(const std::shared_ptr<const Data_Skill>& skill,
                                              const std::string& particleName) {
  if (!skill) return;
  AIActor* caster = aiActor.Get();
  // The volume works on its own from here on and no switch is handed back, so this form suits
  // casts without a clip.
  if (SkillParticle* volume = SpawnLinked(caster, *skill, particleName)) {
    volume->Init_HitTo(caster, skill);
    // Set after Init_HitTo, so that Always stands whatever the initialisation leaves in the field.
    volume->skillHitTiming = GameDefine::SkillHitTiming::Always;
  }
}

SkillHitAction SkillController::SpawnParticle_ActionTriggerAttack(const HeroSkillPtr& skill,
                                                                  const std::string& particleName) {
  // A hero skill without an effect name ends quietly here, before SpawnLinked could log it as a
  // failed spawn.
  if (!skill || NoneText(particleName)) return {};
  AIActor* caster = aiActor.Get();
  SkillParticle* volume = SpawnLinked(caster, *skill, particleName);
  if (!volume) return {};
  // The owner is in place before the trigger is initialised with it.
  volume->owner = caster;
  return volume->Init_AttackTrigger(caster, skill);
}

SkillHitAction SkillController::SpawnParticle_ActionTriggerAttack(const MonsterSkillPtr& skill,
                                                                  const std::string& particleName) {
  // Names are not filtered in the monster form: an empty one ends in SpawnLinked's error line, and
  // "0" is tried as a template name.
  if (!skill) return {};
  AIActor* caster = aiActor.Get();
  SkillParticle* volume = SpawnLinked(caster, *skill, particleName);
  if (!volume) return {};
  volume->owner = caster;
  return volume->Init_AttackTrigger(caster, skill);
}

// The support methods are overloaded on the concrete record type, so the shared pointer is cast
// back to it first. The cast shares ownership with the original pointer; a record of neither type
// does nothing.
void SkillController::RunSupportPart(const std::shared_ptr<const Data_Skill>& skill) {
  if (auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(skill)) {
    UseSupportSkill_WithoutAnim(hero);
  } else if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(skill)) {
    UseSupportSkill_WithoutAnim(monster);
  }
}

std::function<SkillHitAction()> SkillController::HitVolumeFactory(std::shared_ptr<const Data_Skill> skill,
                                                                  bool supportPart) {
  // The returned function may be called long after this method has ended, so it holds the caster
  // through a Ref and tests it when called. The skill is held by shared pointer and stays alive
  // with the function.
  engine::Ref<SkillController> self(this);
  return [self, skill, supportPart]() -> SkillHitAction {
    if (!self || !skill) return {};
    // Both the flag and the property must agree. This runs on each call of the factory and before
    // the volume is tried, so the support part takes effect even when the spawn below fails.
    if (supportPart && skill->skillProperty == Property::AttackSupport) self->RunSupportPart(skill);
    if (skill->skillGimmick_Type != Gimmick::WithTick) {
      if (auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(skill))
        return self->SpawnParticle_ActionHit(hero, skill->actionFX);
      if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(skill))
        return self->SpawnParticle_ActionHit(monster, skill->actionFX);
      return {};
    }
    // WithTick: a non-zero mode runs the ticks by themselves; 0 lets each attack event switch them.
    const auto mode =
        skill->skillGimmick_Var.empty() ? std::nullopt : base::ParseInt32(skill->skillGimmick_Var[0]);
    // An empty parameter list and text that is not a number end the same way: an error line and no
    // volume. The mode is read before spawning so that no volume is left behind without a known
    // way to tick.
    if (!mode) {
      GameUtils::Error("SkillController: no tick mode in " + skill->key);
      return {};
    }
    SkillHitAction trigger;
    if (auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(skill)) {
      trigger = self->SpawnParticle_ActionTriggerAttack(hero, skill->actionFX);
    } else if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(skill)) {
      trigger = self->SpawnParticle_ActionTriggerAttack(monster, skill->actionFX);
    }
    if (!trigger) return {};
    // The volume is switched on at its creation in both modes; the mode decides only who controls
    // it afterwards.
    trigger(1);
    // With a first parameter of "0" the real switch is handed back, so a later event passing 0
    // stops the ticks and a non-zero one restarts them. With "1" the clip gets the do-nothing
    // function below and its events cannot stop the ticks.
    if (*mode == 0) return trigger;
    return [](int32_t) {};
  };
}

void SkillController::RegisterAttackEvent(std::shared_ptr<const Data_Skill> skill, bool supportPart) {
  // The field is typed as a link, and the clip can be triggered only on the full controller. With
  // another kind, or none, neither clip nor volume comes, and nothing is logged.
  auto* animation = dynamic_cast<ModelAnimationController*>(AnimationController.Get());
  if (!animation || !skill) return;
  // Only the factory is passed on; no volume is spawned by this call itself.
  animation->TriggerSkill(skill, AnimationEvent::GetAttackEvent(skill, AnimationEvent::Type::AttackTo,
                                                                HitVolumeFactory(skill, supportPart)));
}

void SkillController::UseAttackSkill(const std::shared_ptr<const Data_Skill>& skill) {
  if (!skill) return;
  const Launch launch = skill->skillLaunchType;
  // A launch type other than these three casts nothing, for heroes and monsters alike.
  if (launch != Launch::None && launch != Launch::Launch && launch != Launch::Both) return;
  if (IsHero(*skill)) {
    // For Both, the support part travels with the hit volume and CastPattern is told to leave it
    // out; for Launch there is no volume event, so CastPattern takes it. Either way it is asked
    // for once, not twice.
    if (launch != Launch::Launch) RegisterAttackEvent(skill, true);
    if (launch != Launch::None) CastPattern(skill, true, launch == Launch::Launch);
    return;
  }
  // A monster shows its warning mark first; the clip starts when the mark's time is over.
  if (launch != Launch::Launch) {
    engine::Ref<SkillController> self(this);
    // Also tells the plain cast (None) from the mixed one (Both) when the mark's callback is
    // picked below.
    const bool supportPart = launch == Launch::None;
    auto attack = [self, skill, supportPart] {
      if (self) self->RegisterAttackEvent(skill, supportPart);
    };
    // The mark's own timer is the actor's behaviour timer, so an AI reset cancels the attack with
    // the mark. A plain attack starts when the mark's time is up; the mixed one on the mark's
    // completion.
    std::function<void()> onNext, onComplete;
    (supportPart ? onNext : onComplete) = attack;
    // True means the mark has taken over the callbacks. The timer below must then stay unset, or
    // the attack would be registered twice.
    const bool markWaits =
        SkillLinks::mark &&
        SkillLinks::mark->SpawnMarkToActor(aiActor.Get(), skill, onNext, onComplete, WarningMarkSeconds);
    // Without a mark the attack still comes after the same 0.65 s, so the monster's timing does
    // not depend on a mark being shown. The timer is bound to this caster.
    if (!markWaits) engine::Timer(WarningMarkSeconds, attack).AddTo(this);
  }
  // The projectile part does not wait for the mark: it is laid out and its clip triggered within
  // this call, also for Both, whose volume comes later.
  if (launch != Launch::None) CastPattern(skill, true, launch == Launch::Launch);
}

void SkillController::HitVolumeNow(const std::shared_ptr<const Data_Skill>& skill) {
  // The skill is used without a null test here and in the two network forms below; callers must
  // have checked it.
  if (skill->skillGimmick_Type != Gimmick::WithTick) {
    SpawnParticle_AlwaysHit(skill, skill->actionFX);
    return;
  }
  SkillHitAction trigger;
  if (auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(skill)) {
    trigger = SpawnParticle_ActionTriggerAttack(hero, skill->actionFX);
  } else if (auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(skill)) {
    trigger = SpawnParticle_ActionTriggerAttack(monster, skill->actionFX);
  }
  // No clip runs here to work the switch, so the ticks are turned on once and the switch is
  // dropped. The skill's tick mode is not read on this path.
  if (trigger) trigger(1);
}

void SkillController::HitVolumeNow_Network(const std::shared_ptr<const Data_Skill>& skill) {
  AIActor* caster = aiActor.Get();
  // Monster skills and casts outside a network room take the local path. A missing caster ends
  // there too, where SpawnLinked logs it.
  if (!IsHero(*skill) || !NetworkPlayWithRoot(caster)) return HitVolumeNow(skill);
  // Every client spawns a ticking volume; any other volume is this client's alone.
  if (skill->skillGimmick_Type == Gimmick::WithTick) {
    // Nothing is spawned beside the call, since this client would otherwise hold a second volume.
    caster->SendUseSkillRpc(caster->target, *skill, skill->index);
  } else {
    SpawnParticle_AlwaysHit(skill, skill->actionFX);
  }
}

void SkillController::HitVolumeAfterLine(const std::shared_ptr<const Data_Skill>& skill) {
  AIActor* caster = aiActor.Get();
  // The room and the caster are looked up again now, a guide line's time after the cast began,
  // rather than carried over from it.
  if (!IsHero(*skill) || !NetworkPlayWithRoot(caster)) return HitVolumeNow(skill);
  // Unlike the immediate form, a volume that does not tick is also sent as a call; it goes without
  // a target, while a ticking one carries the caster's present target.
  caster->SendUseSkillRpc(skill->skillGimmick_Type == Gimmick::WithTick ? caster->target : nullptr, *skill,
                          skill->index);
}

std::function<void()> SkillController::DrawAttackGuideLines(const Data_Skill& skill) {
  // The answer is an empty function without a drawer or an actor, so callers must test it before
  // calling.
  if (!SkillLinks::guideLines || !aiActor) return {};
  return SkillLinks::guideLines->DrawLine(aiActor.Get(), skill, kGuideLineLength);
}

void SkillController::UseAttackSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill) {
  if (!skill) return;
  AIActor* caster = aiActor.Get();
  // Comes first and for any launch type, even one that casts nothing below. A null fire point is
  // handled by the callee.
  SpawnStartFX(*skill, skill->startFX, caster ? caster->firePos() : nullptr);
  const Launch launch = skill->skillLaunchType;
  if (launch == Launch::None || launch == Launch::Both) {
    if (skill->HasGuideLines) {
      // The timer holds the caster weakly: a caster gone before it fires casts nothing.
      engine::Ref<SkillController> self(this);
      // The line is drawn now, and its remover is copied into the timer, which is the one place
      // that calls it.
      std::function<void()> removeLine = DrawAttackGuideLines(*skill);
      engine::Timer(GuideLineSeconds, [self, skill, removeLine] {
        // Placed before the caster test, so the line goes away even when the caster is already
        // gone.
        if (removeLine) removeLine();
        if (self) self->HitVolumeAfterLine(skill);
      });
    } else {
      HitVolumeNow_Network(skill);
    }
  }
  // With Both and guide lines, the projectiles are cast now while the volume waits its second. The
  // last argument is read only by the animated form, so it has no effect here.
  if (launch == Launch::Launch || launch == Launch::Both) CastPattern(skill, false, false);
  if (IsHero(*skill)) CastFollowUps(*skill);
}

void SkillController::CastFollowUps(const Data_Skill& skill) {
  // For this gimmick the parameter list holds hero skill keys; for others it means something else,
  // so it must not be looked up in the table.
  if (skill.skillGimmick_Type != Gimmick::OtherSKillAction) return;
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return;
  const auto& table = rows->Rows<MSP_Hero_Skill>();
  // Copied first: a follow-up may be this very record.
  const std::vector<std::string> keys = skill.skillGimmick_Var;
  for (const std::string& key : keys) {
    const auto it = table.find(key);
    // A key without a row, or with an empty one, is passed over silently and the remaining keys
    // are still cast.
    if (it == table.end() || !it->second) continue;
    UseSkill_ForceWithoutAnim(HeroSkillPtr(std::make_shared<Data_HeroSkill>(*it->second)), -1);
  }
}

void SkillController::Fire(const PlacementGrid& positionDirections) {
  // The shots get an empty completion callback: nothing in this caster waits for them to end.
  if (SkillShotPattern* pattern = PatternOf(aiActor.Get())) pattern->Fire(positionDirections, [] {});
}

// A behaviour skill's projectiles: laid out now with no target, fired when the movement asks.
std::function<void()> SkillController::BehaviourPattern(const std::shared_ptr<const Data_Skill>& skill) {
  AIActor* caster = aiActor.Get();
  SkillShotPattern* pattern = PatternOf(caster);
  // The answer is callable in either case, so the movement code can run it without testing. The
  // key is copied because the skill may be null and the log needs only the text.
  if (!skill || !pattern) {
    const std::string key = skill ? skill->key : std::string();
    return [key] {
      GameUtils::Log("SkillController BehaviourPattern: no shot controller on this caster for " + key);
    };
  }
  PlacementGrid grid = pattern->InitTypes(caster, skill, nullptr);
  engine::Ref<SkillController> self(this);
  return [self, grid] {
    // Fire looks up the pattern again at that moment, so a shot controller that has gone in the
    // meantime means no shots rather than a stale pointer.
    if (self) self->Fire(grid);
  };
}

void SkillController::CastPattern(const std::shared_ptr<const Data_Skill>& skill, bool animated,
                                  bool supportPart) {
  if (!skill) return;
  AIActor* caster = aiActor.Get();
  if (!caster) return;
  SkillShotPattern* pattern = PatternOf(caster);
  if (animated) {
    // Laid out now: a target that moves before the fire frame is aimed at where it was.
    auto* animation = dynamic_cast<ModelAnimationController*>(AnimationController.Get());
    // Both are needed before anything starts; a missing one means no clip, no support part and no
    // shots, just the log line.
    if (!pattern || !animation) {
      GameUtils::Log("SkillController CastPattern: no shot controller or animator for " + skill->key);
      return;
    }
    PlacementGrid grid = pattern->InitTypes(caster, skill, caster->target);
    engine::Ref<SkillController> self(this);
    // The grid is copied into the callback, since the local one is gone by the time the clip
    // reaches its fire event.
    animation->TriggerSkill(skill, AnimationEvent::GetFireEvent(
                                       skill, AnimationEvent::Type::FireTo, [self, skill, grid, supportPart] {
                                         if (!self) return;
                                         // The support part comes before the shots, and is tied to
                                         // the fire event rather than to the start of the clip.
                                         if (supportPart && skill->skillProperty == Property::AttackSupport)
                                           self->RunSupportPart(skill);
                                         self->Fire(grid);
                                       }));
    return;
  }
  const bool guided = skill->HasGuideLines;
  const bool hero = IsHero(*skill);
  SkillSelfShotLink* selfShots = SkillShotLinks::selfShots;
  // Tested before the self-shot cases, so in network play a hero's skill sends its pattern's grid
  // even when it has guide lines.
  if (hero && NetworkPlay(caster)) {
    // Every client lays out the caster's own pattern and fires the grid sent with the call.
    if (!pattern) {
      GameUtils::Log("SkillController CastPattern: no shot controller on this caster for " + skill->key);
      return;
    }
    caster->SendUseLaunchSkillRpc(caster, *skill, pattern->InitTypes(caster, skill, caster->target), false);
    return;
  }
  const Launch launch = skill->skillLaunchType;
  const bool fromCaster = guided;
  // Without guide lines, a hero's Launch is a self shot at the target, while a hero's Both and a
  // monster's skill go on to the pattern at the end. With guide lines, fromCaster wins and this is
  // false.
  const bool atTarget = hero && !guided && launch == Launch::Launch;
  if (fromCaster || atTarget) {
    // A stage without self shots ends the cast here; the actor's pattern is not used as a
    // substitute.
    if (!selfShots) {
      GameUtils::Log("SkillController CastPattern: no self shots on this stage for " + skill->key);
      return;
    }
    if (fromCaster) {
      // The direction is fixed and does not follow the caster's facing: two casters turned
      // different ways fire the same way. No target is passed.
      selfShots->Init(caster, caster->transform()->position(), base::Vector3(0, 0, 1), skill,
                      skill->ShotCollection, nullptr, "");
    } else {
      selfShots->Init(caster, skill, caster->target);
    }
    return;
  }
  if (!pattern) {
    GameUtils::Log("SkillController CastPattern: no shot controller on this caster for " + skill->key);
    return;
  }
  Fire(pattern->InitTypes(caster, skill, caster->target));
}

void SkillController::SpawnStartFX(const Data_Skill&, const std::string& skillFX,
                                   engine::Transform* firePos) {
  if (NoneText(skillFX) || !firePos) return;
  InGamePoolsLink* pools = Pools();
  engine::Transform* effect = pools ? pools->Spawn(skillFX) : nullptr;
  if (!effect) return;
  // Parented to the fire point it would otherwise ride along until the caster despawned.
  SkillVolumeLinks::Effects().AddSelfDespawn(effect);
  effect->SetLocalScale(base::Vector3::one());
  effect->SetParent(firePos, true);
  // Position and local rotation follow SetParent because an identity local rotation is measured
  // against the new parent: the effect then sits on the fire point and faces as it does.
  effect->SetPosition(firePos->position());
  effect->SetLocalRotation(base::Quaternion::identity());
  // Without a stage link the effect keeps the layers of its template.
  if (ActorLinks::stage)
    ActorLinks::stage->SetLayerRecursively(effect, engine::LayerMask::NameToLayer("InGame"));
}

// The skill is taken by value so that the coroutine keeps it alive across its waits.
engine::Task<void> SkillController::ShotSKill(HeroSkillPtr skill) {
  if (!skill) co_return;
  engine::Ref<SkillController> self(this);
  // Read once, so the count is fixed for the whole run; zero or a negative number casts nothing.
  const int32_t repeats = skill->skillRepeaet;
  for (int32_t i = 0; i < repeats; ++i) {
    // Fetched anew in each round, because caster or actor may have gone during the wait; the
    // remaining repeats are then dropped.
    SkillController* caster = self.Get();
    AIActor* actor = caster ? caster->aiActor.Get() : nullptr;
    if (!actor) co_return;
    if (NetworkPlay(actor)) {
      actor->SendUseSkillRpc(nullptr, *skill, skill->index);
    } else {
      caster->SpawnParticle_ActionHit(skill, skill->actionFX);
    }
    // No wait follows the last cast: three repeats mean three casts and two waits. With a delay of
    // 0 they all run in one go without suspending.
    if (i + 1 < repeats && skill->skillRepeaetDelay > 0) co_await engine::Delay(skill->skillRepeaetDelay);
  }
}

void SkillController::UsePassiveAttackSkill(const std::shared_ptr<const Data_Skill>& skill) {
  if (!skill) return;
  AIActor* caster = aiActor.Get();
  auto* animation = dynamic_cast<ModelAnimationController*>(AnimationController.Get());
  // A passive attack is driven by its clip alone, so without an animator nothing happens, not even
  // the projectiles.
  if (!caster || !animation) return;
  engine::Ref<SkillController> self(this);
  if (skill->skillLaunchType == Launch::Launch) {
    SkillShotPattern* pattern = PatternOf(caster);
    if (!pattern) {
      GameUtils::Log("SkillController UsePassiveAttackSkill: no shot controller for " + skill->key);
      return;
    }
    // Laid out now and without a target, unlike an ordinary cast, which passes the caster's
    // target.
    PlacementGrid grid = pattern->InitTypes(caster, skill, nullptr);
    animation->TriggerSkill(skill,
                            AnimationEvent::GetFireEvent(skill, AnimationEvent::Type::FireTo, [self, grid] {
                              if (self) self->Fire(grid);
                            }));
    return;
  }
  // Launch has returned above, so only None goes on to a hit volume; a passive of type Both casts
  // neither part.
  if (skill->skillLaunchType != Launch::None) return;
  // A passive's ticking volume always hands the clip's attack events its switch (its tick mode is
  // not read).
  animation->TriggerSkill(
      skill, AnimationEvent::GetAttackEvent(
                 skill, AnimationEvent::Type::AttackTo, [self, skill]() -> SkillHitAction {
                   // Runs at the clip's event, when the caster may be gone, so it is tested before
                   // use.
                   if (!self) return {};
                   auto hero = std::dynamic_pointer_cast<const Data_HeroSkill>(skill);
                   auto monster = std::dynamic_pointer_cast<const Data_MonsterSkill>(skill);
                   if (skill->skillGimmick_Type != Gimmick::WithTick) {
                     if (hero) return self->SpawnParticle_ActionHit(hero, skill->actionFX);
                     if (monster) return self->SpawnParticle_ActionHit(monster, skill->actionFX);
                     return {};
                   }
                   SkillHitAction trigger =
                       hero      ? self->SpawnParticle_ActionTriggerAttack(hero, skill->actionFX)
                       : monster ? self->SpawnParticle_ActionTriggerAttack(monster, skill->actionFX)
                                 : SkillHitAction();
                   // Switched on at once, then handed back as it is; after a failed spawn the
                   // empty switch is returned and the event has nothing to control.
                   if (trigger) trigger(1);
                   return trigger;
                 }));
}

}  // namespace halvane
