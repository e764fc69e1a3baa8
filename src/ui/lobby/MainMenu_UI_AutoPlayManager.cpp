/*
 * Pools the diorama's actors and projectiles by leaving them in their lists and telling free from
 * busy by the active switch. A Get call drops references to destroyed objects, then reuses an
 * inactive entry or creates and lists a new one. A Push call switches an entry off and stops its
 * timers, which makes it available again. Delete and Clear calls go through TakeOut, which removes
 * the entry and destroys its object. The actor lists also serve the target search, which passes
 * over those not alive.
 */
#include "ui/lobby/MainMenu_UI_AutoPlayManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_Actor.h"
#include "ui/lobby/MainMenu_UI_AutoPlay_Projectile.h"

namespace halvane {

namespace {

template <class T>
void PruneDeadEntries(std::vector<engine::Ref<T>>& list) {
  std::erase_if(list, [](const engine::Ref<T>& entry) { return !entry; });
}

}  // namespace

// Camera and parent are applied only to a newly made actor; a reused one keeps its own, and only
// its active state is set.
MainMenu_UI_AutoPlay_Actor* MainMenu_UI_AutoPlayManager::GetAutoPlayActorInstance(
    engine::Camera* targetCamera, AIType type, engine::Transform* parent, bool activeState) {
  ActorList& list = _actorPools[type];
  PruneDeadEntries(list);
  // Looks at the actor's own switch, so one that is on beneath a switched-off parent still counts
  // as busy. With activeState false the returned actor remains free and the next call may return
  // it again.
  for (const auto& entry : list)
    if (MainMenu_UI_AutoPlay_Actor* actor = entry.Get(); actor && !actor->gameObject()->activeSelf()) {
      actor->gameObject()->SetActive(activeState);
      return actor;
    }
  engine::GameObject* object = engine::GameObject::Create("MainMenu_UI_AutoPlay_Actor");
  object->SetName("MainMenu_UI_AutoPlay_Actor_" + std::to_string(object->GetInstanceID()));
  if (parent) object->transform()->SetParent(parent, false);
  auto* actor = object->AddComponent<MainMenu_UI_AutoPlay_Actor>();
  object->SetActive(activeState);
  actor->SetTargetCamera(targetCamera);
  AddActorPools(type, actor);
  return actor;
}

// The projectile comes back switched off in either case, so it still counts as free until the
// caller has set it up and thrown it.
MainMenu_UI_AutoPlay_Projectile* MainMenu_UI_AutoPlayManager::GetAutoPlayProjectileInstance(
    const std::string& name, engine::Transform* parent) {
  ProjectileList& list = _projectilePools[name];
  PruneDeadEntries(list);
  // The list's key is not enough: the projectile's present BulletKey must match as well, since it
  // may have changed after pooling.
  for (const auto& entry : list)
    if (MainMenu_UI_AutoPlay_Projectile* p = entry.Get();
        p && !p->gameObject()->activeSelf() && p->BulletKey() == name)
      return p;
  engine::GameObject* object = engine::GameObject::Create("MainMenu_UI_AutoPlay_Projectile");
  object->SetName("MainMenu_UI_AutoPlay_Projectile_" + std::to_string(object->GetInstanceID()));
  // Made off: it shows only once thrown.
  object->SetActive(false);
  if (parent) object->transform()->SetParent(parent, false);
  auto* projectile = object->AddComponent<MainMenu_UI_AutoPlay_Projectile>();
  AddProjectilePools(name, projectile);
  return projectile;
}

// Duplicates are not checked for, so add an actor once; GetAutoPlayActorInstance already lists
// those it makes.
void MainMenu_UI_AutoPlayManager::AddActorPools(AIType ownerType, MainMenu_UI_AutoPlay_Actor* inActor) {
  if (inActor) _actorPools[ownerType].emplace_back(inActor);
}

void MainMenu_UI_AutoPlayManager::AddProjectilePools(const std::string& key,
                                                     MainMenu_UI_AutoPlay_Projectile* inProjectile) {
  if (inProjectile) _projectilePools[key].emplace_back(inProjectile);
}

void MainMenu_UI_AutoPlayManager::PushToActorStack(MainMenu_UI_AutoPlay_Actor* item) {
  if (!item) return;
  // Switched off before the timers are cleared: the actor's OnDisable restores it through Refresh
  // only while its timer still runs.
  item->gameObject()->SetActive(false);
  item->ClearTimers();
}

void MainMenu_UI_AutoPlayManager::PushToProjectileStack(MainMenu_UI_AutoPlay_Projectile* item) {
  if (!item) return;
  item->gameObject()->SetActive(false);
  item->ClearTimers();
  item->ClearTweens();
}

// An actor that is not in this list is left untouched, neither switched off nor destroyed. The
// entry is erased first, so the pool no longer offers an object about to go.
void MainMenu_UI_AutoPlayManager::TakeOut(MainMenu_UI_AutoPlay_Actor* actor, ActorList& list) {
  const auto it = std::find_if(list.begin(), list.end(), [actor](const auto& e) { return e.Get() == actor; });
  if (it == list.end()) return;
  list.erase(it);
  PushToActorStack(actor);
  engine::Destroy(actor->gameObject());
}

void MainMenu_UI_AutoPlayManager::TakeOut(MainMenu_UI_AutoPlay_Projectile* projectile, ProjectileList& list) {
  const auto it =
      std::find_if(list.begin(), list.end(), [projectile](const auto& e) { return e.Get() == projectile; });
  if (it == list.end()) return;
  list.erase(it);
  PushToProjectileStack(projectile);
  engine::Destroy(projectile->gameObject());
}

void MainMenu_UI_AutoPlayManager::DeleteToActorPool(MainMenu_UI_AutoPlay_Actor* inActor) {
  if (!inActor) return;
  // Only the list of the actor's present teamIdx() is searched; one pooled under another kind is
  // not found and stays.
  const auto pool = _actorPools.find(inActor->teamIdx());
  if (pool != _actorPools.end()) TakeOut(inActor, pool->second);
}

void MainMenu_UI_AutoPlayManager::DeleteToProjectilePool(MainMenu_UI_AutoPlay_Projectile* projectile) {
  if (!projectile) return;
  // Searched by the projectile's present BulletKey, so one listed under a different key is not
  // removed.
  const auto pool = _projectilePools.find(projectile->BulletKey());
  if (pool != _projectilePools.end()) TakeOut(projectile, pool->second);
}

void MainMenu_UI_AutoPlayManager::ClearPools() {
  ClearActorPools();
  ClearProjectilePools();
}

void MainMenu_UI_AutoPlayManager::ClearActorPools() {
  for (auto& [type, list] : _actorPools) {
    // TakeOut erases from the list itself, which would invalidate a loop running over it; the copy
    // keeps the walk steady.
    const ActorList copy = list;
    for (const auto& entry : copy)
      if (MainMenu_UI_AutoPlay_Actor* actor = entry.Get()) TakeOut(actor, list);
    // What is left by now are references to objects already destroyed.
    list.clear();
  }
  _actorPools.clear();
}

void MainMenu_UI_AutoPlayManager::ClearActorPools(AIType type) {
  const auto pool = _actorPools.find(type);
  if (pool == _actorPools.end()) return;
  const ActorList copy = pool->second;
  for (const auto& entry : copy)
    if (MainMenu_UI_AutoPlay_Actor* actor = entry.Get()) TakeOut(actor, pool->second);
  // The list is emptied but its key stays, so GetActorPools(type) then returns an empty list and
  // not null.
  pool->second.clear();
}

void MainMenu_UI_AutoPlayManager::ClearProjectilePools() {
  for (auto& [key, list] : _projectilePools) {
    // Copied for the same reason as the actor lists: TakeOut erases while the loop runs.
    const ProjectileList copy = list;
    for (const auto& entry : copy)
      if (MainMenu_UI_AutoPlay_Projectile* p = entry.Get()) TakeOut(p, list);
    list.clear();
  }
  _projectilePools.clear();
}

// Points into the map: adding other kinds leaves it valid, but ClearActorPools() without a kind
// removes the list it points to.
MainMenu_UI_AutoPlayManager::ActorList* MainMenu_UI_AutoPlayManager::GetActorPools(AIType aiType) {
  const auto pool = _actorPools.find(aiType);
  return pool != _actorPools.end() ? &pool->second : nullptr;
}

bool MainMenu_UI_AutoPlayManager::IsEnemy(AIType from, AIType to) {
  return (from == AIType::Player && to == AIType::Monster) ||
         (from == AIType::Monster && to == AIType::Player);
}

// Only Player and Monster have an opposing side; for another kind the answer is null. Switched-off
// actors fail IsAlive and are passed over.
MainMenu_UI_AutoPlay_Actor* MainMenu_UI_AutoPlayManager::FindPrioirtyEnemy(const base::Vector3& fromPos,
                                                                           AIType ownerType) {
  AIType other;
  if (ownerType == AIType::Player)
    other = AIType::Monster;
  else if (ownerType == AIType::Monster)
    other = AIType::Player;
  else
    return nullptr;
  ActorList* list = GetActorPools(other);
  if (!list) return nullptr;
  MainMenu_UI_AutoPlay_Actor* best = nullptr;
  float bestDistance = 0;
  for (const auto& entry : *list) {
    MainMenu_UI_AutoPlay_Actor* actor = entry.Get();
    if (!actor || !actor->IsAlive()) continue;
    // Squared distances order the same way and spare the root: an offset of (3, 0, 4) counts as
    // 25.
    const float distance = (actor->transform()->position() - fromPos).sqrMagnitude();
    // The first candidate is taken through !best, so the starting bestDistance of 0 is never
    // compared.
    if (!best || distance < bestDistance) {
      best = actor;
      bestDistance = distance;
    }
  }
  return best;
}

// Switched-off actors waiting for reuse count too. Using find keeps a mere count from adding an
// empty pool.
size_t MainMenu_UI_AutoPlayManager::CountActors(AIType type) const {
  const auto pool = _actorPools.find(type);
  if (pool == _actorPools.end()) return 0;
  return static_cast<size_t>(std::count_if(pool->second.begin(), pool->second.end(),
                                           [](const auto& e) { return static_cast<bool>(e); }));
}

size_t MainMenu_UI_AutoPlayManager::CountProjectiles() const {
  size_t n = 0;
  for (const auto& [key, list] : _projectilePools)
    n += static_cast<size_t>(
        std::count_if(list.begin(), list.end(), [](const auto& e) { return static_cast<bool>(e); }));
  return n;
}

// Only the references are dropped; unlike ClearPools, this destroys no actor or projectile.
void MainMenu_UI_AutoPlayManager::OnDestroy() {
  _actorPools.clear();
  _projectilePools.clear();
}

}  // namespace halvane
