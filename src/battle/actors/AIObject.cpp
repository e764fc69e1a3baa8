// Summoned objects: side and status from the summoner, the area buffs, the lifetime, the
// one-skill AI and the 2D mirror.
#include "battle/actors/AIObject.h"

#include <algorithm>
#include <vector>

#include "base/Format.h"
#include "battle/actors/AIObjectManager.h"
#include "battle/actors/ActorLinks.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorMovement.h"
#include "battle/actors/ActorParts.h"
#include "battle/actors/ActorSides.h"
#include "battle/actors/PooledChildren.h"
#include "battle/actors/SummonLinks.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsTimers.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/SkillSchemas.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"

namespace halvane {

using AiActorType = GameDefine::AiActorType;

namespace {
bool AlliedTo(AiActorType from, AiActorType to) { return ActorSides::CheckAlliesActorType(from, to); }
// Null when there is no hub or the hub holds no pools, so callers test the result before returning
// anything to a pool.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}
// A buff that outlasts any stay in an area: it ends when the actor leaves, not by time.
constexpr float kAreaBuffSeconds = 3000000;
// How long a refused or postponed attack waits before ArmAttackTimer's callback tries again.
constexpr double kRetrySeconds = 0.3;
}  // namespace

// ---- area ----

void AIObjectAreaCollider::Init() {
  // Reads actorType, so AIObject::Init runs InitStatus and sets AIObject_ before calling this.
  // Without an object the area gets the enemy tint.
  AIObject* object = AIObject_.Get();
  if (object && AlliedTo(object->actorType, AiActorType::Hero)) {
    SetAllyArea();
  } else {
    SetEnemyArea();
  }
}

void AIObjectAreaCollider::SetAllyArea() {
  if (engine::SpriteRenderer* img = Img_AllyArea.Get()) img->color = base::Color(1, 1, 1, 0.5f);
}

void AIObjectAreaCollider::SetEnemyArea() {
  // One sprite serves both sides: the enemy area is the same image in half-transparent red instead
  // of white.
  if (engine::SpriteRenderer* img = Img_AllyArea.Get()) img->color = base::Color(1, 0, 0, 0.5f);
}

void AIObjectAreaCollider::OnActorEnter(AIActor* actor) {
  if (AIObject* object = AIObject_.Get()) object->OnAreaTriggerEnter(actor);
}

void AIObjectAreaCollider::OnActorExit(AIActor* actor) {
  if (AIObject* object = AIObject_.Get()) object->OnAreaTriggerExit(actor);
}

// Null means the collider belongs to no actor; OnAreaTriggerEnter and OnAreaTriggerExit drop it.
AIActor* AIObjectAreaCollider::ActorOf(engine::Collider* other) {
  if (!other) return nullptr;
  if (auto* model = other->GetComponentInParent<ModelActorLink>(); model && model->AiActor)
    return model->AiActor.Get();
  return other->GetComponentInParent<AIActor>();
}

// ---- set-up ----

void AIObject::Init(AIActor* summoner, std::shared_ptr<const MSP_SummonSkill> row) {
  // Stays false, with the AI switched off, until OnModelReady runs on a later frame. The steps
  // between depend on their order: InitStatus reads owner and SummonSkill, and the area tint and
  // the timer bar read the actorType that InitStatus sets.
  IsInitialized = false;
  CanAppliedForce = false;
  Initialization();
  EnableAIAgent(false);
  owner = summoner;
  SummonSkill = std::move(row);
  target = nullptr;
  // The first text names the model; a missing row or an empty list leaves prefabName empty. The
  // conditional yields a copy, and the const reference keeps that copy alive to the end of the
  // function.
  const auto& values = SummonSkill && SummonSkill->SummonedTargetValue ? *SummonSkill->SummonedTargetValue
                                                                       : std::vector<base::Text>{};
  prefabName = values.empty() ? std::string() : values[0].str();
  gameObject()->SetName(base::Format("{0}:{1}", prefabName, level));
  InitStatus(false);
  if (summoner) SetTeamIndex(summoner->teamIndex);
  if (AIObjectAreaCollider* area = AreaCollider.Get()) {
    area->AIObject_ = this;
    area->Init();
  }
  GetHPSliderFromAllyEnemy();
  ResetModel();
  // Set before the load is started, since the loader reports through it. The lambda holds a bare
  // this, but the loader calls it on an object it has just resolved through its own Ref.
  ModelLoadComplete = [this](engine::GameObject* model) { OnModelReady(model); };
  LoadAsyncCharacterModelCoroutine(prefabName);
}

// The heroes' side is tested first, and a type allied with none of the three sides gets the ally
// bar as well.
std::string AIObject::TimerBarName() const {
  if (AlliedTo(actorType, AiActorType::Hero)) return "TimerSlider_Ally";
  if (AlliedTo(actorType, AiActorType::Monster) || AlliedTo(actorType, AiActorType::Enemy)) {
    return "TimerSlider_Enemy";
  }
  return "TimerSlider_Ally";
}

void AIObject::GetHPSliderFromAllyEnemy() {
  SummonLink* link = SummonLinks::link;
  HPSliderLink* bar = link ? link->SpawnTimerBar(TimerBarName()) : nullptr;
  // Without a link or a bar the object goes on with no new bar; later uses of hpSlider test it for
  // null.
  if (!bar) return;
  bar->transform()->SetParent(transform(), false);
  bar->transform()->SetLocalScale(HPSliderLink::scale_Hero);
  bar->gameObject()->SetLayer(0);
  hpSlider = bar;
  // Kept hidden until OnModelReady has placed it at the head of the loaded model.
  bar->SetHPBar(false, false);
}

void AIObject::ResetModel() {
  engine::Transform* at = modelPos.Get();
  if (!at) return;
  // Walking from the last child down keeps the remaining indices valid whether or not a destroy
  // takes its child out at once.
  for (int32_t i = at->childCount() - 1; i >= 0; --i) engine::Destroy(at->GetChild(i)->gameObject());
}

void AIObject::LoadAsyncCharacterModelCoroutine(const std::string& name) {
  GameUtils::Log("AIObject LoadAsyncCharacter " + name);
  engine::Ref<AIObject> self(this);
  // The callback runs on a later frame, when the object may be gone, so it holds a Ref and gives
  // up if that no longer resolves. AddTo also ties the timer to the object.
  engine::Timer(0, [self, name] {
    AIObject* o = self.Get();
    if (!o) return;
    // Without a model position the model hangs directly on the object.
    engine::Transform* parent = o->modelPos ? o->modelPos.Get() : o->transform();
    engine::GameObject* model = engine::Instantiate("Character/AIObject/" + name, parent);
    if (model) {
      model->SetName(name);
      model->transform()->SetLocalScale(base::Vector3(1, 1, 1));
      model->transform()->SetLocalPosition(base::Vector3());
      model->transform()->SetLocalRotation(base::Quaternion::identity());
    }
    // Called with null too when no model was built, so that OnModelReady can still start the AI
    // and the lifetime.
    if (o->ModelLoadComplete) o->ModelLoadComplete(model);
  }).AddTo(this);
}

void AIObject::OnModelReady(engine::GameObject* model) {
  // Tagging and binding need a model; everything after this block runs without one, so an object
  // whose template is absent still acts and still times out.
  if (model) {
    if (AlliedTo(actorType, AiActorType::Hero)) {
      model->SetTag("Supporter");
    } else if (AlliedTo(actorType, AiActorType::Monster)) {
      model->SetTag("Monster");
    } else if (AlliedTo(actorType, AiActorType::Enemy)) {
      model->SetTag("EnemySupporter");
    }
    if (auto* m = model->GetComponent<ModelActorLink>()) {
      ModelActor = m;
      CurrentModelActor = m;
      m->Init(this);
      // A model without its own height collider or fire position leaves the object's present ones
      // in force.
      if (m->heightCollider) suppleCollider = m->heightCollider.Get();
      if (m->firePos) SetFirePos(m->firePos.Get());
    }
  }
  if (HPSliderLink* bar = hpSlider.Get()) {
    // The bar is a child of the object, so the object's scale multiplies its local position;
    // dividing first cancels that. At a uniform scale of 1.5 a head.y of 3 becomes local 2, which
    // the parent brings back to 3. A zero scale counts as 1 to avoid dividing by zero.
    const float sx = transform()->localScale().x != 0 ? transform()->localScale().x : 1;
    const base::Vector3 head = GetHead();
    bar->transform()->SetLocalPosition(base::Vector3(0, head.y / sx, head.z / sx));
    bar->SetHPBar(true, false);
  }
  EnableAIAgent(true);
  IsInitialized = true;
  // The lifetime counts from here and not from Init, so time spent waiting for the model is not
  // taken off Duration.
  StartDespawnTimer();
}

void AIObject::InitStatus(bool /*isResurrection*/) {
  AIActor* summoner = owner.Get();
  // An object without a summoner belongs to no side, and the early return skips the row too:
  // ranges, skill and delay stay as they are.
  if (!summoner) {
    actorType = AiActorType::MapObject;
    return;
  }
  bool copy = true;
  if (AlliedTo(summoner->actorType, AiActorType::Hero)) {
    actorType = AiActorType::Supporter;
  } else if (AlliedTo(summoner->actorType, AiActorType::Monster)) {
    actorType = AiActorType::Monster;
  } else if (AlliedTo(summoner->actorType, AiActorType::Enemy)) {
    // The enemy side has no single value here; the type is the bits of Supporter and Enemy joined,
    // which is why the cast goes through int32_t.
    actorType = static_cast<AiActorType>(static_cast<int32_t>(AiActorType::Supporter) |
                                         static_cast<int32_t>(AiActorType::Enemy));
  } else {
    // A summoner of none of the three sides leaves actorType and status unchanged, but the row
    // below is still applied.
    copy = false;
  }
  if (copy) {
    status().CopyStatusValue(summoner->status());
    status().statusOwnerType = summoner->status().statusOwnerType;
  }
  if (!SummonSkill) return;
  const float range = SummonSkill->AttackRange;
  // Both ranges are kept squared because GetPriorityTarget and AttackFinish compare them with
  // squared distances and so need no root. An AttackRange of 5 is stored as 25, while the area is
  // scaled by the plain 5.
  priorityAttackRange = range * range;
  sight = range * range;
  if (AIObjectAreaCollider* area = AreaCollider.Get())
    area->transform()->SetLocalScale(base::Vector3(range, range, range));
  // Starts from the present delay and is handed to the skill maker to fill. It is taken over only
  // together with a skill, so skill and delay change as a pair or not at all.
  float coolTime = priorityDelay;
  SummonLink* link = SummonLinks::link;
  const auto type = static_cast<GameDefine::SkillKeyActorType>(SummonSkill->SkillKeyActorType);
  std::shared_ptr<Data_Skill> skill;
  if (link && type == GameDefine::SkillKeyActorType::Hero_Skill)
    skill = link->MakeHeroSkill(SummonSkill->SkillKey, &coolTime);
  if (link && type == GameDefine::SkillKeyActorType::Monster_Skill) {
    skill = link->MakeMonsterSkill(SummonSkill->SkillKey, &coolTime);
  }
  if (skill) {
    prioritySkill = std::move(skill);
    priorityDelay = coolTime;
  }
}

bool AIObject::CanAttack() const {
  // With no stage link there is no safe zone to ask about and the flag decides alone.
  return canAttack && !(ActorLinks::stage && ActorLinks::stage->CheckSafeZone());
}

bool AIObject::CanSkill() const {
  return canSkill && !(ActorLinks::stage && ActorLinks::stage->CheckSafeZone());
}

bool AIObject::CanFire() const {
  // The comparison is strict: with a delay of 2 s and a use at 10.0, a check at exactly 12.0 still
  // refuses. AttackTo then arms the short retry instead of losing the attack.
  return engine::Clock().MonotonicSeconds() - AttackTime > totalPriorityDelay();
}

AIActor* AIObject::GetPriorityTarget() {
  if (!SummonSkill) return nullptr;
  const auto kind = static_cast<GameDefine::SummonedSkillProperty>(SummonSkill->SkillAttackType);
  using K = GameDefine::SummonedSkillProperty;
  // These kinds aim at the object itself, which AttackFinish accepts without a distance test.
  if (kind == K::MassSupport || kind == K::Summon) return this;
  if (kind != K::Attack && kind != K::Support) return nullptr;
  // Null here means that no new target is needed, not that there is none; StandByFinish therefore
  // assigns only a non-null answer.
  if (target && target->CheckActive()) return nullptr;
  AIActor* summoner = owner.Get();
  if (!summoner) return nullptr;
  // The candidates come from the summoner's lists, but the distances below are measured from the
  // object.
  const auto& list = kind == K::Attack ? summoner->GetAllEnemies_Array() : summoner->GetAllAllies_Array();
  AIActor* best = nullptr;
  // Starting from sight makes the range limit and the nearest search one comparison. With a range
  // of 5 the start is 25; actors at distances 4 and 3 give 16, then 9, and the second wins. An
  // actor exactly at the limit is not picked, and of two equally near the earlier one stays.
  float bestSq = sight;
  for (const auto& ref : list) {
    AIActor* a = ref.Get();
    if (!a || !a->CheckActive()) continue;
    const float sq = (a->transform()->position() - transform()->position()).sqrMagnitude();
    if (sq < bestSq) {
      bestSq = sq;
      best = a;
    }
  }
  return best;
}

// ---- rotation: a 2D object mirrors to face its target ----

void AIObject::Rotate(const base::Vector3& point, bool checkTarget, std::function<void()> onComplete) {
  // In network play the point alone is sent: checkTarget and onComplete do not travel with the
  // call, and a client that does not own the view does nothing here.
  if (IsNetworkStage()) {
    // Every client, the owner too, turns when the call comes back.
    if (OwnsView()) SendRotateToRpc(point);
    return;
  }
  Rotate_Only(point, checkTarget, std::move(onComplete));
}

void AIObject::Rotate_Only(const base::Vector3& point, bool /*checkTarget*/,
                           std::function<void()> /*onComplete*/) {
  // An active target takes precedence over the point passed in, so the object faces where the
  // target is now.
  base::Vector3 at = target && target->CheckActive() ? target->transform()->position() : point;
  engine::Transform* fire = firePos();
  // The direction is taken from the fire position when there is one, so that shots rather than the
  // object's centre line up with the target.
  base::Vector3 look = at - (fire ? fire->position() : transform()->position());
  if (!ActorMovement::IsRotate(look, LastLookAtPoint)) return;
  if (engine::Transform* turn = ActorParts::RotationTransform(*this))
    ActorMovement::Rotate(turn, LastLookAtPoint, 100);
  // A 2D model is mirrored through its x scale: a LastLookAtPoint.x below 0 gives 1, and 0 or more
  // gives -1.
  if (Check2D()) SetModelScaleX(LastLookAtPoint.x < 0 ? 1 : -1);
}

// ---- area buffs ----

void AIObject::OnAreaTriggerEnter(AIActor* actor) {
  // The object is left out of its own area, so its own body touching the trigger changes nothing.
  if (!actor || actor == this || !actor->CheckActive()) return;
  if (AlliedTo(actorType, actor->actorType)) BuffToTarget(actor);
}

void AIObject::OnAreaTriggerExit(AIActor* actor) {
  if (!actor || actor == this || !actor->CheckActive()) return;
  if (AlliedTo(actorType, actor->actorType)) BuffExpiredTarget(actor);
}

void AIObject::BuffToTarget(AIActor* actor) {
  if (!prioritySkill || !SummonSkill) return;
  const auto type = static_cast<GameDefine::SkillKeyActorType>(SummonSkill->SkillKeyActorType);
  if (type != GameDefine::SkillKeyActorType::Hero_Skill &&
      type != GameDefine::SkillKeyActorType::Monster_Skill)
    return;
  const Data_Skill& skill = *prioritySkill;
  std::vector<StatusPtr> list;
  for (const Data_Skill_StatusControl* control : {&skill.skillStatusControl0, &skill.skillStatusControl1}) {
    // The two slots fill in order: an empty name or "0" ends the list, so the second slot counts
    // only when the first is used.
    if (control->name.empty() || control->name == "0") break;
    if (skill.skillType != GameDefine::SkillType::Active) break;
    switch (control->type) {
      case GameDefine::SkillStatusControlType::HealRatioPerSec:
        actor->HealHPRatioPerSeconds(actor, skill, control->var0, kAreaBuffSeconds, {});
        break;
      case GameDefine::SkillStatusControlType::BuffStatus:
        // The returned status is remembered so that BuffExpiredTarget can end exactly this one
        // when the actor leaves. A null result is not recorded.
        if (StatusPtr s = actor->BuffStatus(actor, skill, control->name, control->var0, control->var1,
                                            kAreaBuffSeconds, {})) {
          list.push_back(std::move(s));
        }
        break;
      case GameDefine::SkillStatusControlType::HealPerSec:
        actor->HealHPPerSeconds(actor, skill, control->var0, kAreaBuffSeconds, {});
        break;
      default:
        break;
    }
  }
  AddToDic(actor, list);
}

void AIObject::BuffExpiredTarget(AIActor* actor) {
  auto it = MassSupportDic.find(actor);
  if (it == MassSupportDic.end()) return;
  // The list is moved out and its entry erased before any status expires, so a BuffExpired that
  // led back to MassSupportDic would find no entry and could not disturb the loop.
  const std::vector<StatusPtr> statuses = std::move(it->second);
  MassSupportDic.erase(it);
  for (const StatusPtr& s : statuses) actor->BuffExpired(s);
}

void AIObject::AddToDic(AIActor* actor, const std::vector<StatusPtr>& list) {
  // Creates the actor's entry if needed, even for an empty list. A status already listed is not
  // added twice: {A} with {A, B} becomes {A, B}, so each is expired once.
  std::vector<StatusPtr>& entry = MassSupportDic[actor];
  for (const StatusPtr& s : list)
    if (std::find(entry.begin(), entry.end(), s) == entry.end()) entry.push_back(s);
}

// Forgets the record without expiring the statuses, unlike BuffExpiredTarget.
void AIObject::RemoveFromDic(AIActor* actor) { MassSupportDic.erase(actor); }

void AIObject::BuffAllExpired() {
  // The whole map is taken out first, for the same reason as in BuffExpiredTarget. The clear is
  // needed because a moved-from map is not guaranteed to be empty.
  auto all = std::move(MassSupportDic);
  MassSupportDic.clear();
  for (auto& [actor, statuses] : all) {
    for (const StatusPtr& s : statuses) actor->BuffExpired(s);
  }
  AIActor::BuffAllExpired();
}

// ---- lifetime ----

void AIObject::StartDespawnTimer() {
  // Ends an earlier count first; otherwise a second start would leave two timers, each calling
  // OnDead.
  deadTimer.Dispose();
  const float duration = SummonSkill ? SummonSkill->Duration : 0;
  engine::Ref<AIObject> self(this);
  deadTimer = GameUtils::createCountDownObservable(
      0.02f, duration,
      [self, duration](int64_t k) {
        AIObject* o = self.Get();
        HPSliderLink* bar = o ? o->hpSlider.Get() : nullptr;
        // A duration of 0, as without a row, would divide by zero in the gauge. Otherwise tick k
        // stands for k * 0.02 s: with a duration of 10, tick 250 gives 5 / 10, or 0.5.
        if (!bar || !(duration > 0)) return;
        // The ring a timed monster's count-down fills too: one route for both.
        bar->UpdateGauge_Timer(static_cast<float>(k) * 0.02f / duration);
      },
      [self] {
        if (AIObject* o = self.Get()) o->OnDead(o);
      });
  deadTimer.AddTo(this);
}

void AIObject::OnDead(AIActor* /*from*/) {
  // When a network object's time runs out, clients that do not own the view leave it alone and
  // wait for the room's destroy.
  if (IsNetworkStage()) {
    // The owner ends it for every client; the room's destroy runs DestroyObject everywhere.
    if (OwnsView()) DestroyOverNetwork();
    return;
  }
  AIObjectManager* m = manager.Get();
  if (m) m->RemoveObjectAtList(this);
  // The clean-up comes before the return to the pool, so that the object goes back without its
  // bar, buffs, timers and owner.
  Init_OnDespawn();
  SummonLink* link = SummonLinks::link;
  if (link && link->IsSpawned(this)) link->DespawnAIObject(this);
}

// Every step of the clean-up runs in this order; an error ends it at the failing step.
void AIObject::Init_OnDespawn() {
  try {
    // Cleared first, so it holds even if a later step throws. DestroyOverNetwork reads it to avoid
    // a second clean-up.
    isAlive = false;
    if (AIObjectManager* m = manager.Get()) m->RemoveSummonList(this);
    SummonLink* link = SummonLinks::link;
    if (ModelActorLink* model = ModelActor.Get(); model && link) link->InitOnDespawn_ModelParts(*model);
    SetAimed(false, nullptr);
    InGamePoolsLink* pools = Pools();
    if (HPSliderLink* bar = hpSlider.Get()) {
      bar->SetHPBar(false, false);
      // A main bar stays with the object and is just hidden; any other is detached before it goes
      // to the pool, so it is no longer a child of this object.
      if (!bar->IsMain()) {
        // The next life takes a fresh bar from the pool.
        engine::Transform* barTransform = bar->transform();
        if (pools && pools->IsSpawned(barTransform)) {
          barTransform->SetParent(nullptr, true);
          pools->Despawn(barTransform);
        }
        hpSlider = nullptr;
      }
    }
    // Actors still inside lose the area statuses here. Left to time alone, kAreaBuffSeconds would
    // keep them for about 35 days.
    BuffAllExpired();
    EnableAIAgent(false);
    if (navigationController) navigationController->OnOffNavAgent(false);
    if (ShotControllerLink* shots = shotController.Get(); shots && link) link->ResetShotController(*shots);
    // Damage texts anywhere under the object, hidden ones too, are taken off it first; they and
    // what the stage hung on the fire and effect points and the object go back to the pool.
    std::vector<engine::Transform*> texts;
    for (ActorTextLink* text : gameObject()->GetComponentsInChildren<ActorTextLink>(true)) {
      // The transform is reached through Component, so a text link that is not a component is
      // passed over.
      if (auto* component = dynamic_cast<engine::Component*>(text)) texts.push_back(component->transform());
    }
    // Done even without pools, and before DespawnPooledChildren goes through the object's points,
    // so the texts are no longer children there.
    for (engine::Transform* text : texts) text->SetParent(nullptr, true);
    if (pools) {
      for (engine::Transform* text : texts) {
        if (pools->IsSpawned(text)) pools->Despawn(text);
      }
      DespawnPooledChildren(*pools, {firePos(), effectPos.Get(), transform()});
    }
    if (SkillControllerLink* skills = skillController.Get(); skills && link) link->RemoveSkillBuffs(*skills);
    RemoveAllBuff();
    if (AnimationEventManagerLink* events = animationEventManager.Get()) {
      events->ResetEvent();
      if (link) link->DespawnAnimationGuide(*events);
    }
    CurrentTriggerColliders.clear();
    ResetTimers();
    owner = nullptr;
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

// ---- AI: stand by until a target shows, then use the skill on its cool-down ----

void AIObject::StandByStart() {
  state = State::StandBy;
  ResetAITimers();
  target = GetPriorityTarget();
}

AIActor::State AIObject::StandByFinish() {
  // A null answer keeps the present target, which the next line then checks for being active.
  if (AIActor* t = GetPriorityTarget()) target = t;
  return target && target->CheckActive() ? State::Attack : State::StandBy;
}

void AIObject::AttackStart() {
  state = State::Attack;
  // Comes before the skill use so that it cannot reset the attack timer armed there.
  ResetAITimers();
  UseSkillAndStartTimer();
}

AIActor::State AIObject::AttackFinish() {
  // Attacking goes on while the target is active and within range, the limit included: with a
  // range of 5, a distance of 5 gives 25 and stays, while 5.1 gives 26.01 and falls back to
  // StandBy. An object aimed at itself skips the distance.
  if (target && target->CheckActive() &&
      (target == this ||
       (target->transform()->position() - transform()->position()).sqrMagnitude() <= priorityAttackRange)) {
    return State::Attack;
  }
  KillMoveTweeners();
  // Dropped so that the next GetPriorityTarget searches afresh instead of stopping at a target
  // that is active but out of range.
  target = nullptr;
  return State::StandBy;
}

std::function<void()> AIObject::AttackTo() {
  engine::Ref<AIObject> self(this);
  // The callback outlives this call inside a timer, so it holds a Ref and does nothing once the
  // object is gone. Each path through it leads to a new attempt or a new timer, which keeps the
  // attack repeating.
  return [self] {
    AIObject* o = self.Get();
    if (!o) return;
    if (o->CanRotate() && o->CanFire()) {
      o->UseSkillAndStartTimer();
    } else {
      o->ArmAttackTimer();
    }
  };
}

void AIObject::ArmAttackTimer() {
  attackMoveTimer.Dispose();
  attackMoveTimer = AttackTimer(static_cast<float>(kRetrySeconds), this, AttackTo());
}

bool AIObject::UsePrioritySkill() {
  // MassSupport works through the area triggers instead. No timer is armed for it, so its attack
  // cycle ends here.
  if (!SummonSkill || static_cast<GameDefine::SummonedSkillProperty>(SummonSkill->SkillAttackType) ==
                          GameDefine::SummonedSkillProperty::MassSupport) {
    return false;
  }
  // The pending timer is dropped before a new one can be armed, which keeps a single attack timer
  // per object.
  attackMoveTimer.Dispose();
  if (!CanRotate() || !CanFire() || !CanAttack()) {
    ArmAttackTimer();
    return false;
  }
  // Turning and firing are separate attempts: this one turns, and the retry 0.3 s later fires if
  // the object then faces its target. In network play the turn itself waits for the call to come
  // back.
  if (target && target != this && CheckHaveToRotate()) {
    Rotate(target->transform()->position(), true, {});
    ArmAttackTimer();
    return false;
  }
  // Stamped before the cast, so a cast that throws still starts the cool-down and still returns
  // true, rather than being repeated at once.
  AttackTime = engine::Clock().MonotonicSeconds();
  try {
    // In network play this just sends the call; the skill itself runs in UseSkillRpc. Otherwise
    // the plugged-in caster is used, and with none plugged in the cool-down passes without a cast.
    if (IsNetworkStage() && photonView && prioritySkill) {
      SendUseSkillRpc(target, *prioritySkill, prioritySkill->index);
    } else if (UseSkill) {
      UseSkill(*this, target);
    }
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
  return true;
}

void AIObject::UseSkillAndStartTimer() {
  // On false the short retry is already armed where one is wanted; going on would replace it with
  // the full delay.
  if (!UsePrioritySkill()) return;
  attackMoveTimer.Dispose();
  attackMoveTimer = AttackTimer(totalPriorityDelay(), this, AttackTo());
}

// ---- network play ----

void AIObject::OnPhotonInstantiate(const engine::RpcInfo& info) {
  if (!IsNetworkStage()) return;
  if (!photonView) photonView = GetComponent<engine::NetworkView>();
  // Follows the lookup above, so that photonView has been filled in, if the object has one, before
  // the calls are registered.
  RegisterNetworkCalls();
  if (trailmend) trailmend->SetEnabled(true);
  if (ActorStageLink* stage = ActorLinks::stage) {
    stage->InGameLog(
        base::Format("AIObject OnPhotonInstantiate owner {0} / local {1} / master {2} / inactive {3}",
                     photonView ? photonView->ownerActorNr() : 0,
                     photonView && photonView->room() ? photonView->room()->localActorNumber() : 0,
                     stage->IsMasterClient(), false));
  }
  // The object's own manager goes before the registered one. With neither, nobody could take the
  // object in, so it is destroyed again.
  AIObjectManager* m = manager ? manager.Get() : AIObjectManager::registered;
  if (!m) {
    GameUtils::Error(name() + " OnPhotonInstantiate: no summon manager");
    DestroyOverNetwork();
    return;
  }
  m->OnObjectPhotonSpawned(info, *this);
}

void AIObject::DestroyOverNetwork() {
  engine::NetworkView* view = photonView ? photonView : GetComponent<engine::NetworkView>();
  // What the room's destroy runs on this client before the object goes.
  if (AIObjectManager* m = manager.Get()) {
    m->RemoveObjectAtList(this);
  }
  // DeadCheck_Only has already cleaned up when it comes here, and isAlive is then false; a direct
  // call still needs the clean-up.
  if (isAlive) Init_OnDespawn();
  // Without a view in a room there is nobody to tell, and the object is destroyed locally.
  if (view && view->room()) {
    view->room()->Destroy(view);
  } else {
    engine::Destroy(gameObject());
  }
}

void AIObject::DeadCheck_Only(AIActor* /*from*/) {
  // Every client that gets the call cleans up its own copy, and the view's owner then destroys the
  // object for all. On the owner this removal runs again in DestroyOverNetwork, so it must accept
  // an object already taken off the list.
  if (AIObjectManager* m = manager.Get()) m->RemoveObjectAtList(this);
  Init_OnDespawn();
  if (OwnsView()) DestroyOverNetwork();
}

void AIObject::DeadRpc(int32_t killerId) {
  // Cleared before the killer is looked up, so an id that matches no actor does not leave it set.
  sendingDeadState = false;
  AIActor* killer = FindActor_ByPhotonViewID(killerId);
  if (!ReportMissing(killer, killerId)) return;
  DeadCheck_Only(killer);
}

void AIObject::UseSkillRpc(int32_t, int32_t targetId, const std::string& skillKey) {
  // Set before the turn below, because Rotate_Only faces the stored target while it is active.
  target = FindActor_ByPhotonViewID(targetId);
  if (!ReportMissing(target, targetId)) return;
  ActorNetworkSkillLink* link = ActorNetworkLinks::skills;
  if (!link) return;
  // Rotate would send another network call from the owner; this runs on the receiving side and
  // turns the local copy directly.
  Rotate_Only(target->transform()->position(), true, nullptr);
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return;
  // The hero table is searched first, so a key present in both tables is a hero skill. A null hero
  // row falls through to the monster table, and a key found in neither leaves the object turned
  // but casts nothing.
  if (auto it = rows->Rows<MSP_Hero_Skill>().find(skillKey);
      it != rows->Rows<MSP_Hero_Skill>().end() && it->second) {
    link->UseSkill_ForceWithoutAnim(*this, Data_HeroSkill(*it->second));
  } else if (auto mt = rows->Rows<MSP_Monster_Skill>().find(skillKey);
             mt != rows->Rows<MSP_Monster_Skill>().end() && mt->second) {
    link->UseSkill_ForceWithoutAnim(*this, Data_MonsterSkill(*mt->second));
  }
}

}  // namespace halvane
