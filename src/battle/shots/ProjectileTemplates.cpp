/*
 * Registers, in the global template registry, the builders that assemble projectile objects in
 * code. A shared frame step creates the collider, the child points and the shadow; a look step may
 * then build a data template into the frame's model child. Trails and particles are gathered from
 * the finished tree, so that step has to come last.
 */
#include "battle/shots/ProjectileTemplates.h"

#include <string>

#include "battle/shots/ProjectileBullet.h"
#include "battle/shots/ProjectileSkill.h"
#include "battle/shots/ShotController.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"

namespace halvane {

namespace {

// The frame every projectile shares: trigger volume, model point, trail point and shadow.
template <class Kind>
Kind* BuildFrame(engine::GameObject& root) {
  auto* volume = root.AddComponent<engine::SphereCollider>();
  volume->isTrigger = true;
  volume->radius = 0.25f;
  Kind* projectile = root.AddComponent<Kind>();
  projectile->collider = volume;
  projectile->ModelPos = engine::GameObject::Create("ModelPos", &root)->transform();
  projectile->FX_Trail = engine::GameObject::Create("FX_Trail", &root)->transform();
  engine::GameObject* shadow = engine::GameObject::Create("Shadow", &root);
  auto* sprite = engine::GameObject::Create("Sprite", shadow)->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = "Effect/Shadow_Projectile";
  sprite->color = base::Color(0, 0, 0, 0.5f);
  projectile->shadowObj = shadow->transform();
  return projectile;
}

// Appends without clearing the lists, so a second call on the same projectile would enter its
// trails twice.
void CollectTrails(Projectile& projectile) {
  for (auto* trail : projectile.gameObject()->GetComponentsInChildren<engine::TrailRenderer>(true))
    projectile.trailList.push_back(trail);
  for (auto* particles : projectile.gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true))
    projectile.particleList.push_back(particles);
}

bool BuildLook(engine::GameObject& root, std::string_view leaf) {
  engine::TemplateRegistry& registry = engine::TemplateRegistry::Global();
  const std::string bulletLook = std::string(BulletLookFolder) + std::string(leaf);
  const std::string skillLook = std::string(SkillLookFolder) + std::string(leaf);
  // The bullet folder is asked first: a leaf present in both folders becomes a hero bullet.
  if (registry.Contains(bulletLook)) {
    auto* bullet = BuildFrame<ProjectileBullet>(root);
    registry.Build(bulletLook, *bullet->ModelPos->gameObject());
    // Needs the look already built. The search starts at ModelPos, so the shadow's sprite, which
    // hangs elsewhere under the root, cannot be picked.
    bullet->Img_Bullet = bullet->ModelPos->gameObject()->GetComponentInChildren<engine::SpriteRenderer>(true);
    CollectTrails(*bullet);
    return true;
  }
  if (registry.Contains(skillLook)) {
    auto* skill = BuildFrame<ProjectileSkill>(root);
    registry.Build(skillLook, *skill->ModelPos->gameObject());
    CollectTrails(*skill);
    return true;
  }
  // Neither folder has the leaf; the root has not been touched at this point.
  return false;
}

}  // namespace

void RegisterProjectileTemplates() {
  engine::TemplateRegistry& registry = engine::TemplateRegistry::Global();
  // The plain template gets no look, so its ModelPos is left for others to fill.
  registry.Register(std::string(ProjectileTemplatePath),
                    [](engine::GameObject& root) { CollectTrails(*BuildFrame<ProjectileSkill>(root)); });
  registry.RegisterFolder("InGamePools/", BuildLook);
  RegisterShotControllerTemplates();
}

}  // namespace halvane
