#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/Vector3.h"
#include "battle/actors/AIAgentTypes.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace halvane {

class MainMenu_UI_AutoPlay_Actor;
class MainMenu_UI_AutoPlay_Projectile;

// The keeper of the lobby diorama's actors (by kind) and projectiles (by bullet key), on the
// service hub. It hands out switched-off ones before making new ones and answers the target
// search. What it takes out of a pool is destroyed: a dropped hero or bullet would otherwise
// stay in the scene for good.
class MainMenu_UI_AutoPlayManager final : public engine::Component {
 public:
  using AIType = AIAgentType;
  using ActorList = std::vector<engine::Ref<MainMenu_UI_AutoPlay_Actor>>;
  using ProjectileList = std::vector<engine::Ref<MainMenu_UI_AutoPlay_Projectile>>;

  std::map<AIType, ActorList> _actorPools;
  std::map<std::string, ProjectileList> _projectilePools;

  MainMenu_UI_AutoPlay_Actor* GetAutoPlayActorInstance(engine::Camera* targetCamera, AIType type,
                                                       engine::Transform* parent, bool activeState);
  MainMenu_UI_AutoPlay_Projectile* GetAutoPlayProjectileInstance(const std::string& name,
                                                                 engine::Transform* parent);
  void AddActorPools(AIType ownerType, MainMenu_UI_AutoPlay_Actor* inActor);
  void AddProjectilePools(const std::string& key, MainMenu_UI_AutoPlay_Projectile* inProjectile);
  void DeleteToActorPool(MainMenu_UI_AutoPlay_Actor* inActor);
  void DeleteToProjectilePool(MainMenu_UI_AutoPlay_Projectile* projectile);
  static void PushToActorStack(MainMenu_UI_AutoPlay_Actor* item);
  static void PushToProjectileStack(MainMenu_UI_AutoPlay_Projectile* item);
  void ClearPools();
  void ClearActorPools();
  void ClearActorPools(AIType type);
  void ClearProjectilePools();
  // The kind's list, or none before its first actor.
  ActorList* GetActorPools(AIType aiType);
  // The nearest living actor of the other side; the earlier one on equal distance.
  MainMenu_UI_AutoPlay_Actor* FindPrioirtyEnemy(const base::Vector3& fromPos, AIType ownerType);
  static bool IsEnemy(AIType from, AIType to);

  // Live actors of a kind (those destroyed elsewhere are not counted).
  size_t CountActors(AIType type) const;
  size_t CountProjectiles() const;

  void OnDestroy() override;

 private:
  void TakeOut(MainMenu_UI_AutoPlay_Actor* actor, ActorList& list);
  void TakeOut(MainMenu_UI_AutoPlay_Projectile* projectile, ProjectileList& list);
};

}  // namespace halvane
