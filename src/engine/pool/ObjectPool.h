#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;

// Reusable instances of templates by name, on the pool's own object. Spawn hands out a
// despawned instance of the name or instantiates the template `resourceFolder` + name;
// Despawn takes it back (inactive, under the pool). The pool remembers which instances are
// out; an instance destroyed by anyone is forgotten.
class ObjectPool : public Component {
 public:
  explicit ObjectPool(std::string resourceFolder = {}, std::string logName = "ObjectPool")
      : resourceFolder_(std::move(resourceFolder)), logName_(std::move(logName)) {}

  // Where a spawn's new instance comes from and how it is switched on.
  struct SpawnRule {
    std::string_view folder;  // the template folder; empty: the pool's own
    // true: the instance is only switched on when asked, never off (a reused one stays off, a
    // new one keeps its template's state)
    bool onlyActivate = false;
    LogLevel missing = LogLevel::Warning;  // the level of "<logName> Spawn Fail : <name>"
  };

  // The oldest despawned instance of the name, else a new one of the template `resourceFolder`
  // + name: its transform with local position and rotation reset and scale 1, under parent (the
  // pool's object when none), recorded as spawned, active or not as asked. An unknown template:
  // the warning "<logName> Spawn Fail : <name>" and null.
  Transform* Spawn(std::string_view name, bool active = true, Transform* parent = nullptr);
  Transform* Spawn(std::string_view name, bool active, Transform* parent, const SpawnRule& rule);
  // Always a new instance of the template, placed as Spawn places it, neither recorded nor
  // reused; the error "<logName> Spawn Fail : <name>" and null for an unknown template.
  Transform* SpawnUnpooled(std::string_view name, bool active = true, Transform* parent = nullptr);
  bool IsSpawned(const Transform* instance) const;
  // The instances of the name that are out, in the order they were handed out.
  std::vector<Transform*> Spawned(std::string_view name) const;
  // Which hand-out an instance is in: a number that grows with every Spawn of the pool, so a
  // holder of an old hand-out can tell that the instance came back and went out again. 0 for
  // an instance that is not out.
  uint64_t SpawnGeneration(const Transform* instance) const;
  // Back to the pool, at the end of its name's queue: deactivated, local pose reset (scale 1),
  // under the pool's object, or at the scene root while that object is switched off. Null or an
  // instance the pool has not handed out: nothing.
  void Despawn(Transform* instance);
  // Parks an instance as Despawn does (inactive, pose reset, under the pool or at the root)
  // without queueing it.
  void Park(Transform* instance);
  // Every instance of the name that is out, despawned as Despawn does.
  void DespawnAll(std::string_view name);
  // Makes count inactive instances under parent (the pool when none) ready for Spawn, unless
  // the pool holds some of that name already (out or in). An unknown template: the warning.
  void Prewarm(std::string_view name, int32_t count, Transform* parent = nullptr);
  // Adds count inactive instances under parent (the pool when none) to the name's queue, unless
  // the queue already holds some; a count of 0 only loads the template. False (the error
  // "<logName> Spawn Fail : <name>") for an unknown template.
  bool Enqueue(std::string_view name, int32_t count, Transform* parent = nullptr);

  // Sends linked back with owner (an effect riding a drop): when owner is despawned, linked is
  // despawned too. The link ends when either is despawned or destroyed, so an instance
  // spawned again carries no old link. Both must be out of this pool; otherwise nothing, unless
  // ownerMayBeOutside lets an owner the pool did not hand out keep links (despawned with
  // DespawnLinked).
  void LinkDespawn(Transform* owner, Transform* linked, bool ownerMayBeOutside = false);
  bool HasDespawnLink(const Transform* owner) const;
  // Despawns what is linked to owner and ends its links.
  void DespawnLinked(Transform* owner);
  // Despawns a text instance after calling the text hook on it (which clears what it shows
  // and stops its tweens), so a reused text never flashes its old words.
  void DespawnText(Transform* instance);
  std::function<void(Transform*)> onTextDespawn;

  size_t SpawnedCount(std::string_view name) const;
  size_t DespawnedCount(std::string_view name) const;
  const std::string& resourceFolder() const { return resourceFolder_; }

 private:
  struct Entry {
    std::string name;
    Ref<GameObject> object;
    uint64_t generation = 0;
  };
  uint64_t generation_ = 0;
  GameObject* Create(std::string_view name, Transform* parent, const SpawnRule& rule,
                     bool* templateActive = nullptr);
  void Place(Transform* t, Transform* parent);
  void Forget(int32_t id);
  std::vector<Ref<GameObject>>& Free(std::string_view name);

  std::string resourceFolder_;
  std::string logName_;
  std::unordered_map<int32_t, Entry> spawned_;                          // by instance id
  std::unordered_map<std::string, std::vector<Ref<GameObject>>> free_;  // despawned, by name
  std::unordered_map<int32_t, std::string> known_;                      // every live instance's name
  std::unordered_map<int32_t, std::vector<Ref<GameObject>>> links_;     // owner id -> linked
  std::unordered_map<int32_t, int32_t> linkedTo_;                       // linked id -> owner id
  void Unlink(int32_t id);
  void UnlinkAsLinked(int32_t id);
};

}  // namespace engine
