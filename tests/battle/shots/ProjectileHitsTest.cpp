/*
 * Checks what a projectile does to the actors it touches and to itself when its life ends.
 * HitTarget replaces the damage calls of an actor with records, and MixedStage records the damage
 * mixes asked of the stage, so a test can see which route a hit took and at what rate. The tests
 * call TriggerHit or Hit directly instead of relying on collisions, then move time on with Run
 * where ticks or lifetimes matter. Stage type, skill, owner and cards are the inputs that choose
 * the route, and they are set before the hit.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIObject.h"
#include "battle/heroes/Player.h"
#include "battle/shots/ProjectileBullet.h"
#include "battle/shots/ShotFixture.h"
#include "support/ActorStandIns.h"

namespace halvane::testing {
namespace {

using base::Vector3;
using GameDefine::HitType;

// An actor that records the hits it is dealt.
class HitTarget : public AIActor {
 public:
  // One damage call: which method was used, the hit type, and its rate or ratio.
  struct Taken {
    std::string call;
    HitType type;
    float rate;
  };
  std::vector<Taken> taken;
  int pushes = 0;
  // The overrides record without passing the hit on, so a target loses no health and its isAlive
  // changes only when a test sets it.
  void BeHit(HitType t, int, const MSP_Status*, AIActor*, float rate) override {
    taken.push_back({"BeHit", t, rate});
  }
  void BeHit_Skill(HitType t, int, const MSP_Status*, AIActor*, float rate) override {
    taken.push_back({"BeHit_Skill", t, rate});
  }
  void BeHitRatio(HitType t, float ratio) override { taken.push_back({"BeHitRatio", t, ratio}); }
  void BeAppliedPhysicsForce(const SkillForcePowers&, const Vector3&) override { ++pushes; }
};

// Takes the place of the stage's mixed damage roll: it keeps the main type and the weights it was
// asked for and returns the fixture's fixed roll.
struct MixedStage : RecordingStage {
  std::vector<std::pair<HitType, HitTypeWeights>> mixed;
  RolledDamage GetMixedDamage(HitType main, const HitTypeWeights& types, int, AIActor*, AIActor*) override {
    mixed.emplace_back(main, types);
    return roll;
  }
};

class ProjectileHitsTest : public ShotFixture {
 protected:
  // ActorLinks is static state, so the actors of a test find this stage and presentation through
  // it without being handed them.
  ProjectileHitsTest() {
    ActorLinks::stage = &actorStage;
    ActorLinks::presentation = &presentation;
  }
  // The links are cleared before the members they point to are destroyed, so nothing that runs
  // later in the teardown can reach them.
  ~ProjectileHitsTest() override {
    ActorLinks::stage = nullptr;
    ActorLinks::presentation = nullptr;
  }
  HitTarget* Target(const char* name = "Monster") {
    auto* t = engine::GameObject::Create(name)->AddComponent<HitTarget>();
    t->actorType = GameDefine::AiActorType::Monster;
    return t;
  }
  // A bullet of 4 s ticking hitCount times (every 0.5 s by default).
  RecordingProjectile* Ticking(int hitCount = 8) {
    auto card = std::make_shared<MSP_Shot_Bullet>(*bullet);
    // The tick is the duration over the hit count, 4 / 8 = 0.5 s. A count of 0 arms no ticks.
    card->BulletHitTiming = 2;
    card->BulletDuration = 4;
    card->HitCountMob = hitCount;
    card->BulletSpeed = 0.001f;  // stays put for the whole test
    RecordingProjectile* p = Recording();
    p->Init(Owner(), nullptr, type, flight, card);
    p->Throw({}, {1, 0, 0}, {}, nullptr);
    return p;
  }
  MixedStage actorStage;
  RecordingPresentation presentation;
};

// Each actor inside has its own tick clock, started by its own entry. The two targets enter 0.25 s
// apart so that their hits can be told apart by time.
TEST_F(ProjectileHitsTest, TickHittingHitsOnEntryAndEveryTickUntilTheActorLeaves) {
  RecordingProjectile* p = Ticking();
  EXPECT_TRUE(p->hitTickActive);
  EXPECT_FLOAT_EQ(0.5f, p->hitTick());
  HitTarget* leaving = Target();
  HitTarget* staying = Target();
  p->TriggerHit(leaving);
  EXPECT_EQ(1u, leaving->taken.size());
  p->TriggerHit(leaving);  // already under ticks
  EXPECT_EQ(1u, leaving->taken.size());
  Run(0.25);
  p->TriggerHit(staying);
  Run(0.95);
  p->TriggerHitFinish(leaving);
  // Hits at 0, 0.5 and 1 s; the actor left at 1.2 s, before the one due at 1.5 s.
  EXPECT_EQ(3u, leaving->taken.size());
  Run(0.6);
  EXPECT_EQ(3u, leaving->taken.size());
  EXPECT_EQ(4u, staying->taken.size());  // 0.25, 0.75, 1.25, 1.75
  // One that dies is dropped at its next tick (whose hit a dead actor ignores), and hears no more.
  staying->isAlive = false;
  Run(0.5);
  // The fifth hit, at 2.25 s, is recorded because HitTarget does not look at isAlive. The entry is
  // removed at that same tick.
  EXPECT_EQ(5u, staying->taken.size());
  EXPECT_TRUE(p->currentHitTime.empty());
  Run(1);
  // At 3.3 s the projectile is still within its 4 s life, so the silence comes from the dropped
  // entry and not from the end of the projectile.
  EXPECT_EQ(5u, staying->taken.size());
}

TEST_F(ProjectileHitsTest, ThrowCompleteStopsTheTicksAndStopRestartKeepsTheEntries) {
  RecordingProjectile* p = Ticking();
  HitTarget* t = Target();
  p->TriggerHit(t);
  p->TriggerAttack(false);
  Run(1);
  // The hit on entry is the only one: with the attack off, the ticks due at 0.5 and 1 s do not
  // land, while the entry itself stays.
  EXPECT_EQ(1u, t->taken.size());
  EXPECT_EQ(1u, p->currentHitTime.size());
  p->TriggerAttack(true);  // hits the actors still inside at once
  EXPECT_EQ(2u, t->taken.size());
  p->ThrowComplete();
  EXPECT_FALSE(p->IsActive);
  EXPECT_FALSE(p->gameObject()->activeSelf());
  Run(1);
  // Two seconds in, half the life is left, so ThrowComplete is what ended the ticks.
  EXPECT_EQ(2u, t->taken.size());
  // A card without a tick count hits once on entry and arms nothing.
  RecordingProjectile* once = Ticking(0);
  HitTarget* u = Target();
  once->TriggerHit(u);
  Run(1);
  EXPECT_EQ(1u, u->taken.size());
}

// A skill with the Attack property goes through BeHit_Skill, while a NormalAttack skill or no
// skill at all goes through BeHit. In a battle-royal stage the skill's correction scales the rate,
// 2 * 0.5 = 1. Without a skill there is neither a correction nor a push.
TEST_F(ProjectileHitsTest, TheHitCallFollowsTheOwnerTheSkillAndTheStage) {
  auto shot = std::make_shared<MSP_Shot_Type>(*type);
  shot->ATK_Rate_ShotType = 2;
  auto skill = std::make_shared<Data_Skill>();
  skill->pvp_damage_correction = 0.5f;
  skill->skillProperty = GameDefine::SkillProperty::Attack;
  struct Case {
    GameDefine::StageType stage;
    GameDefine::SkillProperty property;
    bool withSkill;
    std::string call;
    float rate;
    int pushes;
  } cases[] = {
      {GameDefine::StageType::Normal, GameDefine::SkillProperty::Attack, true, "BeHit_Skill", 2, 1},
      {GameDefine::StageType::BattleRoyal, GameDefine::SkillProperty::Attack, true, "BeHit_Skill", 1, 1},
      {GameDefine::StageType::Normal, GameDefine::SkillProperty::NormalAttack, true, "BeHit", 2, 1},
      {GameDefine::StageType::BattleRoyal, GameDefine::SkillProperty::Attack, false, "BeHit", 2, 0},
  };
  for (const Case& c : cases) {
    stage.type = c.stage;
    // The one skill object is shared by the cases, so its property has to be set before Init and
    // Hit.
    skill->skillProperty = c.property;
    RecordingProjectile* p = Recording();
    p->Init(Owner(), c.withSkill ? skill : nullptr, shot, flight, bullet);
    HitTarget* t = Target();
    p->Hit(t);
    ASSERT_EQ(1u, t->taken.size());
    EXPECT_EQ(c.call, t->taken[0].call);
    EXPECT_FLOAT_EQ(c.rate, t->taken[0].rate);
    EXPECT_EQ(c.pushes, t->pushes);
  }
  // A summoned map object's shot: Magic, the rate times the object's damage, no push.
  stage.type = GameDefine::StageType::Normal;
  auto* object = engine::GameObject::Create("Totem")->AddComponent<AIObject>();
  object->actorType = GameDefine::AiActorType::MapObject;
  object->damage = 0.25f;
  RecordingProjectile* p = Recording();
  // The skill is passed here too, which shows that the owner's kind is decided before the skill's
  // route. The rate is 2 * 0.25 = 0.5.
  p->Init(object, skill, shot, flight, bullet);
  HitTarget* t = Target();
  p->Hit(t);
  ASSERT_EQ(1u, t->taken.size());
  EXPECT_EQ("BeHitRatio", t->taken[0].call);
  EXPECT_EQ(HitType::Magic, t->taken[0].type);
  EXPECT_FLOAT_EQ(0.5f, t->taken[0].rate);
  EXPECT_EQ(0, t->pushes);
}

TEST_F(ProjectileHitsTest, TheHeroBulletHitsByItsCostumesTypesWithoutTheBattleRoyalCorrection) {
  stage.type = GameDefine::StageType::BattleRoyal;
  auto row = std::make_shared<MSP_Costume>();
  row->RangeAttackRatio = 0.7f;
  row->MagicAttackRatio = 0.3f;
  // The row is stored under the costume key that the bullet record below names; this is how the
  // bullet finds its weights.
  base::InsertOrReplace(catalogue.Rows().Rows<MSP_Costume>(), std::string("Costume_Mix"), row);
  engine::GameObject* body = engine::GameObject::Create("Hero");
  engine::GameObject::Create("FirePos", engine::GameObject::Create("RotatePos", body));
  Player* hero = body->AddComponent<Player>();
  auto skill = std::make_shared<Data_HeroSkill>();
  skill->pvp_damage_correction = 0.5f;
  auto* b = engine::GameObject::Create("Bullet")->AddComponent<ProjectileBullet>();
  Data_ProjectileBullet look("Bullet/Hero", "Bullet_Hero_Normal", "", "FX_Hit", "Costume_Mix");
  b->InitBullet(hero, skill, &look, type, flight, bullet);
  HitTarget* t = Target();
  t->suppleCollider = t->gameObject()->AddComponent<engine::SphereCollider>();
  // This hit goes to the stage as a mix of types. That call carries no rate, so the correction of
  // 0.5 has no way into it, and the target's own damage calls stay unused.
  b->Hit(t);
  ASSERT_EQ(1u, actorStage.mixed.size());
  EXPECT_EQ(HitType::Range, actorStage.mixed[0].first);
  EXPECT_FLOAT_EQ(0.3f, actorStage.mixed[0].second.at(HitType::Magic));
  EXPECT_TRUE(t->taken.empty());
  EXPECT_EQ(1, t->pushes);
  ASSERT_EQ(1u, presentation.spawned.size());
  EXPECT_EQ("FX_Hit", presentation.spawned[0]->gameObject()->name());

  // A skill shot deals skill damage with the shot type's plain rate.
  skill->skillProperty = GameDefine::SkillProperty::Attack;
  b->Hit(t);
  ASSERT_EQ(1u, t->taken.size());
  EXPECT_EQ("BeHit_Skill", t->taken[0].call);
  // The rate stays 1 although the stage is battle-royal and the correction is 0.5; a plain
  // projectile would have halved it.
  EXPECT_FLOAT_EQ(1, t->taken[0].rate);
}

TEST_F(ProjectileHitsTest, TheStatusEffectIsTheBulletsWhenTheTableHasItElseTheSkills) {
  auto effect = [&](const char* key, int32_t group) {
    auto row = std::make_shared<MSP_StatusEffect>();
    row->Key = key;
    row->Group = group;
    // A chance of 100 keeps the random roll out of the result.
    row->ApplyChance = 100;
    row->Duration = 5;
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_StatusEffect>(), std::string(key), row);
  };
  effect("Burn", 7);
  effect("Poison", 8);
  auto skill = std::make_shared<Data_Skill>();
  skill->statusEffect_ID = "Poison";
  struct Case {
    std::string bulletEffect;
    bool withSkill;
    int32_t group;  // 0: nothing applied
  } cases[] = {{"Burn", true, 7}, {"Unknown", true, 8}, {"0", true, 8}, {"Burn", false, 0}};
  // Burn is in the table and wins with group 7. Unknown is not, and 0 names no effect, so both
  // fall back to the skill's Poison, group 8. Without a skill nothing is applied, even though Burn
  // has a row.
  for (const Case& c : cases) {
    auto card = std::make_shared<MSP_Shot_Bullet>(*bullet);
    card->OverrideStatusEffect = c.bulletEffect;
    RecordingProjectile* p = Recording();
    p->Init(Owner(), c.withSkill ? skill : nullptr, type, flight, card);
    HitTarget* t = Target();
    p->Hit(t);
    EXPECT_EQ(c.group == 0 ? 0u : 1u, t->currentBuffList.size()) << c.bulletEffect;
    if (c.group != 0) {
      // Applied effects are keyed by their group, not by their name.
      EXPECT_TRUE(t->currentBuffList.find(c.group) != t->currentBuffList.end());
    }
  }
}

// Reactions 1 to 4 switch the projectile off at the end of its life. 0 and the unknown 9 leave it
// active.
TEST_F(ProjectileHitsTest, TheEndOfLifeReactionFollowsTheCard) {
  struct Case {
    int reaction;
    bool ends;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {9, false}};
  for (const Case& c : cases) {
    auto card = std::make_shared<MSP_Shot_Bullet>(*bullet);
    card->DurationReactionType = c.reaction;
    card->New_Duration = std::vector<int32_t>{1, 2};  // not three: no follow-up
    card->ExplosionFX = std::string("0");
    RecordingProjectile* p = Recording();
    p->Init(Owner(), nullptr, type, flight, card);
    p->Throw({}, {1, 0, 0}, {}, nullptr);
    Run(2.1);
    EXPECT_EQ(!c.ends, p->gameObject()->activeSelf()) << c.reaction;
  }
  // Disappear lets go of what the projectile held.
  auto vanish = std::make_shared<MSP_Shot_Bullet>(*bullet);
  vanish->DurationReactionType = 1;
  RecordingProjectile* holder = Recording();
  // An arc whose time rate was slowed gets its full rate back.
  auto arc = std::make_shared<MSP_Shot_Flight>(*flight);
  arc->FlightType = 2;
  auto* slowed = engine::Instantiate(ProjectileTemplatePath)->GetComponent<ProjectileSkill>();
  slowed->Init(Owner(), nullptr, type, arc, bullet);
  slowed->Throw({}, {0, 0, 1}, {0, 0, 4}, nullptr);
  // Set by hand to stand for an arc that the holder has slowed; the entry below, keyed by the
  // object's instance ID, is what ties it to the holder.
  slowed->timeToRatio = 0.5f;
  holder->Init(Owner(), nullptr, type, flight, vanish);
  holder->_projectileInteraction[slowed->gameObject()->GetInstanceID()] = slowed;
  // Called directly, without launching the holder. Letting go must both empty the map and restore
  // the rate from 0.5 to 1.
  holder->OnDurationReaction();
  EXPECT_TRUE(holder->_projectileInteraction.empty());
  EXPECT_FLOAT_EQ(1, slowed->timeToRatio);
}

}  // namespace
}  // namespace halvane::testing
