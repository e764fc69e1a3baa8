/*
 * Keeps instances of templates for reuse, in one queue per name. Spawn takes the front of the
 * queue or builds a new instance, records it under its instance id and switches it on or off as
 * asked; Despawn drops the record, despawns what was linked to it, parks it and puts it at the
 * back of the queue. A second pair of maps holds despawn links from both ends and must change
 * together. Each instance built here carries a destroy hook that clears its id from the records,
 * while the queues are swept of dead entries when they are next fetched.
 */
#include "engine/pool/ObjectPool.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Transform.h"

namespace engine {

// Makes an empty queue on first use. The returned reference outlives later insertions, as an
// unordered_map does not move its elements, but not the erasure of its name.
std::vector<Ref<GameObject>>& ObjectPool::Free(std::string_view name) {
  auto it = free_.find(std::string(name));
  if (it == free_.end()) it = free_.emplace(std::string(name), std::vector<Ref<GameObject>>{}).first;
  auto& list = it->second;
  std::erase_if(list, [](const Ref<GameObject>& r) { return !r || r->IsDestroying(); });
  return list;
}

// Ends the link in which id is the linked side, in both maps. The owner's list goes once it is
// empty, and the linkedTo_ entry goes last because it names the owner.
void ObjectPool::UnlinkAsLinked(int32_t id) {
  auto it = linkedTo_.find(id);
  if (it == linkedTo_.end()) return;
  auto owner = links_.find(it->second);
  if (owner != links_.end()) {
    std::erase_if(owner->second, [id](const Ref<GameObject>& r) { return !r || r->GetInstanceID() == id; });
    if (owner->second.empty()) links_.erase(owner);
  }
  linkedTo_.erase(it);
}

// Ends links in both roles: id as something's linked instance, and id as an owner.
void ObjectPool::Unlink(int32_t id) {
  UnlinkAsLinked(id);
  // As an owner: its links end.
  if (auto it = links_.find(id); it != links_.end()) {
    for (const auto& r : it->second) {
      if (r) linkedTo_.erase(r->GetInstanceID());
    }
    links_.erase(it);
  }
}

void ObjectPool::LinkDespawn(Transform* owner, Transform* linked, bool ownerMayBeOutside) {
  if (!owner || !linked || owner == linked || !IsSpawned(linked)) return;
  // Without ownerMayBeOutside, an owner that is not out would keep a link that no Despawn of it
  // could act on.
  if (!ownerMayBeOutside && !IsSpawned(owner)) return;
  const int32_t ownerId = owner->gameObject()->GetInstanceID();
  const int32_t linkedId = linked->gameObject()->GetInstanceID();
  UnlinkAsLinked(linkedId);  // one owner at a time
  // The linked instance must not own its owner: that would make a loop of despawns.
  if (auto it = linkedTo_.find(ownerId); it != linkedTo_.end() && it->second == linkedId)
    UnlinkAsLinked(ownerId);
  // Since the old link was ended above, linking the same pair again leaves one entry and not two.
  links_[ownerId].emplace_back(linked->gameObject());
  linkedTo_[linkedId] = ownerId;
}

bool ObjectPool::HasDespawnLink(const Transform* owner) const {
  if (!owner) return false;
  auto it = links_.find(owner->gameObject()->GetInstanceID());
  return it != links_.end() && !it->second.empty();
}

void ObjectPool::DespawnText(Transform* instance) {
  if (!instance || !IsSpawned(instance)) return;
  // The hook runs while the instance is still recorded as out and before Park switches it off.
  if (onTextDespawn) onTextDespawn(instance);
  Despawn(instance);
}

// Called by the destroy hook. The name's queue is not touched here; Free drops the dead entry
// later.
void ObjectPool::Forget(int32_t id) {
  Unlink(id);
  spawned_.erase(id);
  known_.erase(id);
}

GameObject* ObjectPool::Create(std::string_view name, Transform* parent, const SpawnRule& rule,
                               bool* templateActive) {
  // Folder and name are joined with nothing between them, so the folder must bring its own
  // separator: "Effects/" and "Spark" give "Effects/Spark".
  const std::string path =
      std::string(rule.folder.empty() ? std::string_view(resourceFolder_) : rule.folder) + std::string(name);
  // Built under an inactive holder so that nothing wakes before the caller says active or not.
  GameObject* holder = GameObject::Create("PoolStaging", gameObject());
  holder->SetActive(false);
  InstantiateOptions options;
  options.parent = holder->transform();
  options.name = std::string(name);
  GameObject* object = Instantiate(path, options);
  if (!object) {
    DestroyImmediate(holder);
    WriteLog(rule.missing, logName_ + " Spawn Fail : " + std::string(name));
    return nullptr;
  }
  // Read before the switch-off below, which would lose the template's own state.
  if (templateActive) *templateActive = object->activeSelf();
  // Switched off while still under the inactive holder; moved out first, an active instance could
  // wake under an active parent.
  object->SetActive(false);
  object->transform()->SetParent(parent ? parent : transform(), false);
  // Only after the instance has left, or it would be destroyed along with its holder.
  DestroyImmediate(holder);
  const int32_t id = object->GetInstanceID();
  known_[id] = std::string(name);
  // The instance can outlive the pool, for example at the scene root, so the hook checks a Ref and
  // does not keep a bare pointer.
  Ref<ObjectPool> self(this);
  object->AddHook(Object::Hook::Destroy, [self, id] {
    if (self) self->Forget(id);
  });
  return object;
}

void ObjectPool::Place(Transform* t, Transform* parent) {
  t->SetParent(parent ? parent : transform(), false);
  t->SetLocalPosition(Vector3::zero());
  t->SetLocalRotation(Quaternion::identity());
  t->SetLocalScale(Vector3::one());
}

Transform* ObjectPool::Spawn(std::string_view name, bool active, Transform* parent) {
  return Spawn(name, active, parent, SpawnRule{});
}

Transform* ObjectPool::Spawn(std::string_view name, bool active, Transform* parent, const SpawnRule& rule) {
  GameObject* object = nullptr;
  bool wasActive = false;  // a reused instance waits switched off
  auto& free = Free(name);
  if (!free.empty()) {
    // The oldest first: an instance that has waited longest has finished whatever it did.
    object = free.front().Get();
    free.erase(free.begin());
  } else {
    // Built under the pool for now; Place moves it to the wanted parent, as it does a reused one.
    object = Create(name, nullptr, rule, &wasActive);
    if (!object) return nullptr;
  }
  Transform* t = object->transform();
  Place(t, parent);
  // Recorded before it is switched on, so code that runs on waking already finds it spawned. The
  // counter is raised first, so hand-outs start at 1 and 0 stays free to mean not out.
  spawned_[object->GetInstanceID()] = {std::string(name), Ref<GameObject>(object), ++generation_};
  // With onlyActivate and active false, a new instance of an active template still goes on (false
  // or true), while a reused one stays off.
  if (!rule.onlyActivate)
    object->SetActive(active);
  else
    object->SetActive(active || wasActive);
  return t;
}

// Without an entry in spawned_, Despawn ignores the instance, so the caller has to destroy it.
Transform* ObjectPool::SpawnUnpooled(std::string_view name, bool active, Transform* parent) {
  GameObject* object = Create(name, nullptr, SpawnRule{{}, false, LogLevel::Error});
  if (!object) return nullptr;
  Transform* t = object->transform();
  Place(t, parent);
  object->SetActive(active);
  return t;
}

std::vector<Transform*> ObjectPool::Spawned(std::string_view name) const {
  std::vector<const Entry*> out;
  for (const auto& [id, e] : spawned_)
    if (e.name == name && e.object) out.push_back(&e);
  // The map has no useful order; the generation restores the order of hand-out.
  std::sort(out.begin(), out.end(),
            [](const Entry* a, const Entry* b) { return a->generation < b->generation; });
  std::vector<Transform*> list;
  list.reserve(out.size());
  for (const Entry* e : out) list.push_back(e->object->transform());
  return list;
}

bool ObjectPool::IsSpawned(const Transform* instance) const {
  if (!instance) return false;
  auto it = spawned_.find(instance->gameObject()->GetInstanceID());
  return it != spawned_.end() && it->second.object;
}

uint64_t ObjectPool::SpawnGeneration(const Transform* instance) const {
  if (!instance) return 0;
  auto it = spawned_.find(instance->gameObject()->GetInstanceID());
  // The condition covers both checks: a missing record and a record whose object is gone each give
  // 0.
  return it != spawned_.end() && it->second.object ? it->second.generation : 0;
}

void ObjectPool::Park(Transform* instance) {
  if (!instance) return;
  instance->gameObject()->SetActive(false);
  // Under a switched-off pool object the instance could not be told apart from the pool's
  // own staging; it waits at the scene root instead.
  instance->SetParent(gameObject()->activeSelf() ? transform() : nullptr, false);
  instance->SetLocalPosition(Vector3::zero());
  instance->SetLocalRotation(Quaternion::identity());
  instance->SetLocalScale(Vector3::one());
}

void ObjectPool::DespawnLinked(Transform* owner) {
  if (!owner) return;
  const int32_t id = owner->gameObject()->GetInstanceID();
  std::vector<Ref<GameObject>> linked;
  // Copied, because Unlink erases the list and each Despawn below changes the maps again.
  if (auto l = links_.find(id); l != links_.end()) linked = l->second;
  // Also ends the link in which this instance is itself the linked one.
  Unlink(id);
  for (const auto& r : linked) {
    if (r) Despawn(r->transform());
  }
}

void ObjectPool::Despawn(Transform* instance) {
  if (!instance) return;
  GameObject* object = instance->gameObject();
  auto it = spawned_.find(object->GetInstanceID());
  if (it == spawned_.end() || !it->second.object) return;
  // Copied before the erase, which destroys the entry holding it.
  const std::string name = it->second.name;
  // Erased before the linked instances are followed, so a ring of links ends: coming round again
  // finds no record and returns.
  spawned_.erase(it);
  DespawnLinked(instance);
  Park(instance);
  // Queued last, so Spawn cannot hand the instance out before it is parked.
  Free(name).emplace_back(object);
}

void ObjectPool::DespawnAll(std::string_view name) {
  // Gathered first: each despawn changes the map (and may take linked instances with it).
  std::vector<Ref<GameObject>> out;
  for (const auto& [id, entry] : spawned_)
    if (entry.name == name && entry.object) out.push_back(entry.object);
  // An instance already taken back through a link is no longer recorded, so its second Despawn
  // does nothing.
  for (const Ref<GameObject>& object : out)
    if (object) Despawn(object->transform());
}

void ObjectPool::Prewarm(std::string_view name, int32_t count, Transform* parent) {
  for (const auto& [id, known] : known_) {
    if (known == name) return;
  }
  auto& free = Free(name);
  for (int32_t i = 0; i < count; ++i) {
    GameObject* object = Create(name, parent, SpawnRule{});
    // Stops at the first failure, so an unknown name is logged once and not count times.
    if (!object) return;
    free.emplace_back(object);
  }
}

bool ObjectPool::Enqueue(std::string_view name, int32_t count, Transform* parent) {
  // Only waiting instances count here, unlike in Prewarm: with all of a name's instances out, more
  // are made.
  if (!Free(name).empty()) return true;
  const SpawnRule rule{{}, false, LogLevel::Error};
  if (count <= 0) {
    // Only loaded: a template a folder serves is known by building it once.
    if (TemplateRegistry::Global().Contains(resourceFolder_ + std::string(name))) return true;
    GameObject* probe = Create(name, nullptr, rule);
    if (!probe) return false;
    // The probe was never queued or spawned, so known_ is the only record to clear.
    known_.erase(probe->GetInstanceID());
    DestroyImmediate(probe);
    return true;
  }
  for (int32_t i = 0; i < count; ++i) {
    GameObject* object = Create(name, parent, rule);
    // Those made before a failure stay in the queue.
    if (!object) return false;
    Free(name).emplace_back(object);
  }
  return true;
}

size_t ObjectPool::SpawnedCount(std::string_view name) const {
  size_t n = 0;
  for (const auto& [id, e] : spawned_) n += e.name == name && e.object;
  return n;
}

// Counts without sweeping, since a const method cannot use Free; dead entries are passed over and
// an unknown name makes no queue.
size_t ObjectPool::DespawnedCount(std::string_view name) const {
  auto it = free_.find(std::string(name));
  if (it == free_.end()) return 0;
  size_t n = 0;
  for (const auto& r : it->second) n += r && !r->IsDestroying();
  return n;
}

}  // namespace engine
