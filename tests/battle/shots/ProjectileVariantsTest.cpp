/*
 * Initialises hero bullets, skill projectiles, the animation component and the projectile
 * templates, and checks the fields they hold afterwards. The fixture's constructor puts three
 * costume rows into the catalogue and fills one shared skill, so both are ready when a test body
 * starts. Small helpers then build a hero, a bare bullet or a shot type for a case. InitBullet
 * brings these together: the look names the costume row, the shot type scales its ratios, and the
 * hero gives the mount point and facing. No projectile is thrown here, so the results come from
 * the initialising calls and from direct delegate calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/OrderedMap.h"
#include "battle/heroes/Player.h"
#include "battle/shots/ProjectileAnimationComponent.h"
#include "battle/shots/ProjectileBullet.h"
#include "battle/shots/ShotFixture.h"
#include "common/AppSwitch.h"
#include "engine/Log.h"
#include "engine/templates/DataTemplates.h"
#include "hub/HubContent.h"

namespace halvane::testing {
namespace {

using base::Vector3;
using GameDefine::HitType;

class ProjectileVariantsTest : public ShotFixture {
 protected:
  ProjectileVariantsTest() {
    // The ratios run melee, range, magic. The zeros matter: the first test expects a type with
    // ratio 0 to get no entry in the bullet's map.
    Costume("Costume_Range", 0, 0.7f, 0.3f);
    Costume("Costume_Melee", 0.5f, 0.5f, 0);
    Costume("Costume_None", 0, 0, 0);
    skill->hitFX = "FX_Skill_Hit";
    skill->skillProperty = GameDefine::SkillProperty::NormalAttack;
    skill->skillAttackType = GameDefine::SkillAttackType::Range;
  }
  void Costume(const std::string& key, float melee, float range, float magic) {
    auto row = std::make_shared<MSP_Costume>();
    row->Key = key;
    row->MeleeAttackRatio = melee;
    row->RangeAttackRatio = range;
    row->MagicAttackRatio = magic;
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_Costume>(), key, row);
  }
  // The facing is a z angle in degrees on RotatePos, not on the body, because the mirror cases
  // depend on that child. Both child objects are created before Player is added, so they already
  // exist when the component starts.
  Player* Hero(float facing = 0) {
    engine::GameObject* body = engine::GameObject::Create("Hero");
    engine::GameObject* rotate = engine::GameObject::Create("RotatePos", body);
    rotate->transform()->SetLocalEulerAngles({0, 0, facing});
    engine::GameObject::Create("FirePos", rotate);
    return body->AddComponent<Player>();
  }
  // Built by hand instead of from a template, so the sprite renderer has to be assigned here
  // before InitBullet sets its sprite.
  ProjectileBullet* Bullet() {
    engine::GameObject* root = engine::GameObject::Create("Bullet");
    auto* b = root->AddComponent<ProjectileBullet>();
    b->Img_Bullet = engine::GameObject::Create("Img", root)->AddComponent<engine::SpriteRenderer>();
    return b;
  }
  std::shared_ptr<MSP_Shot_Type> Rate(float rate) {
    // A copy keeps the fixture's shared row unchanged. Each call also returns a new object, so two
    // calls of Rate(2) share a value but not a pointer.
    auto t = std::make_shared<MSP_Shot_Type>(*type);
    t->ATK_Rate_ShotType = rate;
    return t;
  }
  std::shared_ptr<Data_HeroSkill> skill = std::make_shared<Data_HeroSkill>();
};

TEST_F(ProjectileVariantsTest, HitTypesComeFromTheCostumeAndAreBuiltOnce) {
  // A weight is the costume ratio times the shot type's rate: 0.7 at rate 2 gives 1.4 for range,
  // and 0.3 gives 0.6 for magic. The larger weight is the main type, the even 0.5 and 0.5 split
  // goes to melee, and a costume with no ratios falls back to range.
  struct Case {
    std::string costume;
    HitTypeWeights expected;
    HitType main;
  } cases[] = {
      {"Costume_Range", {{HitType::Range, 0.7f * 2}, {HitType::Magic, 0.3f * 2}}, HitType::Range},
      {"Costume_Melee", {{HitType::Melee, 0.5f * 2}, {HitType::Range, 0.5f * 2}}, HitType::Melee},
      {"Costume_None", {}, HitType::Range},
  };
  for (const Case& c : cases) {
    ProjectileBullet* b = Bullet();
    Data_ProjectileBullet look("Bullet/Hero", "Bullet_Hero_Normal", "", "0", c.costume);
    b->InitBullet(Hero(), skill, &look, Rate(2), flight, bullet);
    // The size is compared as well because the loop below visits the expected entries and would
    // not notice an extra one.
    EXPECT_EQ(c.expected.size(), b->AttackHitTypes.size()) << c.costume;
    for (const auto& entry : c.expected) EXPECT_FLOAT_EQ(entry.second, b->AttackHitTypes.at(entry.first));
    EXPECT_EQ(c.main, b->MainMixedHitType) << c.costume;
  }
  // The same costume and rate again leaves the map alone; another shot type's rate rebuilds it.
  ProjectileBullet* b = Bullet();
  Player* hero = Hero();
  Data_ProjectileBullet look("Bullet/Hero", "Bullet_Hero_Normal", "", "0", "Costume_Range");
  b->InitBullet(hero, skill, &look, Rate(2), flight, bullet);
  // 99 is a marker that no ratio times rate gives here. If it survives the next call, the map was
  // not rebuilt, even though Rate(2) passes a new object.
  b->AttackHitTypes[HitType::Range] = 99;
  b->InitBullet(hero, skill, &look, Rate(2), flight, bullet);
  EXPECT_FLOAT_EQ(99, b->AttackHitTypes.at(HitType::Range));
  b->InitBullet(hero, skill, &look, Rate(3), flight, bullet);
  // The rebuild replaces the marker with 0.7 * 3 = 2.1.
  EXPECT_FLOAT_EQ(0.7f * 3, b->AttackHitTypes.at(HitType::Range));

  // A costume without a row keeps a plain range hit, and says so.
  AppSwitch::Scoped logs(true);
  engine::LogCapture log;
  Data_ProjectileBullet unknown("Bullet/Hero", "Bullet_Hero_Normal", "", "0", "Costume_Gone");
  b->InitBullet(hero, skill, &unknown, Rate(3), flight, bullet);
  // One entry means the range and magic weights of the previous costume are gone. The remaining
  // weight is the full rate of 3, with no ratio applied.
  ASSERT_EQ(1u, b->AttackHitTypes.size());
  EXPECT_FLOAT_EQ(3, b->AttackHitTypes.at(HitType::Range));
  EXPECT_TRUE(log.Contains("Costume_Gone"));
}

TEST_F(ProjectileVariantsTest, TheBulletTakesItsLookHitEffectAndMirror) {
  // A mirrored bullet has a negative x scale. The quarter turns 90 and 270 are the edge cases and
  // stay unmirrored, while 180 and 200 lie between them and flip.
  struct Case {
    float facing;
    bool mirrored;
  } cases[] = {{0, false}, {90, false}, {180, true}, {270, false}, {200, true}};
  for (const Case& c : cases) {
    ProjectileBullet* b = Bullet();
    // The fourth argument is the bullet's own hit effect. With "0" the skill's effect is used, and
    // a real name such as "FX_Own" below takes precedence over it.
    Data_ProjectileBullet look("Bullet/Hero", "Bullet_Hero_Normal", "", "0", "Costume_Range");
    Player* hero = Hero(c.facing);
    b->InitBullet(hero, skill, &look, type, flight, bullet);
    EXPECT_EQ(c.mirrored, b->finalScale.x < 0) << c.facing;
    EXPECT_EQ("Bullet/Hero", b->Img_Bullet->sprite);
    EXPECT_EQ("FX_Skill_Hit", b->hitFX);
    // The bullet's fire position is the hero's rotating node itself, not the FirePos child below
    // it.
    EXPECT_EQ(hero->rotationPos.Get(), b->firePos.Get());
    EXPECT_EQ(HitType::Range, b->hitType);
  }
  ProjectileBullet* own = Bullet();
  Data_ProjectileBullet look("Bullet/Hero", "Bullet_Hero_Normal", "", "FX_Own", "Costume_Range");
  own->InitBullet(Hero(), skill, &look, type, flight, bullet);
  EXPECT_EQ("FX_Own", own->hitFX);
  // The hero faces 0 here, so the flip can come from this call alone.
  own->Init_Rotate({0, 0, 180});
  EXPECT_LT(own->finalScale.x, 0);

  // No owner: the bullet goes back at once.
  ProjectileBullet* orphan = Bullet();
  orphan->InitBullet(nullptr, skill, &look, type, flight, bullet);
  EXPECT_FALSE(orphan->gameObject()->activeSelf());
}

TEST_F(ProjectileVariantsTest, TheSkillProjectileHitsByItsSkillOrAsRange) {
  AIActor* owner = Owner();
  engine::GameObject* object = engine::GameObject::Create("Skill");
  auto* p = object->AddComponent<ProjectileSkill>();
  // Without a skill, Init falls back to a range hit, and with this card the hit effect stays
  // empty.
  p->Init(owner, nullptr, type, flight, bullet);
  EXPECT_EQ(HitType::Range, p->hitType);
  EXPECT_EQ(owner->firePos(), p->transform()->parent());
  EXPECT_EQ(owner->firePos(), p->firePos.Get());
  EXPECT_EQ("", p->hitFX);
  auto magic = std::make_shared<Data_Skill>();
  magic->skillProperty = GameDefine::SkillProperty::Attack;
  magic->skillAttackType = GameDefine::SkillAttackType::Magic;
  auto hitting = std::make_shared<MSP_Shot_Bullet>(*bullet);
  hitting->HitFX = std::string("FX_Bullet_Hit");
  p->Init(owner, magic, type, flight, hitting);
  // A skill with the Attack property turns its magic attack type into SkillMagic, not the plain
  // Magic used in the costume weights.
  EXPECT_EQ(HitType::SkillMagic, p->hitType);
  EXPECT_EQ("FX_Bullet_Hit", p->hitFX);
}

TEST_F(ProjectileVariantsTest, TheMoveFlagIsWrittenOnlyWhileActiveAndOnChange) {
  engine::GameObject* object = engine::GameObject::Create("Animated");
  // The object stays off until the component's projectile and animator are set. The subscription
  // is counted after it is switched on.
  object->SetActive(false);
  auto* p = object->AddComponent<ProjectileSkill>();
  auto* animator = object->AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->parameters.push_back({"Move", engine::AnimatorParameterType::Bool, 0});
  animator->SetController(controller);
  auto* component = object->AddComponent<ProjectileAnimationComponent>();
  component->_projectile = p;
  component->_animator = animator;
  object->SetActive(true);
  EXPECT_EQ(1u, p->animMoveDeleaget.Count());
  p->animMoveDeleaget.Invoke(true);
  EXPECT_FALSE(animator->GetBool("Move"));  // not yet active
  p->IsActive = true;
  p->animMoveDeleaget.Invoke(true);
  EXPECT_TRUE(animator->GetBool("Move"));
  p->animMoveDeleaget.Invoke(false);
  EXPECT_FALSE(animator->GetBool("Move"));
  // Destroying the component has to remove its handler, or the projectile's delegate would keep
  // calling into a destroyed object.
  host.engine().DestroyImmediate(component);
  EXPECT_EQ(0u, p->animMoveDeleaget.Count());
}

TEST_F(ProjectileVariantsTest, TheTemplatesCarryWhatTheProjectilesLookUp) {
  engine::GameObject* frame = engine::Instantiate(ProjectileTemplatePath);
  ASSERT_NE(nullptr, frame);
  auto* p = frame->GetComponent<ProjectileSkill>();
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(frame->transform()->Find("ModelPos"), p->ModelPos.Get());
  EXPECT_EQ(frame->transform()->Find("FX_Trail"), p->FX_Trail.Get());
  EXPECT_EQ(frame->transform()->Find("Shadow"), p->shadowObj.Get());
  EXPECT_NE(nullptr, p->collider.Get());
  // The links above are checked straight after instantiation, but the shadow's sprite is looked at
  // after Init has run.
  p->Init(Owner(), nullptr, type, flight, bullet);
  EXPECT_EQ(frame->transform()->Find("Shadow/Sprite")->GetComponent<engine::SpriteRenderer>(),
            p->shadowSprite.Get());

  // The pool names below come from this file, so it has to be loaded before they are instantiated.
  // UnloadAll at the end keeps them out of later tests.
  ASSERT_TRUE(engine::DataTemplates::LoadFile(
      (HubContent::ContentDir() / "templates" / "projectiles.json").string()));
  engine::GameObject* hero = engine::Instantiate("InGamePools/Bullet_Hero_Normal");
  ASSERT_NE(nullptr, hero);
  auto* b = hero->GetComponent<ProjectileBullet>();
  ASSERT_NE(nullptr, b);
  ASSERT_NE(nullptr, b->Img_Bullet.Get());
  EXPECT_EQ("Bullet/Bullet_Hero_Normal", b->Img_Bullet->sprite);
  engine::GameObject* monster = engine::Instantiate("InGamePools/Bullet_Mon_Normal");
  ASSERT_NE(nullptr, monster);
  EXPECT_NE(nullptr, monster->GetComponent<ProjectileSkill>());
  engine::GameObject* trail = engine::Instantiate("InGamePools/Trail_Hero_Normal");
  ASSERT_NE(nullptr, trail);
  EXPECT_NE(nullptr, trail->transform()->GetChild(0)->GetComponent<engine::TrailRenderer>());
  // An unknown template name gives null, not an empty object.
  EXPECT_EQ(nullptr, engine::Instantiate("InGamePools/Bullet_Nobody"));
  engine::DataTemplates::UnloadAll();
}

}  // namespace
}  // namespace halvane::testing
