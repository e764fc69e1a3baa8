/*
 * Dresses, launches and resolves the hero's normal bullet. InitBullet hangs the pooled object on
 * the hero, works out its scale, and prepares hit effect, trail and damage weights around the base
 * set-up. The look overload of SetTrailEffect leaves the trail hidden until SpawnTrailEffect
 * attaches it. On contact, Hit plays effect and sound first, then picks map-object, skill or
 * mixed-type damage. Trail and weights outlive a launch, so their setters compare keys before
 * replacing anything.
 */
#include "battle/shots/ProjectileBullet.h"

#include <cmath>

#include "battle/actors/AIObject.h"
#include "battle/heroes/Player.h"
#include "battle/shots/ShotLinks.h"
#include "battle/skills/SkillDataSet.h"
#include "common/GameUtilsLog.h"
#include "core/GameSoundManager.h"
#include "data/balance/BalanceRows.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"

namespace halvane {

using base::Vector3;

namespace {
// A name of "0" counts as no name, just like an empty one.
bool Names(const std::string& text) { return !text.empty() && text != "0"; }
// An angle read back from a rotation carries float noise (90 comes back as 90.00001); the
// quarter turns themselves must not mirror, so the angle is taken to a thousandth of a degree.
bool Mirrors(float zDegrees) {
  // 90.00001 becomes 90000.01, rounds to 90000 and returns as 90, which the strict test below
  // rejects; 90.001 survives the rounding and mirrors.
  const float z = std::round(zDegrees * 1000) / 1000;
  return z > 90 && z < 270;
}
InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}
}  // namespace

// Null ends the recursion, which lets GetProjectileTrail pass in a failed spawn unchecked.
void SetLayerRecursively(engine::Transform* object, int32_t layer) {
  if (!object) return;
  object->gameObject()->SetLayer(layer);
  for (int32_t i = 0; i < object->childCount(); ++i) SetLayerRecursively(object->GetChild(i), layer);
}

ProjectileBullet::ProjectileBullet() = default;

void ProjectileBullet::InitBullet(Player* hero, std::shared_ptr<const Data_HeroSkill> skill,
                                  const Data_ProjectileBullet* look, ShotTypeRow shotType,
                                  ShotFlightRow shotFlight, ShotBulletRow shotBullet) {
  if (!hero) {
    DespawnSelf();
    return;
  }
  const Vector3 ownerScale = hero->transform()->lossyScale();
  // Only x and z take maxScale; y stays the owner's. An owner scale of (1, 1, 1) with maxScale 2
  // gives (2, 1, 2).
  finalScale = Vector3(ownerScale.x * maxScale, ownerScale.y, ownerScale.z * maxScale);
  transform()->SetParent(hero->firePos(), true);
  // Read after the reparenting, so this is the world scale under the hero's firing point.
  initScale = transform()->lossyScale();
  if (Img_Bullet) {
    if (look) Img_Bullet->sprite = look->Image_Bullet;
    Img_Bullet->sortingOrder = 0;
  }
  SetLayerRecursively(transform(), 0);

  owner = hero;
  // The member takes the hero's rotationPos, while the parent set above is hero->firePos(); the
  // two are not interchangeable.
  firePos = hero->rotationPos;
  DataSkill = skill;
  DataHeroSkill = skill;
  hitType = skill ? SkillDataSet::GetHitType(skill->skillProperty, skill->skillAttackType)
                  : GameDefine::HitType::Range;
  // finalScale was computed afresh above, so flips from an earlier launch of the pooled object do
  // not add up.
  if (hero->rotationPos && Mirrors(hero->rotationPos->localEulerAngles().z)) finalScale.x = -finalScale.x;

  // Must follow the DataHeroSkill assignment, because the fallback effect is read from it.
  SetHitEffect(look ? look->hitEffect : std::string());
  SetTrailEffect(look);
  // The rows are moved away here, so nothing below may use the parameters; SetHitTypes reads the
  // ShotType member instead and therefore comes last.
  Projectile::Init(hero, std::move(shotType), std::move(shotFlight), std::move(shotBullet));
  SetHitTypes(look ? look->costumeKey : std::string());
}

void ProjectileBullet::SetHitEffect(const std::string& name) {
  if (Names(name))
    hitFX = name;
  else
    hitFX = DataHeroSkill ? DataHeroSkill->hitFX : std::string();
}

// Each positive costume ratio is multiplied by the shot type's rate, and the largest ratio names
// the main type. Rate 2 with melee 0.5, range 1 and magic 0 gives melee 1, range 2 and main type
// Range. On a tie the earlier of melee, range, magic wins.
void ProjectileBullet::SetHitTypes(const std::string& key) {
  const float rate = ShotType ? ShotType->ATK_Rate_ShotType : 1;
  // The flag is needed because an empty key and rate 1 equal the field defaults and would
  // otherwise skip the very first build.
  if (hitTypesBuilt_ && key == costumeKey && rate == atk_Rate) return;
  RecordPtr<MSP_Costume> row;
  if (IBalanceRows* rows = CurrentBalanceRows()) {
    const auto& table = rows->Rows<MSP_Costume>();
    if (auto it = table.find(key); it != table.end()) row = it->second;
  }
  if (!row) {
    // The shot cards promise a costume row; without one the bullet keeps a plain range hit.
    GameUtils::Error("ProjectileBullet SetHitTypes: no costume row " + key);
    // The failed key is remembered too, so launches with the same key and rate return early
    // instead of logging the error again.
    costumeKey = key;
    atk_Rate = rate;
    hitTypesBuilt_ = true;
    AttackHitTypes.clear();
    AttackHitTypes.insert({GameDefine::HitType::Range, rate});
    MainMixedHitType = GameDefine::HitType::Range;
    return;
  }
  costumeKey = key;
  atk_Rate = rate;
  hitTypesBuilt_ = true;
  AttackHitTypes.clear();
  const std::pair<GameDefine::HitType, float> ratios[] = {
      {GameDefine::HitType::Melee, row->MeleeAttackRatio},
      {GameDefine::HitType::Range, row->RangeAttackRatio},
      {GameDefine::HitType::Magic, row->MagicAttackRatio}};
  float best = 0;
  bool any = false;
  for (const auto& entry : ratios) {
    if (entry.second <= 0) continue;
    AttackHitTypes.insert({entry.first, atk_Rate * entry.second});
    if (!any || entry.second > best) {
      best = entry.second;
      MainMixedHitType = entry.first;
      any = true;
    }
  }
}

// Looks only at the first child, so a renderer on the trail's root is not cleared.
void ProjectileBullet::ClearTrailRenderer(engine::Transform* trail) {
  if (!trail || trail->childCount() == 0) return;
  if (auto* renderer = trail->GetChild(0)->GetComponent<engine::TrailRenderer>()) renderer->Clear();
}

engine::Transform* ProjectileBullet::GetProjectileTrail(const std::string& key) {
  if (!Names(key)) return nullptr;
  InGamePoolsLink* pools = Pools();
  engine::Transform* trail = pools ? pools->Spawn(key) : nullptr;
  SetLayerRecursively(trail, 0);
  return trail;
}

// A trail the pool does not list as spawned is only detached from the bullet. The Trail reference
// stays set, so the callers here reset or replace it straight afterwards.
void ProjectileBullet::DespawnTrailEffect() {
  if (!data_ProjectileBullet || !data_ProjectileBullet->Trail) return;
  engine::Transform* trail = data_ProjectileBullet->Trail.Get();
  InGamePoolsLink* pools = Pools();
  if (pools && pools->IsSpawned(trail))
    pools->Despawn(trail);
  else
    trail->SetParent(nullptr, true);
}

void ProjectileBullet::SetTrailEffect(const Data_ProjectileBullet* look) {
  if (!look || look->Key_Trail.empty()) return;
  if (ShotLinks::Stage().CantShowSkillEffect()) {
    // Key_Trail stays in the record while Trail is emptied, so a later call with the same key
    // spawns the trail again.
    if (data_ProjectileBullet && data_ProjectileBullet->Trail) {
      DespawnTrailEffect();
      data_ProjectileBullet->Trail.Reset();
    }
    currentTrail.Reset();
    return;
  }
  // Built field by field so that the bullet owns a freshly spawned trail and does not share the
  // one held by look.
  auto copyOfLook = [&] {
    Data_ProjectileBullet copy(look->Image_Bullet, look->PrefabName, look->Key_Trail, look->hitEffect,
                               look->costumeKey);
    copy.Trail = GetProjectileTrail(look->Key_Trail);
    return copy;
  };
  if (!data_ProjectileBullet || data_ProjectileBullet->Key_Trail.empty()) {
    data_ProjectileBullet = copyOfLook();
  } else if (data_ProjectileBullet->Key_Trail == look->Key_Trail) {
    // Same key: the live trail is reused, and clearing it removes the streak of the previous
    // flight.
    if (!data_ProjectileBullet->Trail) data_ProjectileBullet->Trail = GetProjectileTrail(look->Key_Trail);
    ClearTrailRenderer(data_ProjectileBullet->Trail.Get());
  } else {
    DespawnTrailEffect();
    data_ProjectileBullet = copyOfLook();
    ClearTrailRenderer(data_ProjectileBullet->Trail.Get());
  }
  currentTrail = data_ProjectileBullet->Trail;
  // When the key is unchanged, this is the only look field refreshed in the kept record.
  data_ProjectileBullet->costumeKey = look->costumeKey;
  // Shown at launch, when the bullet has been placed.
  if (currentTrail) currentTrail->gameObject()->SetActive(false);
}

// Unlike the overload above, this one attaches and shows the trail at once.
void ProjectileBullet::SetTrailEffect(const std::string& sprite, const std::string& key) {
  if (Img_Bullet) Img_Bullet->sprite = sprite;
  if (!data_ProjectileBullet) {
    data_ProjectileBullet = Data_ProjectileBullet(sprite, key);
    data_ProjectileBullet->Trail = GetProjectileTrail(key);
  } else if (data_ProjectileBullet->Key_Trail == key) {
    if (!data_ProjectileBullet->Trail) data_ProjectileBullet->Trail = GetProjectileTrail(key);
  } else {
    // The record keeps its old key; only the live trail follows the new one.
    DespawnTrailEffect();
    data_ProjectileBullet->Trail = GetProjectileTrail(key);
  }
  ClearTrailRenderer(data_ProjectileBullet->Trail.Get());
  currentTrail = data_ProjectileBullet->Trail;
  AttachTrail(currentTrail.Get());
}

void ProjectileBullet::AttachTrail(engine::Transform* trail) {
  if (!trail) return;
  // The parent comes first because the local values below are relative to it. Clearing after the
  // move and before activation keeps a streak from being drawn from the old place to the new one.
  trail->SetParent(FX_Trail ? FX_Trail.Get() : transform(), false);
  trail->SetLocalScale(Vector3::one());
  trail->SetLocalPosition(Vector3::zero());
  trail->SetLocalRotation(base::Quaternion::identity());
  ClearTrailRenderer(trail);
  trail->gameObject()->SetActive(true);
}

engine::Transform* ProjectileBullet::SpawnTrailEffect() {
  if (data_ProjectileBullet && data_ProjectileBullet->Trail) AttachTrail(data_ProjectileBullet->Trail.Get());
  // Null is returned even when a trail was attached, so the result says nothing about success.
  return nullptr;
}

void ProjectileBullet::Init_Rotate(const Vector3& rotation) {
  // This toggles the sign instead of setting it: two calls with z at 180 cancel each other, and a
  // flip made by InitBullet counts too.
  if (Mirrors(rotation.z)) finalScale.x = -finalScale.x;
}

void ProjectileBullet::Hit(AIActor* hitActor, const Vector3& position) {
  if (!hitActor) return;
  SpawnHitEffect(hitFX, position, hitActor->transform()->lossyScale().x);
  if (ShotBullet && Names(ShotBullet->SoundHitFX.str())) {
    Core* core = Core::Instance();
    if (core && core->gameSoundManager) core->gameSoundManager->PlayFx(ShotBullet->SoundHitFX.str());
  }
  const bool resolves = ResolveHitStatus(hitActor);
  const float rate = ShotType ? ShotType->ATK_Rate_ShotType : 1;
  AIActor* from = owner.Get();
  if (from && from->actorType == GameDefine::AiActorType::MapObject) {
    auto* object = dynamic_cast<AIObject*>(from);
    // A map object deals its own damage as magic, so rate 1.5 and damage 20 pass 30; an owner that
    // is not an AIObject passes 0. The return below also skips the push.
    if (resolves) hitActor->BeHitRatio(GameDefine::HitType::Magic, rate * (object ? object->damage : 0));
    return;
  }
  if (!resolves) {
    // Shown and pushed below like everywhere; the damage comes from the resolving client.
  } else if (DataSkill && DataSkill->skillProperty != GameDefine::SkillProperty::NormalAttack) {
    // The rate is passed here, whereas the mixed path carries it already multiplied into
    // AttackHitTypes. A shot without a skill takes the mixed path.
    hitActor->BeHit_Skill(hitType, DataSkill->index, from ? &from->status() : nullptr, from, rate);
  } else {
    Hit_MixedType(hitActor);
  }
  if (DataSkill)
    hitActor->BeAppliedPhysicsForce(
        SkillForcePowers{DataSkill->Power_Push, DataSkill->Power_Horizontal, DataSkill->Power_Vertical},
        transform()->position());
}

void ProjectileBullet::Hit_MixedType(AIActor* hitActor) {
  if (!hitActor) return;
  AIActor* from = owner.Get();
  hitActor->BeHit_Mixed(MainMixedHitType, AttackHitTypes, DataSkill ? DataSkill->index : 0,
                        from ? &from->status() : nullptr, from);
}

void ProjectileBullet::DespawnSelf() {
  // An inactive bullet has already gone back, so a repeated call stops before the base despawn.
  if (!gameObject()->activeSelf()) return;
  Projectile::DespawnSelf();
}

void ProjectileBullet::DespawnHit() { Projectile::DespawnHit(); }

}  // namespace halvane
