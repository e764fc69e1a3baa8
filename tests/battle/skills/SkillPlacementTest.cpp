/*
 * Checks where a volume ends up, and under which parent, for the different appear types. Each test
 * prepares the owner, the enemies and the live target first, because Init_HitTo reads them once to
 * choose the place. The enemy list is a snapshot: UpdateEnemies has to run after actors or the
 * roster change and before a volume is placed. Afterwards the tests read the volume's transform,
 * its parent or its layer.
 */
#include <gtest/gtest.h>

#include "battle/skills/VolumeFixture.h"
#include "core/EnginePhysicsQueries.h"

namespace halvane::testing {
namespace {

using Target = GameDefine::SkillTargetType;

class Placement : public VolumeFixture {
 protected:
  Placement() {
    auto* fire = engine::GameObject::Create("FirePos", owner->gameObject());
    // The fire position is a child one unit ahead of the owner on z, so it moves with the owner
    // and can be told apart from the owner's own transform.
    fire->transform()->SetLocalPosition(Vector3(0, 0, 1));
    owner->SetFirePos(fire->transform());
  }
  SkillParticle* Placed(Appear appear, Target target = Target::AllEnemies, const char* targetVar = "0") {
    auto skill = Skill(target);
    skill->skillAppearType = appear;
    skill->targetVar = targetVar;
    // No position is handed over, so the place of the volume is wholly the work of Init_HitTo.
    engine::Transform* t = core->inGamePools->Spawn("Volume");
    auto* v = t->GetComponent<SkillParticle>();
    v->Init_HitTo(owner, skill);
    return v;
  }
  static void ExpectNear(const Vector3& expected, const Vector3& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
  }
};

TEST_F(Placement, ACenterVolumeFollowsItsOwnerAndAWorldOneStaysBehind) {
  owner->transform()->SetPosition(Vector3(1, 0, 2));
  SkillParticle* center = Placed(Appear::Center);
  SkillParticle* world = Placed(Appear::CenterWorld);
  EXPECT_EQ(owner->transform(), center->transform()->parent());
  EXPECT_EQ(placement.effects->transform(), world->transform()->parent());
  // The owner moves after both were placed. The child goes along to (4, 0, 4), while the one under
  // the effects root keeps the spot (1, 0, 2) where the owner stood.
  owner->transform()->SetPosition(Vector3(4, 0, 4));
  ExpectNear(Vector3(4, 0, 4), center->transform()->position());
  ExpectNear(Vector3(1, 0, 2), world->transform()->position());
}

TEST_F(Placement, TargetCenterWorldLandsOnTheEnemyTheTargetVariableNames) {
  HitActor* healthy = Actor("Healthy", Kind::Monster, Vector3(5, 0, 0));
  HitActor* weak = Actor("Weak", Kind::Monster, Vector3(-5, 0, 0));
  HitActor* half = Actor("Half", Kind::Monster, Vector3(0, 0, 5));
  // Variable "1" picks the highest hp, 90, and "2" the lowest, 10. The actor with 50 is neither,
  // so it can be reached only as the live target.
  healthy->hp = 90;
  weak->hp = 10;
  half->hp = 50;
  owner->UpdateEnemies();
  ExpectNear(Vector3(5, 0, 0),
             Placed(Appear::TargetCenterWorld, Target::TargetEnemy, "1")->transform()->position());
  ExpectNear(Vector3(-5, 0, 0),
             Placed(Appear::TargetCenterWorld, Target::TargetEnemy, "2")->transform()->position());
  // Any other variable takes the live target, else the owner.
  owner->target = half;
  ExpectNear(Vector3(0, 0, 5),
             Placed(Appear::TargetCenterWorld, Target::TargetEnemy, "0")->transform()->position());
  // No enemies: the owner.
  roster.monsters.clear();
  // The live target is still set at this point. With variable "1" and an empty enemy list the
  // volume goes to the owner and does not fall back to that target.
  owner->UpdateEnemies();
  ExpectNear(owner->transform()->position(),
             Placed(Appear::TargetCenterWorld, Target::TargetEnemy, "1")->transform()->position());
}

TEST_F(Placement, OverHeadAndRandomPlacementsUseTheirHeights) {
  owner->transform()->SetPosition(Vector3(2, 0, 3));
  // No live target: over the owner at the stage's over-head height.
  ExpectNear(Vector3(2, 12, 3), Placed(Appear::TargetOverHead)->transform()->position());
  ExpectNear(Vector3(5, 12, 6), Placed(Appear::MapRandomOverHead)->transform()->position());
  // No enemy to aim at: a free point of the stage box, at 0.7.
  ExpectNear(Vector3(-3, 0.7f, -4), Placed(Appear::MapRandomTargetCenter)->transform()->position());
  // With an enemy in range the range placement lands on it, at 0.7 too.
  Actor("M", Kind::Monster, Vector3(3, 0, 3));
  owner->UpdateEnemies();
  auto skill = Skill(Target::AllEnemies);
  skill->skillAppearType = Appear::RandomTargetCenterRange;
  skill->AttackDistance = 5;  // no hero-skill row for the key: the skill's own distance
  auto* v = core->inGamePools->Spawn("Volume")->GetComponent<SkillParticle>();
  v->Init_HitTo(owner, skill);
  ExpectNear(Vector3(3, 0.7f, 3), v->transform()->position());
}

TEST_F(Placement, MapRandomTargetOverHeadStaysUnderTheFirePosition) {
  SkillParticle* v = Placed(Appear::MapRandomTargetOverHead);
  // Unlike the other over-head types, this one is not placed by height at all: it hangs under the
  // fire position and follows it.
  EXPECT_EQ(owner->firePos(), v->transform()->parent());
}

TEST_F(Placement, AVerticalVolumeIsTurnedOverWhateverItsAppearType) {
  // One type places the volume in the world and the other hangs it on the owner's fire position,
  // so the turn is checked with both kinds of parent.
  for (Appear appear : {Appear::CenterWorld, Appear::FirePos}) {
    auto skill = Skill(Target::AllEnemies);
    skill->skillAppearType = appear;
    auto* v = core->inGamePools->Spawn("Volume")->GetComponent<SkillParticle>();
    // The flag must be set before Init_HitTo, which applies the half turn about z while it places
    // the volume.
    v->IsRotateToVertical = true;
    v->Init_HitTo(owner, skill);
    EXPECT_EQ(base::Quaternion::Euler(Vector3(0, 0, 180)), v->transform()->localRotation());
    core->inGamePools->Despawn(v->transform());
  }
}

TEST_F(Placement, EveryVolumeMovesToTheObjectLayer) {
  SkillParticle* v = Placed(Appear::FirePos);
  EXPECT_EQ(GameLayers::InGame, v->gameObject()->layer());
  // The children are checked too, because changing the layer of an object does not by itself
  // change that of its children.
  EXPECT_EQ(GameLayers::InGame, v->gameObject()->GetChild(0)->layer());
}

}  // namespace
}  // namespace halvane::testing
