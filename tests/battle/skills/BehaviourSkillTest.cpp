/*
 * Checks skills that move their caster: charge, jump and teleport, cast at once or with a clip.
 * The BehaviourCast fixture places the owner at the origin with a recording navigation and a
 * BehaviourCaster that notes follow-up attacks and launch patterns instead of carrying them out.
 * Tests build a skill from a list of text values, cast it, let time pass and compare the owner's
 * position with the expected distance. The values are read by position, so their order and number
 * matter.
 */
#include <gtest/gtest.h>

#include "core/GameUtilsGeometry.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "battle/actors/NavigationController.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/VolumeFixture.h"
#include "common/GameUtilsRandom.h"
#include "engine/animation/Animator.h"

namespace halvane::testing {
namespace {

using Gimmick = GameDefine::SkillGimmickType;
using Property = GameDefine::SkillProperty;
using Target = GameDefine::SkillTargetType;
using Launch = GameDefine::SkillLaunchType;

class BehaviourCaster : public SkillController {
 public:
  std::vector<std::string> attacks, laidOut, fired;
  void UseAttackSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill) override {
    // The real method is not called, so follow-up skills leave a key here and strike nothing.
    attacks.push_back(skill->key);
  }
  std::function<void()> BehaviourPattern(const std::shared_ptr<const Data_Skill>& skill) override {
    laidOut.push_back(skill->key);
    // Separates laying out from firing: laidOut grows when the pattern is asked for, fired only
    // when the returned function runs. The key is copied, so the function does not depend on the
    // skill record.
    return [this, key = skill->key] { fired.push_back(key); };
  }
};

// A navigation that records the avoidance radius and keeps every actor on the grid.
class RecordingNavigation final : public NavigationController {
 public:
  std::vector<float> radii;
  void SetDestination(const Vector3&, std::function<void()>) override {}
  void SetReachAction(std::function<void()>) override {}
  void SetOnUpdatePosAction(std::function<void(const Vector3&)>) override {}
  bool ForcedSetDestination() const override { return false; }
  void SetForcedSetDestination(bool) override {}
  float maxSpeed() const override { return 1; }
  void SetMaxSpeed(float) override {}
  void SetDestinationHear() override {}
  void OnOffNavAgent(bool) override {}
  void SetCollideWith(int, bool) override {}
  void SetAvoidRadius(float radius) override { radii.push_back(radius); }
  // With no point off the grid, the grid never shortens a move, and the expected distances follow
  // from the skill values alone.
  bool IsOutOfAstar(float) const override { return false; }
  bool CheckTargetChanged(const Vector3&) const override { return false; }
};

class BehaviourCast : public VolumeFixture {
 protected:
  BehaviourCast() {
    owner->transform()->SetPosition(Vector3(0, 0, 0));
    // 1 is its own square, so the range is 1 unit either way.
    owner->normalAttackRange = 1;  // held squared
    owner->navigationController = &navigation;
    caster = owner->gameObject()->AddComponent<BehaviourCaster>();
    caster->aiActor = owner;
    caster->actorType = Kind::Hero;
    events = AttachCasterModel(owner->gameObject(), caster, owner);
  }
  // The navigation is a member of this class and dies before the base fixture is torn down, so the
  // owner must let go of it first.
  ~BehaviourCast() override { owner->navigationController = nullptr; }

  template <class S = Data_HeroSkill>
  std::shared_ptr<S> Behaviour(Gimmick gimmick, std::vector<std::string> values,
                               Launch launch = Launch::None) {
    // Works for hero and monster records alike, both built from the same Skill record; the Cast
    // overloads then choose the matching call.
    auto skill = std::make_shared<S>(*Skill(Target::AllEnemies));
    skill->key = "Skill_Move";
    skill->skillGimmick_Type = gimmick;
    skill->skillGimmick_Var = std::move(values);
    skill->skillLaunchType = launch;
    return skill;
  }
  void Cast(const std::shared_ptr<Data_HeroSkill>& skill) {
    caster->UseSkill_ForceWithoutAnim(std::shared_ptr<const Data_HeroSkill>(skill), -1);
  }
  void Cast(const std::shared_ptr<Data_MonsterSkill>& skill) {
    caster->UseSkill_ForceWithoutAnim(std::shared_ptr<const Data_MonsterSkill>(skill), -1);
  }
  float X() const { return owner->transform()->position().x; }

  RecordingNavigation navigation;
  BehaviourCaster* caster = nullptr;
  AnimationEventManager* events = nullptr;
};

// Direction toward the target, no spread, speed 2, then ignore-collisions and turn.
std::vector<std::string> Charge(const char* ignore = "0") { return {"1", "0", "0", "2", "0", ignore, "0"}; }

TEST_F(BehaviourCast, AHerosChargeStopsHalfAUnitInsideItsRangeOfTheTarget) {
  struct Case {
    float targetX, dash;
  };
  // The range is 1, so a target at 5 gives 5 - 1 + 0.5 = 4.5. At 0.8 the same sum would give 0.3,
  // but the dash is still half a unit: a hero already in range moves 0.5.
  for (const Case c : {Case{5, 4.5f}, Case{0.8f, 0.5f}}) {
    SCOPED_TRACE(c.targetX);
    owner->transform()->SetPosition(Vector3(0, 0, 0));
    owner->target = Actor("T", Kind::Monster, Vector3(c.targetX, 0, 0));
    Cast(Behaviour(Gimmick::Charge, Charge()));
    EXPECT_FALSE(owner->CanMove());
    EXPECT_FALSE(owner->CanAttack());
    // At speed 2 the 4.5 units take 2.25 s; the extra 0.1 s lets the dash finish and movement and
    // attack be given back.
    Seconds(c.dash / 2 + 0.1);
    EXPECT_NEAR(c.dash, X(), 0.02);
    EXPECT_TRUE(owner->CanMove());
    EXPECT_TRUE(owner->CanAttack());
  }
}

TEST_F(BehaviourCast, AMonstersChargeDashesItsOwnDistanceWhateverTheTargetsAndUsesItsSkillsAround) {
  ScopedBalanceRows scope(catalogue.Rows());
  MonsterSkill("Mon_Before", 31, 1);
  MonsterSkill("Mon_After", 32, 1);
  caster->actorType = Kind::Monster;
  owner->actorType = Kind::Monster;
  owner->target = Actor("T", Kind::Hero, Vector3(10, 0, 0));
  // The third and fourth values give a distance of 3 at speed 3, so the dash lasts 1 s and ends at
  // 3 although the target stands at 10. The sixth turns on ignoring collisions; the last two name
  // the skills used before and after.
  auto skill = Behaviour<Data_MonsterSkill>(Gimmick::Charge,
                                            {"1", "0", "3", "3", "0", "1", "0", "Mon_Before", "Mon_After"});
  Cast(skill);
  // 2D: the skill before the dash is used at once.
  EXPECT_EQ(std::vector<std::string>{"Mon_Before"}, caster->attacks);
  // Ignoring collisions sets the avoidance radius to 0 for the length of the dash.
  EXPECT_EQ(std::vector<float>{0}, navigation.radii);
  Seconds(1.1);
  EXPECT_NEAR(3, X(), 0.02);
  EXPECT_EQ((std::vector<std::string>{"Mon_Before", "Mon_After"}), caster->attacks);
  EXPECT_TRUE(owner->CanAttack());
  // Avoidance is back to the actor's own radius.
  ASSERT_EQ(2u, navigation.radii.size());
  EXPECT_GT(navigation.radii[1], 0);
}

TEST_F(BehaviourCast, AChargeWithoutItsValuesOrWithoutSpeedMovesNothing) {
  owner->target = Actor("T", Kind::Monster, Vector3(5, 0, 0));
  // One value too few, a speed that is not a number, and a speed of 0. All three ask to ignore
  // collisions, so a dash that had begun would have set a radius; the empty list shows that none
  // did.
  for (const std::vector<std::string>& values :
       {std::vector<std::string>{"1", "0", "0", "2", "0", "1"},
        std::vector<std::string>{"1", "0", "0", "x", "0", "1", "0"},
        std::vector<std::string>{"1", "0", "0", "0", "0", "1", "0"}}) {
    Cast(Behaviour(Gimmick::Charge, values));
    Seconds(0.5);
    EXPECT_EQ(0, X());
    EXPECT_TRUE(owner->CanMove());
    EXPECT_TRUE(owner->CanAttack());
    EXPECT_TRUE(navigation.radii.empty());
  }
}

TEST_F(BehaviourCast, AHerosChargeWithoutAnyTargetDoesNothing) {
  Cast(Behaviour(Gimmick::Charge, Charge("1")));
  Seconds(0.5);
  EXPECT_EQ(0, X());
  EXPECT_TRUE(owner->CanMove());
}

TEST_F(BehaviourCast, AJumpLandsShortOfItsTargetAndActsOnItsFollowUpOnlyWithSixValues) {
  ScopedBalanceRows scope(catalogue.Rows());
  HeroSkill("Hero_Skill_Land", 40, 1);
  owner->target = Actor("T", Kind::Monster, Vector3(6, 0, 0));
  // Lands at 5.5 for a target at 6, the same half unit as the charge. With five values there is no
  // follow-up; the sixth, used below, names it.
  Cast(Behaviour(Gimmick::Jump, {"1", "0", "45", "10", "2"}));
  Seconds(3);
  EXPECT_NEAR(5.5, X(), 0.05);
  EXPECT_TRUE(caster->attacks.empty());

  // Back to the start, so that the second jump has its full distance to cover again.
  owner->transform()->SetPosition(Vector3(0, 0, 0));
  Cast(Behaviour(Gimmick::Jump, {"1", "0", "45", "10", "2", "Hero_Skill_Land"}));
  Seconds(3);
  EXPECT_EQ(std::vector<std::string>{"Hero_Skill_Land"}, caster->attacks);
}

TEST_F(BehaviourCast, ATeleportToANearEnemyFallsBackToTheTargetThenToTheRoomAndLandsOneUnitShort) {
  auto skill = Behaviour(Gimmick::Teleport, {"2", "1", "1"});
  skill->AttackDistance = 2;
  HitActor* far = Actor("Far", Kind::Monster, Vector3(0, 0, 9));
  owner->UpdateEnemies();
  // Makes sure the far monster is known as an enemy. At 9 units it lies beyond the attack distance
  // of 2, so the fall-back comes from distance and not from an empty list.
  ASSERT_EQ(1u, owner->GetAllEnemies().size());
  owner->target = far;
  Cast(skill);
  // No time passes after the cast: the teleport is complete when it returns, at 9 - 1 = 8 and
  // slightly above the floor.
  const Vector3 p = owner->transform()->position();
  EXPECT_NEAR(0, p.x, 1e-4);
  EXPECT_NEAR(8, p.z, 1e-4);
  EXPECT_FLOAT_EQ(0.01f, p.y);

  // No target: a random point of the room, (5, 0, 6), one unit back toward the caster.
  owner->transform()->SetPosition(Vector3(0, 0, 0));
  owner->target = nullptr;
  Cast(skill);
  const Vector3 q = owner->transform()->position();
  // The way from the origin to (5, 0, 6) is √61, about 7.81 long. One unit back along it takes
  // 0.64 off x and 0.77 off z, which gives about (4.36, 5.23).
  EXPECT_NEAR(5 - 5 / std::sqrt(61.0f), q.x, 1e-4);
  EXPECT_NEAR(6 - 6 / std::sqrt(61.0f), q.z, 1e-4);
}

TEST_F(BehaviourCast, AccuracyTurnsTheDirectionByUnderAtan2OfItDegrees) {
  owner->target = Actor("T", Kind::Monster, Vector3(0, 0, 10));
  // A fixed seed keeps the 200 samples the same from run to run, so the lower bound below cannot
  // fail by chance.
  GameUtils::SeedSysRand(7);
  struct Case {
    float accuracy, limit;
  };
  // The limit is the arctangent of the accuracy in radians, taken as degrees. 30 becomes 0.5236,
  // whose arctangent is 0.4823; a huge accuracy approaches π/2, so the turn stays under 1.5708
  // degrees.
  for (const Case c : {Case{30, 0.4823f}, Case{1e9f, 1.5708f}}) {
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
      const Vector3 d = caster->GetBehaviourDirection(1, c.accuracy);
      // The target lies straight along z, so atan2(x, z) is 0 for an unturned direction and
      // otherwise gives the turn itself.
      widest = std::max(widest, std::abs(std::atan2(d.x, d.z)) * GameUtils::kRad2Deg);
    }
    EXPECT_LE(widest, c.limit + 1e-3f) << c.accuracy;
    // Guards against a spread that is too narrow: the widest sample must reach beyond 80% of the
    // limit.
    EXPECT_GT(widest, c.limit * 0.8f) << c.accuracy;
  }
  // A direction mode of 5 yields the zero vector, even though a target is set.
  EXPECT_EQ(Vector3(), caster->GetBehaviourDirection(5, 0));
}

TEST_F(BehaviourCast, ALaunchedBehaviourWithItsClipFiresWithoutMoving) {
  owner->target = Actor("T", Kind::Monster, Vector3(5, 0, 0));
  auto skill = Behaviour(Gimmick::Charge, Charge(), Launch::Launch);
  skill->triggerIndex = 1;
  caster->UseSkill(std::shared_ptr<const Data_HeroSkill>(skill));
  // The pattern is laid out during the cast, before a frame has arrived; it fires only at the fire
  // frame.
  EXPECT_EQ(std::vector<std::string>{"Skill_Move"}, caster->laidOut);
  // For a launched skill the behaviour frame moves nothing, though the same charge values would
  // otherwise carry the owner 4.5 units.
  events->FX_Behaviour();
  events->AnimEvent_FireTo();
  Seconds(3);
  EXPECT_EQ(std::vector<std::string>{"Skill_Move"}, caster->fired);
  EXPECT_EQ(0, X());
}

TEST_F(BehaviourCast, AChargeWithItsClipMovesOnlyAtTheBehaviourFrame) {
  owner->target = Actor("T", Kind::Monster, Vector3(5, 0, 0));
  auto skill = Behaviour(Gimmick::Charge, Charge());
  skill->triggerIndex = 1;
  caster->UseSkill(std::shared_ptr<const Data_HeroSkill>(skill));
  EXPECT_TRUE(caster->laidOut.empty());
  Seconds(0.5);
  EXPECT_EQ(0, X());
  events->FX_Behaviour();
  // Enough for the 2.25 s that 4.5 units take at speed 2, counted from the behaviour frame and not
  // from the cast.
  Seconds(2.5);
  EXPECT_NEAR(4.5, X(), 0.02);
}

}  // namespace
}  // namespace halvane::testing
