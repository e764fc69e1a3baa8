/*
 * Forwards spawning, despawning and linking to the engine pool, and keeps two lookup tables from a
 * game object's instance id to a component. Each pool operation tests pool_ first, so without a
 * pool spawns give null, queries give false, zero or an empty list, and the rest do nothing. The
 * tables do not depend on the pool: despawning leaves their entries in place until ClearCaching.
 */
#include "hub/InGamePools.h"

#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"

namespace halvane {

engine::Transform* InGamePools::Spawn(std::string_view name, bool active, engine::Transform* parent) {
  return pool_ ? pool_->Spawn(name, active, parent) : nullptr;
}

engine::Transform* InGamePools::OutGameSpawn(std::string_view name, bool isView, engine::Transform* parent) {
  if (!pool_) return nullptr;
  return pool_->Spawn(name, isView, parent,
                      engine::ObjectPool::SpawnRule{OutGameFolder, true, engine::LogLevel::Error});
}

engine::Transform* InGamePools::SpawnWithoutPools(std::string_view name, bool isView,
                                                  engine::Transform* parent) {
  return pool_ ? pool_->SpawnUnpooled(name, isView, parent) : nullptr;
}

bool InGamePools::IsSpawned(const engine::Transform* instance) const {
  return pool_ && pool_->IsSpawned(instance);
}

bool InGamePools::IsSpawned(std::string_view name) const { return pool_ && pool_->SpawnedCount(name) > 0; }

std::vector<engine::Transform*> InGamePools::GetSpawnedItems(std::string_view name) const {
  return pool_ ? pool_->Spawned(name) : std::vector<engine::Transform*>{};
}

uint64_t InGamePools::SpawnGeneration(const engine::Transform* instance) const {
  return pool_ ? pool_->SpawnGeneration(instance) : 0;
}

void InGamePools::Despawn(engine::Transform* instance) {
  if (!pool_ || !instance) return;
  // Only an instance the pool counts as out may take the normal way back; the rest falls through
  // to parking.
  if (pool_->IsSpawned(instance)) {
    pool_->Despawn(instance);
    return;
  }
  // Never handed out (made by the room service, or by anyone else): parked like a pooled one so
  // it leaves the scene, but kept out of every queue, where a spawn of some name would hand it
  // out again as whatever it was.
  pool_->DespawnLinked(instance);
  pool_->Park(instance);
}

void InGamePools::DespawnAll(std::string_view name) {
  if (pool_) pool_->DespawnAll(name);
}

// Three outcomes: a from that is out gets a plain link, an outside from that
// OutsideParentKeepsLinks accepts gets a link with the extra true argument, and for any other from
// the item is despawned now.
void InGamePools::AddToDespawnLink(engine::Transform* from, engine::Transform* item) {
  if (!pool_ || !from || !item) return;
  if (!pool_->IsSpawned(from)) {
    const auto& keeps = OutsideParentKeepsLinks();
    // The function is tested before the call because calling an empty std::function throws.
    if (!keeps || !keeps(*from->gameObject())) {
      // Nothing would ever send the item back with a parent the pool does not know.
      Despawn(item);
      return;
    }
    pool_->LinkDespawn(from, item, true);
    return;
  }
  pool_->LinkDespawn(from, item);
}

void InGamePools::PoolingAndAddToDespawnPool(std::string_view name, int32_t count,
                                             engine::Transform* parent) {
  // This does not top up: with 3 copies waiting and a count of 10, nothing is added, not 7.
  if (!pool_ || pool_->DespawnedCount(name) > 0) return;
  GameUtils::Log("InGamePools / PoolingAndAddToDespawnPool / " + std::string(name) + " / " +
                 std::to_string(count));
  pool_->Enqueue(name, count, parent);
}

engine::Transform* InGamePools::Test_SpawnItem() { return Spawn(TestPrefabName, true, nullptr); }

void InGamePools::Test_DespawnItems() { DespawnAll(TestPrefabName); }

// try_emplace keeps the first component stored for an id, so adding a second one for the same game
// object changes nothing until ClearCaching.
void InGamePools::Add(Cache& cache, engine::Component* component) {
  if (!component) return;
  cache.try_emplace(component->gameObject()->GetInstanceID(), component);
}

// Null means either that the id was never added or that the stored Ref no longer yields a
// component.
engine::Component* InGamePools::Get(const Cache& cache, int32_t id) {
  auto it = cache.find(id);
  return it == cache.end() ? nullptr : it->second.Get();
}

void InGamePools::TryAddModelActorCaching(engine::Component* modelActor) { Add(actors_, modelActor); }
// Looks at the key alone, so true does not promise a non-null result from TryGetCachingAiActor.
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
