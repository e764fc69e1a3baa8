/*
 * Runs the three kinds of buff object that sit on a caster: a spinning ring of hit volumes, a
 * skill recast on a timer, and one ticking volume. Each Init first goes through ReadRow, which
 * stores owner and skill and finds the balance row; parsing, spawning and timers rely on that row
 * being set. Hit volumes come from the shared pool and are remembered in skillParticles, so that
 * DespawnObject can give them back. The ring returns itself to the pool at the end, while the
 * interval and loop kinds are destroyed.
 */
#include "battle/skills/SkillBuffObject.h"

#include <cmath>
#include <string_view>

#include "base/NumberFormat.h"
#include "base/Quaternion.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillParticle.h"
#include "battle/skills/SkillShotLinks.h"
#include "battle/stats/CoreStats.h"
#include "common/GameUtilsLog.h"
#include "data/balance/BalanceRows.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/network/NetworkView.h"
#include "engine/physics/Collider.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"

namespace halvane {

namespace {

using Gimmick = GameDefine::SkillGimmickType;
using Timing = GameDefine::SkillHitTiming;
using Property = GameDefine::SkillProperty;
using Launch = GameDefine::SkillLaunchType;
using base::Vector3;

// Null while there is no Core, so callers test the result before spawning or despawning.
InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

// Both an empty name and the text "0" count as no prefab.
bool NoneText(std::string_view text) { return text.empty() || text == "0"; }

size_t EntryCount(const MSP_SkillBuff& row) { return row.TypeValues ? row.TypeValues->size() : 0; }

// An index past the end yields an empty string instead of reading outside the list, so callers can
// ask for optional columns.
std::string Entry(const MSP_SkillBuff& row, size_t i) {
  return i < EntryCount(row) ? (*row.TypeValues)[i].str() : std::string();
}

// The stage runs in a real-time room.
bool NetworkPlay() {
  return ActorLinks::stage ? ActorLinks::stage->CheckNeedPhoton() : InGameLink::CheckNeedPhoton();
}

// Hero is tested as a flag, so an actor type that combines it with other bits still counts as a
// hero.
bool IsHeroOwner(const AIActor* actor) {
  return actor && GameDefine::HasFlag(actor->actorType, GameDefine::AiActorType::Hero);
}

// A hit volume from the pool, placed as a child of `parent` at its origin.
SkillParticleHit* SpawnVolume(const std::string& name) {
  InGamePoolsLink* pools = Pools();
  engine::Transform* object = pools && !NoneText(name) ? pools->Spawn(name) : nullptr;
  auto* volume = object ? object->GetComponent<SkillParticleHit>() : nullptr;
  if (!volume) {
    GameUtils::Error("SkillBuffObject: " + name + " is not a pooled hit volume");
    // An object that came out of the pool without the hit component goes straight back, or nothing
    // would hold it to return it later.
    if (object) pools->Despawn(object);
    return nullptr;
  }
  return volume;
}

// The local scale, position and rotation are reset after parenting, so whatever the pooled object
// had before is dropped. Anything set on the child's own transform before this call is lost.
void Place(engine::Transform* child, engine::Transform* parent) {
  child->SetParent(parent, false);
  child->SetLocalScale(Vector3(1, 1, 1));
  child->SetLocalPosition(Vector3());
  child->SetLocalRotation(base::Quaternion::identity());
}

}  // namespace

// ---- base ------------------------------------------------------------------------------------

bool SkillBuffObject::ReadRow(AIActor* inOwner, std::shared_ptr<const Data_Skill> skill) {
  owner = inOwner;
  skillData = std::move(skill);
  // Cleared before the lookup, so a repeated Init with an unknown key fails instead of running on
  // the previous row. Owner and skill stay stored even when the result is false.
  SkillBuff = nullptr;
  IBalanceRows* rows = CurrentBalanceRows();
  if (rows && skillData) {
    const auto& table = rows->Rows<MSP_SkillBuff>();
    const auto it = table.find(skillData->SkillBuffKey);
    if (it != table.end()) SkillBuff = it->second;
  }
  if (!SkillBuff) {
    GameUtils::Error("SkillBuffObject: no SkillBuff row " +
                     (skillData ? skillData->SkillBuffKey : std::string()));
    return false;
  }
  return true;
}

bool SkillBuffObject::Init(AIActor* inOwner, std::shared_ptr<const Data_Skill> skill) {
  return ReadRow(inOwner, std::move(skill));
}

void SkillBuffObject::DespawnParticles() {
  // The list is moved to a local before the loop, so code that runs during a despawn can't change
  // the list being walked. The clear afterwards guarantees an empty member, which a move alone
  // does not promise.
  const auto volumes = std::move(skillParticles);
  skillParticles.clear();
  for (const auto& volume : volumes) {
    if (volume) volume->DespawnSelf();
  }
  InGamePoolsLink* pools = Pools();
  const auto effects = std::move(skillParticlesEffect);
  skillParticlesEffect.clear();
  for (const auto& effect : effects) {
    // An effect may already have gone back to the pool, so it is returned only while the pool
    // still counts it as spawned.
    if (effect && pools && pools->IsSpawned(effect.Get())) pools->Despawn(effect.Get());
  }
}

void SkillBuffObject::DespawnObject() {
  // Children go back before this object does, so the pooled parent isn't stored with volumes still
  // attached to it.
  DespawnParticles();
  InGamePoolsLink* pools = Pools();
  if (pools && pools->IsSpawned(transform())) pools->Despawn(transform());
}

// ---- rotation --------------------------------------------------------------------------------

bool RotationBuffObject::SetValues() {
  const MSP_SkillBuff& row = *SkillBuff;
  // Entries 0 to 4 are required: type, range, speed, direction and count. Entry 5 is not read, and
  // entry 6 is the optional respawn time.
  if (EntryCount(row) < 5) {
    GameUtils::Error("RotationBuffObject: fewer than five values in " + row.Key.str());
    return false;
  }
  const auto type = base::ParseInt32(Entry(row, 0));
  const auto r = base::ParseFloat(Entry(row, 1));
  const auto s = base::ParseFloat(Entry(row, 2));
  const auto direction = base::ParseInt32(Entry(row, 3));
  const auto count = base::ParseInt32(Entry(row, 4));
  // Starts as -1, which stands when the row has six entries or fewer. With a seventh entry the
  // parse result replaces it, so unreadable text there empties the optional and fails the row.
  std::optional<float> respawn = -1.0f;
  if (EntryCount(row) > 6) respawn = base::ParseFloat(Entry(row, 6));
  // Everything is parsed before any field is written, so a bad row leaves the earlier values of
  // the ring untouched.
  if (!type || !r || !s || !direction || !count || !respawn) {
    GameUtils::Error("RotationBuffObject: values that are not numbers in " + row.Key.str());
    return false;
  }
  rotationBuffType = static_cast<RotationBuffType>(*type);
  range = *r;
  speed = *s;
  rotationDirection = *direction;
  spawnCount = *count;
  respawnTime = *respawn;
  prefab = row.Prefab.str();
  return true;
}

bool RotationBuffObject::Init(AIActor* inOwner, std::shared_ptr<const Data_Skill> skill) {
  // The order matters: SetValues dereferences SkillBuff, and the short circuit keeps it from
  // running when ReadRow found no row.
  if (!ReadRow(inOwner, std::move(skill)) || !SetValues()) return false;
  RotateStart();
  return true;
}

void RotationBuffObject::RotateStart() {
  // Without this a restart would add a second set of volumes to the ring, and the spacing would be
  // worked out over both sets.
  DespawnParticles();
  SpawnSkillParticles();
  InitRotateObjects();
}

void RotationBuffObject::SpawnSkillParticles() {
  for (int32_t i = 0; i < spawnCount; ++i) SpawnSkillParticle(prefab);
}

void RotationBuffObject::SpawnSkillParticle(const std::string& name) {
  SkillParticleHit* volume = SpawnVolume(name);
  if (!volume) return;
  volume->respawnTime = respawnTime;
  AIActor* caster = owner.Get();
  // A WithTick skill gets a trigger that is fired once here, with 1, if one was returned. Other
  // gimmicks are set up to hit with Timing::Always.
  if (skillData && skillData->skillGimmick_Type == Gimmick::WithTick) {
    if (SkillHitAction trigger = volume->Init_AttackTrigger(caster, skillData)) trigger(1);
  } else {
    volume->Init_Rotation(caster, skillData, Timing::Always);
  }
  // This puts the volume at the ring's centre; InitRotateObjects moves it outwards once the whole
  // ring is spawned.
  Place(volume->transform(), transform());
  skillParticles.emplace_back(volume);
}

void RotationBuffObject::InitRotateObjects() {
  // Spacing uses the volumes that really spawned, not spawnCount, so a failed spawn leaves no gap.
  // Four volumes sit at 0, 90, 180 and 270 degrees; if one of them fails, the other three sit at
  // 0, 120 and 240.
  const auto n = static_cast<int32_t>(skillParticles.size());
  for (int32_t i = 0; i < n; ++i) {
    if (SkillParticleHit* volume = skillParticles[static_cast<size_t>(i)].Get())
      InitRotateObject(volume, 360.0f / static_cast<float>(n) * static_cast<float>(i), range);
  }
}

void RotationBuffObject::InitRotateObject(SkillParticleHit* volume, float angle, float distance) {
  if (!volume) return;
  // The direction is in world space, so the starting layout does not depend on how far the ring
  // has already turned. Angle 0 with distance 2 lands two units along world forward from the
  // centre, facing outwards.
  const Vector3 direction = base::Quaternion::AngleAxis(angle, Vector3::up()) * Vector3::forward();
  engine::Transform* t = volume->transform();
  t->SetPosition(transform()->position() + direction * distance);
  t->SetRotation(base::Quaternion::LookRotation(direction, Vector3::up()));
}

void RotationBuffObject::FixedUpdate() {
  // Speed is in degrees per second, so 90 with a step of 0.02 s turns the ring by 1.8 degrees.
  // Only this transform is turned; the volumes follow because they are its children.
  const float step = engine::Time::fixedDeltaTime() * (rotationDirection == 0 ? speed : -speed);
  Vector3 angles = transform()->localEulerAngles();
  angles.y += step;
  transform()->SetLocalEulerAngles(angles);
}

void RotationBuffObject::DespawnObject() {
  KillTweener();
  SkillBuffObject::DespawnObject();
}

// ---- interval --------------------------------------------------------------------------------

bool IntervalSkillBuffObject::Init(AIActor* inOwner, std::shared_ptr<const Data_Skill> skill) {
  if (!ReadRow(inOwner, std::move(skill))) return false;
  const MSP_SkillBuff& row = *SkillBuff;
  // Entry 0 is the key of the skill to cast and entry 1 the interval in seconds. The key is not
  // checked here; an unknown one shows up when a cast is tried.
  if (EntryCount(row) < 2) {
    GameUtils::Error("IntervalSkillBuffObject: fewer than two values in " + row.Key.str());
    return false;
  }
  const auto interval = base::ParseFloat(Entry(row, 1));
  if (!interval) {
    GameUtils::Error("IntervalSkillBuffObject: the interval is not a number in " + row.Key.str());
    return false;
  }
  SkillKey = Entry(row, 0);
  SkillIntervalTime = *interval;
  StartTimer();
  return true;
}

void IntervalSkillBuffObject::StartTimer() {
  // Drops a pending timer first, so calling this twice doesn't leave two chains of casts running.
  // An interval of 5 with a stat of 0.2 waits 5 x (1 - 0.2) = 4 seconds.
  IntervalTimer.Dispose();
  float delay = SkillIntervalTime;
  if (AIActor* o = owner.Get())
    delay = SkillIntervalTime * (1 - o->status().GetStatus_Type_SkillCoolTimeDown(0));
  engine::Ref<IntervalSkillBuffObject> self(this);
  const auto fire = [self] {
    // The cast can end this buff, so the reference is tested before it and again before the next
    // timer is set. The timer is set anew even when the cast did nothing.
    if (!self) return;
    self->TryUseSkill_WithoutAnim();
    if (self) self->StartTimer();
  };
  if (delay > 0) {
    IntervalTimer = engine::Timer(delay, fire);
  } else {
    // A stat of 1 or more leaves no interval: one cast a frame, never a loop within one.
    auto once = std::make_shared<engine::Subscription>();
    *once = engine::EveryUpdate([once, fire](int64_t) {
      // Disposed before firing, because fire calls StartTimer, which sets up the next wait; left
      // alive, this update would fire again every frame.
      once->Dispose();
      fire();
    });
    IntervalTimer = *once;
  }
  if (AIActor* o = owner.Get()) IntervalTimer.AddTo(o);
}

void IntervalSkillBuffObject::ResetTimers() {
  IntervalTimer.Dispose();
  IntervalTimer = engine::Subscription();
}

void IntervalSkillBuffObject::TryUseSkill_WithoutAnim() {
  AIActor* o = owner.Get();
  // An inactive owner misses this cast, but the chain goes on, so casting resumes once the owner
  // is active again.
  if (!o || !o->gameObject()->activeInHierarchy()) return;
  auto* caster = dynamic_cast<SkillController*>(o->skillController.Get());
  if (!NetworkPlay()) {
    IBalanceRows* rows = CurrentBalanceRows();
    if (!rows) return;
    // Hero is matched by flag and Monster by the exact type; an owner of another kind casts
    // nothing and logs nothing.
    if (GameDefine::HasFlag(o->actorType, GameDefine::AiActorType::Hero)) {
      const auto& table = rows->Rows<MSP_Hero_Skill>();
      const auto it = table.find(SkillKey);
      if (it == table.end() || !it->second) {
        GameUtils::Error("IntervalSkillBuffObject: " + SkillKey + " is not in MSP_Hero_Skill");
        return;
      }
      ++castCount;
      if (caster)
        caster->UseSkill_ForceWithoutAnim(
            SkillController::HeroSkillPtr(std::make_shared<Data_HeroSkill>(*it->second)), -1);
    } else if (o->actorType == GameDefine::AiActorType::Monster) {
      const auto& table = rows->Rows<MSP_Monster_Skill>();
      const auto it = table.find(SkillKey);
      if (it == table.end() || !it->second) {
        GameUtils::Error("IntervalSkillBuffObject: " + SkillKey + " is not in MSP_Monster_Skill");
        return;
      }
      ++castCount;
      if (caster)
        caster->UseSkill_ForceWithoutAnim(
            SkillController::MonsterSkillPtr(std::make_shared<Data_MonsterSkill>(*it->second)), -1);
    }
    return;
  }
  // Network play: only the owner's own device casts, and every client repeats it.
  if (!o->photonView || !o->photonView->IsMine()) return;
  std::shared_ptr<const Data_Skill> skill;
  if (GameDefine::HasFlag(o->actorType, GameDefine::AiActorType::Hero) ||
      o->actorType == GameDefine::AiActorType::Monster) {
    if (IBalanceRows* rows = CurrentBalanceRows()) {
      if (GameDefine::HasFlag(o->actorType, GameDefine::AiActorType::Hero)) {
        const auto& table = rows->Rows<MSP_Hero_Skill>();
        if (auto it = table.find(SkillKey); it != table.end() && it->second)
          skill = std::make_shared<Data_HeroSkill>(*it->second);
      } else {
        const auto& table = rows->Rows<MSP_Monster_Skill>();
        if (auto it = table.find(SkillKey); it != table.end() && it->second)
          skill = std::make_shared<Data_MonsterSkill>(*it->second);
      }
    }
  }
  // Unlike the local branch, an unknown key or another kind of owner ends here without a log.
  if (!skill) return;
  const Property property = skill->skillProperty;
  const bool attackLike = property == Property::Attack || property == Property::SupportAction ||
                          property == Property::AttackSupport;
  ++castCount;
  if (attackLike && skill->skillLaunchType == Launch::Launch) {
    // The launched form sends the owner's shot grid, so every client fires the same shots.
    auto* pattern = dynamic_cast<SkillShotPattern*>(o->shotController.Get());
    if (!pattern) {
      GameUtils::Log("IntervalSkillBuffObject: no shot grid for the launched skill " + SkillKey);
      return;
    }
    AIActor* aim = o->target;
    // With guide lines the grid is built from this object's position and a fixed world forward,
    // and the last argument of the call is true. Otherwise the pattern lays out the shots from the
    // owner and the target.
    if (skill->HasGuideLines) {
      const PlacementGrid grid = pattern->InitTypes_FromCollection(
          o, transform()->position(), base::Vector3::forward(), skill, skill->ShotCollection, aim);
      o->SendUseLaunchSkillRpc(aim, *skill, grid, true);
    } else {
      o->SendUseLaunchSkillRpc(aim, *skill, pattern->InitTypes(o, skill, aim), false);
    }
    return;
  }
  // Skills that are not launched attacks need no grid, so just the key is sent.
  o->SendUseSkillForceRpc(SkillKey);
}

void IntervalSkillBuffObject::DespawnObject() {
  // The timer stops first, so no further cast is started while the buff is being taken down.
  ResetTimers();
  InGamePoolsLink* pools = Pools();
  const auto effects = std::move(skillParticlesEffect);
  skillParticlesEffect.clear();
  for (const auto& effect : effects) {
    if (effect && pools && pools->IsSpawned(effect.Get())) pools->Despawn(effect.Get());
  }
  engine::Destroy(this);
}

// ---- loop ------------------------------------------------------------------------------------

bool LoopSkillBuffObject::Init(AIActor* inOwner, std::shared_ptr<const Data_Skill> skill) {
  if (!ReadRow(inOwner, std::move(skill))) return false;
  const MSP_SkillBuff& row = *SkillBuff;
  const auto value = base::ParseFloat(Entry(row, 0));
  if (!value) {
    GameUtils::Error("LoopSkillBuffObject: the range is not a number in " + row.Key.str());
    return false;
  }
  // A row value of -1 asks for the skill's own base range, which is taken only for a hero owner. A
  // value of 3 gives 3; -1 on a hero whose skill has base range 4 gives 4; -1 on a monster leaves
  // range as it was, 1 by default.
  if (*value != -1) {
    range = *value;
  } else if (IsHeroOwner(owner.Get()) && skillData) {
    range = skillData->skillAttackRange_Base;
  }
  SpawnSkillParticle(row.Prefab.str());
  return true;
}

void LoopSkillBuffObject::SpawnSkillParticle(const std::string& name) {
  SkillParticleHit* volume = SpawnVolume(name);
  if (!volume) return;
  volume->InitLoopSkill(owner.Get(), skillData, Timing::PeriodTick);
  volume->TriggerAttack(1);
  // A range of 0 keeps the sizes built into the prefab. Otherwise the sphere colliders take range
  // as radius and the ScaleObject child is scaled to match; the root is not used for this, since
  // Place resets its scale to 1.
  if (range != 0) {
    for (auto* sphere : volume->gameObject()->GetComponentsInChildren<engine::SphereCollider>(true))
      sphere->radius = range;
    if (engine::GameObject* scale = volume->gameObject()->FindChild("ScaleObject"))
      scale->transform()->SetLocalScale(Vector3(range, range, range));
  }
  Place(volume->transform(), transform());
  skillParticles.emplace_back(volume);
}

void LoopSkillBuffObject::DespawnObject() {
  // The volume is a child of this object, so it goes back to the pool before this object is
  // destroyed.
  DespawnParticles();
  engine::Destroy(this);
}

}  // namespace halvane
