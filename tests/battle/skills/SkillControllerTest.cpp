#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillFixture.h"
#include "common/AppSwitch.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "support/ActorStandIns.h"
#include "support/SkillStandIns.h"

namespace halvane {
namespace {

using ActorKind = GameDefine::AiActorType;
using PatternList = SkillController::PatternList;

// Members are built before the constructor body runs, so the host and both link scopes exist when
// the goblin is created. They are torn down in reverse order, the host last.
class Caster : public ::testing::Test, protected testing::SkillRows {
 protected:
  Caster() {
    actor = engine::GameObject::Create("Goblin")->AddComponent<AIActor>();
    actor->actorType = ActorKind::Monster;
    caster = actor->gameObject()->AddComponent<SkillController>();
    caster->Init(actor, false);
  }

  // Builds the row only. The test must register it, unlike a pattern from Pattern().
  Data_Skill Skill(int32_t index, float coolTime) {
    Data_Skill skill;
    skill.key = "Skill_" + std::to_string(index);
    skill.index = index;
    skill.coolTime = coolTime;
    skill.skillProperty = GameDefine::SkillProperty::Attack;
    return skill;
  }
  // Also registers the pattern as never used, so it starts ready. A second registration of an
  // index is refused, so a test that reuses indices has to clear SkillCoolTimer first.
  std::shared_ptr<Data_SkillPattern> Pattern(int32_t index, int32_t priority, float coolTime) {
    auto pattern = std::make_shared<Data_SkillPattern>();
    pattern->index = index;
    pattern->SkillPriority = priority;
    pattern->coolTime = coolTime;
    caster->AddSkillCoolTimer(*pattern, SkillController::NeverUsed);
    return pattern;
  }
  void Step(double seconds) { host.clock().AdvanceSeconds(seconds); }

  engine::TestHost host;
  testing::ActorLinksScope links;
  testing::ScopedSkillLinks skillLinks;
  AIActor* actor = nullptr;
  SkillController* caster = nullptr;
};

TEST_F(Caster, ReadinessIsStrictlyPastTheCoolTime) {
  const Data_Skill skill = Skill(3, 5);
  caster->AddSkillCoolTimer(skill, SkillController::NeverUsed);
  EXPECT_TRUE(caster->CanFire(skill));  // fresh: ready at once
  caster->SetSkillOnCoolTime(skill.index);
  // Exactly 5 of 5 seconds have passed, which is still too early; 5.001 is enough.
  Step(5);
  EXPECT_FALSE(caster->CanFire(skill));
  Step(0.001);
  EXPECT_TRUE(caster->CanFire(skill));
  caster->SetSkillOnCoolTime(skill.index);
  // The clock has not moved since the mark, so only the reset can make the skill ready again.
  caster->ResetSkillCoolTime(skill);
  EXPECT_TRUE(caster->CanFire(skill));

  // No skill is ready in a safe zone.
  links.stage.safeZone = true;
  // The check just before passed with the same entry and time, which leaves the safe zone as the
  // one reason for the refusal.
  EXPECT_FALSE(caster->CanFire(skill));
}

// Elapsed time must come from the stepped clock and not from the date. With 4 of 10 seconds gone,
// 6 remain through each change of offset or UTC time, and only a further 6.001 seconds make the
// skill ready.
TEST_F(Caster, CoolDownsIgnoreTheWallClock) {
  const Data_Skill skill = Skill(3, 10);
  caster->AddSkillCoolTimer(skill, SkillController::NeverUsed);
  caster->SetSkillOnCoolTime(skill.index);
  Step(4);
  // Daylight saving, then the clock set back a day: the cool-down is where it was.
  host.clock().SetOffset(base::TimeSpan::FromHours(1));
  EXPECT_DOUBLE_EQ(caster->GetSkillRemainCoolTime(skill), 6);
  host.clock().SetUtc(host.clock().UtcNow() - base::TimeSpan::FromHours(24));
  EXPECT_DOUBLE_EQ(caster->GetSkillRemainCoolTime(skill), 6);
  host.clock().SetUtc(host.clock().UtcNow() + base::TimeSpan::FromHours(1));
  EXPECT_FALSE(caster->CanFire(skill));
  Step(6.001);
  EXPECT_TRUE(caster->CanFire(skill));
}

TEST_F(Caster, MarkingAndQueries) {
  AppSwitch::Scoped logOn(true);
  const Data_Skill skill = Skill(2, 8);
  caster->AddSkillCoolTimer(skill, SkillController::NeverUsed);
  // The fraction is the part of the cool time already served: 0.25 of 8 seconds gives 2 elapsed
  // and 6 remaining, returned below as the pair (elapsed, total).
  caster->SetSkillOnCoolTime(&skill, 0.25f);
  EXPECT_DOUBLE_EQ(caster->GetSkillRemainCoolTime(skill), 6);
  EXPECT_EQ(caster->GetSkillCoolTime(skill), std::make_pair(2.0, 8.0));

  {
    engine::LogCapture capture;
    // Marking by index starts the full 8 seconds. Had the registration that follows replaced the
    // entry with NeverUsed, the remaining time would no longer be 8.
    caster->SetSkillOnCoolTime(2);
    caster->AddSkillCoolTimer(skill, SkillController::NeverUsed);  // refused, the first entry stays
    EXPECT_TRUE(capture.Contains("already registered"));
    EXPECT_DOUBLE_EQ(caster->GetSkillRemainCoolTime(skill), 8);
    // Unregistered: (0, 1) with a line; the hero form without one.
    EXPECT_EQ(caster->GetSkillCoolTime(Skill(40, 3)), std::make_pair(0.0, 1.0));
    EXPECT_TRUE(capture.Contains("no cool-down entry"));
    capture.Clear();
    Data_HeroSkill hero;
    hero.index = 41;
    EXPECT_EQ(caster->GetSkillCoolTime(hero), std::make_pair(0.0, 1.0));
    EXPECT_TRUE(capture.Lines().empty());
    // A null skill is logged with the name of the owner's game object, here the goblin from the
    // fixture.
    caster->SetSkillOnCoolTime(nullptr, 0.5f);
    EXPECT_TRUE(capture.Contains("SetSkillOnCoolTime Error null Goblin"));
  }

  // With a cool time of -99 the query returns a fixed, huge remaining time, even though the entry
  // says never used.
  const Data_Skill never = Skill(5, -99);
  caster->AddSkillCoolTimer(never, SkillController::NeverUsed);
  EXPECT_DOUBLE_EQ(caster->GetSkillRemainCoolTime(never), 10000000000.0);

  // Near-equal remaining times do not count as sooner.
  const Data_Skill a = Skill(10, 1), b = Skill(11, 1.005f), c = Skill(12, 1.5f);
  // All three are marked at the same instant, so the remaining times equal the cool times. The gap
  // of 0.005 between a and b is too small to count, while the 0.5 between a and c does.
  for (const Data_Skill* s : {&a, &b, &c}) {
    caster->AddSkillCoolTimer(*s, SkillController::NeverUsed);
    caster->SetSkillOnCoolTime(s->index);
  }
  EXPECT_FALSE(caster->CompareCoolTimes(a, b));
  EXPECT_TRUE(caster->CompareCoolTimes(a, c));
  EXPECT_FALSE(caster->CompareCoolTimes(c, a));
}

// An attack speed rate of 0.5 turns the 2-second cool time into 1. The last use is read from key
// 0, not from the skill's own index 77, so after a quarter second 0.75 remains.
TEST_F(Caster, NormalAttackUnderKeyZeroFollowsAttackSpeed) {
  auto own = std::make_shared<MSP_Status>();
  own->SetValue("Status_Type_AttackSpeed_Rate", 0.5f);
  actor->status().AddStatus(own);
  actor->status().ForceUpdate();
  Data_Skill normal = Skill(77, 2);
  normal.skillProperty = GameDefine::SkillProperty::NormalAttack;
  EXPECT_DOUBLE_EQ(caster->GetNormalAttackRemainCoolTime(normal), 1);  // no key 0 yet
  caster->SetSkillOnCoolTime(0);
  Step(0.25);
  EXPECT_DOUBLE_EQ(caster->GetNormalAttackRemainCoolTime(normal), 0.75);
}

TEST_F(Caster, PriorityChoice) {
  // In the third row the patterns have 4, 2 and 2 seconds left, so position 1 wins as the first of
  // the two soonest. In the fourth, the first pattern is ready and the second still lacks 1
  // second.
  struct Case {
    std::vector<int32_t> priorities;
    std::vector<double> usedAgo;  // seconds since last use; cool time 10 each
    int expected;                 // position in the list, -1 for none
  } cases[] = {
      {{1, 3, 3}, {20, 20, 20}, 2},  // later of equal priorities
      {{-1, -2}, {20, 20}, -1},      // negative: never, no fallback
      {{1, 1, 1}, {6, 8, 8}, 1},     // none ready: first of the soonest
      {{5, 0}, {20, 9}, 0},
  };
  for (const Case& c : cases) {
    // Each case numbers its patterns from 1 again, and entries left from the previous case would
    // make those registrations fail.
    caster->SkillCoolTimer.clear();
    PatternList patterns;
    for (size_t i = 0; i < c.priorities.size(); ++i) {
      patterns.push_back(Pattern(static_cast<int32_t>(i + 1), c.priorities[i], 10));
      // Back-dates the last use, which gives every pattern its own elapsed time without moving the
      // shared clock.
      caster->SetCoolTime(static_cast<int32_t>(i + 1), SkillController::Now() - c.usedAgo[i]);
    }
    const auto chosen = caster->GetPrioritySkill(patterns);
    EXPECT_EQ(chosen, c.expected < 0 ? nullptr : patterns[c.expected]) << c.priorities.size();
  }
  // Nothing that needs a day or more.
  caster->SkillCoolTimer.clear();
  // 90000 seconds is beyond the 86400 of a day, so the pattern is passed over even as the only
  // candidate once it is marked used.
  PatternList slow = {Pattern(1, 1, 90000)};
  caster->SetSkillOnCoolTime(1);
  EXPECT_EQ(caster->GetPrioritySkill(slow), nullptr);
  EXPECT_EQ(caster->GetAblePrioritySkill(slow), nullptr);

  // Lower priorities wait a full cool time after a cast.
  caster->SkillCoolTimer.clear();
  PatternList three = {Pattern(1, 1, 10), Pattern(2, 2, 10), Pattern(3, 3, 10)};
  // All three start ready, so the two refusals below come from this call alone.
  caster->SetLowPrioritySkillsOnCoolTime(three, 3);
  EXPECT_FALSE(caster->CanFire(*three[0]));
  EXPECT_FALSE(caster->CanFire(*three[1]));
  EXPECT_TRUE(caster->CanFire(*three[2]));
}

TEST_F(Caster, HpRatioBoundsAreInclusive) {
  auto pattern = Pattern(1, 1, 0);
  pattern->SkillStartType = GameDefine::SkillStartType::HPRatio;
  // The two values are the lower and upper bound of hp / maxHp. 50 of 100 gives 0.5, which meets
  // the upper bound and passes; 51 gives 0.51 and fails.
  pattern->Variable = {0, 0.5f};
  actor->maxHp = 100;
  actor->hp = 50;
  EXPECT_TRUE(caster->CheckCondition(*pattern));
  actor->hp = 51;
  EXPECT_FALSE(caster->CheckCondition(*pattern));
  pattern->Variable = {0.5f};  // one bound (made by hand): never allowed, never read past
  actor->hp = 50;
  EXPECT_FALSE(caster->CheckCondition(*pattern));
}

TEST_F(Caster, PauseRecordsAndRestoresElapsedTimes) {
  const Data_Skill used = Skill(1, 10), fresh = Skill(2, 10);
  caster->AddSkillCoolTimer(used, SkillController::NeverUsed);
  caster->AddSkillCoolTimer(fresh, SkillController::NeverUsed);
  caster->PotionCoolTimer["Potion_HP"] = SkillController::Now();
  caster->SetSkillOnCoolTime(1);
  Step(3);
  // Both lists hold elapsed seconds rather than points in time, here 3 for each entry, so they
  // stay valid however long the pause lasts.
  const auto frozen = caster->GetAllSkillCoolTime();
  const auto potions = caster->GetAllPotionCoolTime();
  ASSERT_EQ(frozen.size(), 1u);  // the never-used skill is not recorded
  EXPECT_EQ(frozen[0].first, 1);
  ASSERT_EQ(potions.size(), 1u);
  Step(30);
  // Setting the last use to now minus the elapsed time cancels the 30 seconds of pause: 10 - 3
  // leaves 7. The fresh skill is not in the list, keeps its NeverUsed entry and stays ready.
  for (const auto& [index, elapsed] : frozen) caster->SetCoolTime(index, SkillController::Now() - elapsed);
  for (const auto& [key, elapsed] : potions) caster->SetPotionCoolTime(key, SkillController::Now() - elapsed);
  EXPECT_DOUBLE_EQ(caster->GetSkillRemainCoolTime(used), 7);
  EXPECT_TRUE(caster->CanFire(fresh));
  EXPECT_DOUBLE_EQ(SkillController::Now() - caster->PotionCoolTimer["Potion_HP"], 3);
}

TEST_F(Caster, PausedQueryStandsStillForTheControlledHero) {
  actor->actorType = ActorKind::Hero;
  Data_HeroSkill skill;
  skill.index = 4;
  skill.coolTime = 10;
  caster->AddSkillCoolTimer(skill, SkillController::NeverUsed);
  caster->SetSkillOnCoolTime(4);
  Step(2);
  // The frozen list says 1.5 seconds while the live entry says 2, so the result shows which source
  // was read. The list counts only when the actor is the stage's player; without a list, the live
  // time returns.
  skillLinks.stage.frozen = std::vector<SkillCoolTimeEntry>{{4, 1.5}};
  EXPECT_EQ(caster->GetSkillCoolTime_Paused(skill).first, 2);  // not the controlled hero
  links.stage.player = actor;
  EXPECT_EQ(caster->GetSkillCoolTime_Paused(skill), std::make_pair(1.5, 10.0));
  skillLinks.stage.frozen.reset();
  EXPECT_EQ(caster->GetSkillCoolTime_Paused(skill).first, 2);
}

TEST_F(Caster, RegistrationByOwner) {
  // A hero: normal attack under 0, then active, passives and rush attack from the costume.
  HeroSkill("Normal", 55, 1, 0);
  HeroSkill("Active", 7, 10);
  HeroSkill("Passive", 8, 0).SkillType = 2;
  HeroSkill("Rush", 9, 4);
  auto costume = std::make_shared<MSP_Costume>();
  costume->NormalAttack = "Normal";
  costume->ActiveSkill_01 = std::vector<base::Text>{base::Text("Active")};
  // The empty name and the name without a row must be skipped without stopping the registration of
  // the passive between them.
  costume->PassiveSkill_01 =
      std::vector<base::Text>{base::Text(""), base::Text("Passive"), base::Text("Gone")};
  costume->RushAttack = "Rush";
  actor->actorType = ActorKind::Hero;
  caster->Init(actor, true);
  skillLinks.hero.costumes[actor] = costume;
  caster->Init_SkillCoolTimer();
  std::vector<int32_t> keys;
  for (const auto& [key, lastUse] : caster->GetSkillCoolTimer()) keys.push_back(key);
  // The normal attack appears as 0 and its index 55 is absent. The comparison also fixes the order
  // in which the entries are iterated.
  EXPECT_EQ(keys, (std::vector<int32_t>{0, 7, 8, 9}));

  // A monster: its active normal attack and patterns.
  MonsterSkill("MonNormal", 1, 1);
  MonsterSkill("MonPassive", 2, 1, 2);
  auto set = std::make_shared<MonsterSkillDataSet>();
  set->normalAttack = "MonNormal";
  auto pattern = std::make_shared<Data_SkillPattern>();
  pattern->index = 1;
  pattern->skillType = GameDefine::SkillType::Active;
  set->SkillPatterns.push_back(pattern);
  actor->actorType = ActorKind::Monster;
  caster->Init(actor, true);
  caster->monsterData = set;
  // The table falls from the hero's four entries to one, so a monster's registration starts afresh
  // and does not add to what was there.
  caster->Init_SkillCoolTimer();
  // The normal attack's index 1 and the first pattern's 1 meet: the second is refused.
  EXPECT_EQ(caster->GetSkillCoolTimer().size(), 1u);

  // Anyone else: untouched.
  actor->actorType = ActorKind::Supporter;
  caster->Init(actor, true);
  caster->Init_SkillCoolTimer();
  // The monster's entry is still present, so neither Init nor the registration clears the table
  // for this kind.
  EXPECT_EQ(caster->GetSkillCoolTimer().size(), 1u);
}

}  // namespace
}  // namespace halvane
