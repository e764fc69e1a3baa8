/*
 * Spawns floating damage, miss and heal texts over actors and checks which template, scale, parent
 * and offset each gets. A spawned text is entered in the effect manager's HitTextList and stays
 * there until its clip ends, when it goes back to the pool and leaves the list. The fixture
 * therefore builds an in-game root with the two text parents first and the effect manager after
 * it, since the texts depend on both. Time moves only when a test runs the host.
 */
#include "presentation/Hit_Text.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/actors/AIActor.h"
#include "engine/ui/Widgets.h"
#include "presentation/GameEffectManager.h"
#include "presentation/PresentationFixture.h"
#include "support/InGameStandIns.h"
#include "world/monsters/Monster.h"
#include "world/stage/flow/InGame.h"

namespace halvane::testing {
namespace {

using Kind = GameDefine::AiActorType;
using HitType = GameDefine::HitType;
using Grade = GameDefine::MonsterGrade;

class Hit_TextTest : public PresentationFixture {
 protected:
  Hit_TextTest() {
    Hit_Text::RegisterTemplates();
    auto* root = engine::GameObject::Create(InGame::ObjectName);
    inGame = root->AddComponent<RecordingInGame>();
    inGame->hitTexts = engine::GameObject::Create("HitTexts", root)->transform();
    inGame->criticalHitTexts = engine::GameObject::Create("CriticalHitTexts", root)->transform();
    // The root takes the manager as its own.
    manager = engine::GameObject::Create("GameEffectManager")->AddComponent<GameEffectManager>();
  }
  ~Hit_TextTest() override {
    for (std::string_view name : {Hit_Text::Template_Miss, Hit_Text::Template_Critical,
                                  Hit_Text::Template_Red, Hit_Text::Template_White, Hit_Text::Template_Heal})
      engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) +
                                                    std::string(name));
  }
  // A plain AIActor, whatever its kind: a target marked as a monster here carries no grade, which
  // is why it gets the ordinary offset.
  AIActor* Target(Kind kind) {
    auto* actor = engine::GameObject::Create("Target")->AddComponent<AIActor>();
    actor->actorType = kind;
    return actor;
  }
  // A real Monster component, because the grade that selects the boss offset lives there.
  Monster* Boss(Grade grade) {
    auto* monster = engine::GameObject::Create("Boss")->AddComponent<Monster>();
    monster->actorType = Kind::Monster;
    monster->monsterGrade = grade;
    return monster;
  }
  InGame* inGame = nullptr;
  GameEffectManager* manager = nullptr;
};

TEST_F(Hit_TextTest, TheTemplateAndScaleFollowTheHitTypeAndTheSide) {
  struct Case {
    Kind target;
    HitType hit;
    std::string_view name;
    base::Vector3 scale;
  } cases[] = {
      {Kind::Monster, HitType::Critical, Hit_Text::Template_Critical, Hit_Text::criticalScale},
      {Kind::Hero, HitType::Melee, Hit_Text::Template_Red, Hit_Text::hitScale},
      {Kind::Monster, HitType::Melee, Hit_Text::Template_White, Hit_Text::normalScale},
      {Kind::Monster, HitType::Miss, Hit_Text::Template_Miss, Hit_Text::hitScale},
      {Kind::Hero, HitType::Miss, Hit_Text::Template_Miss, Hit_Text::hitScale},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    Hit_Text* text = Hit_Text::Spawn_HitText2D(Target(c.target), c.hit);
    ASSERT_TRUE(text);
    // The object's name is only searched for the template name, so a pooled copy may carry more in
    // its name.
    EXPECT_NE(std::string::npos, text->gameObject()->name().find(c.name));
    EXPECT_EQ(c.scale, text->transform()->localScale());
  }
  // Without a target nothing is spawned, and the count at the end of the test shows that nothing
  // was listed either.
  EXPECT_EQ(nullptr, Hit_Text::Spawn_HitText2D(nullptr, HitType::Melee));
  // Heal texts, and the number written into the template's text.
  Hit_Text* heal = Hit_Text::Spawn_HealText2D(Target(Kind::Hero));
  ASSERT_TRUE(heal);
  heal->SetText("12");
  EXPECT_EQ("12", heal->hitText->text());
  // Five texts from the table and one heal text; all are still listed because no time has passed.
  EXPECT_EQ(6u, manager->HitTextList.size());
}

TEST_F(Hit_TextTest, CriticalTextsGoUnderTheirOwnRoot) {
  // The spawn functions take no manager, so the test first makes sure that the shared instance is
  // the one built by the fixture.
  ASSERT_EQ(GameEffectManager::Instance(), manager);
  EXPECT_EQ(inGame->criticalHitTexts.Get(),
            Hit_Text::Spawn_HitText2D(Target(Kind::Monster), HitType::Critical)->transform()->parent());
  EXPECT_EQ(inGame->hitTexts.Get(),
            Hit_Text::Spawn_HitText2D(Target(Kind::Monster), HitType::Melee)->transform()->parent());
}

TEST_F(Hit_TextTest, BossesUseTheirOffsetAndTheTargetsScaleDividesIt) {
  AIActor* plain = Target(Kind::Monster);
  const base::Vector3 head = plain->GetHead();
  auto placed = [](AIActor* target) {
    // Placed under the target first: its world point over the target tells the local offset.
    Hit_Text* text = Hit_Text::Spawn_HitText2D(target, HitType::Melee);
    return text->transform()->position() - target->transform()->position();
  };
  // The offset is measured from the head: 0.577 up and 1 along z for an ordinary target. Bosses
  // and middle bosses get 0.8 of both, 0.4616 and 0.8.
  const base::Vector3 normal = placed(plain);
  EXPECT_NEAR(head.y + 0.577f, normal.y, 1e-4);
  EXPECT_NEAR(head.z + 1, normal.z, 1e-4);
  for (Grade grade : {Grade::Boss, Grade::MiddleBoss}) {
    Monster* boss = Boss(grade);
    const base::Vector3 bossHead = boss->GetHead();
    const base::Vector3 at = placed(boss);
    EXPECT_NEAR(bossHead.y + 0.4616f, at.y, 1e-4);
    EXPECT_NEAR(bossHead.z + 0.8f, at.z, 1e-4);
  }
  // Scaled 2 along x: half the local offset, which the scale doubles back in the world.
  AIActor* big = Target(Kind::Monster);
  big->transform()->SetLocalScale(base::Vector3(2, 1, 1));
  Hit_Text* text = Hit_Text::Spawn_HitText2D(big, HitType::Melee);
  ASSERT_TRUE(text);
  const base::Vector3 bigHead = big->GetHead();
  const base::Vector3 world = text->transform()->position() - big->transform()->position();
  // The x scale of 2 divides the whole offset, y and z included. Those two axes keep a scale of 1,
  // so their halves appear unchanged in the world position.
  EXPECT_NEAR((bigHead.y + 0.577f) / 2, world.y, 1e-4);
  EXPECT_NEAR((bigHead.z + 1) / 2, world.z, 1e-4);
}

TEST_F(Hit_TextTest, TheClipReturnsTheTextToThePoolAndOutOfTheList) {
  Hit_Text* text = Hit_Text::Spawn_HitText2D(Target(Kind::Monster), HitType::Melee);
  ASSERT_TRUE(text);
  EXPECT_EQ(1u, manager->HitTextList.size());
  // A little longer than the clip, so its end has certainly been handled.
  host.RunFor(Hit_Text::ClipSeconds + 0.1);
  EXPECT_FALSE(core->inGamePools->IsSpawned(text->transform()));
  EXPECT_TRUE(manager->HitTextList.empty());
  // Handed out again, it plays its clip again.
  Hit_Text* again = Hit_Text::Spawn_HitText2D(Target(Kind::Monster), HitType::Melee);
  // The pool hands back the very same object, so this also proves that a reused text starts its
  // clip afresh; otherwise it would stay out for good.
  EXPECT_EQ(again, text);
  host.RunFor(Hit_Text::ClipSeconds + 0.1);
  EXPECT_FALSE(core->inGamePools->IsSpawned(text->transform()));
}

}  // namespace
}  // namespace halvane::testing
