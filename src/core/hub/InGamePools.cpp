/*
 * Forwards the spawn calls to the engine pool, answering null, false or 0 when there is none, and
 * keeps two maps from instance id to component. The maps are filled by the TryAdd methods and work
 * without a pool; nothing here removes a single entry, so they are emptied together by
 * ClearCaching.
 */
#include "core/hub/InGamePools.h"

#include "engine/GameObject.h"

namespace halvane {

engine::Transform* InGamePools::Spawn(std::string_view name, bool active, engine::Transform* parent) {
  return pool_ ? pool_->Spawn(name, active, parent) : nullptr;
}

bool InGamePools::IsSpawned(const engine::Transform* instance) const {
  return pool_ && pool_->IsSpawned(instance);
}

uint64_t InGamePools::SpawnGeneration(const engine::Transform* instance) const {
  return pool_ ? pool_->SpawnGeneration(instance) : 0;
}

void InGamePools::Despawn(engine::Transform* instance) {
  if (pool_) pool_->Despawn(instance);
}

void InGamePools::DespawnAll(std::string_view name) {
  if (pool_) pool_->DespawnAll(name);
}

void InGamePools::AddToDespawnLink(engine::Transform* from, engine::Transform* item) {
  if (pool_) pool_->LinkDespawn(from, item);
}

void InGamePools::PoolingAndAddToDespawnPool(std::string_view name, int32_t count,
                                             engine::Transform* parent) {
  if (pool_) pool_->Prewarm(name, count, parent);
}

// try_emplace keeps the first component stored for an id; adding another for the same object
// changes nothing.
void InGamePools::Add(Cache& cache, engine::Component* component) {
  if (!component) return;
  cache.try_emplace(component->gameObject()->GetInstanceID(), component);
}

// Null for an unknown id and also for an entry whose component has been destroyed.
engine::Component* InGamePools::Get(const Cache& cache, int32_t id) {
  auto it = cache.find(id);
  return it == cache.end() ? nullptr : it->second.Get();
}

void InGamePools::TryAddModelActorCaching(engine::Component* modelActor) { Add(actors_, modelActor); }
// Tests only for an entry, so it can be true while TryGetCachingAiActor returns null.
bool InGamePools::isAIActorCaching(int32_t instanceId) const { return actors_.contains(instanceId); }
engine::Component* InGamePools::TryGetCachingAiActor(int32_t instanceId) const {
  return Get(actors_, instanceId);
}
void InGamePools::TryAddProjectileCaching(engine::Component* projectile) { Add(projectiles_, projectile); }
bool InGamePools::isProjectileCaching(int32_t instanceId) const { return projectiles_.contains(instanceId); }
engine::Component* InGamePools::TryGetCachingProjectile(int32_t instanceId) const {
  return Get(projectiles_, instanceId);
}

void InGamePools::ClearCaching() {
  actors_.clear();
  projectiles_.clear();
}

}  // namespace halvane
