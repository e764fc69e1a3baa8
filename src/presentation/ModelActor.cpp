/*
 * Binds a character model to its actor and drives the model's look: tint flashes, switchable
 * parts, effects and turning. Init resets the model at its point and records the colours that Tint
 * fades back to and Untint restores. Part rules live in a block for each life of a pooled model,
 * and watchers chained on the actor's HP event reach that block weakly. IsRotating is the gate for
 * turning: while it is set, 2D and 3D requests are held, and TurnEnded opens the gate and replays
 * the latest one. Callbacks hold the model or its nodes through Ref and test it first, because a
 * tween or event can outlast them.
 */
#include "presentation/ModelActor.h"

#include <cmath>
#include <utility>

#include "battle/actors/AIActor.h"
#include "core/GameUtilsGeometry.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/render/Renderer.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

// Effect names from the data use "0" as well as an empty string for no effect.
bool IsNone(const std::string& name) { return name.empty() || name == "0"; }

// Null while there is no hub or its pool link is unset, so callers test the result before use.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// An exact test: a direction without length has no heading, and the turning methods use the
// identity rotation for it.
bool IsZero(const base::Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

}  // namespace

void ModelActor::Init(AIActor* actor) {
  AiActor = actor;
  transform()->SetLocalPosition(base::Vector3());
  transform()->SetLocalRotation(base::Quaternion::identity());
  // A renderer not wired by the template is looked up at each binding, the shown one first:
  // the hero's holder is bound again to every model it takes.
  if (!MainSkin || skinFound_) {
    MainSkin = gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(false);
    if (!MainSkin) MainSkin = gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    // Marks the renderer as looked up, so that the next Init searches again. A wired one leaves
    // this false and is kept.
    skinFound_ = true;
  }
  engine::Material* material = MainMaterial();
  if (!material) return;
  // The colours to come back to are the renderer's own as first bound: a pooled monster bound
  // again must not take a tint caught half way for its base.
  if (baseOf_ != MainSkin) {
    BaseAddColor = material->GetColor(materialAddColorStr);
    BaseHighColor = material->GetColor(materialHighColorStr);
    baseOf_ = MainSkin;
  }
}

// ---- tints ----

engine::Material* ModelActor::MainMaterial() const {
  engine::SkinnedMeshRenderer* skin = MainSkin.Get();
  return skin ? &skin->material() : nullptr;
}

void ModelActor::Tint(const std::string& property, const base::Color& color, const base::Color& back,
                      float seconds, engine::Tween& tweener) {
  engine::Material* material = MainMaterial();
  if (!material) return;
  material->SetColor(property, color);
  // The running fade of this property ends first, or two tweens would write the same colour in
  // turn.
  tweener.Kill();
  // The step holds the renderer and a copy of the property name, not the material, so a renderer
  // destroyed during the fade turns the remaining steps into no-ops.
  engine::Ref<engine::SkinnedMeshRenderer> skin = MainSkin;
  tweener = engine::Tween::Value(color, back, seconds, [skin, property](const base::Color& step) {
              if (skin) skin->material().SetColor(property, step);
            }).SetTarget(this);
}

void ModelActor::Untint(const std::string& property, const base::Color& back, engine::Tween& tweener) {
  engine::Material* material = MainMaterial();
  if (!material) return;
  // Killed before the base colour is written, so that no later step of the fade can paint over it.
  tweener.Kill();
  tweener = engine::Tween();
  material->SetColor(property, back);
}

void ModelActor::SetBaseColor(const base::Color& color, float seconds) {
  Tint(materialHighColorStr, color, BaseHighColor, seconds, HighColorTweener);
}
void ModelActor::ResetBaseColor() { Untint(materialHighColorStr, BaseHighColor, HighColorTweener); }
void ModelActor::SetAddColor(const base::Color& color, float seconds) {
  Tint(materialAddColorStr, color, BaseAddColor, seconds, AddColorTweener);
}
void ModelActor::ResetAddColor() { Untint(materialAddColorStr, BaseAddColor, AddColorTweener); }

// ---- part rules ----

void ModelActor::EndLife() {
  // The flag matters when a watcher is running and holds the old block locked: another watcher
  // called meanwhile can still lock that block, and only `live` tells it that the life is over.
  rules_->live = false;
  rules_ = std::make_shared<PartsLife>();
}

// Works on a copy of the rules, so the IsApplied marks of this life never reach the caller's list.
// A model without parts keeps an empty list and watches nothing.
void ModelActor::Init_ModelParts(const std::vector<Json_ModelParts>& rules) {
  // A pooled monster comes back with fresh rules: whatever the last life still watched ends.
  EndLife();
  if (ModelParts.empty()) return;
  rules_->list = rules;
  // Every part is switched on before any rule runs, because the model may come back with parts
  // that its last life had hidden.
  for (size_t i = 0; i < ModelParts.size(); ++i) SetPartsOnOff(static_cast<int32_t>(i), true);
  // Only the first rule of SetType 0 counts. The loop stops there even if that rule was already
  // marked as applied.
  for (Json_ModelParts& rule : rules_->list) {
    if (rule.SetType != 0) continue;
    if (!rule.IsApplied) Set_ModelParts(rule);
    break;
  }
  AIActor* actor = AiActor.Get();
  for (size_t i = 0; i < rules_->list.size(); ++i) {
    Json_ModelParts& rule = rules_->list[i];
    if (rule.SetType != 1 || rule.IsApplied || rule.Variable.empty()) continue;
    // The first Variable is a share of the full HP, not an amount. An actor already below it gets
    // the rule at once and needs no watcher.
    const float threshold = rule.Variable.front();
    if (actor && actor->maxHp > 0 && actor->hp / actor->maxHp < threshold) {
      Set_ModelParts(rule);
      continue;
    }
    if (!actor) continue;
    std::weak_ptr<PartsLife> life = rules_;
    engine::Ref<ModelActor> self(this);
    // The event holds a single function, so each watcher takes over the one before it and calls it
    // first. Without this, a second rule or another listener would be lost.
    auto previous = std::move(actor->ChangeHPEvent);
    actor->ChangeHPEvent = [previous, life, self, i, threshold](float hp, float maxHp) {
      if (previous) previous(hp, maxHp);
      std::shared_ptr<PartsLife> rulesOfLife = life.lock();
      // The rule is found by index in the locked block, so the watcher keeps no pointer into a
      // list that may be gone.
      if (!rulesOfLife || !rulesOfLife->live || !self || i >= rulesOfLife->list.size()) return;
      Json_ModelParts& watched = rulesOfLife->list[i];
      // Strictly below: with a threshold of 0.5, 50 of 100 HP does nothing and 49 applies the
      // rule. IsApplied limits it to once per life, and healing does not undo it.
      if (watched.IsApplied || maxHp <= 0 || !(hp / maxHp < threshold)) return;
      self->Set_ModelParts(watched);
    };
  }
}

void ModelActor::InitOnDespawn_ModelParts(bool on) {
  // Ended before the parts are switched, so that an HP change after the despawn cannot apply a
  // rule to a pooled model.
  EndLife();
  for (size_t i = 0; i < ModelParts.size(); ++i) SetPartsOnOff(static_cast<int32_t>(i), on);
}

// Targets and switches are paired by index up to the shorter list: targets {2, 0} with switches
// {0, 1} hide part 2 and show part 0. The rule must be the stored one, since its IsApplied mark is
// what stops a second run.
void ModelActor::Set_ModelParts(Json_ModelParts& rule) {
  for (size_t i = 0; i < rule.TargetIndex.size() && i < rule.OnOffType.size(); ++i) {
    SetPartsOnOff(rule.TargetIndex[i], rule.OnOffType[i] != 0);
  }
  // A rule's effect i shows at anchor i (or part i), whatever part its target i names.
  for (size_t i = 0; i < rule.Effects.size(); ++i) {
    // An empty entry is skipped but keeps its place, so {"0", name} shows the named effect at
    // anchor 1.
    if (IsNone(rule.Effects[i])) continue;
    engine::Transform* at = nullptr;
    // The part is used only past the end of the anchor list. An unset anchor inside the list means
    // no effect.
    if (i < ModelPartsEffectPos.size()) {
      at = ModelPartsEffectPos[i].Get();
    } else if (i < ModelParts.size() && ModelParts[i]) {
      at = ModelParts[i]->transform();
    }
    if (at) SpawnEffect(rule.Effects[i], at->position());
  }
  rule.IsApplied = true;
}

void ModelActor::SetPartsOnOff(int32_t index, bool on) {
  // Indices come from the rule data, so one outside the part list is ignored.
  if (index < 0 || static_cast<size_t>(index) >= ModelParts.size()) return;
  if (engine::GameObject* part = ModelParts[static_cast<size_t>(index)].Get()) part->SetActive(on);
}

void ModelActor::SpawnEffect(const std::string& name, const base::Vector3& position) {
  if (IsNone(name)) return;
  InGamePoolsLink* pools = Pools();
  if (!pools) return;
  engine::Transform* effect = pools->Spawn(name, true);
  if (!effect) return;
  effect->SetLocalScale(base::Vector3(1, 1, 1));
  effect->SetParent(transform(), true);
  // The world position is given after parenting, so the change of parent cannot shift it, and the
  // effect then follows the model.
  effect->SetPosition(position);
  effect->SetLocalRotation(base::Quaternion::identity());
  InGame::SetLayerRecursively(effect->gameObject(), false);
}

// ---- turning ----

base::Quaternion ModelActor::TiltedLook(const base::Vector3& direction) {
  if (IsZero(direction)) return base::Quaternion::identity();
  return GameUtils::LookAt3D(direction, LookOffset);
}

// Ignores IsRotating. A timed turn drives the same node and overwrites this at its next step.
void ModelActor::SetModelRotate(const base::Vector3& direction) {
  engine::Transform* node = RotationObj ? RotationObj.Get() : transform();
  const base::Quaternion look =
      IsZero(direction) ? base::Quaternion::identity() : base::Quaternion::LookRotation(direction);
  node->SetLocalEulerAngles(look.eulerAngles());
}

void ModelActor::TryModelRotate(const base::Vector3& direction) {
  if (IsRotating) return;
  transform()->SetRotation(TiltedLook(direction));
}

// Starts whatever is running and closes the gate for the other turns. Its end only clears the
// flag: RotateComplete and a held request stay until a 2D or 3D turn finishes.
void ModelActor::TryModelRotate_Force(const base::Vector3& eulerAngles, float seconds) {
  IsRotating = true;
  engine::Ref<ModelActor> self(this);
  engine::Tween::Rotate(transform(), eulerAngles, seconds).SetTarget(this).OnComplete([self] {
    if (self) self->IsRotating = false;
  });
}

bool ModelActor::HoldWhileRotating(const base::Vector3& direction, float speed,
                                   std::function<void()> onComplete, engine::Ease ease) {
  if (!IsRotating) return false;
  engine::Ref<ModelActor> self(this);
  // Replaces any request held before, whose onComplete is then never called.
  TryModelRotateComplete = [self, direction, speed, onComplete, ease] {
    if (self) self->TryModelRotate_3D(direction, speed, onComplete, ease);
  };
  return true;
}

// Builds the end callback of a timed turn. The gate opens first, so that the callbacks can start a
// new turn.
std::function<void()> ModelActor::TurnEnded(std::function<void()> onComplete) {
  engine::Ref<ModelActor> self(this);
  return [self, onComplete] {
    if (!self) return;
    self->IsRotating = false;
    // Taken out before the call, so it runs once and a callback it sets for the next turn is not
    // wiped.
    if (auto done = std::exchange(self->RotateComplete, nullptr)) done();
    // The callback just run may have destroyed the model.
    if (!self) return;
    // If RotateComplete already began a turn, this request is held again. Clearing the slot before
    // the call lets that new hold survive.
    if (auto pending = std::exchange(self->TryModelRotateComplete, nullptr)) pending();
    if (onComplete) onComplete();
  };
}

void ModelActor::TryModelRotate_2D(const base::Vector3& direction, float speed,
                                   std::function<void()> onComplete, engine::Ease ease) {
  if (HoldWhileRotating(direction, speed, onComplete, ease)) return;
  IsRotating = true;
  AIActor* actor = AiActor.Get();
  if (actor) actor->KillMoveTweeners();
  engine::Transform* node = RotationObj ? RotationObj.Get() : transform();
  const base::Quaternion look =
      IsZero(direction) ? base::Quaternion::identity() : base::Quaternion::LookRotation(direction);
  // Speed-based, so the time follows the angle: 90 degrees at speed 180 take half a second.
  engine::Tween tween = engine::Tween::LocalRotate(node, look.eulerAngles(), speed)
                            .SetSpeedBased()
                            .SetEase(ease)
                            .SetTarget(this)
                            .OnComplete(TurnEnded(std::move(onComplete)));
  // Stored after KillMoveTweeners has run, so that call cannot stop the new turn.
  if (actor) actor->RotateTweener = tween;
}

void ModelActor::TryModelRotate_3D(const base::Vector3& direction, float speed,
                                   std::function<void()> onComplete, engine::Ease ease) {
  if (HoldWhileRotating(direction, speed, onComplete, ease)) return;
  IsRotating = true;
  AIActor* actor = AiActor.Get();
  if (actor) actor->KillMoveTweeners();
  engine::Ref<engine::Transform> node(RotationObj ? RotationObj.Get() : transform());
  const base::Quaternion from = node->localRotation();
  const base::Quaternion to =
      IsZero(direction) ? base::Quaternion::identity() : base::Quaternion::LookRotation(direction);
  // Speed-based: the arc in degrees over the speed.
  const float seconds = speed > 0 ? base::Quaternion::Angle(from, to) / speed : 0;
  engine::Tween tween =
      engine::Tween::Value(from, to, seconds,
                           [node](const base::Quaternion& step) {
                             // The tween turns an untilted heading. Each step takes its forward
                             // axis and rebuilds the tilted look from it, so the tilt holds all
                             // through the turn.
                             if (node) node->SetLocalRotation(TiltedLook(step * base::Vector3(0, 0, 1)));
                           })
          .SetEase(ease)
          .SetTarget(this)
          .OnComplete(TurnEnded(std::move(onComplete)));
  if (actor) actor->RotateTweener = tween;
}

void ModelActor::TryArmRotate(const base::Vector3& eulerAngles) {
  // With either joint missing neither arm turns.
  if (!armLPos || !armRPos) return;
  armLPos->SetLocalEulerAngles(eulerAngles);
  armRPos->SetLocalEulerAngles(eulerAngles);
}

void ModelActor::DespawnChildren(engine::Transform* node) {
  if (!node) return;
  // The children are collected first, because despawning or destroying one can change the list
  // being walked.
  std::vector<engine::Transform*> children;
  for (int32_t i = 0; i < node->childCount(); ++i) children.push_back(node->GetChild(i));
  InGamePoolsLink* pools = Pools();
  for (engine::Transform* child : children) {
    if (pools && pools->IsSpawned(child)) {
      pools->Despawn(child);
    } else {
      engine::Destroy(child->gameObject());
    }
  }
}

// Accepts only another ModelActor; any other link, or the holder itself, changes nothing.
void ModelActor::TakeModelReferences(ModelActorLink& model) {
  auto* shown = dynamic_cast<ModelActor*>(&model);
  if (!shown || shown == this) return;
  // A model whose root was not given its animator still carries one among its children.
  animator = shown->animator ? shown->animator.Get()
                             : shown->gameObject()->GetComponentInChildren<engine::Animator>(true);
  // Copied even when unset, so no anchor of the previously shown model stays behind on the holder.
  shadowPos = shown->shadowPos;
  armLPos = shown->armLPos;
  armRPos = shown->armRPos;
  scaleObj = shown->scaleObj;
  weaponPos = shown->weaponPos;
  weaponSecondPos = shown->weaponSecondPos;
  Wing = shown->Wing;
}

}  // namespace halvane
