// What projectiles do to each other when they meet: by the touching projectile's card and the
// pair of owners, one, the other or both disappear, stick, bounce, spawn, pass, explode or
// change speed; a slowed projectile gets its speed back when it leaves or the slower ends.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorSides.h"
#include "battle/shots/Projectile.h"
#include "battle/skills/SkillDataSet.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"

namespace halvane {

using base::Vector3;
using Crash = GameDefine::ShotBulletCrashBulletReaction;
using Reacting = GameDefine::ReactionTargetType;

namespace {
// Null while the hub does not exist, so callers check the result before using it.
InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

// A null card list becomes an empty vector, which leaves callers only sizes to check.
std::vector<int32_t> ToVector(const base::List<int32_t>& list) {
  return list ? std::vector<int32_t>(list->begin(), list->end()) : std::vector<int32_t>();
}

// Card text "0" counts as no name, just like empty text.
bool Names(const std::string& text) { return !text.empty() && text != "0"; }

bool Contains(const std::vector<engine::Ref<engine::GameObject>>& list, const engine::GameObject* item) {
  return std::any_of(list.begin(), list.end(), [item](const auto& r) { return r.Get() == item; });
}

// Owners on opposite sides: the other owner's body collider against the first owner.
bool Enemies(const AIActor* a, const AIActor* b) {
  // A missing owner on either side means "not enemies"; the test also keeps b from being
  // dereferenced when it is null.
  return a && b && ActorSides::CheckEnemiesActor(a, b->collider.Get());
}
}  // namespace

// Finds the projectile on the collider's object. The pools' cache is asked first, by the object's
// instance id; otherwise the component is looked up and stored for the next contact. An object
// without a projectile gives null and is not cached, so it is looked up again each time.
Projectile* Projectile::ContactProjectile(engine::Collider* other) const {
  if (!other) return nullptr;
  engine::GameObject* object = other->gameObject();
  InGamePoolsLink* pools = Pools();
  if (pools && pools->isProjectileCaching(object->GetInstanceID()))
    return dynamic_cast<Projectile*>(pools->TryGetCachingProjectile(object->GetInstanceID()));
  auto* found = object->GetComponent<Projectile>();
  if (found && pools) pools->TryAddProjectileCaching(found);
  return found;
}

// True when the projectile has no contacts left to absorb and must react. Without a card or a
// count list it is true from the start. Only the first list entry is read: with 2 there, counts 0
// and 1 give false and count 2 gives true.
bool Projectile::CantReactionWithProjectile() const {
  if (!ShotBullet || !ShotBullet->ReactionCountBullet || ShotBullet->ReactionCountBullet->empty())
    return true;
  return ReactionCount_Projectile >= ShotBullet->ReactionCountBullet->front();
}

// Applies a speed rate in the way the flight type needs. A contact passes the card's rate and asks
// for the ease again; the exit and the release pass 1 to restore the speed and leave the ease
// alone.
void Projectile::SetSpeedRate(Projectile& slowed, float rate, bool reapplyEase) {
  switch (slowed.FlightType()) {
    case GameDefine::ShotFlightType::Arc:
      slowed.timeToRatio = rate;
      return;  // the arc's curve stays; no ease to apply
    case GameDefine::ShotFlightType::Boomerang:
      slowed.ChangeBoomerangToSpeedValue(rate);
      break;
    default:
      slowed.ChangeStraightToSpeedValue(rate);
      // A guided shot takes both changes, the straight one first and then its own.
      if (slowed.FlightType() == GameDefine::ShotFlightType::Guided) slowed.ChangeGuidedToSpeedValue(rate);
      break;
  }
  if (reapplyEase) SetEase(slowed.throwTween, slowed.CardEase(), 0, 0);
}

// Handles a contact from the side of the touching projectile: its card decides, and b is the one
// touched. The owners' relation selects a position in the card's lists, that position tells who
// reacts and how, the reacting members are gathered, effects are spawned, and only then does the
// reaction run.
void Projectile::ProjectileContact(engine::Collider* other) {
  Projectile* b = ContactProjectile(other);
  if (!b || b == this || !ShotBullet) return;
  const MSP_Shot_Bullet& card = *ShotBullet;
  const std::vector<int32_t> owners = ToVector(card.BulletOwnerType);
  const std::vector<GameDefine::SkillTargetType> types = SkillDataSet::GetTargetTypes(&owners);
  const GameDefine::SkillTargetType t = SkillDataSet::GetTargetType(&types, owner.Get(), b->owner.Get());
  const auto at = std::find(types.begin(), types.end(), t);
  if (at == types.end()) return;
  // The card's lists run in parallel. If the relation matches the second entry of BulletOwnerType,
  // index is 1 and the target and reaction are read from their second entries too. When an entry
  // is repeated, the first match wins.
  const size_t index = static_cast<size_t>(at - types.begin());
  const std::vector<int32_t> targets = ToVector(card.ReactionTargetType);
  const std::vector<int32_t> crashes = ToVector(card.CrashReactionType_Bullet);
  if (index >= targets.size() || index >= crashes.size()) {
    GameUtils::Error("Projectile: the bullet reaction lists are shorter than BulletOwnerType; no reaction");
    return;
  }
  const auto rt = static_cast<Reacting>(targets[index]);
  const auto cr = static_cast<Crash>(crashes[index]);
  if (rt == Reacting::None) return;
  const auto& gimmick = card.CrashReactionType_Gimmick;
  if (cr == Crash::OtherProjectileSpeed && (!gimmick || gimmick->empty())) {
    // Nothing to slow by: no entry either, so the exit restores nothing that was not slowed.
    GameUtils::Error("Projectile: a slowing bullet without CrashReactionType_Gimmick slows nothing");
    return;
  }

  const int32_t selfKey = gameObject()->GetInstanceID();
  const int32_t otherKey = other->gameObject()->GetInstanceID();
  // Keeps the first record for a key, so repeated contacts do not replace it. The launch id is
  // stored beside the reference because the same object can fly again for another shot, and the
  // reference alone could not tell the two flights apart.
  auto remember = [this](int32_t key, Projectile* p) {
    if (_projectileInteraction.count(key)) return;
    _projectileInteraction[key] = p;
    slowedLaunch_[key] = p->launchId;
  };
  std::vector<Projectile*> reacting;
  // Slowing only records whom it affects. The reacting list stays empty on this path, so no hit
  // effect is spawned and no reaction count changes.
  if (cr == Crash::OtherProjectileSpeed) {
    switch (rt) {
      case Reacting::Self:
        if (Enemies(owner.Get(), b->owner.Get())) remember(selfKey, this);
        break;
      case Reacting::Other:
        if (Enemies(owner.Get(), b->owner.Get())) remember(otherKey, b);
        break;
      case Reacting::Both:
        remember(selfKey, this);
        remember(otherKey, b);
        break;
      default:
        break;
    }
  } else {
    if (rt == Reacting::Self) reacting.push_back(this);
    if (rt == Reacting::Other || rt == Reacting::Both) {
      // A projectile that can still absorb contacts only has this one counted and stays out of the
      // list, so the reaction below does not touch it. For Both, b is listed before this one and
      // therefore also acts first.
      if (b->CantReactionWithProjectile())
        reacting.push_back(b);
      else
        b->AddReactionCount_Projectile(collider.Get());
    }
    if (rt == Reacting::Both) {
      if (CantReactionWithProjectile())
        reacting.push_back(this);
      else
        AddReactionCount_Projectile(b->collider.Get());
    }
  }

  const auto& effects = card.ReactionTypeFX_Bullet;
  if (effects && !effects->empty()) {
    // The effect list may be shorter than the others: with a single effect and index 1, entry 0 is
    // used.
    const std::string name = (index < effects->size() ? (*effects)[index] : (*effects)[0]).str();
    for (Projectile* m : reacting) m->SpawnHitEffect(name, other);
  }

  // Each member ends, stops or bounces by reference that stays valid: ending one projectile
  // never destroys another's component.
  std::vector<engine::Ref<Projectile>> members(reacting.begin(), reacting.end());
  auto each = [&members](auto&& action) {
    // Each reference is resolved right before its action, so a member that an earlier action
    // removed is skipped.
    for (auto& m : members)
      if (Projectile* p = m.Get()) action(*p);
  };
  switch (cr) {
    case Crash::Disappear:
      each([](Projectile& p) { p.ThrowComplete(); });
      return;
    case Crash::Stuck:
      each([](Projectile& p) { p.KillTweeners(false); });
      return;
    case Crash::Ricochet:
    case Crash::RicochetSpawn: {
      if (!currentReactColliders.empty() || Contains(currentReactColliders, other->gameObject())) return;
      AddReactionCount_Projectile(other);
      // The contact is counted before the limit is tested, so one that uses up the allowance ends
      // the members instead of bouncing them.
      if (CantReactionWithProjectile()) {
        each([](Projectile& p) { p.ThrowComplete(); });
        return;
      }
      engine::Collider* mine = collider.Get();
      const bool spawn = cr == Crash::RicochetSpawn;
      each([this, other, mine, spawn](Projectile& p) {
        // Each member bounces off the opposite collider: this projectile off the one it touched, b
        // off this projectile's own.
        engine::Collider* off = &p == this ? other : mine;
        if (spawn)
          p.StartRicochetSpawn(off);
        else
          p.StartRicochet(off);
      });
      return;
    }
    case Crash::Penetration:
      if (AddReactionCount_Projectile(other)) return;
      if (CantReactionWithProjectile()) each([](Projectile& p) { p.ThrowComplete(); });
      return;
    case Crash::Explosion: {
      const std::string blast = card.ExplosionFX.str();
      if (Names(blast)) {
        // Position, skill and status come from this projectile for all members, so b's blast also
        // appears here and carries this skill. The blasts are spawned in a pass of their own
        // before any member ends. Without a blast name the members still end.
        const Vector3 here = transform()->position();
        const auto skill = DataSkill;
        const std::string status = overrideStatusEffectID;
        each([&](Projectile& p) { p.SpawnParticleFrom(skill, blast, here, status); });
      }
      each([](Projectile& p) { p.ThrowComplete(); });
      return;
    }
    case Crash::StuckWithActive:
      each([](Projectile& p) { p.KillTweeners(true); });
      return;
    case Crash::OtherProjectileSpeed: {
      // With no record there is nothing to slow, for example when the target is Other and the
      // owners are not enemies.
      auto entry = _projectileInteraction.find(otherKey);
      if (entry == _projectileInteraction.end()) return;
      Projectile* slowed = entry->second.Get();
      const auto launch = slowedLaunch_.find(otherKey);
      // The record belongs to a projectile that is gone, has ended or was launched again. Dropping
      // it lets the next contact record the new flight.
      if (!slowed || !slowed->IsActive ||
          (launch != slowedLaunch_.end() && launch->second != slowed->launchId)) {
        _projectileInteraction.erase(entry);
        slowedLaunch_.erase(otherKey);
        return;
      }
      // The earlier return for a null or empty gimmick list is what makes front() valid here.
      SetSpeedRate(*slowed, gimmick->front(), true);
      return;
    }
    default:
      return;
  }
}

// Gives the speed back to a projectile that leaves contact. The record is erased along the way, so
// a second exit of the same object finds nothing and changes nothing.
void Projectile::ProjectileExit(engine::Collider* other) {
  if (!other || !ShotBullet) return;
  const auto& crashes = ShotBullet->CrashReactionType_Bullet;
  if (!crashes || crashes->empty() || static_cast<Crash>(crashes->front()) != Crash::OtherProjectileSpeed)
    return;
  const int32_t key = other->gameObject()->GetInstanceID();
  auto entry = _projectileInteraction.find(key);
  if (entry == _projectileInteraction.end()) return;
  Projectile* slowed = entry->second.Get();
  // Has to be worked out before the erasing below, since it reads the stored launch id. A record
  // without a launch id counts as the same flight.
  const bool sameLaunch = slowed && (!slowedLaunch_.count(key) || slowed->launchId == slowedLaunch_[key]);
  _projectileInteraction.erase(entry);
  slowedLaunch_.erase(key);
  // One that ended or flies again for another shot is left alone.
  if (sameLaunch && slowed->IsActive) SetSpeedRate(*slowed, 1, false);
}

// Restores the speed of each projectile still on record, under the same conditions as the exit:
// still active and still on the flight that was slowed.
void Projectile::ReleaseSlowedProjectiles() {
  if (_projectileInteraction.empty()) return;
  // Taken first: a released projectile's own end may come back here.
  auto held = std::move(_projectileInteraction);
  auto launches = std::move(slowedLaunch_);
  // A moved-from map is valid but its content is unspecified. Clearing both makes sure that a
  // nested call meets an empty map and returns at once.
  _projectileInteraction.clear();
  slowedLaunch_.clear();
  for (auto& [key, ref] : held) {
    Projectile* slowed = ref.Get();
    // This projectile can be in its own records, under its own key, when the card's target is Self
    // or Both; it is not restored here.
    if (!slowed || slowed == this || !slowed->IsActive || !slowed->gameObject()->activeInHierarchy())
      continue;
    auto launch = launches.find(key);
    if (launch != launches.end() && launch->second != slowed->launchId) continue;
    SetSpeedRate(*slowed, 1, false);
  }
}

}  // namespace halvane
