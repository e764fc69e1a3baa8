/*
 * Lets hub code spawn pooled objects by name and find actors and projectiles by instance id,
 * behind the InGamePoolsLink interface. The pool does the spawning and the caches are separate
 * from it: despawning an instance leaves its cache entry, so an id can still be found afterwards
 * until ClearCaching runs.
 */
#pragma once

#include <string_view>
#include <unordered_map>

#include "core/hub/HubLinks.h"
#include "engine/pool/ObjectPool.h"

namespace halvane {

// The hub's object pool: the engine pool of "InGamePools/" templates on the same object, and
// the two instance-id caches that contact handlers fill.
class InGamePools final : public InGamePoolsLink {
 public:
  static constexpr std::string_view ResourceFolder = "InGamePools/";
  static constexpr std::string_view ObjectName = "InGamePools";
  explicit InGamePools(engine::ObjectPool* pool) : pool_(pool) {}

  engine::Transform* Spawn(std::string_view name, bool active = true,
                           engine::Transform* parent = nullptr) override;
  bool IsSpawned(const engine::Transform* instance) const override;
  uint64_t SpawnGeneration(const engine::Transform* instance) const override;
  void Despawn(engine::Transform* instance) override;
  void DespawnAll(std::string_view name) override;
  void PoolingAndAddToDespawnPool(std::string_view name, int32_t count,
                                  engine::Transform* parent = nullptr) override;
  void AddToDespawnLink(engine::Transform* from, engine::Transform* item) override;

  void TryAddModelActorCaching(engine::Component* modelActor) override;
  bool isAIActorCaching(int32_t instanceId) const override;
  engine::Component* TryGetCachingAiActor(int32_t instanceId) const override;
  void TryAddProjectileCaching(engine::Component* projectile) override;
  bool isProjectileCaching(int32_t instanceId) const override;
  engine::Component* TryGetCachingProjectile(int32_t instanceId) const override;
  void ClearCaching() override;

  // Null when no pool was given or it has been destroyed, so test it before use.
  engine::ObjectPool* pool() const { return pool_.Get(); }

 private:
  using Cache = std::unordered_map<int32_t, engine::Ref<engine::Component>>;
  // The key is the instance id of the component's game object, not of the component itself.
  static void Add(Cache& cache, engine::Component* component);
  static engine::Component* Get(const Cache& cache, int32_t id);

  engine::Ref<engine::ObjectPool> pool_;
  // Separate maps, so an id added as an actor is not found by the projectile lookups.
  Cache actors_, projectiles_;
};

}  // namespace halvane
