/*
 * Checks whom a support skill reaches, by casting a skill with a single heal through
 * SkillController and counting the heals each actor gets. The controller looks for its targets in
 * the fixture's roster, where Member enters every actor it makes. The casts without animation
 * apply at once, so the counts can be read right after the call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/skills/SkillController.h"
#include "battle/skills/VolumeFixture.h"

namespace halvane::testing {
namespace {

using Target = GameDefine::SkillTargetType;
using Property = GameDefine::SkillProperty;

// An actor that counts the heals it is given.
class HealedActor : public HitActor {
 public:
  using AIActor::HealHPPerSeconds;
  int heals = 0;
  // Only the number of calls matters here. The completion callback is dropped, so these heals do
  // not end.
  void HealHPPerSeconds(AIActor*, const Data_Skill&, float, float, std::function<void()>) override {
    ++heals;
  }
};

class SupportSkills : public VolumeFixture {
 protected:
  SupportSkills() {
    caster = owner->gameObject()->AddComponent<SkillController>();
    caster->aiActor = owner;
    caster->actorType = Kind::Hero;
  }
  // Enters the actor in the roster list of its side. Key is what SpecificAlly looks for, so it
  // must be unique within a test.
  HealedActor* Member(const std::string& key, Kind kind, const Vector3& at) {
    auto* object = engine::GameObject::Create(key);
    object->transform()->SetPosition(at);
    auto* a = object->AddComponent<HealedActor>();
    a->Key = key;
    a->actorType = kind;
    (kind == Kind::Monster ? roster.monsters : roster.heroes).push_back(a);
    return a;
  }
  // Makes a support skill with a single heal. targetVar is text because its meaning depends on the
  // target type: a pick for TargetAlly, an actor's key for SpecificAlly.
  std::shared_ptr<Data_HeroSkill> Heal(Target target, const char* targetVar = "0") {
    auto skill = Skill(target, Property::Support);
    skill->targetVar = targetVar;
    skill->AttackDistance = 10;
    skill->skillStatusControl0 = {"Status_Type_HP", GameDefine::SkillStatusControlType::HealPerSec, 50, 0};
    skill->skillStatusControl0.duration_Base = 2;
    return skill;
  }
  SkillController* caster = nullptr;
};

TEST_F(SupportSkills, TargetsFollowTheTargetTypeAndItsVariable) {
  HealedActor* ally = Member("Hero_2", Kind::Hero, Vector3(1, 0, 0));
  HealedActor* monster = Member("Mon_A", Kind::Monster, Vector3(2, 0, 0));
  // TargetAlly with a variable that names no pick: nobody.
  caster->UseSupportSkill(Heal(Target::TargetAlly, "3"));
  // SpecificAlly with a monster's key: that monster.
  caster->UseSupportSkill_WithoutAnim(Heal(Target::SpecificAlly, "Mon_A"));
  EXPECT_EQ(0, ally->heals);
  // Despite its name, SpecificAlly goes by the key and not by the side, so a monster can be the
  // one healed.
  EXPECT_EQ(1, monster->heals);
  // A key nobody has: nothing.
  caster->UseSupportSkill_WithoutAnim(Heal(Target::SpecificAlly, "Mon_B"));
  // The count still holds the heal of the cast before; an unchanged 1 means that the unknown key
  // reached nobody.
  EXPECT_EQ(1, monster->heals);
}

TEST_F(SupportSkills, AMonsterHeroSelfSupportGoesToTheControlledHero) {
  HealedActor* other = Member("Hero_2", Kind::Hero, Vector3(1, 0, 0));
  HealedActor* player = Member("Hero_1", Kind::Hero, Vector3(2, 0, 0));
  // This flag decides. The other hero entered the roster earlier, so taking the first hero found
  // would heal the wrong one.
  player->IsPlayer = true;
  auto skill = std::make_shared<Data_MonsterSkill>(*Heal(Target::HeroSelf));
  skill->skillType = GameDefine::SkillType::Active;
  caster->UseSupportSkill_WithoutAnim(std::shared_ptr<const Data_MonsterSkill>(skill));
  EXPECT_EQ(1, player->heals);
  EXPECT_EQ(0, other->heals);
}

TEST_F(SupportSkills, AnAttackSupportTakesItsTargetTypeFromTheFirstGimmickValue) {
  HealedActor* monster = Member("Mon_A", Kind::Monster, Vector3(2, 0, 0));
  auto skill = Heal(Target::HeroSelf);
  // From here on the skill's own target type, HeroSelf, is set aside in favour of the gimmick
  // value.
  skill->skillProperty = Property::AttackSupport;
  skill->skillGimmick_Var = {"7"};  // AllEnemies
  caster->UseSupportSkill_WithoutAnim(skill);
  EXPECT_EQ(1, monster->heals);
  // A first value that is not a number gives no support (logged).
  skill->skillGimmick_Var = {"x"};
  caster->UseSupportSkill_WithoutAnim(skill);
  // Still the one heal of the first cast.
  EXPECT_EQ(1, monster->heals);
}

}  // namespace
}  // namespace halvane::testing
