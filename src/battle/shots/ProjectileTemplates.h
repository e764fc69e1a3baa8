#pragma once

#include <string_view>

namespace halvane {

// The projectile templates of the hub's pool:
// - "InGamePools/Projectile", built in code: a skill projectile with its trigger volume, the
//   "ModelPos" child for the model, the "FX_Trail" point and the ground shadow
//   ("Shadow", whose first child "Sprite" draws it).
// - every pooled bullet whose look is a data template: "InGamePools/<name>" is a hero bullet
//   when "ProjectileLook/Bullet/<name>" exists and a skill projectile when
//   "ProjectileLook/Skill/<name>" does; the look is built into "ModelPos", and its first
//   sprite becomes the hero bullet's sprite.
// Trails ("InGamePools/Trail_...") are plain data templates.
inline constexpr std::string_view ProjectileTemplatePath = "InGamePools/Projectile";
inline constexpr std::string_view BulletLookFolder = "ProjectileLook/Bullet/";
inline constexpr std::string_view SkillLookFolder = "ProjectileLook/Skill/";
void RegisterProjectileTemplates();

}  // namespace halvane
