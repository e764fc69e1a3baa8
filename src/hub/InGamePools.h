#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/pool/ObjectPool.h"
#include "hub/HubLinks.h"

namespace halvane {

// The hub's object pool: the engine pool of "InGamePools/" templates on the same object (which
// also hands out the lobby's "PopUpPools/" cells from the same tables), and the two instance-id
// caches that contact handlers fill.
class InGamePools final : public InGamePoolsLink {
 public:
  static constexpr std::string_view ResourceFolder = "InGamePools/";
  static constexpr std::string_view OutGameFolder = "PopUpPools/";
  static constexpr std::string_view ObjectName = "InGamePools";
  explicit InGamePools(engine::ObjectPool* pool) : pool_(pool) {}

  // Whether an object that is not out may still keep despawn links: a combat actor made outside
  // the pool (by the room service of a plaza or battle-royal stage, or by a tool) keeps them.
  // Set by the combat actors; unset, no outside object keeps links.
  static std::function<bool(engine::GameObject& parent)>& OutsideParentKeepsLinks() {
    static std::function<bool(engine::GameObject&)> keeps;
    return keeps;
  }

  using InGamePoolsLink::IsSpawned;
  using InGamePoolsLink::OutGameSpawn;
  using InGamePoolsLink::Spawn;

  engine::Transform* Spawn(std::string_view name, bool active = true,
                           engine::Transform* parent = nullptr) override;
  engine::Transform* OutGameSpawn(std::string_view name, bool isView = true,
                                  engine::Transform* parent = nullptr) override;
  engine::Transform* SpawnWithoutPools(std::string_view name, bool isView = true,
                                       engine::Transform* parent = nullptr) override;
  bool IsSpawned(const engine::Transform* instance) const override;
  bool IsSpawned(std::string_view name) const override;
  std::vector<engine::Transform*> GetSpawnedItems(std::string_view name) const override;
  uint64_t SpawnGeneration(const engine::Transform* instance) const override;
  // An instance out goes back to its name's queue; anything else is parked the same way
  // (inactive, pose reset, under the pool) but queued under no name, so no spawn hands it out.
  // Either way what is linked to it goes back first.
  void Despawn(engine::Transform* instance) override;
  void DespawnAll(std::string_view name) override;
  // Adds count inactive copies to the name's queue unless it holds some already; a count of 0
  // only loads the template; the error "InGamePools Spawn Fail : " + name without one.
  void PoolingAndAddToDespawnPool(std::string_view name, int32_t count,
                                  engine::Transform* parent = nullptr) override;
  // Links item to from. A from that is not out sends item back at once, unless it may keep
  // links (OutsideParentKeepsLinks).
  void AddToDespawnLink(engine::Transform* from, engine::Transform* item) override;

  void TryAddModelActorCaching(engine::Component* modelActor) override;
  bool isAIActorCaching(int32_t instanceId) const override;
  engine::Component* TryGetCachingAiActor(int32_t instanceId) const override;
  void TryAddProjectileCaching(engine::Component* projectile) override;
  bool isProjectileCaching(int32_t instanceId) const override;
  engine::Component* TryGetCachingProjectile(int32_t instanceId) const override;
  void ClearCaching() override;

  // The debug panel's two test operations over TestPrefabName: one spawned active under the
  // pool, and every one out sent back.
  engine::Transform* Test_SpawnItem();
  void Test_DespawnItems();
  std::string TestPrefabName;

  engine::ObjectPool* pool() const { return pool_.Get(); }

 private:
  using Cache = std::unordered_map<int32_t, engine::Ref<engine::Component>>;
  static void Add(Cache& cache, engine::Component* component);
  static engine::Component* Get(const Cache& cache, int32_t id);

  engine::Ref<engine::ObjectPool> pool_;
  Cache actors_, projectiles_;
};

}  // namespace halvane
