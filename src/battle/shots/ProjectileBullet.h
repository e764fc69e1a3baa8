#pragma once

#include <memory>
#include <optional>
#include <string>

#include "battle/actors/ActorLinks.h"
#include "battle/shots/Data_ProjectileBullet.h"
#include "battle/shots/Projectile.h"

namespace halvane {

class Player;

// The hero's normal-shot bullet: a changeable look (sprite, pooled trail, hit effect) and
// mixed-type damage by the hero's costume. The pooled object keeps its own copy of the look and
// its trail between launches, replacing the trail only when the key changes, and rebuilds its
// hit types only when the costume or the shot type's attack rate changes.
class ProjectileBullet : public Projectile {
 public:
  engine::Ref<engine::SpriteRenderer> Img_Bullet;
  std::optional<Data_ProjectileBullet> data_ProjectileBullet;
  engine::Ref<engine::Transform> currentTrail;
  std::string costumeKey;
  float atk_Rate = 1;
  GameDefine::HitType MainMixedHitType = GameDefine::HitType::Range;
  HitTypeWeights AttackHitTypes{{GameDefine::HitType::Range, 1.0f}};

  ProjectileBullet();

  // Set-up before the throw; without an owner the bullet goes back at once.
  void InitBullet(Player* owner, std::shared_ptr<const Data_HeroSkill> skill,
                  const Data_ProjectileBullet* look, ShotTypeRow shotType, ShotFlightRow shotFlight,
                  ShotBulletRow shotBullet);
  // The name, or the hero skill's hit effect for an empty or "0" name.
  void SetHitEffect(const std::string& name);
  void SetTrailEffect(const Data_ProjectileBullet* look);
  void SetTrailEffect(const std::string& sprite, const std::string& key);
  void DespawnTrailEffect();
  // The pooled trail of that key, on layer 0; none for an empty or "0" key.
  engine::Transform* GetProjectileTrail(const std::string& key);
  void SetHitTypes(const std::string& costumeKey);
  // Mirrors the bullet when the rotation's z angle lies strictly between 90 and 270.
  void Init_Rotate(const base::Vector3& rotation);

  // The hero's hit: a skill shot deals skill damage; a normal shot the costume's mixed types.
  // Hero bullets take no battle-royal correction.
  using Projectile::Hit;
  void Hit(AIActor* target, const base::Vector3& position) override;
  void Hit_MixedType(AIActor* target);

  void DespawnSelf() override;
  void DespawnHit() override;
  engine::Transform* SpawnTrailEffect() override;

 private:
  void ClearTrailRenderer(engine::Transform* trail);
  void AttachTrail(engine::Transform* trail);
  bool hitTypesBuilt_ = false;
};

// Puts the object and all its children on a layer.
void SetLayerRecursively(engine::Transform* object, int32_t layer);

}  // namespace halvane
