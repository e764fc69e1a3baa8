// The projectiles as the skill hit volumes see them: child relays forwarding contacts, volumes
// ending projectiles, and explosions started as hit volumes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/actors/ActorModelLinks.h"
#include "battle/shots/ProjectileExplosions.h"
#include "battle/shots/ShotFixture.h"
#include "battle/skills/SkillParticle.h"
#include "engine/pool/ObjectPool.h"
#include "hub/Core.h"
#include "hub/InGamePools.h"
#include "support/ActorStandIns.h"

namespace halvane::testing {
namespace {

using base::Vector3;
using Kind = GameDefine::AiActorType;

// Counts the hits it receives instead of handling them, so a test can tell one hit from two.
class Struck : public AIActor {
 public:
  int hits = 0;
  void BeHit(GameDefine::HitType, int, const MSP_Status*, AIActor*, float) override { ++hits; }
};

class ProjectileVolumesTest : public ShotFixture {
 protected:
  ProjectileVolumesTest() {
    ActorLinks::stage = &actorStage;
    hero->actorType = Kind::Hero;
    auto* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    // The pool uses the same resource folder as the templates registered below, so a bare name
    // such as "Blast" resolves to them.
    auto* pool =
        hub->AddComponent<engine::ObjectPool>(std::string(InGamePools::ResourceFolder), "InGamePools");
    core->inGamePools = hub->AddComponent<InGamePools>(pool);
    // "Blast": a hit volume with one trigger box; "Smoke": an effect without a volume.
    engine::TemplateRegistry::Global().Register(
        std::string(InGamePools::ResourceFolder) + "Blast", [](engine::GameObject& root) {
          // The volume component sits on the root and its trigger box on a child object.
          root.AddComponent<SkillParticleHit>();
          auto* box = engine::GameObject::Create("Box", &root)->AddComponent<engine::BoxCollider>();
          box->isTrigger = true;
        });
    engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + "Smoke",
                                                [](engine::GameObject&) {});
  }
  ~ProjectileVolumesTest() override {
    ActorLinks::stage = nullptr;
    // The registry is global and outlives the fixture, so both names are taken out again for the
    // tests that follow.
    engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + "Blast");
    engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + "Smoke");
  }
  std::pair<Struck*, engine::Collider*> Monster() {
    engine::GameObject* object = engine::GameObject::Create("Monster");
    auto* actor = object->AddComponent<Struck>();
    actor->actorType = Kind::Monster;
    // The team index is set along with the kind and the body tag, so that the monster stands on
    // the other side from the hero.
    actor->teamIndex = 1;
    engine::GameObject* body = engine::GameObject::Create("Body", object);
    body->SetTag("Monster");
    auto* volume = body->AddComponent<engine::SphereCollider>();
    body->AddComponent<ModelActorLink>()->AiActor = actor;
    return {actor, volume};
  }
  RecordingStage actorStage;
  AIActor* hero = Owner();
  Core* core = nullptr;
};

TEST_F(ProjectileVolumesTest, ChildRelaysForwardContactsOnlyWhileTheProjectileFlies) {
  RecordingProjectile* p = Recording();
  // A relay on a child trigger of the look, and one on the projectile's own object.
  engine::GameObject* child = engine::GameObject::Create("Blade", p->gameObject());
  child->AddComponent<engine::BoxCollider>()->isTrigger = true;
  // Both relays are added before Init and Throw, and the links are checked once those have run.
  auto* relay = child->AddComponent<SkillCollider>();
  auto* own = p->gameObject()->AddComponent<SkillCollider>();
  auto card = std::make_shared<MSP_Shot_Bullet>(*bullet);
  card->CrashReactionType_Mob = 2;  // Penetration
  // A penetrating card with a count of 5 keeps the projectile flying after the first hit, so the
  // exit can still be checked on an active projectile.
  card->ReactionCountMob = 5;
  p->Init(hero, nullptr, type, flight, card);
  p->Throw({}, {1, 0, 0}, {}, nullptr);
  EXPECT_EQ(p, relay->skillProjectile.Get());
  // The projectile hears contacts on its own object itself: that relay would count them twice.
  EXPECT_EQ(nullptr, own->skillProjectile.Get());

  auto [monster, body] = Monster();
  relay->OnTriggerEnter(body);
  EXPECT_EQ(1, monster->hits);
  relay->OnTriggerExit(body);
  // The exit forwarded by the relay has to remove the monster from the current contacts, or a
  // later touch would still count as the old one.
  EXPECT_TRUE(p->currentReactActors.empty());

  // Stuck in place and no longer active: the relay forwards nothing.
  p->KillTweeners(false);
  relay->OnTriggerEnter(body);
  // The monster had already left, so an open contact cannot explain the missing second hit. It is
  // missing because the projectile is inactive.
  EXPECT_EQ(1, monster->hits);
}

TEST_F(ProjectileVolumesTest, VolumesSeeTheProjectileThroughTheirLink) {
  RecordingProjectile* p = Recording();
  p->Init(hero, nullptr, type, flight, bullet);
  p->Throw({}, {1, 0, 0}, {}, nullptr);
  auto* link = p->gameObject()->GetComponent<SkillProjectileLink>();
  // The link is the projectile itself seen through a base type, so the calls below act directly on
  // p.
  ASSERT_EQ(p, link);
  EXPECT_EQ(hero, link->ProjectileOwner());
  EXPECT_EQ(GameDefine::HitType::Range, link->ProjectileHitType());
  EXPECT_TRUE(link->IsProjectileActive());
  // Ending the flight through the link both clears the active state and switches the object off.
  link->ThrowComplete();
  EXPECT_FALSE(link->IsProjectileActive());
  EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(ProjectileVolumesTest, ExplosionsStartAPooledHitVolumeOfTheOwner) {
  auto skill = std::make_shared<Data_Skill>();
  skill->key = "Fireball";
  ProjectileExplosions::Link().SpawnParticleFrom(hero, skill, "Blast", {3, 0, 4}, "Burn");
  SkillParticleHit* volume = nullptr;
  // SpawnParticleFrom returns nothing, so the volume has to be searched for. One has been spawned
  // at this point, so the loop's last match is the right one.
  for (auto* v : engine::FindObjectsOfType<SkillParticleHit>()) volume = v;
  ASSERT_NE(nullptr, volume);
  EXPECT_EQ(hero, volume->owner.Get());
  // Compares pointers: the volume holds the same skill object, not a copy.
  EXPECT_EQ(skill, volume->DataSkill);
  EXPECT_EQ("Burn", volume->overrideStatusEffectID);
  EXPECT_EQ(GameDefine::SkillHitTiming::Always, volume->skillHitTiming);
  EXPECT_EQ(Vector3(3, 0, 4), volume->transform()->position());

  // An object without a volume goes back to the pool; an unknown name and "0" spawn nothing.
  ProjectileExplosions::Link().SpawnParticleFrom(hero, skill, "Smoke", {}, "");
  ProjectileExplosions::Link().SpawnParticleFrom(hero, skill, "Nothing", {}, "");
  ProjectileExplosions::Link().SpawnParticleFrom(hero, skill, "0", {}, "");
  // The one volume left is the "Blast" from above, so none of the three later calls added another.
  EXPECT_EQ(1u, engine::FindObjectsOfType<SkillParticleHit>().size());
}

}  // namespace
}  // namespace halvane::testing
