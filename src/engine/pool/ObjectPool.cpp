#include "engine/pool/ObjectPool.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Transform.h"

namespace engine {

std::vector<Ref<GameObject>>& ObjectPool::Free(std::string_view name) {
  auto it = free_.find(std::string(name));
  if (it == free_.end()) it = free_.emplace(std::string(name), std::vector<Ref<GameObject>>{}).first;
  auto& list = it->second;
  std::erase_if(list, [](const Ref<GameObject>& r) { return !r || r->IsDestroying(); });
  return list;
}

void ObjectPool::Forget(int32_t id) {
  spawned_.erase(id);
  known_.erase(id);
}

GameObject* ObjectPool::Create(std::string_view name, Transform* parent) {
  const std::string path = resourceFolder_ + std::string(name);
  // Built under an inactive holder so that nothing wakes before the caller says active or not.
  GameObject* holder = GameObject::Create("PoolStaging", gameObject());
  holder->SetActive(false);
  InstantiateOptions options;
  options.parent = holder->transform();
  options.name = std::string(name);
  GameObject* object = Instantiate(path, options);
  if (!object) {
    DestroyImmediate(holder);
    WriteLog(LogLevel::Warning, logName_ + " Spawn Fail : " + std::string(name));
    return nullptr;
  }
  object->SetActive(false);
  object->transform()->SetParent(parent ? parent : transform(), false);
  DestroyImmediate(holder);
  const int32_t id = object->GetInstanceID();
  known_[id] = std::string(name);
  Ref<ObjectPool> self(this);
  object->AddHook(Object::Hook::Destroy, [self, id] {
    if (self) self->Forget(id);
  });
  return object;
}

Transform* ObjectPool::Spawn(std::string_view name, bool active, Transform* parent) {
  GameObject* object = nullptr;
  auto& free = Free(name);
  if (!free.empty()) {
    object = free.back().Get();
    free.pop_back();
  } else {
    object = Create(name, nullptr);
    if (!object) return nullptr;
  }
  Transform* t = object->transform();
  t->SetParent(parent ? parent : transform(), false);
  t->SetLocalPosition(Vector3::zero());
  t->SetLocalRotation(Quaternion::identity());
  t->SetLocalScale(Vector3::one());
  spawned_[object->GetInstanceID()] = {std::string(name), Ref<GameObject>(object)};
  object->SetActive(active);
  return t;
}

bool ObjectPool::IsSpawned(const Transform* instance) const {
  if (!instance) return false;
  auto it = spawned_.find(instance->gameObject()->GetInstanceID());
  return it != spawned_.end() && it->second.object;
}

void ObjectPool::Despawn(Transform* instance) {
  if (!instance) return;
  GameObject* object = instance->gameObject();
  auto it = spawned_.find(object->GetInstanceID());
  if (it == spawned_.end() || !it->second.object) return;
  const std::string name = it->second.name;
  spawned_.erase(it);
  object->SetActive(false);
  instance->SetParent(transform(), false);
  instance->SetLocalPosition(Vector3::zero());
  Free(name).emplace_back(object);
}

void ObjectPool::Prewarm(std::string_view name, int32_t count, Transform* parent) {
  for (const auto& [id, known] : known_) {
    if (known == name) return;
  }
  auto& free = Free(name);
  for (int32_t i = 0; i < count; ++i) {
    GameObject* object = Create(name, parent);
    if (!object) return;
    free.emplace_back(object);
  }
}

size_t ObjectPool::SpawnedCount(std::string_view name) const {
  size_t n = 0;
  for (const auto& [id, e] : spawned_) n += e.name == name && e.object;
  return n;
}

size_t ObjectPool::DespawnedCount(std::string_view name) const {
  auto it = free_.find(std::string(name));
  if (it == free_.end()) return 0;
  size_t n = 0;
  for (const auto& r : it->second) n += r && !r->IsDestroying();
  return n;
}

}  // namespace engine
