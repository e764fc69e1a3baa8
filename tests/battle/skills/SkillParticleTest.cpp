/*
 * Drives skill hit volumes through spawning, contact, hitting and despawning, and checks whom they
 * strike, how often and with what rate. A test spawns a volume with a timing, steps frames so that
 * contacts are registered, then fires the event or switch where the timing needs one, and reads
 * the hits the fake actors recorded. The second fixture turns to volumes that end projectiles,
 * where parallel lists on the skill decide who reacts and how many contacts a volume withstands.
 * The last tests cover the way back to the pool and the owner's register of volumes.
 */
#include <gtest/gtest.h>

#include "battle/skills/VolumeFixture.h"

namespace halvane::testing {
namespace {

using Target = GameDefine::SkillTargetType;
using Property = GameDefine::SkillProperty;

class Volumes : public VolumeFixture {};

TEST_F(Volumes, ATargetEnemyVolumeRecordsAndHitsOnlyTheOwnersLiveTarget) {
  HitActor* a = Actor("A", Kind::Monster, Vector3(0, 0, 0));
  HitActor* b = Actor("B", Kind::Monster, Vector3(0.5f, 0, 0));
  owner->target = b;
  SkillParticle* v = Volume(Skill(Target::TargetEnemy), Vector3(0, 0, 0), Timing::AnimationEvent);
  // Contacts are gathered while frames run, so the volume needs these steps before the event. With
  // none there would be no recorded actor for the event to strike.
  Frames(2);
  hitAction(0);
  EXPECT_TRUE(a->hits.empty());
  ASSERT_EQ(1u, b->hits.size());
  EXPECT_TRUE(b->hits[0].skill);
  EXPECT_EQ(1.0f, b->hits[0].rate);

  // Without a live target nothing is recorded.
  b->isAlive = false;
  SkillParticle* w = Volume(Skill(Target::TargetEnemy), Vector3(0, 0, 0), Timing::AnimationEvent);
  Frames(2);
  EXPECT_TRUE(w->hitActors[0].empty());
  (void)v;
}

TEST_F(Volumes, AnAlwaysVolumeHitsAgainOnReentryOnlyWithDuplicateHits) {
  // The actor enters, leaves to x = 10 and enters again. Without duplicate hits the second entry
  // is ignored, which gives 1 hit; with them it counts, which gives 2.
  for (bool duplicate : {false, true}) {
    HitActor* m = Actor("M", Kind::Monster, Vector3(0, 0, 0));
    SkillParticle* v = Volume(Skill(Target::AllEnemies), Vector3(0, 0, 0), Timing::Always);
    v->duplicateHit = duplicate;
    Frames(2);
    m->transform()->SetPosition(Vector3(10, 0, 0));
    Frames(2);
    m->transform()->SetPosition(Vector3(0, 0, 0));
    Frames(2);
    EXPECT_EQ(duplicate ? 2u : 1u, m->hits.size()) << "duplicate " << duplicate;
    m->gameObject()->SetActive(false);
    // A volume left at the origin would also strike the next round's actor, which spawns at the
    // same place, and spoil its count.
    core->inGamePools->Despawn(v->transform());
  }
}

TEST_F(Volumes, PeriodTicksStartStopAndEndWhenTheActorLeaves) {
  auto skill = Skill(Target::AllEnemies);
  // The fifth entry is the tick period in seconds: "1" turns the template's 0.5 into 1.0.
  skill->skillGimmick_Var = {"0", "0", "0", "0", "1"};
  HitActor* m = Actor("M", Kind::Monster, Vector3(0, 0, 0));
  SkillParticle* v = Volume(skill, Vector3(0, 0, 0), Timing::PeriodTick);
  // The test runs for more than eight seconds. Looping keeps the particles alive, since a volume
  // whose particles stop goes back to the pool.
  v->particleSystem->loop = true;
  EXPECT_FLOAT_EQ(1.0f, v->hitTick);
  EXPECT_TRUE(v->duplicateHit);
  Frames(2);
  EXPECT_TRUE(m->hits.empty());  // registered, waiting for the switch
  trigger(1);
  EXPECT_EQ(1u, m->hits.size());
  // Switching on struck once at time 0, and the ticks at 1 s and 2 s add two more, which makes 3.
  // The extra 0.05 s keeps the second tick clear of rounding.
  Seconds(2.05);
  EXPECT_EQ(3u, m->hits.size());
  trigger(0);
  Seconds(3);
  EXPECT_EQ(3u, m->hits.size());
  trigger(1);
  // Switching on again strikes at once; it does not wait for a full period to pass.
  EXPECT_EQ(4u, m->hits.size());
  m->transform()->SetPosition(Vector3(10, 0, 0));
  Frames(2);
  Seconds(3);
  EXPECT_EQ(4u, m->hits.size());
  // Leaving the volume must also drop the actor's timer entry, or ticks would go on for an actor
  // that is outside.
  EXPECT_TRUE(v->currentHitTime.empty());
}

TEST_F(Volumes, TickPeriodsThatCannotBeReadKeepTheTemplatesPeriod) {
  // The first list has no fifth entry and the second has one that is not a number. Both must leave
  // the period at 0.5 and not fail.
  for (const std::vector<std::string>& values :
       {std::vector<std::string>{"1", "2"}, std::vector<std::string>{"0", "0", "0", "0", "fast"}}) {
    auto skill = Skill(Target::AllEnemies);
    skill->skillGimmick_Var = values;
    SkillParticle* v = Volume(skill, Vector3(0, 0, 0), Timing::PeriodTick);
    EXPECT_FLOAT_EQ(0.5f, v->hitTick);
  }
}

TEST_F(Volumes, AVolumeThatStopsAfterItsDurationIgnoresLateEntries) {
  HitActor* m = Actor("M", Kind::Monster, Vector3(10, 0, 0));
  SkillParticle* v = Volume(Skill(Target::AllEnemies), Vector3(0, 0, 0), Timing::Always);
  v->HitUntilDuration = true;
  v->HitDuration = 0.5f;
  // 0.6 s is past the 0.5 s duration, so the entry that follows comes too late even though the
  // volume's timing is Always.
  Seconds(0.6);
  m->transform()->SetPosition(Vector3(0, 0, 0));
  Frames(2);
  EXPECT_TRUE(m->hits.empty());
}

TEST_F(Volumes, AnActorInsideTwoCollidersIsHitTwiceByOneEvent) {
  HitActor* m = Actor("M", Kind::Monster, Vector3(0, 0, 0));
  SkillParticle* v = Volume(Skill(Target::AllEnemies), Vector3(0, 0, 0), Timing::AnimationEvent, "TwoBoxes");
  Frames(2);
  // Each collider has its own list of actors. The actor stands in both lists, and one event runs
  // through both, hence two hits.
  ASSERT_EQ(2u, v->hitActors.size());
  hitAction(0);
  EXPECT_EQ(2u, m->hits.size());
  // A volume hitting by collider strikes only the named one; an index past the relays, nobody.
  v->skillHitType = GameDefine::SkillHitType::SpecificCollider;
  // Here the number given to the event picks the collider: 1 adds a single hit to the earlier two,
  // and 5 has no collider behind it and adds none.
  hitAction(1);
  EXPECT_EQ(3u, m->hits.size());
  hitAction(5);
  EXPECT_EQ(3u, m->hits.size());
}

TEST_F(Volumes, OnlyANormalAttackInABattleRoyalTakesTheCorrection) {
  struct Case {
    GameDefine::StageType stage;
    Property property;
    bool skillHit;
    float rate;
  } cases[] = {
      {GameDefine::StageType::BattleRoyal, Property::NormalAttack, false, 0.4f},
      {GameDefine::StageType::Normal, Property::NormalAttack, false, 1.0f},
      {GameDefine::StageType::BattleRoyal, Property::Attack, true, 1.0f},
  };
  for (const Case& c : cases) {
    roster.stageType = c.stage;
    HitActor* m = Actor("M", Kind::Monster, Vector3(0, 0, 0));
    Volume(Skill(Target::AllEnemies, c.property), Vector3(0, 0, 0), Timing::AnimationEvent);
    Frames(2);
    hitAction(0);
    ASSERT_EQ(1u, m->hits.size());
    EXPECT_EQ(c.skillHit, m->hits[0].skill);
    EXPECT_FLOAT_EQ(c.rate, m->hits[0].rate);
    m->gameObject()->SetActive(false);
  }
}

TEST_F(Volumes, HitsPushFromTheOwnerAndShowTheHitEffectUnlessHidden) {
  auto skill = Skill(Target::AllEnemies);
  skill->hitFX = "FX_Hit_Normal_01";
  HitActor* m = Actor("M", Kind::Monster, Vector3(0, 0, 0));
  Volume(skill, Vector3(0, 0, 0), Timing::AnimationEvent);
  Frames(2);
  hitAction(0);
  ASSERT_EQ(1u, m->pushes.size());
  EXPECT_EQ(Vector3(0, 0, -50), m->pushes[0]);
  EXPECT_EQ(std::vector<std::string>{"FX_Hit_Normal_01"}, effects.spawned);
  effects.hidden = true;
  // The actor is struck a second time, but with effects hidden the count of spawned effects stays
  // at 1.
  hitAction(0);
  EXPECT_EQ(1u, effects.spawned.size());
}

class Reactions : public VolumeFixture {
 protected:
  // A volume that ends projectiles of monsters: reaction Both, crash 1, limit as given.
  SkillParticle* Shield(int32_t limit, std::vector<std::string> fx = {"FX_Block"}) {
    auto skill = Skill(Target::AllEnemies);
    skill->skillOwnerType = {static_cast<int32_t>(Target::AllEnemies)};
    skill->skillReactionTargetType = {static_cast<int32_t>(GameDefine::ReactionTargetType::Both)};
    skill->crashReactionType_Skill = {1};
    skill->reactionSkillAttackType = {-1};
    skill->reactionCountSkill = {limit};
    skill->ReactionTypeFX_Skill = std::move(fx);
    return Volume(skill, Vector3(0, 0, 0), Timing::Always);
  }
  FakeProjectile* Shot(AIActor* from, const Vector3& at) {
    auto* o = engine::GameObject::Create("Shot");
    // The object is moved before it gets its collider, so the shot first touches the world at its
    // given place and not at the origin.
    o->transform()->SetPosition(at);
    o->AddComponent<engine::SphereCollider>()->radius = 0.2f;
    auto* p = o->AddComponent<FakeProjectile>();
    p->owner = from;
    return p;
  }
};

TEST_F(Reactions, ALimitedShieldEndsShotsAndHidesForItsRespawnTimeWhenSpent) {
  HitActor* monster = Actor("Shooter", Kind::Monster, Vector3(30, 0, 30));
  // The shield orbits on a buff object.
  auto* buff = engine::GameObject::Create("Orbit");
  buff->AddComponent<SkillBuffObjectLink>();
  SkillParticle* v = Shield(2);
  v->transform()->SetParent(buff->transform());
  v->respawnTime = 1;
  std::vector<FakeProjectile*> shots;
  for (int i = 0; i < 3; ++i) {
    shots.push_back(Shot(monster, Vector3(0, 0, 0)));
    // Frames run after each shot so that the contacts are counted one after the other, not
    // together.
    Frames(2);
  }
  // All three shots end although the limit is 2. The contact that goes past the limit still stops
  // its shot, and only then does the shield hide.
  for (FakeProjectile* s : shots) EXPECT_EQ(1, s->ended);
  EXPECT_EQ(std::vector<std::string>{"FX_Block"}, shots[0]->effects);
  // The third contact spent the limit: hidden, count reset, back after the respawn time.
  EXPECT_FALSE(v->gameObject()->activeSelf());
  EXPECT_EQ(0, v->reactionCount);
  Seconds(1.05);
  EXPECT_TRUE(v->gameObject()->activeSelf());
}

TEST_F(Reactions, AnUnlimitedShieldNeverRespawnsAndFxZeroShowsNothing) {
  HitActor* monster = Actor("Shooter", Kind::Monster, Vector3(30, 0, 30));
  SkillParticle* v = Shield(-1, {"0"});
  for (int i = 0; i < 4; ++i) {
    FakeProjectile* s = Shot(monster, Vector3(0, 0, 0));
    Frames(2);
    EXPECT_EQ(1, s->ended);
    EXPECT_TRUE(s->effects.empty());
  }
  // Contacts are still counted with a limit of -1, but the count is never held against a limit, so
  // the shield stays up.
  EXPECT_EQ(4, v->reactionCount);
  EXPECT_TRUE(v->gameObject()->activeSelf());
}

TEST_F(Reactions, AnOwnerClassPastTheFxListUsesItsFirstEntryAndShortListsDoNotReact) {
  HitActor* monster = Actor("Shooter", Kind::Monster, Vector3(30, 0, 30));
  auto skill = Skill(Target::AllEnemies);
  // The second owner class (AllEnemies) reacts; the FX list has one entry.
  skill->skillOwnerType = {static_cast<int32_t>(Target::AllAllies), static_cast<int32_t>(Target::AllEnemies)};
  skill->skillReactionTargetType = {0, static_cast<int32_t>(GameDefine::ReactionTargetType::Other)};
  skill->crashReactionType_Skill = {0, 1};
  // The attack type and count lists keep one entry although the reacting class is at index 1. Only
  // the target and crash lists need an entry at that index for the reaction to happen.
  skill->reactionSkillAttackType = {-1};
  skill->reactionCountSkill = {-1};
  skill->ReactionTypeFX_Skill = {"FX_First"};
  Volume(skill, Vector3(0, 0, 0), Timing::Always);
  FakeProjectile* s = Shot(monster, Vector3(0, 0, 0));
  Frames(2);
  EXPECT_EQ(1, s->ended);
  EXPECT_EQ(std::vector<std::string>{"FX_First"}, s->effects);

  // The same volume with reaction lists shorter than the owner list does not react.
  skill->skillReactionTargetType = {0};
  skill->crashReactionType_Skill = {0};
  // The first volume still stands at the origin, so this pair meets at x = 20, where only the new
  // volume can touch the shot.
  Volume(skill, Vector3(20, 0, 0), Timing::Always);
  FakeProjectile* t = Shot(monster, Vector3(20, 0, 0));
  Frames(2);
  EXPECT_EQ(0, t->ended);
}

TEST_F(Volumes, AVolumeGoesBackToThePoolFiveFramesAfterItsParticlesStop) {
  SkillParticle* v = Volume(Skill(Target::AllEnemies), Vector3(0, 0, 0), Timing::AnimationEvent);
  engine::Transform* t = v->transform();
  // 1 s of emission and 0.5 s of particle life; frames of 0.1 s.
  host.StepFrames(15, 0.1);  // the particles die on the 15th frame
  ASSERT_FALSE(v->particleSystem->IsAlive());
  // Four of the five waiting frames pass here and the volume is still out. The next single frame
  // is the fifth and sends it back.
  host.StepFrames(4, 0.1);
  EXPECT_TRUE(core->inGamePools->IsSpawned(t));
  host.StepFrames(1, 0.1);
  EXPECT_FALSE(core->inGamePools->IsSpawned(t));
}

TEST_F(Volumes, AVolumeRegistersWithItsOwnerAndLeavesWhenDespawned) {
  SkillParticle* v = Volume(Skill(Target::AllEnemies), Vector3(0, 0, 0), Timing::AnimationEvent);
  EXPECT_EQ(v, owner->GetSkillParticles("Hero_Skill_Test"));
  // A close-up switched the key to unscaled time: a newly armed volume of the key follows.
  owner->SetParticleUnscaled("Hero_Skill_Test", true);
  EXPECT_TRUE(v->particleSystem->useUnscaledTime);
  SkillParticle* w = Volume(Skill(Target::AllEnemies), Vector3(5, 0, 0), Timing::AnimationEvent);
  EXPECT_TRUE(w->particleSystem->useUnscaledTime);
  // The older volume going back leaves the newer one registered.
  core->inGamePools->Despawn(v->transform());
  // Both volumes share one key and the later one took over the entry. A volume going back may
  // therefore clear the entry only if it is still its own.
  EXPECT_EQ(w, owner->GetSkillParticles("Hero_Skill_Test"));
  core->inGamePools->Despawn(w->transform());
  EXPECT_EQ(nullptr, owner->GetSkillParticles("Hero_Skill_Test"));
}

}  // namespace
}  // namespace halvane::testing
