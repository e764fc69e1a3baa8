/*
 * Gives buff code its access to an actor's model points, pooled effects and duration icons through
 * one shared object, which Install registers in ActorBuffLinks. The hub, the pools and the effect
 * manager are looked up on each call, and where one is absent the call does nothing or returns
 * null, so callers must be ready for a missing effect.
 */
#include "presentation/ActorBuffs.h"

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "hub/Core.h"
#include "presentation/EffectHelpers.h"
#include "presentation/GameEffectManager.h"
#include "presentation/ModelActor.h"

namespace halvane {

namespace {

InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

}  // namespace

ActorBuffs& ActorBuffs::Link() {
  // Created on first use and kept until the program ends, so the pointer Install stores stays
  // valid.
  static ActorBuffs link;
  return link;
}

void ActorBuffs::Install() {
  // A link that is already set is left in place, so calling this again changes nothing.
  if (!ActorBuffLinks::buff) ActorBuffLinks::buff = &Link();
}

// ---- the actor's model ----

bool ActorBuffs::HasModel(const AIActor* actor) const { return actor && actor->ModelActor; }

engine::Transform* ActorBuffs::GetModelPoint(AIActor* actor, ModelPoint point) {
  if (!actor) return nullptr;
  // This point belongs to the actor itself and is available without a model.
  if (point == ModelPoint::RotationPos) return actor->rotationPos.Get();
  // The cast gives null both for an actor with no model and for a model of another type.
  const auto* model = dynamic_cast<const ModelActor*>(actor->ModelActor.Get());
  if (!model) return nullptr;
  // Any point other than RotationPos and Wing ends up at weaponPos.
  return point == ModelPoint::Wing ? model->Wing.Get() : model->weaponPos.Get();
}

std::optional<base::Vector3> ActorBuffs::BodyCenter(const AIActor* actor) const {
  // HasModel comes first because it also covers a null actor, which the following tests
  // dereference. A collider that is no longer live gives no center either.
  if (!HasModel(actor) || !actor->collider || !actor->collider->IsLive()) return std::nullopt;
  return actor->collider->bounds().center;
}

engine::Transform* ActorBuffs::EffectAnchor(AIActor* actor) {
  if (!actor) return nullptr;
  // Falls back to the actor's own transform, so the anchor is null only for a null actor when
  // effectPos is unset.
  return actor->effectPos ? actor->effectPos.Get() : actor->transform();
}

// ---- effects ----

bool ActorBuffs::CantShowSkillEffect() const { return GameEffectManager::CantShowSkillEffect(); }

engine::Transform* ActorBuffs::SpawnPooled(const std::string& name, engine::Transform* parent) {
  InGamePoolsLink* pools = Pools();
  return pools ? pools->Spawn(name, true, parent) : nullptr;
}

bool ActorBuffs::IsSpawned(const engine::Transform* effect) const {
  InGamePoolsLink* pools = Pools();
  // Without pools nothing counts as spawned, and a null effect is never asked about.
  return effect && pools && pools->IsSpawned(effect);
}

void ActorBuffs::DespawnPooled(engine::Transform* effect) {
  if (InGamePoolsLink* pools = Pools(); pools && effect) pools->Despawn(effect);
}

engine::Transform* ActorBuffs::SpawnHealEffect(const std::string& name, engine::Transform* parent,
                                               const base::Vector3& position, float scale) {
  GameEffectManager* manager = GameEffectManager::Instance();
  return manager ? manager->SpawnHealEffect(name, parent, position, scale) : nullptr;
}

// The pooled object keeps the component for its later uses, as the effect templates that carry
// one do.
void ActorBuffs::AddSelfDespawn(engine::Transform* effect) {
  // Pooled objects come round again, and without this test each use would add one more
  // DespawnEffect.
  if (effect && !effect->gameObject()->GetComponent<DespawnEffect>())
    effect->gameObject()->AddComponent<DespawnEffect>();
}

void ActorBuffs::RefreshDurationIcons(AIActor* /*actor*/) {
  // The actor is not used: the refresh is a hook for the HUD as a whole, and nothing happens while
  // it is unset.
  if (RefreshHudDurationIcons) RefreshHudDurationIcons();
}

}  // namespace halvane
