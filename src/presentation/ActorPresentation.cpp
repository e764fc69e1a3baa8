/*
 * Connects the battle code to what is shown on an actor: hit and heal texts, the hit animation,
 * the health bar, pooled effects and the warning mark. It keeps no state and passes each call on
 * to the component, pool or manager concerned. Install has to run first, as the battle code
 * reaches it through ActorLinks::presentation. Without a pool or mark manager, the calls that need
 * one do nothing or return null.
 */
#include "presentation/ActorPresentation.h"

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "engine/GameObject.h"
#include "hub/Core.h"
#include "presentation/ActorMarkManager.h"
#include "presentation/GameEffectManager.h"
#include "presentation/Hit_Text.h"

namespace halvane {

namespace {

InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

}  // namespace

ActorPresentation& ActorPresentation::Link() {
  static ActorPresentation link;
  return link;
}

void ActorPresentation::Install() {
  if (!ActorLinks::presentation) ActorLinks::presentation = &Link();
}

bool ActorPresentation::CantShowHitText() const { return GameEffectManager::CantShowHitText(); }

ActorTextLink* ActorPresentation::Spawn_HitText2D(AIActor* target, GameDefine::HitType hitType) {
  return Hit_Text::Spawn_HitText2D(target, hitType);
}

ActorTextLink* ActorPresentation::Spawn_HealText2D(AIActor* target) {
  return Hit_Text::Spawn_HealText2D(target);
}

void ActorPresentation::SetParameters_Hit(AIActor* actor) {
  if (actor && actor->animationController) actor->animationController->SetParameters_Hit();
}

bool ActorPresentation::HasActiveHPSlider(const AIActor* actor) const {
  return actor && actor->hpSlider && actor->hpSlider->gameObject()->activeInHierarchy();
}

void ActorPresentation::UpdateGauge(AIActor* actor, float hp, float maxHp) {
  if (actor && actor->hpSlider) actor->hpSlider->UpdateGauge(hp, maxHp);
}

engine::Transform* ActorPresentation::SpawnEffect(const std::string& name) {
  InGamePoolsLink* pools = Pools();
  // An empty name and "0" both stand for no effect and give null without asking the pool.
  return pools && !name.empty() && name != "0" ? pools->Spawn(name) : nullptr;
}

void ActorPresentation::DespawnEffect(engine::Transform* effect) {
  if (InGamePoolsLink* pools = Pools()) pools->Despawn(effect);
}

void ActorPresentation::DesposeTimer(AIActor* actor, bool resetCoolTime) {
  // resetCoolTime becomes the manager's force: true also resets the cool-down of the skill
  // recorded with the mark.
  if (ActorMarkManager* marks = ActorMarkManager::Current()) marks->DesposeTimer(actor, resetCoolTime);
}

}  // namespace halvane
