#pragma once

#include <string>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace halvane {

// The look of a hero's bullets, built by the hero's automatic fire: the pooled bullet's name,
// its sprite, the pooled trail's key and the live trail spawned for it, the hit effect ("0" or
// empty: the skill's) and the costume whose attack ratios give the damage types.
struct Data_ProjectileBullet {
  std::string PrefabName;
  std::string Image_Bullet;  // the sprite's resource path
  std::string Key_Trail;
  engine::Ref<engine::Transform> Trail;  // not set by the constructors
  std::string hitEffect;
  std::string costumeKey;

  Data_ProjectileBullet() = default;
  Data_ProjectileBullet(std::string sprite, std::string prefabName, std::string trailKey,
                        std::string hitEffectName, std::string costume)
      : PrefabName(std::move(prefabName)),
        Image_Bullet(std::move(sprite)),
        Key_Trail(std::move(trailKey)),
        hitEffect(std::move(hitEffectName)),
        costumeKey(std::move(costume)) {}
  Data_ProjectileBullet(std::string sprite, std::string trailKey)
      : Image_Bullet(std::move(sprite)), Key_Trail(std::move(trailKey)) {}
};

}  // namespace halvane
