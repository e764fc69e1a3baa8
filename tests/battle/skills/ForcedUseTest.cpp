/*
 * Checks how a skill that is forced without its animation is routed to a casting step by its
 * property, its gimmick and its hero or monster form. A recording caster overrides the casting
 * steps and logs their names, recording links take the summons and shots, and the fixture reads
 * the log back as one string and empties it between checks. Later tests cover what surrounds the
 * routing: cooldown marks, chains of follow-up skills, reinforced normal attacks, passive skills,
 * shot cards and objects with a caster of their own. The links are static pointers, so they are
 * set before a test body runs and cleared after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIObject.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillSummons.h"
#include "battle/skills/VolumeFixture.h"
#include "data/balance/ShotSchemas.h"

namespace halvane::testing {
namespace {

using Gimmick = GameDefine::SkillGimmickType;
using Property = GameDefine::SkillProperty;
using Target = GameDefine::SkillTargetType;
using HeroSkillPtr = SkillController::HeroSkillPtr;
using MonsterSkillPtr = SkillController::MonsterSkillPtr;

// Records which casting step each forced use reached; `followUps` lists, per skill key, the
// skills its attack casts at once (as a skill's follow-up list does).
class ForcedCaster : public SkillController {
 public:
  // Step names in the order they were reached. Only the attack step adds the skill's key, which is
  // what tells the casts of a follow-up chain apart.
  std::vector<std::string> routed;
  // Pairs rather than a map, so that one key can lead to several skills, cast in list order: {"A",
  // "B"}, {"A", "C"} gives A two follow-ups.
  std::vector<std::pair<std::string, std::string>> followUps;
  int passiveControls = 0;

  // Logs the cast before it casts the follow-ups, so the log reads depth first. The recursion has
  // no guard here: it relies on UseSkill_ForceWithoutAnim to drop a skill that is already being
  // cast further up the chain.
  void UseAttackSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill) override {
    routed.push_back("attack " + skill->key);
    for (const auto& [from, to] : followUps) {
      if (from != skill->key) continue;
      // A fresh copy for each follow-up: the skill passed in must keep its key, because the rest
      // of the loop still compares against it. Since the copy is another object, a repeated skill
      // cannot be recognised by its address.
      auto next = std::make_shared<Data_HeroSkill>(*skill);
      next->key = to;
      // An index of -1 names no cooldown entry, so follow-ups leave no mark of use.
      UseSkill_ForceWithoutAnim(HeroSkillPtr(next), -1);
    }
  }
  // This step and the ones like it log and stop. The base step is not called, so routing is tested
  // without its effects.
  void UseBehaviourSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>&) override {
    routed.push_back("behaviour");
  }
  void SpawnSkillBuff(const std::shared_ptr<const Data_Skill>&) override { routed.push_back("buff"); }
  void UseSupportSkill_WithoutAnim(const HeroSkillPtr&) override { routed.push_back("support"); }
  void UseSupportSkill_WithoutAnim(const MonsterSkillPtr&) override { routed.push_back("support"); }
  // Logged in either mode. The base step looks the cards up in the balance rows and hands them to
  // the shots link, so it runs just for the test that prepares both.
  void GetShotAblity(const std::shared_ptr<const Data_Skill>& skill) override {
    routed.push_back("shot");
    if (shotsForReal) SkillController::GetShotAblity(skill);
  }
  void UsePassiveAttackSkill(const std::shared_ptr<const Data_Skill>&) override {
    routed.push_back("passive attack");
  }
  // Counts and then goes on to the base hook, once per status control and not once per skill: a
  // skill with two controls gives 2.
  void UsePassiveStatusControlSkill(AIActor* user, AIActor* target, const Data_Skill& skill,
                                    const Data_Skill_StatusControl& control) override {
    ++passiveControls;
    SkillController::UsePassiveStatusControlSkill(user, target, skill, control);
  }
  // Off by default, because the routing table forces shot skills without setting up any card rows.
  bool shotsForReal = false;
};

// Keeps a count alone; ForcedUse::Routes turns it into the word "summon", so that summons can be
// compared along with the logged steps.
struct RecordingSummons : SkillSummonLink {
  int summoned = 0;
  void SummonTarget(AIActor*, const Data_Skill&) override { ++summoned; }
};

// The three overloads write to one list, so a test sees the order of the switches as well as the
// cards. The key's prefix still shows which kind was switched.
struct RecordingShots : SkillShotLink {
  std::vector<std::string> cards;
  // Kind and seconds of each expiry asked for. A card with Duration 5 adds one pair holding 5; a
  // card with Duration 0 adds none.
  std::vector<std::pair<Kind, int32_t>> timers;
  void SetCurrentShotData(AIActor*, const RecordPtr<MSP_Shot_Type>& card) override {
    cards.push_back(card->Key.str());
  }
  void SetCurrentShotData(AIActor*, const RecordPtr<MSP_Shot_Flight>& card) override {
    cards.push_back(card->Key.str());
  }
  void SetCurrentShotData(AIActor*, const RecordPtr<MSP_Shot_Bullet>& card) override {
    cards.push_back(card->Key.str());
  }
  void StartShotTimer(AIActor*, Kind kind, int32_t seconds) override { timers.emplace_back(kind, seconds); }
};

class ForcedUse : public VolumeFixture {
 protected:
  // The static links must point at this fixture's recorders before a skill is cast. The caster
  // starts as a hero, which the shot step depends on; tests of monsters change actorType
  // themselves.
  ForcedUse() {
    SkillLinks::summon = &summons;
    SkillLinks::shots = &shots;
    caster = owner->gameObject()->AddComponent<ForcedCaster>();
    caster->aiActor = owner;
    caster->actorType = Kind::Hero;
  }
  // The recorders end with the fixture, so a link left set would dangle and a later test would
  // call through it.
  ~ForcedUse() override {
    SkillLinks::summon = nullptr;
    SkillLinks::shots = nullptr;
  }

  // Builds a skill with key "A" whose values are the texts its gimmick reads. The record is not
  // const, so a test can still set an index, a key or cards, and can see what a cast changed in
  // it.
  std::shared_ptr<Data_HeroSkill> Of(Property property, Gimmick gimmick,
                                     std::vector<std::string> values = {}) {
    auto skill = Skill(Target::HeroSelf, property);
    skill->key = "A";
    skill->skillGimmick_Type = gimmick;
    skill->skillGimmick_Var = std::move(values);
    return skill;
  }
  // Joins the logged steps with ", " and clears what it read, so a second call in a row gives "".
  // Summons are counted by another object, which loses their place among the steps: the word comes
  // last, and once however many there were.
  std::string Routes() {
    std::string all;
    for (const auto& r : caster->routed) all += (all.empty() ? "" : ", ") + r;
    if (summons.summoned) all += (all.empty() ? "" : ", ") + std::string("summon");
    caster->routed.clear();
    summons.summoned = 0;
    // Registered attacks go too, so that none carries over into the next check. A test that wants
    // to look at the list has to do so before it calls Routes().
    caster->ReinforcedBaseSkills.clear();
    return all;
  }

  RecordingSummons summons;
  RecordingShots shots;
  ForcedCaster* caster = nullptr;
};

// Each row lists the steps in the order they must run, and "" means that none is reached. The
// gimmick can overrule the property: Attack with None gives "attack A", but with
// HealthConditionBuff nothing. Jump turns the attack part into the behaviour step and leaves the
// support part alone. The monster form has no support step, so AttackSupport gives just "attack A"
// there.
TEST_F(ForcedUse, HeroAndMonsterFormsRouteByGimmickThenProperty) {
  struct Row {
    bool hero;
    Property property;
    Gimmick gimmick;
    const char* routes;
  } rows[] = {
      {true, Property::Attack, Gimmick::None, "attack A"},
      {true, Property::AttackSupport, Gimmick::WithTick, "support, attack A"},
      {true, Property::AttackSupport, Gimmick::Jump, "support, behaviour"},
      {true, Property::SupportAction, Gimmick::Charge, "behaviour"},
      {true, Property::SkillBuff, Gimmick::Teleport, "buff"},
      {true, Property::Summon, Gimmick::None, "summon"},
      {true, Property::ShotAbility, Gimmick::None, "shot"},
      {true, Property::ShotAbility, Gimmick::Jump, ""},
      {true, Property::Support, Gimmick::Resurrection, "support"},
      {true, Property::Attack, Gimmick::HealthConditionBuff, ""},
      {true, Property::Support, Gimmick::KillCountCondition, ""},
      // A follow-up skill that attacks and supports is cast as a plain attack.
      {true, Property::AttackSupport, Gimmick::OtherSKillAction, "attack A"},
      {true, Property::Summon, Gimmick::OtherSKillAction, "summon"},
      {true, Property::Pattern, Gimmick::None, ""},
      {false, Property::AttackSupport, Gimmick::None, "attack A"},
      {false, Property::ShotAbility, Gimmick::WithTick, ""},
      {false, Property::Support, Gimmick::Resurrection, ""},
      {false, Property::Attack, Gimmick::OtherSKillAction, ""},
      {false, Property::SkillBuff, Gimmick::Jump, "buff"},
  };
  for (const Row& r : rows) {
    auto skill = Of(r.property, r.gimmick);
    if (r.hero) {
      caster->UseSkill_ForceWithoutAnim(HeroSkillPtr(skill), -1);
    } else {
      // The monster form is built from the same record, so hero and monster rows differ in form
      // alone. The caster's actorType stays Hero here: the overload picks the form.
      caster->UseSkill_ForceWithoutAnim(MonsterSkillPtr(std::make_shared<Data_MonsterSkill>(*skill)), -1);
    }
    // EXPECT_EQ evaluates each argument once, so the clearing inside Routes() happens once per
    // row. The streamed text names the row, as all rows share this check.
    EXPECT_EQ(r.routes, Routes()) << (r.hero ? "hero" : "monster") << " property "
                                  << static_cast<int>(r.property) << " gimmick "
                                  << static_cast<int>(r.gimmick);
  }
  // A BaseAttackSkill skill is registered, whatever its property, by either form.
  caster->UseSkill_ForceWithoutAnim(
      HeroSkillPtr(Of(Property::Support, Gimmick::BaseAttackSkill, {"1", "0", "1"})), -1);
  // Read before Routes() clears the list. The empty route then shows that registering takes the
  // place of casting: the Support property logs no "support".
  EXPECT_EQ(1u, caster->ReinforcedBaseSkills.size());
  EXPECT_EQ("", Routes());
}

// The timer is entered as NeverUsed, so the skill is ready in spite of its coolTime of 10. Forcing
// it with -1 leaves it ready; forcing it with 7, its own index, marks it used.
TEST_F(ForcedUse, OnlyAGivenIndexIsMarkedUsed) {
  auto skill = Of(Property::Attack, Gimmick::None);
  skill->index = 7;
  skill->coolTime = 10;
  caster->AddSkillCoolTimer(*skill, SkillController::NeverUsed);
  caster->UseSkill_ForceWithoutAnim(HeroSkillPtr(skill), -1);
  EXPECT_TRUE(caster->CanFire(*skill));
  // Still one entry, so -1 was not stored as an index of its own.
  EXPECT_EQ(1u, caster->SkillCoolTimer.size());
  caster->UseSkill_ForceWithoutAnim(HeroSkillPtr(skill), 7);
  EXPECT_FALSE(caster->CanFire(*skill));
}

TEST_F(ForcedUse, FollowUpSkillsThatLeadBackEndTheChain) {
  auto skill = Of(Property::Attack, Gimmick::OtherSKillAction);
  // A leads straight back to itself. The inner use comes while A is still being cast, so it is
  // dropped and A is logged once.
  caster->followUps = {{"A", "A"}};
  caster->UseSkill_ForceWithoutAnim(HeroSkillPtr(skill), -1);
  EXPECT_EQ("attack A", Routes());
  // A -> B -> A: each cast once; A -> B and A -> C both still run (no loop).
  caster->followUps = {{"A", "B"}, {"B", "A"}, {"A", "C"}};
  caster->UseSkill_ForceWithoutAnim(HeroSkillPtr(skill), -1);
  // A is logged, then B; B's follow-up A is already in the chain and is dropped; back in A's loop,
  // C is cast last.
  EXPECT_EQ("attack A, attack B, attack C", Routes());
  // The chain is spent: the same skill forced again is cast again.
  caster->followUps.clear();
  caster->UseSkill_ForceWithoutAnim(HeroSkillPtr(skill), -1);
  EXPECT_EQ("attack A", Routes());
}

// UseSkill with a key finds the skill in the balance rows, so the rows stay in scope for the whole
// test. Bite, with LaunchType 0, is forced at once and its index 4 appears among the cooldown
// timers. Spit, with LaunchType 1, is neither cast here nor marked.
TEST_F(ForcedUse, AMonsterSkillByKeyIsForcedUnderItsOwnIndexUnlessLaunched) {
  ScopedBalanceRows scope(catalogue.Rows());
  caster->actorType = Kind::Monster;
  MonsterSkill("Mon_Skill_Bite", 4, 10).LaunchType = 0;
  MonsterSkill("Mon_Skill_Spit", 5, 10).LaunchType = 1;
  caster->UseSkill(std::string("Mon_Skill_Bite"));
  EXPECT_EQ("attack Mon_Skill_Bite", Routes());
  EXPECT_TRUE(caster->SkillCoolTimer.contains(4));
  caster->UseSkill(std::string("Mon_Skill_Spit"));
  // No row has this key, so the use ends without a cast.
  caster->UseSkill(std::string("Mon_Skill_None"));
  EXPECT_EQ("", Routes());
  EXPECT_FALSE(caster->SkillCoolTimer.contains(5));
}

// One normal attack of the hero's fire: the due entries, then (when it reaches its fire moment)
// the count. Answers "instead" / "after" with the due skills' keys, or "" when none is due.
std::string Attack(SkillController& caster, bool fires = true) {
  // The order matters: asking for the due entries already counts them as used, while the attack
  // itself is counted by AddBaseCount alone.
  const auto due = caster.GetNextUseSkills();
  std::string result;
  // One word covers the whole list: a single entry that replaces the shot makes it "instead", even
  // when others would merely follow the shot.
  if (!due.empty()) result = SkillController::CheckAndGetInsteadBase(due) ? "instead" : "after";
  for (const auto& entry : due) result += " " + entry->skill->key;
  if (fires) caster.AddBaseCount();
  return result;
}

// The three values are the number of casts, the mode (0 replaces the normal shot, 1 follows it)
// and the interval in normal attacks. {"2", "1", "3"} casts after the shot at attacks 3 and 6 of
// the nine, then the entry leaves the list.
TEST_F(ForcedUse, ReinforcedAttacksComeEveryNthNormalAttackForTheirCount) {
  auto skill = Of(Property::Attack, Gimmick::BaseAttackSkill, {"2", "1", "3"});
  caster->AddReinforcedSkill(skill);
  std::vector<std::string> seen;
  for (int i = 0; i < 9; ++i) seen.push_back(Attack(*caster));
  EXPECT_EQ((std::vector<std::string>{"", "", "after A", "", "", "after A", "", "", ""}), seen);
  EXPECT_TRUE(caster->ReinforcedBaseSkills.empty());

  // For ever, in place of the normal shot.
  auto loop = Of(Property::Attack, Gimmick::BaseAttackSkill, {"-1", "0", "1"});
  loop->key = "L";
  caster->AddReinforcedSkill(loop);
  // A cast count of -1 does not run out, and an interval of 1 makes the entry due at each attack.
  for (int i = 0; i < 50; ++i) ASSERT_EQ("instead L", Attack(*caster));

  // With a second entry due at the same attack (mode 1) the shot is still replaced and both cast.
  auto after = Of(Property::Attack, Gimmick::BaseAttackSkill, {"0", "1", "1"});
  after->key = "B";
  caster->AddReinforcedSkill(after);
  EXPECT_EQ("instead L B", Attack(*caster));
  EXPECT_EQ(1u, caster->ReinforcedBaseSkills.size());  // "0" casts once, then leaves
}

// With an interval of 2 the second attack is due, but it breaks off before its fire moment. The
// due entry has by then gone back to 0 attacks and up to 1 use, and the attack that was broken off
// adds nothing to the first number.
TEST_F(ForcedUse, AnInterruptedAttackCountsItsDueEntriesButNotTheAttack) {
  caster->AddReinforcedSkill(Of(Property::Attack, Gimmick::BaseAttackSkill, {"-1", "1", "2"}));
  EXPECT_EQ("", Attack(*caster));
  EXPECT_EQ("after A", Attack(*caster, false));
  EXPECT_EQ(0, caster->ReinforcedBaseSkills[0]->CurrentCount);
  EXPECT_EQ(1, caster->ReinforcedBaseSkills[0]->CurrentUseSkillCount);
}

// Registering changes the shared record itself, setting its gimmick to None. The first use
// therefore registers the skill and logs nothing, while the second, with the same record, is a
// plain attack: one registration and one "attack A".
TEST_F(ForcedUse, ARegisteredRecordIsAnOrdinarySkillAfterwards) {
  auto skill = Of(Property::Attack, Gimmick::BaseAttackSkill, {"1", "0", "1"});
  caster->UseSkill_ForceWithoutAnim(HeroSkillPtr(skill), -1);
  caster->UseSkill_ForceWithoutAnim(HeroSkillPtr(skill), -1);
  EXPECT_EQ(1u, caster->ReinforcedBaseSkills.size());
  EXPECT_EQ("attack A", Routes());

  // Too few or non-numeric values register nothing, but the record is turned all the same.
  for (std::vector<std::string> values : {std::vector<std::string>{"1", "0"}, {"1", "x", "2"}}) {
    auto bad = Of(Property::Attack, Gimmick::BaseAttackSkill, values);
    caster->AddReinforcedSkill(bad);
    EXPECT_TRUE(caster->ReinforcedBaseSkills.empty());
    EXPECT_EQ(Gimmick::None, bad->skillGimmick_Type);
  }
}

TEST_F(ForcedUse, ThePassiveRoadRunsTheSupportAndAttackParts) {
  auto support = Of(Property::Support, Gimmick::None);
  caster->TryPassiveSkill(HeroSkillPtr(support));
  EXPECT_EQ(2, caster->passiveControls);  // both controls reach the hook, which changes nothing
  EXPECT_EQ("", Routes());

  auto both = Of(Property::AttackSupport, Gimmick::None, {"7"});  // AllEnemies: no passive support
  caster->passiveControls = 0;
  caster->TryPassiveSkill(HeroSkillPtr(both));
  EXPECT_EQ(0, caster->passiveControls);
  EXPECT_EQ("passive attack", Routes());
  // A summon has neither a support nor an attack part. Routes() also reports the summon link, so
  // "" shows that it was not called either.
  caster->TryPassiveSkill(HeroSkillPtr(Of(Property::Summon, Gimmick::None)));
  EXPECT_EQ("", Routes());
}

// The collection is read by position: shot type, flight, bullet. {10000, 12, 10000} switches the
// flight alone, to Shot_Flight_12, and 10000 switches nothing at its place.
TEST_F(ForcedUse, AShotAbilitySwitchesOnlyTheKindsItNames) {
  ScopedBalanceRows scope(catalogue.Rows());
  caster->shotsForReal = true;
  // A card's key is the prefix of its kind plus the number from the collection. Its Duration is
  // what reaches StartShotTimer as seconds.
  Row<MSP_Shot_Type>("Shot_Type_3").Duration = 0;
  Row<MSP_Shot_Flight>("Shot_Flight_12").Duration = 5;
  Row<MSP_Shot_Bullet>("Shot_Bullet_4").Duration = 0;
  // Empties the recorder before each use, so the checks that follow see that use alone.
  const auto use = [this](std::vector<int32_t> cards) {
    auto skill = Of(Property::ShotAbility, Gimmick::None);
    skill->ShotCollection = std::move(cards);
    shots.cards.clear();
    shots.timers.clear();
    caster->UseSkill_ForceWithoutAnim(HeroSkillPtr(skill), -1);
  };
  use({10000, 12, 10000});
  EXPECT_EQ(std::vector<std::string>{"Shot_Flight_12"}, shots.cards);
  ASSERT_EQ(1u, shots.timers.size());
  EXPECT_EQ(SkillShotLink::Kind::Flight, shots.timers[0].first);
  EXPECT_EQ(5, shots.timers[0].second);
  use({10000, 13, 10000});  // no such flight card
  EXPECT_TRUE(shots.cards.empty());
  use({3, 10000, 4});  // cards without a duration get no expiry
  EXPECT_EQ((std::vector<std::string>{"Shot_Type_3", "Shot_Bullet_4"}), shots.cards);
  EXPECT_TRUE(shots.timers.empty());
  use({3});  // a short collection switches the kinds it has
  EXPECT_EQ(std::vector<std::string>{"Shot_Type_3"}, shots.cards);
  // Not a hero: nothing.
  caster->actorType = Kind::Monster;
  // Rows exist for all three of these cards, so it is the caster's kind that keeps the link from
  // being called.
  use({3, 12, 4});
  EXPECT_TRUE(shots.cards.empty());
}

TEST_F(ForcedUse, ASummonedObjectUsesItsSkillOnItsOwnCasterInEitherForm) {
  // Install fills the static hook AIObject::UseSkill. It outlives the test, so the last line
  // empties it again.
  SkillSummons::Install();
  ASSERT_TRUE(AIObject::UseSkill);
  auto* object = engine::GameObject::Create("Totem")->AddComponent<AIObject>();
  auto* own = object->gameObject()->AddComponent<ForcedCaster>();
  object->skillController = own;
  // The hero form for Hero_Skill rows; the caster is bound to the object at its first use.
  object->prioritySkill = Of(Property::Attack, Gimmick::None);
  AIObject::UseSkill(*object, owner);
  EXPECT_EQ(object, own->aiActor.Get());
  EXPECT_EQ(std::vector<std::string>{"attack A"}, own->routed);
  // The monster form for Monster_Skill rows: a monster's support-and-attack only attacks.
  auto monster = std::make_shared<Data_MonsterSkill>();
  monster->key = "M";
  monster->skillProperty = Property::AttackSupport;
  object->prioritySkill = monster;
  own->routed.clear();
  AIObject::UseSkill(*object, owner);
  // In hero form this property would log "support" first, so the single entry shows that the
  // monster form was used.
  EXPECT_EQ(std::vector<std::string>{"attack M"}, own->routed);
  // Without a caster or a skill nothing is used, and nothing breaks.
  own->routed.clear();
  object->prioritySkill = nullptr;
  AIObject::UseSkill(*object, owner);
  // The two halves are tried one at a time: above a caster without a skill, here a skill without a
  // caster. The log is read through own, which still exists although the object no longer points
  // to it.
  object->skillController = nullptr;
  object->prioritySkill = monster;
  AIObject::UseSkill(*object, owner);
  EXPECT_TRUE(own->routed.empty());
  AIObject::UseSkill = nullptr;
}

}  // namespace
}  // namespace halvane::testing
