/*
 * Checks the cache that keeps one damage record per attacking and defending pair, and the draws
 * made from such a record. The fixture sets up a hero without attack and two goblins with equal
 * attack and the same interaction key, and fixes the random source. A change reaches the cache in
 * two steps: the actor's status is updated, then AddInteractionUpdate marks the actor, and the
 * next GetInteraction refreshes the record.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/actors/AIActor.h"
#include "battle/skills/SkillFixture.h"
#include "battle/skills/StatusInteractionData.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "support/ActorStandIns.h"

namespace halvane {
namespace {

using HitType = GameDefine::HitType;

// Draws handed out in order.
class FixedDraws final : public RandomSource {
 public:
  // Every draw returns this value until a test sets another; 0.5 lands midway between two bounds.
  double value = 0.5;
  double NextDouble() override { return value; }
};

// Every monster of a kind and level has one interaction key, as the stage gives it.
struct SameKeyStage : testing::RecordingStage {
  std::string GetInteractionKey(const AIActor*) override { return "Mon_Goblin_1"; }
};

class PairCache : public ::testing::Test, protected testing::SkillRows {
 protected:
  PairCache() : scopedRandom(&draws) {
    previousStage = ActorLinks::stage;
    // Swapped in before the actors are made, and put back by the destructor, since the stage is a
    // member that ends with the fixture.
    ActorLinks::stage = &stage;
    hero = Make("Hero", 0);
    twinA = Make("GoblinA", 50);
    twinB = Make("GoblinB", 50);
  }
  ~PairCache() override { ActorLinks::stage = previousStage; }

  AIActor* Make(const char* name, float attack) {
    auto* actor = engine::GameObject::Create(name)->AddComponent<AIActor>();
    auto own = std::make_shared<MSP_Status>();
    own->SetValue("Status_Type_HP", 1000);
    // Both attack values get the same number, so the pair has no spread of its own.
    own->SetValue("Status_Type_ATK_Base_0", attack);
    own->SetValue("Status_Type_ATK_Base_1", attack);
    actor->status().AddStatus(own);
    actor->status().ForceUpdate();
    return actor;
  }
  // A buff of more attack on the actor, as a buff status adds it.
  void Buff(AIActor* actor, float attack) {
    auto delta = std::make_shared<MSP_Status>();
    delta->SetValue("Status_Type_ATK_Base_0", attack);
    delta->SetValue("Status_Type_ATK_Base_1", attack);
    actor->status().AddStatus(delta);
    actor->status().ForceUpdate();
    // Marked after ForceUpdate, so that a recomputation reads the raised attack.
    cache.AddInteractionUpdate(actor);
  }

  engine::TestHost host;
  FixedDraws draws;
  // Declared after draws, so it is destroyed first and the installed source outlives the scope.
  GameUtils::ScopedRandom scopedRandom;
  SameKeyStage stage;
  ActorStageLink* previousStage = nullptr;
  AIActor* hero = nullptr;
  AIActor* twinA = nullptr;
  AIActor* twinB = nullptr;
  StatusInteractionCache cache;
};

TEST_F(PairCache, DrawsBetweenTheBounds) {
  MSP_Status a, d;
  StatusInteractionData record(a, d, 0);
  record.meleeDamageMin = record.meleeDamageMax = 42;
  record.rangeDamageMin = 10;
  record.rangeDamageMax = 20;
  record.critDamageMin = 1.5f;
  record.critDamageMax = 2.5f;
  record.CriticalChance = 0.3f;
  for (double u : {0.0, 0.5, 0.999}) {
    draws.value = u;
    EXPECT_FLOAT_EQ(record.GetTypeDamage(HitType::Melee), 42);  // equal bounds: always that value
  }
  draws.value = 0.5;
  EXPECT_FLOAT_EQ(record.GetTypeDamage(HitType::True), 15);  // True draws the ranged bounds
  EXPECT_FLOAT_EQ(record.GetTypeDamage(HitType::Miss), 15);
  // Halfway between 1.5 and 2.5.
  EXPECT_FLOAT_EQ(record.GetTypeDamage(HitType::Critical), 2);
  EXPECT_FLOAT_EQ(record.GetTypeChance(HitType::Critical), 0.3f);
  EXPECT_FLOAT_EQ(record.GetTypeChance(HitType::Melee), 0);
  record.UpdateTime = 7;
  // An equal time does not count as newer; only a later one asks for an update.
  EXPECT_FALSE(record.CheckUpdate(7));
  EXPECT_TRUE(record.CheckUpdate(8));
}

TEST_F(PairCache, RecordsAreKeptUntilEitherSideChanges) {
  const auto first = cache.GetInteraction(twinA, hero);
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->meleeDamageMax, 0);
  // Copied as a number, because first points at the live record, which the recomputation
  // overwrites.
  const float before = first->meleeDamageMax;
  EXPECT_EQ(cache.GetInteraction(twinA, hero), first);
  EXPECT_FLOAT_EQ(first->meleeDamageMax, before);

  // A buff at the same clock reading as the computation is still seen.
  Buff(twinA, 100);
  // The clock has not moved since the first computation, and CheckUpdate on equal times reports no
  // change, so the cache has to notice the mark by more than that comparison.
  const auto after = cache.GetInteraction(twinA, hero);
  EXPECT_EQ(after, first);  // recomputed in place
  EXPECT_GT(after->meleeDamageMax, before);
}

TEST_F(PairCache, SameKeyMonstersDealTheirOwnDamage) {
  // The shared key is the point of the test: a cache keyed on it alone would give one twin the
  // other's damage.
  ASSERT_EQ(twinA->InteractionKey(), twinB->InteractionKey());
  Data_Skill skill;
  skill.key = "Mon_Goblin_Skill_001";
  const float plain = cache.GetInteraction(twinB, hero, &skill)->meleeSkillDamageMax;
  Buff(twinA, 100);
  const float buffed = cache.GetInteraction(twinA, hero, &skill)->meleeSkillDamageMax;
  EXPECT_GT(buffed, plain);
  // The unbuffed twin still hits with its own figures.
  EXPECT_FLOAT_EQ(cache.GetInteraction(twinB, hero, &skill)->meleeSkillDamageMax, plain);
  // Three lookups leave two records, one for each twin against the hero.
  EXPECT_EQ(cache.StatusInteractionDatas.size(), 2u);
}

TEST_F(PairCache, SkillHitsLoadTheSkillsAttackFirst) {
  Data_Skill skill;
  skill.key = "S";
  skill.skillATK_Base = 30;
  skill.skillATK_LVUp = 5;
  skill.skillATK_Rate_Base = 0.5f;
  // Called for its side effect: the lookup writes the skill's attack into the attacker's status,
  // at level 1 as 30 + 1 * 5 = 35.
  cache.GetInteraction(twinA, hero, &skill);
  EXPECT_FLOAT_EQ(twinA->status().skillATK, 35);  // level 1
  EXPECT_FLOAT_EQ(twinA->status().skillATK_Rate, 0.5f);
}

TEST_F(PairCache, ClearsKeepOnlyWhatTheyAreToldTo) {
  cache.GetInteraction(twinA, hero);
  cache.AddInteractionUpdate(hero);
  cache.AddInteractionUpdate(twinA);
  cache.ClearInteractionUpdate_ExceptCurrentPlayer(hero);
  ASSERT_EQ(cache.InteractionDataUpdateDic.size(), 1u);
  EXPECT_TRUE(cache.InteractionDataUpdateDic.contains(StatusInteractionCache::ActorKey(hero)));
  // Update marks and records are stored apart, and each has its own clear.
  cache.ClearInteractionUpdate();
  cache.ClearInteraction();
  EXPECT_TRUE(cache.InteractionDataUpdateDic.empty());
  EXPECT_TRUE(cache.StatusInteractionDatas.empty());
  // A missing attacker gives no record instead of an error.
  EXPECT_EQ(cache.GetInteraction(nullptr, hero), nullptr);
}

}  // namespace
}  // namespace halvane
