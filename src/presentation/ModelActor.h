#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Color.h"
#include "base/Quaternion.h"
#include "base/Vector3.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/heroes/HeroModelLinks.h"
#include "engine/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "world/monsters/Monster.h"
#include "world/stage/data/MonsterDataSet.h"

namespace engine {
class Animator;
class GameObject;
class Material;
class Rigidbody;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace halvane {

// The component on a character model's root: its anchors, colliders and switchable parts, the
// actor it is bound to, its turning and the part rules a monster's balance row gives.
class ModelActor : public ModelActorLink, public MonsterModelPartsLink, public PlayerModelHolderLink {
 public:
  engine::Ref<engine::Transform> Wing, shadowPos, armLPos, armRPos, scaleObj, weaponPos, weaponSecondPos;
  engine::Ref<engine::Transform> RotationObj;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::Rigidbody> rigidbody;
  std::vector<engine::Ref<engine::GameObject>> ModelParts;
  std::vector<engine::Ref<engine::Transform>> ModelPartsEffectPos;
  std::string currentWeapon, currentSubWeapon;
  float TestMagnification = 1;
  bool IsRotating = false;
  std::function<void()> RotateComplete, TryModelRotateComplete;
  // The main renderer (the first skinned mesh under the model when not wired) and the tint
  // colours its material had when the model was bound.
  engine::Ref<engine::SkinnedMeshRenderer> MainSkin;
  base::Color BaseHighColor, BaseAddColor;
  engine::Tween HighColorTweener, AddColorTweener;
  std::string materialHighColorStr = "_HColor";
  std::string materialAddColorStr = "_AddColor";

  // The tilt of the 3D view: 90 minus this about the left axis.
  static constexpr float LookOffset = 120;

  // The model sits at its point's origin, unturned, bound to the actor; its main renderer's
  // tint colours are read as the ones to come back to.
  void Init(AIActor* actor) override;
  engine::Animator* ModelAnimator() const override { return animator.Get(); }

  // The main renderer's own material, or none (a sprite model): tints then do nothing.
  engine::Material* MainMaterial() const;
  void SetBaseColor(const base::Color& color, float seconds) override;
  void ResetBaseColor() override;
  void SetAddColor(const base::Color& color, float seconds) override;
  void ResetAddColor() override;

  // Shows every part, applies the first set-up rule and watches the HP rules. The rules of an
  // earlier life are forgotten first.
  void Init_ModelParts(const std::vector<Json_ModelParts>& rules) override;
  // Shows or hides every part, and stops watching the HP of this life's rules.
  void InitOnDespawn_ModelParts(bool on) override;
  void Set_ModelParts(Json_ModelParts& rule);
  void SetPartsOnOff(int32_t index, bool on);
  void SpawnEffect(const std::string& name, const base::Vector3& position);
  // The rules of the current life, as applied so far.
  const std::vector<Json_ModelParts>& rules() const { return rules_->list; }

  // Turning: the rotation node (or the root) along the direction at once; the root's tilted
  // look rotation unless a timed turn runs; the root to given angles over seconds whatever
  // runs; both arm joints.
  void SetModelRotate(const base::Vector3& direction);
  void TryModelRotate(const base::Vector3& direction) override;
  void TryModelRotate_Force(const base::Vector3& eulerAngles, float seconds);
  // Timed turns of the rotation node at speed degrees per second; while one runs a further
  // request is held (the latest only) and replayed through the 3D form when it ends.
  void TryModelRotate_2D(const base::Vector3& direction, float speed, std::function<void()> onComplete,
                         engine::Ease ease = engine::Ease::InOutSine);
  void TryModelRotate_3D(const base::Vector3& direction, float speed, std::function<void()> onComplete,
                         engine::Ease ease = engine::Ease::InOutSine);
  void TryArmRotate(const base::Vector3& eulerAngles) override;

  // As a hero's model holder: the shown model's animator and anchors become the holder's.
  void TakeModelReferences(ModelActorLink& model) override;
  engine::Animator* HolderAnimator() const override { return animator.Get(); }
  static base::Quaternion TiltedLook(const base::Vector3& direction);

  // Clears a node's children: pooled ones go back to the pool, the others are destroyed.
  void DespawnChildren(engine::Transform* node);
  // The models carry no pooled weapon objects of their own.
  void DespawnWeaponPrefabs() override {}

 private:
  // Holds the request when a turn runs; true when it did.
  bool HoldWhileRotating(const base::Vector3& direction, float speed, std::function<void()> onComplete,
                         engine::Ease ease);
  std::function<void()> TurnEnded(std::function<void()> onComplete);
  void Tint(const std::string& property, const base::Color& color, const base::Color& back, float seconds,
            engine::Tween& tweener);
  void Untint(const std::string& property, const base::Color& back, engine::Tween& tweener);
  bool skinFound_ = false;                           // MainSkin was looked up, not wired
  engine::Ref<engine::SkinnedMeshRenderer> baseOf_;  // whose colours the base colours are
  // The rules of one life. A rule's HP watcher holds this block weakly and checks `live`, so a
  // watcher left on the actor's event by an earlier life applies nothing to a later one.
  struct PartsLife {
    std::vector<Json_ModelParts> list;
    bool live = true;
  };
  void EndLife();
  std::shared_ptr<PartsLife> rules_ = std::make_shared<PartsLife>();
};

}  // namespace halvane
