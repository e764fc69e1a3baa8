/*
 * Places pooled effects in the world and passes the lower layers' effect questions on to
 * GameEffectManager. One shared object answers several link interfaces: Install puts its address
 * in their slots, and the lower layers call through those. Hit effects and map sprites go to the
 * running manager, while the cue effects of animation clips are taken from the pool here and then
 * posed relative to the caster, its target or the map. Where the hub, the pool, the manager or the
 * effect itself is missing, spawning ends quietly with null.
 */
#include "presentation/PresentationEffectLinks.h"

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorSearch.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "presentation/GameEffectManager.h"
#include "world/maps/StageMap.h"
#include "world/monsters/WarningBox.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

namespace {

using Appear = GameDefine::SkillAppearType;

// A cue effect from the pool, active, at unit scale, returning by itself once it has played.
engine::Transform* SpawnCue(const std::string& name) {
  // The hub, its pools and the spawn can each come back null, so callers must test the result
  // before they pose it.
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  engine::Transform* effect = pools ? pools->Spawn(name) : nullptr;
  if (!effect) return nullptr;
  // The hook is an assignable function and may be empty; the effect is then still returned, but
  // nothing is attached here to send it back.
  if (GameEffectManager::addSelfDespawn) GameEffectManager::addSelfDespawn(*effect->gameObject());
  // A pooled object can still carry the scale of its last use, so it is reset before a caller
  // parents it.
  effect->SetLocalScale(base::Vector3::one());
  return effect;
}

engine::Transform* EffectsParent() {
  // Null without an in-game root; the effects placed through this are then parented to nothing.
  InGame* root = InGame::Instance();
  return root ? root->gameEffectsTransform.Get() : nullptr;
}

// Moved to a world point, detached, no turn of its own.
void AtWorld(engine::Transform* effect, const base::Vector3& point) {
  // The point is a world position, so it is set before the detach, and the turn is cleared last,
  // when no parent adds to it.
  effect->SetPosition(point);
  effect->SetParent(nullptr, true);
  effect->SetLocalEulerAngles(base::Vector3::zero());
}

}  // namespace

// A function-local static: built on the first call and the same object ever after, so the raw
// pointers that Install hands out stay good while the program runs.
PresentationEffectLinks& PresentationEffectLinks::Link() {
  static PresentationEffectLinks link;
  return link;
}

// Each slot is tested by itself, so a second call changes nothing, and one slot taken by another
// implementation does not keep this object out of the others.
void PresentationEffectLinks::Install() {
  if (!MapLinks::presentation) MapLinks::presentation = &Link();
  if (!AnimationEvent::cues) AnimationEvent::cues = &Link();
  if (!StageDropLinks::effects) StageDropLinks::effects = &Link();
  if (!SkillVolumeLinks::effects) SkillVolumeLinks::effects = &Link();
  if (!EffectSwitchesLink::registered) EffectSwitchesLink::registered = &Link();
}

// Without a running manager the sprite is dropped, not kept for later.
void PresentationEffectLinks::AddMapSprite(engine::SpriteRenderer* sprite) {
  if (GameEffectManager* manager = GameEffectManager::Instance()) manager->AddMapSprite(sprite);
}

// The switches are static on the manager, so unlike the spawning calls they need no running
// instance.
bool PresentationEffectLinks::CantShowETCEffect() const { return GameEffectManager::CantShowETCEffect(); }

bool PresentationEffectLinks::CantShowItemEffect() const { return GameEffectManager::CantShowItemEffect(); }
bool PresentationEffectLinks::CantShowHitEffect() const { return GameEffectManager::CantShowHitEffect(); }
bool PresentationEffectLinks::CantShowSkillEffect() const { return GameEffectManager::CantShowSkillEffect(); }
bool PresentationEffectLinks::CantShowShadow() const { return GameEffectManager::CantShowShadow(); }

// Null means that no effect was shown, which includes the case of no running manager.
engine::Transform* PresentationEffectLinks::TrySpawnHitEffect(const std::string& name,
                                                              engine::Transform* parent,
                                                              const base::Vector3& position, float scale) {
  GameEffectManager* manager = GameEffectManager::Instance();
  return manager ? manager->TrySpawnHitEffect(name, parent, position, scale) : nullptr;
}

void PresentationEffectLinks::AddSelfDespawn(engine::Transform* effect) {
  if (effect && GameEffectManager::addSelfDespawn) GameEffectManager::addSelfDespawn(*effect->gameObject());
}

engine::Transform* PresentationEffectLinks::SpawnHitEffect(const std::string& effectName,
                                                           engine::Transform* parent,
                                                           const base::Vector3& position, float scale) {
  GameEffectManager* manager = GameEffectManager::Instance();
  return manager ? manager->SpawnHitEffect(effectName, parent, position, scale) : nullptr;
}

// Hangs the effect on the caster, so it moves along with it. The aim point is set after the
// parenting because it is a world position and must be the last word on where the effect stands.
void PresentationEffectLinks::SpawnStartEffect(AIActor* actor, const std::string& effectName) {
  if (!actor) return;
  engine::Transform* effect = SpawnCue(effectName);
  if (!effect) return;
  effect->SetParent(actor->transform(), true);
  effect->SetPosition(ActorSearch::AimPoint(*actor));
  effect->SetLocalRotation(base::Quaternion::identity());
  InGame::SetLayerRecursively(effect->gameObject(), false);
}

engine::Transform* PresentationEffectLinks::PlaceWarningEffect(AIActor* actor, const std::string& effectName,
                                                               const Data_Skill& skill) {
  if (!actor) return nullptr;
  engine::Transform* effect = SpawnCue(effectName);
  if (!effect) return nullptr;
  // The starting pose is under the fire point, or under the actor itself if it has none, with no
  // turn of its own. The cases below change only what differs, so a case that sets nothing keeps
  // this parent and rotation.
  engine::Transform* firePos = actor->firePos();
  effect->SetParent(firePos ? firePos : actor->transform(), true);
  effect->SetLocalRotation(base::Quaternion::identity());
  // Actors without an effect point use their own transform, so the two effect point cases below
  // need no null test.
  engine::Transform* effectPos = actor->effectPos ? actor->effectPos.Get() : actor->transform();
  switch (skill.skillAppearType) {
    case Appear::Center:
      effect->SetPosition(ActorSearch::AimPoint(*actor));
      effect->SetParent(actor->transform(), true);
      effect->SetLocalEulerAngles(base::Vector3::zero());
      break;
    case Appear::FirePos:
      effect->SetLocalPosition(base::Vector3::zero());
      break;
    case Appear::CenterWorld:
      AtWorld(effect, ActorSearch::AimPoint(*actor));
      break;
    // The effect is zeroed while it still hangs on the fire point and only then let go, so it
    // stays where the fire point was at that moment. Its rotation is not cleared afterwards,
    // unlike in the cases that go through AtWorld.
    case Appear::FirePosWorld:
      effect->SetLocalPosition(base::Vector3::zero());
      effect->SetParent(nullptr, true);
      break;
    case Appear::TargetCenterWorld:
    case Appear::TargetOverHead:
      // With no valid target the caster's own aim point is used, so target is dereferenced only
      // after CheckTarget has agreed.
      AtWorld(effect, ActorSearch::AimPoint(actor->CheckTarget() ? *actor->target : *actor));
      break;
    case Appear::MapRandom:
      effect->SetPosition(StageManager::GetCurrentMapRandomPosition());
      effect->SetParent(EffectsParent(), true);
      effect->SetLocalEulerAngles(base::Vector3::zero());
      break;
    case Appear::MapRandomTargetOverHead:
      AtWorld(effect, ActorSearch::GetRandomTargetPos(actor));
      break;
    case Appear::RandomTargetCenterRange:
    case Appear::MapRandomOverHead:
    case Appear::MapRandomTargetCenter:
      break;
    // Borrows the effect point's place and turn by hanging there first, then moves under the
    // common effects parent so that it no longer follows the actor. Swapping the two SetParent
    // calls would lose that pose.
    case Appear::EffectPosWorld:
      effect->SetParent(effectPos, false);
      effect->SetLocalPosition(base::Vector3::zero());
      effect->SetLocalRotation(base::Quaternion::identity());
      effect->SetParent(EffectsParent(), true);
      break;
    case Appear::MapCenter: {
      effect->SetParent(EffectsParent(), true);
      StageMap* map = StageManager::CurrentMap();
      // Without a current map the effect goes to the world origin.
      effect->SetPosition(map ? map->FinalOffset : base::Vector3::zero());
      effect->SetLocalRotation(base::Quaternion::identity());
      break;
    }
    // Same pose as EffectPosWorld, but it stays attached and follows the effect point.
    case Appear::EffectPos:
      effect->SetParent(effectPos, false);
      effect->SetLocalPosition(base::Vector3::zero());
      effect->SetLocalRotation(base::Quaternion::identity());
      break;
  }
  // Runs after the switch, so the box is initialised with the effect already at its final parent
  // and place. Effects without a WarningBox skip it.
  if (auto* box = effect->gameObject()->GetComponent<WarningBox>()) box->Init(actor, skill.key);
  InGame::SetLayerRecursively(effect->gameObject(), false);
  return effect;
}

}  // namespace halvane
