// What a projectile does when it touches an actor, an obstacle or the ground, and when it
// leaves one.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorRays.h"
#include "battle/actors/ActorSearch.h"
#include "battle/actors/ActorSides.h"
#include "battle/actors/NavigationController.h"
#include "battle/shots/Projectile.h"
#include "battle/shots/ShotLinks.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/EnginePhysicsQueries.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "hub/Core.h"

namespace halvane {

using base::Vector3;
using GameDefine::ShotFlightType;

namespace {
// Values are cast straight from CrashReactionType_Mob, so the numbers are part of the data format.
// TriggerExitHit also compares them as raw numbers, so renumbering here means changing its ranges
// as well.
enum class ActorReaction {
  None = 0,
  Hit = 1,
  Penetration = 2,
  Explosion = 3,
  Ricochet = 4,
  RicochetNotOverlap = 5,
  Stuck = 6,
  StuckWithActive = 7,
  PenetrationTick = 8,
  ActorSpeed = 9,
  ActorSpeedPenetration = 10
};
// Used for both the obstacle and the ground columns. The numbers do not match ActorReaction: 2 is
// Stuck here but Penetration there. ExplosionWithActive is handled for ground only; an obstacle
// with that value falls to the default and does nothing.
enum class ObjReaction {
  None = 0,
  Disappear = 1,
  Stuck = 2,
  Ricochet = 3,
  RicochetSpawn = 4,
  Penetration = 5,
  Explosion = 6,
  StuckWithActive = 7,
  ExplosionWithActive = 8
};

template <class T>
bool Contains(const std::vector<engine::Ref<T>>& list, const T* item) {
  return std::any_of(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; });
}
template <class T>
void Remove(std::vector<engine::Ref<T>>& list, const T* item) {
  list.erase(
      std::remove_if(list.begin(), list.end(), [item](const engine::Ref<T>& r) { return r.Get() == item; }),
      list.end());
}
// Returns true when the item is already being touched, and then nothing is counted. The counter
// follows entries, not distinct items: touching, leaving and touching the same item again makes it
// 2, while the item stands once in ever.
template <class T>
bool Count(std::vector<engine::Ref<T>>& current, std::vector<engine::Ref<T>>& ever, T* item,
           int32_t& counter) {
  if (Contains(current, item)) return true;
  current.push_back(item);
  ++counter;
  if (!Contains(ever, item)) ever.push_back(item);
  return false;
}
// A null list becomes an empty vector, so callers can search it without a check.
std::vector<int32_t> ToVector(const base::List<int32_t>& list) {
  return list ? std::vector<int32_t>(list->begin(), list->end()) : std::vector<int32_t>();
}
InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}
}  // namespace

void Projectile::OnTriggerEnter(engine::Collider* other) { ContactEnter(other); }
void Projectile::OnTriggerExit(engine::Collider* other) { ContactExit(other); }

// The pool's cache, keyed by the instance id of the collider's object, is asked first. On a miss
// the component is looked up and, if it has an actor, cached for the next contact. Without pools
// the component lookup runs each time.
AIActor* Projectile::ContactActor(engine::Collider* other) const {
  if (!other) return nullptr;
  engine::GameObject* object = other->gameObject();
  InGamePoolsLink* pools = Pools();
  ModelActorLink* model = nullptr;
  if (pools && pools->isAIActorCaching(object->GetInstanceID())) {
    model = dynamic_cast<ModelActorLink*>(pools->TryGetCachingAiActor(object->GetInstanceID()));
  } else {
    model = object->GetComponent<ModelActorLink>();
    if (model && model->AiActor && pools) pools->TryAddModelActorCaching(model);
  }
  return model ? model->AiActor.Get() : nullptr;
}

// A shot without a skill reacts to enemies only. A target type other than the two listed rejects
// the actor.
bool Projectile::PassesActorFilter(engine::Collider* other) const {
  AIActor* from = owner.Get();
  if (!DataSkill) return ActorSides::CheckEnemiesActor(from, other);
  switch (DataSkill->skillTarget) {
    case GameDefine::SkillTargetType::AllAllies:
      return ActorSides::CheckAlliesActor(from, other);
    case GameDefine::SkillTargetType::AllEnemies:
      return ActorSides::CheckEnemiesActor(from, other);
    default:
      return false;
  }
}

// The first matching kind wins, in the order actor, obstacle, ground, other projectile. Actor
// contacts act at once, even inside the ignore window; only the other three kinds can be deferred.
// An actor that fails the filter ends the method and is not tried as an obstacle.
void Projectile::ContactEnter(engine::Collider* other) {
  if (!IsActive || !other) return;
  if (AIActor* actor = ContactActor(other)) {
    if (PassesActorFilter(other)) TriggerEnterHit(actor);
    return;
  }
  engine::GameObject* object = other->gameObject();
  std::function<void()> handler;
  // The handler may run later, after the ignore window, so it holds references it can test instead
  // of raw pointers.
  engine::Ref<Projectile> self(this);
  engine::Ref<engine::Collider> touched(other);
  if (ActorRays::CheckObjectObstacle(*object)) {
    handler = [self, touched] {
      if (self && touched) self->ObstacleContact(touched.Get());
    };
  } else if (object->layer() == ShotLinks::Stage().GroundLayer()) {
    handler = [self, touched] {
      if (self && touched) self->GroundContact(touched.Get());
    };
  } else if (Projectile* touchedProjectile = ContactProjectile(other);
             touchedProjectile && touchedProjectile != this) {
    handler = [self, touched] {
      if (self && touched) self->ProjectileContact(touched.Get());
    };
  } else {
    return;
  }
  if (!IsIgnore) {
    handler();
    return;
  }
  // Inside the ignore window only the last contact waits, and only if it is still touched then.
  engine::Ref<engine::GameObject> touchedObject(object);
  ActionAfterIgnore = [self, touchedObject, handler] {
    if (self && touchedObject && Contains(self->currentReactColliders, touchedObject.Get())) handler();
  };
}

// True tells the caller to stop, because the actor is null or still in contact. A new contact is
// also where counted reactions deal their damage: PeriodTick goes through TriggerHit, Always hits
// at once, and other timings are only counted. That is why Penetration and Ricochet never call Hit
// themselves.
bool Projectile::AddReactionCount_Actor(AIActor* actor) {
  if (!actor) return true;
  if (Count(currentReactActors, allReactActors, actor, ReactionCount_Actor)) return true;
  if (HitTiming == GameDefine::SkillHitTiming::PeriodTick)
    TriggerHit(actor);
  else if (HitTiming == GameDefine::SkillHitTiming::Always)
    Hit(actor);
  return false;
}

bool Projectile::AddReactionCount_Obj(engine::Collider* other) {
  if (!other) return true;
  return Count(currentReactColliders, allReactColliders, other->gameObject(), ReactionCount_Obj);
}

bool Projectile::AddReactionCount_Ground(engine::Collider* other) {
  if (!other) return true;
  return Count(currentGroundReactColliders, allReactGroundColliders, other->gameObject(),
               ReactionCount_Ground);
}

// Shares its lists with obstacles but has its own counter. A null collider gives false here, where
// the other three counters give true.
bool Projectile::AddReactionCount_Projectile(engine::Collider* other) {
  if (!other) return false;
  return Count(currentReactColliders, allReactColliders, other->gameObject(), ReactionCount_Projectile);
}

// Asked after the contact has been counted, and the comparison is strict. With a limit of 2 the
// third entry ends the throw, and with 0 the first one does. With Always timing that last actor
// has already been hit by then. Without a bullet row there is no limit.
bool Projectile::CantReactionWithActor() const {
  return ShotBullet && ReactionCount_Actor > ShotBullet->ReactionCountMob;
}
bool Projectile::CantReactionWithObj() const {
  return ShotBullet && ReactionCount_Obj > ShotBullet->ReactionCountObj;
}
bool Projectile::CantReactionWithGround() const {
  return ShotBullet && ReactionCount_Ground > ShotBullet->ReactionCountGround;
}

// Only spawns the effect; ending or stopping the throw is left to the caller.
void Projectile::Explode() {
  if (ShotBullet && !ShotBullet->ExplosionFX.str().empty() && ShotBullet->ExplosionFX.str() != "0")
    SpawnParticleFrom(DataSkill, ShotBullet->ExplosionFX.str(), transform()->position(),
                      overrideStatusEffectID);
}

void Projectile::TriggerEnterHit(AIActor* actor) {
  if (!actor || !ShotBullet) return;
  const auto reaction = static_cast<ActorReaction>(ShotBullet->CrashReactionType_Mob);
  // Shared by Penetration and ActorSpeedPenetration. An actor still in contact neither counts
  // again nor ends the throw.
  auto penetrate = [&] {
    if (AddReactionCount_Actor(actor)) return;
    if (CantReactionWithActor()) ThrowComplete();
  };
  switch (reaction) {
    case ActorReaction::Hit:
      // Hits directly, whatever HitTiming says, and leaves the reaction count alone because the
      // throw ends here.
      Hit(actor);
      ThrowComplete();
      return;
    case ActorReaction::Penetration:
      penetrate();
      return;
    case ActorReaction::Explosion:
      Explode();
      ThrowComplete();
      return;
    case ActorReaction::Ricochet:
    case ActorReaction::RicochetNotOverlap: {
      if (AddReactionCount_Actor(actor)) return;
      if (CantReactionWithActor()) {
        ThrowComplete();
        return;
      }
      const bool notOverlap = reaction == ActorReaction::RicochetNotOverlap;
      AIActor* from = owner.Get();
      AIActor* best = nullptr;
      // Compared with squared distances, so the search reaches 10 units. An enemy at offset (6, 0,
      // 7) gives 85 and qualifies; one at (8, 0, 7) gives 113 and does not.
      float bestDistance = 100;
      const Vector3 here = transform()->position();
      if (from) {
        for (const auto& enemy : from->GetAllEnemies()) {
          AIActor* candidate = enemy.Get();
          // The actor just hit must be left out, since it is usually the closest of all.
          if (!candidate || candidate == actor || !candidate->CheckActive()) continue;
          // allReactActors keeps actors after they have been left, so this variant never returns
          // to one it has touched before.
          if (notOverlap && Contains(allReactActors, candidate)) continue;
          const float d = (candidate->transform()->position() - here).sqrMagnitude();
          if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
          }
        }
      }
      if (best && (notOverlap || best->CheckActive())) {
        Vector3 offset = best->transform()->position() - here;
        // The plain ricochet flies on level; the other variant keeps the height difference to its
        // target.
        if (!notOverlap) offset.y = 0;
        JustThrow(offset, best);
      } else {
        ThrowComplete();
      }
      return;
    }
    case ActorReaction::Stuck:
    case ActorReaction::StuckWithActive:
      // An actor still in contact must not stop the tweeners a second time.
      if (AddReactionCount_Actor(actor)) return;
      if (CantReactionWithActor()) {
        ThrowComplete();
        return;
      }
      KillTweeners(reaction == ActorReaction::StuckWithActive);
      return;
    case ActorReaction::ActorSpeed:
    case ActorReaction::ActorSpeedPenetration: {
      const int32_t id = actor->gameObject()->GetInstanceID();
      // One pull per actor, keyed by instance id, so a repeated entry does not start a second
      // routine on the same actor.
      if (_aiactorInteraction.find(id) == _aiactorInteraction.end()) {
        const auto& gimmick = ShotBullet->ReactionCountMob_Gimmick;
        if (!gimmick || gimmick->empty()) {
          GameUtils::Error("Projectile: a pulling bullet without a pull speed pulls nothing");
        } else {
          _aiactorInteraction[id] =
              ProjectileActorInteraction{StartActorSpeed(actor, gimmick->front()), actor};
        }
      }
      if (reaction == ActorReaction::ActorSpeedPenetration) penetrate();
      return;
    }
    default:
      return;  // None and PenetrationTick: nothing on entry
  }
}

void Projectile::ReleasePull(int32_t id) {
  auto it = _aiactorInteraction.find(id);
  if (it == _aiactorInteraction.end()) return;
  // The routine is stopped before navigation comes back, so the two do not move the actor
  // together. Erasing comes last because it invalidates the iterator used above.
  it->second.routine.Dispose();
  if (AIActor* pulled = it->second.actor.Get()) pulled->SetNavigationOn();
  _aiactorInteraction.erase(it);
}

void Projectile::ReleaseAllPulls() {
  // The ids are copied first because ReleasePull erases from the map, which would break a direct
  // loop over it.
  std::vector<int32_t> ids;
  for (const auto& entry : _aiactorInteraction) ids.push_back(entry.first);
  for (int32_t id : ids) ReleasePull(id);
}

void Projectile::TriggerExitHit(AIActor* actor) {
  if (!actor || !ShotBullet) return;
  // Ends the periodic hits that AddReactionCount_Actor started, before the actor leaves the lists.
  if (HitTiming == GameDefine::SkillHitTiming::PeriodTick) TriggerHitFinish(actor);
  const int32_t reaction = ShotBullet->CrashReactionType_Mob;
  // 2 to 7 run from Penetration to StuckWithActive, the reactions that can list an actor as
  // current. Removing it here lets a new entry count again. 9 never lists the actor, so it only
  // releases the pull; 10 pulls and penetrates, so it needs both steps.
  if (reaction >= 2 && reaction <= 7) Remove(currentReactActors, actor);
  if (reaction == 9 || reaction == 10) ReleasePull(actor->gameObject()->GetInstanceID());
  if (reaction == 10) Remove(currentReactActors, actor);
}

engine::Subscription Projectile::StartActorSpeed(AIActor* actor, float pullSpeed) {
  // The routine below moves the actor by setting its position, so the navigation agent is switched
  // off first; SetNavigationOn gives control back.
  if (actor && actor->navigationController) actor->navigationController->OnOffNavAgent(false);
  engine::Ref<Projectile> self(this);
  engine::Ref<AIActor> pulled(actor);
  // The subscription exists only after EveryFixedUpdate returns, so the callback reaches it
  // through this shared holder in order to dispose it.
  auto routine = std::make_shared<engine::Subscription>();
  *routine = engine::EveryFixedUpdate([self, pulled, pullSpeed, routine](int64_t) {
    Projectile* p = self.Get();
    AIActor* a = pulled.Get();
    if (!p || !a || !p->gameObject()->activeInHierarchy() || !a->gameObject()->activeInHierarchy()) {
      routine->Dispose();
      return;
    }
    const Vector3 to = p->transform()->position();
    const Vector3 at = a->transform()->position();
    const Vector3 flat(to.x - at.x, 0, to.z - at.z);
    // Within one unit on the ground plane the actor gets its navigation back, but the routine
    // keeps running and pulls again once the distance grows past 1.
    if (flat.magnitude() <= 1) {
      a->SetNavigationOn();
      return;
    }
    // Height is left alone. At speed 5 and a fixed step of 0.02 s the actor moves 0.1 units per
    // step, and MoveTowards does not overshoot the target.
    a->transform()->SetPosition(
        Vector3::MoveTowards(at, Vector3(to.x, at.y, to.z), pullSpeed * engine::Time::fixedDeltaTime()));
  });
  // Ties the pull to this projectile, so disabling the bullet ends it even without an exit
  // contact.
  routine->AddTo(this, engine::EndOn::Disable);
  return *routine;
}

// ObjectType and CrashReactionType_Obj are read as parallel lists: the position of the touched
// kind in the first picks the reaction in the second. With kinds [3, 5] and reactions [1, 5], kind
// 5 sits at index 1 and yields Penetration. A kind that is not listed does nothing.
void Projectile::ObstacleContact(engine::Collider* other) {
  if (!ShotBullet || !other) return;
  const std::optional<int32_t> kind = ShotLinks::Stage().TileObjectKind(*other->gameObject());
  const std::vector<int32_t> kinds = ToVector(ShotBullet->ObjectType);
  if (!kind) return;
  const auto found = std::find(kinds.begin(), kinds.end(), *kind);
  if (found == kinds.end()) return;
  const size_t index = static_cast<size_t>(found - kinds.begin());
  // A short effect list falls back to its first entry, whereas a short reaction list ends in the
  // error below. The effect is shown in either case, even when the reaction is None.
  const auto& effects = ShotBullet->ReactionTypeFX_Obj;
  if (effects && !effects->empty())
    SpawnHitEffect((index < effects->size() ? (*effects)[index] : (*effects)[0]).str(), other);
  const std::vector<int32_t> reactions = ToVector(ShotBullet->CrashReactionType_Obj);
  if (index >= reactions.size()) {
    GameUtils::Error("Projectile: CrashReactionType_Obj is shorter than ObjectType; no reaction");
    return;
  }
  switch (static_cast<ObjReaction>(reactions[index])) {
    case ObjReaction::Disappear:
      ThrowComplete();
      return;
    case ObjReaction::Stuck:
      KillTweeners(false);
      return;
    case ObjReaction::Ricochet:
    case ObjReaction::RicochetSpawn: {
      // While another obstacle is still touched no new bounce starts, so two adjoining tiles hit
      // together turn the bullet only once.
      if (!currentReactColliders.empty() || Contains(currentReactColliders, other->gameObject())) return;
      AddReactionCount_Obj(other);
      if (CantReactionWithObj()) {
        ThrowComplete();
        return;
      }
      if (static_cast<ObjReaction>(reactions[index]) == ObjReaction::Ricochet) {
        ReflectOff(other, 10);
      } else {
        // Must run before the next line, because it also moves currentStartPosition to the contact
        // point.
        const Vector3 towards = GetRicochetDirection(other);
        transform()->SetPosition(currentStartPosition);
        RespawnProjectile(ToVector(ShotBullet->New_CrashObject), towards, "");
        ThrowComplete();
      }
      return;
    }
    case ObjReaction::Penetration:
      if (AddReactionCount_Obj(other)) return;
      if (CantReactionWithObj()) ThrowComplete();
      return;
    case ObjReaction::Explosion:
      Explode();
      ThrowComplete();
      return;
    case ObjReaction::StuckWithActive:
      KillTweeners(true);
      return;
    default:
      return;
  }
}

// GetRicochetDirection goes first because it rewrites currentStartPosition, which then serves as
// both the bullet's new position and the origin of the enemy search. The angle limits how far from
// the bounce direction a target may lie.
void Projectile::ReflectOff(engine::Collider* other, float withinDegrees) {
  const Vector3 towards = GetRicochetDirection(other);
  transform()->SetPosition(currentStartPosition);
  AIActor* aim = ActorSearch::GetDirectionNearestEnemy(ShotLinks::Stage().RoomMonsters(),
                                                       currentStartPosition, towards, 1e6f, withinDegrees);
  JustThrow(towards, aim);
}

void Projectile::GroundContact(engine::Collider* other) {
  if (!ShotBullet || !other) return;
  // Spawned before the switch, so the effect appears whatever the reaction is.
  SpawnHitEffect(ShotBullet->ReactionTypeFX_Ground.str(), other);
  engine::GameObject* ground = other->gameObject();
  switch (static_cast<ObjReaction>(ShotBullet->CrashReactionType_Ground)) {
    case ObjReaction::Disappear:
      ThrowComplete();
      return;
    case ObjReaction::Stuck:
      KillTweeners(false);
      return;
    case ObjReaction::Ricochet: {
      if (!currentGroundReactColliders.empty() || Contains(currentGroundReactColliders, ground)) return;
      AddReactionCount_Ground(other);
      if (CantReactionWithGround()) {
        ThrowComplete();
        return;
      }
      if (FlightType() != ShotFlightType::Arc) {
        ReflectOff(other, 10);
        return;
      }
      // An arc bounces on along the ground by its card's bounce rule.
      const Vector3 here = transform()->position();
      // The direction needs the old start point, so it is taken before currentStartPosition is
      // overwritten.
      const Vector3 d = (here - currentStartPosition).normalized();
      currentStartPosition = here;
      // Not normalised again, so a steep arc moves its aim less: with d at (0.6, -0.8, 0) and a
      // reach of 5, rule 0 shifts it by 3 units.
      const Vector3 flat(d.x, 0, d.z);
      const float reach = ShotFlight ? ShotFlight->Trajectory_BaseDistance : 0;
      const int32_t rule = ShotFlight ? ShotFlight->Trajectory_RicochetType : 0;
      Vector3 aim;
      if (rule == 0)
        aim = here - flat * reach;
      else if (rule == 1)
        aim = here + (GameUtils::EngineRandom().InsideUnitSphere() - here).normalized() * reach;
      JustThrow(flat, aim);
      return;
    }
    case ObjReaction::RicochetSpawn: {
      if (!currentReactColliders.empty() || Contains(currentGroundReactColliders, ground)) return;
      AddReactionCount_Ground(other);
      if (CantReactionWithGround()) {
        ThrowComplete();
        return;
      }
      // Called for its side effect on currentStartPosition, which SetPosition reads below; the
      // respawn uses the direction field instead of the result.
      GetRicochetDirection(other);
      RespawnProjectile(ToVector(ShotBullet->New_CrashGround), direction, "");
      transform()->SetPosition(currentStartPosition);
      ThrowComplete();
      return;
    }
    case ObjReaction::Penetration:
      if (AddReactionCount_Ground(other)) return;
      if (CantReactionWithGround()) {
        ThrowComplete();
        return;
      }
      ++ReactionCount_Ground;
      return;
    case ObjReaction::Explosion:
      Explode();
      ThrowComplete();
      return;
    case ObjReaction::StuckWithActive:
      KillTweeners(true);
      return;
    case ObjReaction::ExplosionWithActive:
      Explode();
      KillTweeners(true);
      return;
    default:
      return;
  }
}

// Gives the level direction after a bounce and, as a side effect, sets currentStartPosition to the
// contact point, so callers must not rely on the old start afterwards. It casts from the start of
// the flight towards the touched object to find the surface normal.
Vector3 Projectile::GetRicochetDirection(engine::Collider* other) {
  const Vector3 here = transform()->position();
  Vector3 d = direction;
  Vector3 from = currentStartPosition;
  const ShotFlightType kind = FlightType();
  // These flights can turn on the way, so the line from their start need not lead to the contact.
  // The cast begins just behind the bullet instead: at (5, 1, 0) heading (1, 0, 0) it starts from
  // (3, 1, 0).
  if (kind == ShotFlightType::Guided || kind == ShotFlightType::Random) {
    d = Vector3(currentDirection.x, 0, currentDirection.z);
    from = here - 2 * d;
  }
  float radius = 0.1f;
  if (auto* sphere = dynamic_cast<engine::SphereCollider*>(collider.Get())) radius = sphere->radius;
  const engine::GameObject* touched = other ? other->gameObject() : nullptr;
  const int32_t layers[] = {touched ? touched->layer() : 0};
  // The filter accepts only the touched object, so other things on the same layer cannot supply
  // the normal.
  const ActorRays::Hit hit = ActorRays::GetRicochetRaycastHit(
      from, d, radius, {}, layers, [touched](const engine::GameObject& o) { return &o == touched; });
  currentStartPosition = Vector3(hit.point.x, here.y, hit.point.z);
  Vector3 normal = hit.normal;
  // When the cast misses, the normal is taken along whichever of x and z has the larger offset to
  // the collider's centre, and the start becomes the midpoint: (0, 1, 0) and (2, 1, 0) give (1, 1,
  // 0).
  if (!hit.collider) {
    const Vector3 c = other ? other->bounds().center : here;
    const float dx = c.x - here.x, dz = c.z - here.z;
    if (std::fabs(dx) > std::fabs(dz))
      normal = dx < 0 ? Vector3(-1, 0, 0) : Vector3(1, 0, 0);
    else
      normal = dz < 0 ? Vector3(0, 0, 1) : Vector3(0, 0, -1);
    currentStartPosition = (here + c) / 2;
  }
  const Vector3 bounce = ActorRays::GetRotationAfterCollisionRicochet(currentStartPosition, normal, from);
  // Height is dropped so that the bounced bullet flies level.
  return Vector3(bounce.x, 0, bounce.z);
}

// Accepts targets up to 50 degrees off the bounce, where the contact reactions above pass 10.
void Projectile::StartRicochet(engine::Collider* other) { ReflectOff(other, 50); }

void Projectile::StartRicochetSpawn(engine::Collider* other) {
  const Vector3 towards = GetRicochetDirection(other);
  transform()->SetPosition(currentStartPosition);
  RespawnProjectile(ShotBullet ? ToVector(ShotBullet->New_CrashObject) : std::vector<int32_t>(), towards, "");
  ThrowComplete();
}

// Unlike ContactEnter this does not ask for IsActive, so pulls and periodic hits still end when
// the bullet is no longer active.
void Projectile::ContactExit(engine::Collider* other) {
  if (!other) return;
  engine::GameObject* object = other->gameObject();
  if (AIActor* actor = ContactActor(other)) {
    // An exception from the filter or the exit handling is logged with both object names and goes
    // no further than this contact.
    try {
      if (PassesActorFilter(other)) TriggerExitHit(actor);
    } catch (const std::exception& e) {
      GameUtils::Log("Projectile TriggerExit " + gameObject()->name() + " / " + object->name() + ": " +
                     e.what());
    }
    return;
  }
  if (ActorRays::CheckObjectObstacle(*object)) {
    // Only the current list is cleared; allReactColliders keeps the object as touched before.
    Remove(currentReactColliders, object);
  } else if (FlightType() == ShotFlightType::Arc && object->layer() == ShotLinks::Stage().GroundLayer()) {
    // Reached by arc flights only; for other flights the ground stays listed as touched.
    Remove(currentReactColliders, object);
    Remove(currentGroundReactColliders, object);
  } else if (Projectile* leaving = ContactProjectile(other); leaving && leaving != this) {
    ProjectileExit(other);
    Remove(currentReactColliders, object);
  }
}

}  // namespace halvane
