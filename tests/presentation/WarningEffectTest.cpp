/*
 * Builds a small scene with a caster, a target and a recording stage, then asks the presentation
 * link to place a warning effect for one appear type after another. The fixture's constructor
 * fixes the positions and attachment points that the table of expected results is written against.
 * The test changes the shared skill and the caster's target before each placement, compares the
 * effect's world position and parent, and despawns it so that the pool is ready for the next row.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/actors/AIActor.h"
#include "presentation/PresentationEffectLinks.h"
#include "presentation/PresentationFixture.h"
#include "support/InGameStandIns.h"
#include "world/stage/flow/InGame.h"

namespace halvane::testing {
namespace {

using Appear = GameDefine::SkillAppearType;

// A caster at (10, 0, 0) with its fire point at (10, 0.5, 2) and its effect point at (11, 0, 0),
// a target at (-4, 0, 0); the pool's object sits at the origin.
class WarningEffectTest : public PresentationFixture {
 protected:
  WarningEffectTest() {
    auto* root = engine::GameObject::Create(InGame::ObjectName);
    inGame = root->AddComponent<RecordingInGame>();
    inGame->gameEffectsTransform = engine::GameObject::Create("GameEffects", root)->transform();
    caster = Actor("Caster", base::Vector3(10, 0, 0));
    auto* fire = engine::GameObject::Create("FirePos", caster->gameObject())->transform();
    fire->SetLocalPosition(base::Vector3(0, 0, 2));
    caster->_firePos = fire;
    auto* effect = engine::GameObject::Create("EffectPos", caster->gameObject())->transform();
    // This offset is relative to the caster, which Actor has already moved to x = 10, so the point
    // ends up at x = 11 in the world. Rows that expect 11 depend on both numbers.
    effect->SetLocalPosition(base::Vector3(1, 0, 0));
    caster->effectPos = effect;
    target = Actor("Target", base::Vector3(-4, 0, 0));
    skill.key = "Mon_Skill_Test";
  }
  AIActor* Actor(const char* name, const base::Vector3& at) {
    auto* actor = engine::GameObject::Create(name)->AddComponent<AIActor>();
    actor->actorType = GameDefine::AiActorType::Monster;
    actor->transform()->SetPosition(at);
    return actor;
  }

  InGame* inGame = nullptr;
  AIActor* caster = nullptr;
  AIActor* target = nullptr;
  Data_Skill skill;
};

TEST_F(WarningEffectTest, EachAppearTypePlacesTheWarningAsListed) {
  enum class Parent { Actor, Fire, None, Effects, EffectPoint };
  struct Case {
    Appear appear;
    // TargetOverHead has a row for each value: with a target the effect lands at x = -4, without
    // one it falls back to the caster at x = 10.
    bool withTarget;
    base::Vector3 at;
    Parent parent;
  } cases[] = {
      {Appear::Center, false, {10, 0, 0}, Parent::Actor},
      {Appear::FirePos, false, {10, 0.5f, 2}, Parent::Fire},
      {Appear::CenterWorld, false, {10, 0, 0}, Parent::None},
      {Appear::FirePosWorld, false, {10, 0.5f, 2}, Parent::None},
      {Appear::TargetCenterWorld, true, {-4, 0, 0}, Parent::None},
      {Appear::TargetOverHead, true, {-4, 0, 0}, Parent::None},
      {Appear::TargetOverHead, false, {10, 0, 0}, Parent::None},
      {Appear::MapRandomTargetOverHead, false, {0, 0, 0}, Parent::None},
      {Appear::RandomTargetCenterRange, false, {0, 0, 0}, Parent::Fire},
      {Appear::MapRandomOverHead, false, {0, 0, 0}, Parent::Fire},
      {Appear::MapRandomTargetCenter, false, {0, 0, 0}, Parent::Fire},
      {Appear::EffectPosWorld, false, {11, 0, 0}, Parent::Effects},
      {Appear::MapCenter, false, {0, 0, 0}, Parent::Effects},
      {Appear::EffectPos, false, {11, 0, 0}, Parent::EffectPoint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.appear));
    skill.skillAppearType = c.appear;
    // Written on each pass, null included, because the caster is shared and a target from an
    // earlier row would otherwise still be set.
    caster->target = c.withTarget ? target : nullptr;
    engine::Transform* effect = PresentationEffectLinks::Link().PlaceWarningEffect(caster, "FX_Part", skill);
    ASSERT_TRUE(effect);
    EXPECT_NEAR(0, (effect->position() - c.at).magnitude(), 1e-4);
    engine::Transform* expected = nullptr;
    // The table names parents symbolically; here the name becomes the fixture's actual transform,
    // with null standing for an effect that has no parent.
    switch (c.parent) {
      case Parent::Actor:
        expected = caster->transform();
        break;
      case Parent::Fire:
        expected = caster->_firePos.Get();
        break;
      case Parent::None:
        expected = nullptr;
        break;
      case Parent::Effects:
        expected = inGame->gameEffectsTransform.Get();
        break;
      case Parent::EffectPoint:
        expected = caster->effectPos.Get();
        break;
    }
    EXPECT_EQ(expected, effect->parent());
    // Out of the way of the next case.
    core->inGamePools->Despawn(effect);
  }
}

}  // namespace
}  // namespace halvane::testing
