#pragma once

// A small arena for the hit-volume tests: a hub with the real object pool, actors that record
// the hits they take, volume templates of one or two trigger boxes, and the recording stand-ins
// of the stage, the roster, the effects and the placement. Contacts happen on the physics step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/skills/AnimationEvent.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillFixture.h"
#include "battle/skills/SkillParticle.h"
#include "battle/skills/SkillVolumeLinks.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "support/ActorRosterStandIn.h"
#include "support/ActorStandIns.h"

namespace halvane::testing {

using Kind = GameDefine::AiActorType;
using Timing = GameDefine::SkillHitTiming;
using Appear = GameDefine::SkillAppearType;
using base::Vector3;

// One hit an actor took.
struct TakenHit {
  bool skill = false;  // BeHit_Skill, else BeHit
  float rate = 0;
  AIActor* from = nullptr;
};

// An actor that records its hits instead of rolling damage.
class HitActor : public AIActor {
 public:
  using AIActor::BeHit;
  std::vector<TakenHit> hits;
  std::vector<base::Vector3> pushes;
  void BeHit(HitType, int, const MSP_Status*, AIActor* from, float rate) override {
    hits.push_back({false, rate, from});
  }
  void BeHit_Skill(HitType, int, const MSP_Status*, AIActor* from, float rate) override {
    hits.push_back({true, rate, from});
  }
  void BeAppliedPhysicsForce(const SkillForcePowers&, const base::Vector3& from) override {
    pushes.push_back(from);
  }
};

struct RecordingEffects : SkillEffectLink {
  bool hidden = false;
  std::vector<std::string> spawned;
  bool CantShowHitEffect() const override { return hidden; }
  std::vector<engine::Transform*> selfDespawning;
  void AddSelfDespawn(engine::Transform* effect) override { selfDespawning.push_back(effect); }
  engine::Transform* TrySpawnHitEffect(const std::string& name, engine::Transform*, const base::Vector3&,
                                       float) override {
    spawned.push_back(name);
    return nullptr;
  }
};

struct RecordingPlacement : SkillPlacementLink {
  bool stage = true;
  engine::GameObject* effects = engine::GameObject::Create("GameEffects");
  engine::GameObject* hitEffects = engine::GameObject::Create("HitEffects");
  Vector3 mapRandom{5, 0, 6}, exceptObstacle{-3, 0, -4};
  std::optional<Vector3> offset;
  bool HasStage() const override { return stage; }
  engine::Transform* gameEffectsTransform() override { return effects->transform(); }
  engine::Transform* hitEffectsTransform() override { return hitEffects->transform(); }
  float Height_OverHeadProjectile() const override { return 12; }
  std::optional<Vector3> CurrentMapFinalOffset() const override { return offset; }
  Vector3 GetCurrentMapRandomPosition() override { return mapRandom; }
  Vector3 GetRandomPosition_ExceptStageObstacle() override { return exceptObstacle; }
};

// A projectile that only records what volumes do to it.
class FakeProjectile : public SkillProjectileLink {
 public:
  engine::Ref<AIActor> owner;
  int ended = 0;
  std::vector<std::string> effects;
  AIActor* ProjectileOwner() const override { return owner.Get(); }
  GameDefine::HitType ProjectileHitType() const override { return GameDefine::HitType::Range; }
  bool IsProjectileActive() const override { return true; }
  // An ended flight leaves the room, as a pooled projectile does.
  void ThrowComplete() override {
    ++ended;
    gameObject()->SetActive(false);
  }
  engine::Transform* SpawnHitEffect(const std::string& name, engine::Collider*) override {
    effects.push_back(name);
    return nullptr;
  }
  void OnChildTriggerEnter(engine::Collider*) override {}
  void OnChildTriggerExit(engine::Collider*) override {}
};

// An Idle-only model under `body` with its event manager and animator contract, handed to the
// caster and its actor; the casts' animation events are fired through the returned manager.
inline AnimationEventManager* AttachCasterModel(engine::GameObject* body, SkillController* caster,
                                                AIActor* actor) {
  auto* model = engine::GameObject::Create("Model", body);
  auto* animator = model->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->states = {{"Idle", {"Idle", 1, true, {}}, 1}};
  controller->defaultState = "Idle";
  animator->SetController(controller);
  auto* events = model->AddComponent<AnimationEventManager>();
  auto* contract = model->AddComponent<ModelAnimationController>();
  contract->animator = animator;
  contract->animationEventManager = events;
  // The contract fires its triggers only on the actor's shown model under its model point.
  contract->aiActor = actor;
  actor->modelAnimator = animator;
  actor->modelPos = model->transform();
  caster->AnimationController = contract;
  actor->animationController = contract;
  return events;
}

class VolumeFixture : public ::testing::Test, protected SkillRows {
 protected:
  VolumeFixture() {
    SkillVolumeLinks::effects = &effects;
    SkillVolumeLinks::placement = &placement;
    auto* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    auto* pool =
        hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder), "InGamePools");
    core->inGamePools = hub->AddComponent<InGamePools>(pool);
    // "Volume": one trigger box of size 2 and a particle effect of 1 s. "TwoBoxes": two boxes
    // at the same place.
    for (int boxes : {1, 2}) {
      engine::TemplateRegistry::Global().Register(
          std::string(InGamePools::ResourceFolder) + (boxes == 1 ? "Volume" : "TwoBoxes"),
          [boxes](engine::GameObject& root) {
            root.AddComponent<SkillParticle>();
            auto* ps = root.AddComponent<engine::ParticleSystem>();
            ps->duration = 1;
            ps->startLifetime = 0.5f;
            for (int i = 0; i < boxes; ++i) {
              auto* child = engine::GameObject::Create("Box" + std::to_string(i), &root);
              auto* box = child->AddComponent<engine::BoxCollider>();
              box->isTrigger = true;
              box->size = Vector3(2, 2, 2);
            }
          });
    }
    owner = Actor("Hero", Kind::Hero, Vector3(0, 0, -50));
    roster.heroes = {owner};
  }
  ~VolumeFixture() override {
    SkillVolumeLinks::effects = nullptr;
    SkillVolumeLinks::placement = nullptr;
  }

  // An actor with a unit body box; monsters are tagged "Monster", heroes "Player".
  HitActor* Actor(const std::string& name, Kind kind, const Vector3& at) {
    auto* object = engine::GameObject::Create(name);
    object->SetTag(kind == Kind::Monster ? "Monster" : "Player");
    object->transform()->SetPosition(at);
    auto* actor = object->AddComponent<HitActor>();
    actor->actorType = kind;
    auto* body = object->AddComponent<engine::BoxCollider>();
    actor->collider = body;
    auto* model = object->AddComponent<ModelActorLink>();
    model->Init(actor);
    actor->ModelActor = model;
    if (kind == Kind::Monster) roster.monsters.push_back(actor);
    return actor;
  }

  std::shared_ptr<Data_HeroSkill> Skill(
      GameDefine::SkillTargetType target,
      GameDefine::SkillProperty property = GameDefine::SkillProperty::Attack) {
    auto skill = std::make_shared<Data_HeroSkill>();
    skill->key = "Hero_Skill_Test";
    skill->index = 7;
    skill->skillTarget = target;
    skill->skillProperty = property;
    skill->skillType = GameDefine::SkillType::Active;
    skill->skillAppearType = Appear::CenterWorld;
    skill->pvp_damage_correction = 0.4f;
    return skill;
  }

  // A pooled volume armed by the owner at `at` (the owner is moved there for the arming).
  SkillParticle* Volume(const std::shared_ptr<const Data_Skill>& skill, const Vector3& at, Timing timing,
                        const char* name = "Volume") {
    engine::Transform* t = core->inGamePools->Spawn(name);
    auto* v = t->GetComponent<SkillParticle>();
    const Vector3 home = owner->transform()->position();
    owner->transform()->SetPosition(at);
    if (timing == Timing::PeriodTick) {
      trigger = v->Init_AttackTrigger(owner, skill);
    } else {
      hitAction = v->Init_HitTo(owner, skill);
      v->skillHitTiming = timing;
    }
    owner->transform()->SetPosition(home);
    return v;
  }

  void Frames(int n = 1) { host.StepFrames(n); }
  void Seconds(double s) { host.RunFor(s); }

  engine::TestHost host;
  ActorLinksScope links;
  RosterScope roster;
  RecordingEffects effects;
  RecordingPlacement placement;
  Core* core = nullptr;
  HitActor* owner = nullptr;
  SkillHitAction hitAction, trigger;
};

}  // namespace halvane::testing
