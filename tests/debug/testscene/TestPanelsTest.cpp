// The stage test scene's panels over the real stage root, monster manager and balance store:
// the keys they build, the schemas the first spawn fetches, the cool-downs the monster skill
// touches, the shot rows they edit, and what a command does without its root or hero.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/skills/AnimationEvent.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MonsterSchemas.h"
#include "data/balance/ShotSchemas.h"
#include "debug/panel/DebugPanel.h"
#include "debug/testscene/InGameTestButtons.h"
#include "debug/testscene/TestSceneTabs.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "engine/animation/Animator.h"
#include "hub/RecordingOutGameServer.h"
#include "world/monsters/MonsterControllers.h"
#include "world/monsters/MonsterTestSceneLink.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using GameDefine::ElementalType;
using GameDefine::MonsterGrade;
using GameDefine::MonsterType;

// The fixture puts the three panels on one object under the name given by MonsterTestPanelLink,
// over the stage that StageFixture builds. The out-game server is replaced by one that records
// requests, so a test can see what a panel would fetch.
class TestPanelsTest : public stageflow::StageFixture {
 protected:
  TestPanelsTest() {
    // Lets the panels find the rows that the tests put into balance.
    core->mspManager = &balance;
    // Without test mode MonsterTestSceneLink::Active() returns null and the monsters do not
    // consult the panel.
    root->_IsTest = true;
    panels = engine::GameObject::Create(MonsterTestPanelLink::ObjectName);
    monster = panels->AddComponent<InGameTestButton_Monster>();
    skill = panels->AddComponent<InGameTestButton_Skill>();
    shot = panels->AddComponent<InGameTestButton_Shot>();
    server = core->gameObject()->AddComponent<RecordingOutGameServer>();
    core->outGameServer = server;
  }
  engine::GameObject* panels = nullptr;
  InGameTestButton_Monster* monster = nullptr;
  InGameTestButton_Skill* skill = nullptr;
  InGameTestButton_Shot* shot = nullptr;
  RecordingOutGameServer* server = nullptr;
  ScopedBalanceRows rows{balance};
};

TEST_F(TestPanelsTest, TheMonsterKeyIsBuiltFromGradeElementAndIndexOrTakenFromTheId) {
  struct Case {
    std::string id;
    MonsterGrade grade;
    ElementalType element;
    MonsterType type;
    int32_t index;
    std::string key;
  } cases[] = {
      {"", MonsterGrade::Normal, ElementalType::Fire, MonsterType::Normal, 0, "Mon_Normal_Fire_0"},
      {"", MonsterGrade::Champion, ElementalType::Water, MonsterType::Normal, 3, "Mon_Champion_Water_3"},
      // Index 0 stands for the type's number.
      {"", MonsterGrade::Rare, ElementalType::Land, MonsterType::Range, 0, "Mon_Rare_Land_4"},
      {"Mon_Special_9", MonsterGrade::Normal, ElementalType::Fire, MonsterType::Normal, 2, "Mon_Special_9"},
  };
  for (const Case& c : cases) {
    // All five inputs are set for each case because the same panel is reused, and an id left over
    // from one case would override the next.
    monster->id = c.id, monster->monsterGrade = c.grade, monster->ElementalType = c.element;
    monster->monsterType = c.type, monster->monsterIndex = c.index;
    monster->SetMonsterID();
    EXPECT_EQ(c.key, monster->monsterID);
  }
}

// The key's element part is not always the enumerator's name: Lightness becomes Light, Darkness
// becomes Dark and Nothing becomes Spirit. None and a number outside the enumeration, here 42,
// both end at Fire.
TEST_F(TestPanelsTest, TheBossKeyFollowsTheElementAndFallsBackToFire) {
  struct Case {
    ElementalType element;
    const char* key;
  } cases[] = {
      {ElementalType::None, "Mon_Boss_Fire_0"},       {ElementalType::Fire, "Mon_Boss_Fire_0"},
      {ElementalType::Lightness, "Mon_Boss_Light_0"}, {ElementalType::Darkness, "Mon_Boss_Dark_0"},
      {ElementalType::Nothing, "Mon_Boss_Spirit_0"},  {static_cast<ElementalType>(42), "Mon_Boss_Fire_0"}};
  for (const Case& c : cases) EXPECT_EQ(c.key, InGameTestButton_Monster::BossKey(c.element));
}

TEST_F(TestPanelsTest, TheFirstSpawnFetchesTheSixSchemasAndAKnownKeyFetchesNothing) {
  balance.SetRow("Mon_Normal_Fire_0", testing::Row<MSP_Monster>("Mon_Normal_Fire_0"));
  monster->SpawnMonster().Forget();
  Step(0.1);
  // The check read the key of the previous spawn ("Mon_" before any): fetched although the
  // spawned key is known.
  ASSERT_EQ(1u, server->balanceRequests.size());
  EXPECT_EQ((std::vector<std::string>{"Monster", "Monster_Skill", "Shot_Type", "Shot_Flight", "Shot_Bullet",
                                      "StatusEffect"}),
            server->balanceRequests[0]);
  EXPECT_EQ("Mon_Normal_Fire_0", monster->monsterID);
  // By now monsterID holds Mon_Normal_Fire_0 from the first spawn. The check finds its row in the
  // store, and the request count stays at 1.
  monster->SpawnMonster().Forget();
  Step(0.1);
  EXPECT_EQ(1u, server->balanceRequests.size());
}

TEST_F(TestPanelsTest, TheMonsterSkillStampsOnlyEntryZeroOfEachMonster) {
  AddHero();
  Monster* one = AddMonster(MonsterGrade::Normal);
  auto* caster = one->gameObject()->AddComponent<MonsterSkillController>();
  // Linked by hand, because the panel's command reaches the timers through the monster's own
  // field.
  one->monsterSkillController = caster;
  // Both timers start from the same mark, so the entry that moves is the one the command stamped.
  caster->SkillCoolTimer_Test()[0] = SkillController::NeverUsed;
  caster->SkillCoolTimer_Test()[1] = SkillController::NeverUsed;
  skill->Monster_Skill();
  // A stamp compares greater than NeverUsed. The test relies on that order and not on a particular
  // time.
  EXPECT_GT(caster->SkillCoolTimer_Test()[0], SkillController::NeverUsed);
  EXPECT_EQ(SkillController::NeverUsed, caster->SkillCoolTimer_Test()[1]);
  skill->MonsterSkillCoolTimeReset();
  EXPECT_EQ(SkillController::NeverUsed, caster->SkillCoolTimer_Test()[0]);
}

TEST_F(TestPanelsTest, ThePotionKeyNamesTheHighPotionsApart) {
  struct Case {
    InGameTestButton_Skill::PotionDetail detail;
    int32_t index;
    const char* key;
  } cases[] = {{InGameTestButton_Skill::PotionDetail::High, 2, "Item_ETC_Portion_High_2"},
               {InGameTestButton_Skill::PotionDetail::None, 0, "Item_ETC_Portion_0"}};
  for (const Case& c : cases) {
    skill->potionDetail = c.detail, skill->PotionIndex = c.index;
    skill->SetPotionKey();
    EXPECT_EQ(c.key, skill->potionKey);
  }
}

TEST_F(TestPanelsTest, TheShotTypeWritesTheGuideLinesAndTheResetLeavesTheSwitch) {
  auto type = testing::Row<MSP_Shot_Type>("Shot_Type_10000");
  type->Index = 10000;
  // The row starts with values that differ from the panel's (0 against true, 1 against 5), so each
  // match below proves a write.
  type->GuideLinesType = 0;
  type->Shot_Count = 1;
  balance.SetRow(type->Key.str(), type);
  shot->HasGuideLines = true;
  shot->ShotCount = 5;
  shot->ATKRate = 1.5f;
  const std::shared_ptr<MSP_Shot_Type> edited = shot->SetShotType();
  // The same object comes back, not a copy: the panel edits the row in the store, and everything
  // that reads this row sees the new values.
  ASSERT_EQ(type, edited);
  EXPECT_EQ(1, edited->GuideLinesType);
  EXPECT_EQ(5, edited->Shot_Count);
  EXPECT_FLOAT_EQ(1.5f, edited->ATK_Rate_ShotType);
  shot->HasGuideLines = false;
  EXPECT_EQ(0, shot->SetShotType()->GuideLinesType);

  // The reset reads the rows back into the fields, but not the guide-line switch. With no stage
  // root the index rows are the source.
  engine::GameObject* rootObject = root->gameObject();
  // The row is now changed behind the panel's back: 8 shots against the panel's 5, and guide lines
  // on while the panel's switch is off. The two checks at the end can thus tell a field that was
  // read back from one that was left alone.
  type->Shot_Count = 8;
  type->GuideLinesType = 1;
  shot->ShotTypeIndex = 10000;
  // Destroyed at once and not at the end of a frame, so that Instance() is already null when
  // ResetShot looks for a root.
  engine::Engine::Get().DestroyImmediate(rootObject);
  ASSERT_EQ(nullptr, InGame::Instance());
  shot->ResetShot();
  EXPECT_EQ(8, shot->ShotCount);
  EXPECT_FALSE(shot->HasGuideLines);
}

TEST_F(TestPanelsTest, CommandsWithoutTheirHeroOrRoomLogWhatIsMissingAndDoNothing) {
  engine::LogCapture log;
  // Gives KillAll a living monster to spare; with an empty stage the check on isAlive would prove
  // nothing.
  Monster* standing = AddMonster(MonsterGrade::Normal);
  monster->KillAll();  // no controlled hero
  EXPECT_TRUE(standing->isAlive);
  EXPECT_TRUE(log.Contains("no controlled hero"));
  // The panel's default potion fields, no detail and index 0, lead to the key Item_ETC_Portion_0,
  // for which the test has put no row into the store.
  skill->UsePotion();  // no potion row
  EXPECT_TRUE(log.Contains("no item row Item_ETC_Portion_0"));
  skill->UseHeroSkill("Hero_Skill_IceNova");
  EXPECT_TRUE(log.Contains("no hero skill Hero_Skill_IceNova"));
}

TEST_F(TestPanelsTest, InTheTestSceneThePanelsFactorsReplaceThePushAndAHitShowsTheTargetText) {
  ASSERT_EQ(monster, MonsterTestSceneLink::Active());
  monster->monsterPush = 2, monster->monsterPushResist = 0.25f;
  // A resist of 0.25 takes a quarter off the push of 2, which leaves 1.5.
  EXPECT_FLOAT_EQ(1.5f, monster->PushPower());
  // The defaults give no movement.
  EXPECT_FLOAT_EQ(0, monster->HorizontalPower());
  EXPECT_FLOAT_EQ(0, monster->VerticalPower());
  // Gives the optional text a value first, so that there is something for the hit to fill. An
  // unset one could not be dereferenced below.
  root->Text_TestStatusTarget = std::string();
  Monster* hit = AddMonster(MonsterGrade::Normal);
  monster->OnHitFlash(*hit);
  EXPECT_EQ("TargetStat: \n", *root->Text_TestStatusTarget);
  // Outside test mode the monsters keep their own reactions.
  root->_IsTest = false;
  // The switch is read at each call, so turning test mode off works at once, even though the panel
  // still exists.
  EXPECT_EQ(nullptr, MonsterTestSceneLink::Active());
}

TEST_F(TestPanelsTest, TheTestSceneTabEditsThePanelsAndRunsTheirCommands) {
  // The tab works on the panel components themselves: what is typed into its fields shows up in
  // monster and skill below.
  const std::shared_ptr<DebugPanelContainer> tab = MakeTestSceneTab(*panels);
  EXPECT_EQ(TestSceneTabName, tab->name());
  EXPECT_TRUE(tab->SetFieldText("monsterIndex", "3"));
  // Enumeration fields take the enumerator's name as text, number fields take digits.
  EXPECT_TRUE(tab->SetFieldText("ElementalType", "Water"));
  EXPECT_TRUE(tab->SetFieldText("monsterGrade", "Champion"));
  EXPECT_TRUE(tab->Run("SetMonsterID"));
  EXPECT_EQ("Mon_Champion_Water_3", monster->monsterID);
  EXPECT_TRUE(tab->SetFieldText("potionDetail", "High"));
  EXPECT_TRUE(tab->SetFieldText("PotionIndex", "2"));
  EXPECT_TRUE(tab->Run("SetPotionKey"));
  EXPECT_EQ("Item_ETC_Portion_High_2", skill->potionKey);
  EXPECT_NE(nullptr, tab->FindAction("Hero_Skill_HealKit_Supporter"));
  // A panel that is gone shows its fields as absent and its buttons do nothing.
  engine::Engine::Get().DestroyImmediate(panels);
  EXPECT_EQ(std::nullopt, tab->FieldText("monsterIndex"));
  // Run still returns true, since the action is in the tab. The result says that a command was
  // found, not that it had an effect.
  EXPECT_TRUE(tab->Run("KillAll"));
}

TEST_F(TestPanelsTest, TheLobbyTabAsksForALobbyBeforeDrawingStars) {
  const std::shared_ptr<DebugPanelContainer> tab = MakeLobbyCheatsTab();
  EXPECT_TRUE(tab->SetFieldText("StarCount", "12"));
  EXPECT_EQ("12", tab->FieldText("StarCount"));
  engine::LogCapture log;
  // True here as well, although no star is drawn; only the log tells that the command gave up.
  EXPECT_TRUE(tab->Run("Cheat_GetStar"));
  EXPECT_TRUE(log.Contains("no lobby"));
}

}  // namespace
}  // namespace halvane

namespace halvane {
namespace {

// The model panel over bare models: the clip triggers by skill property, the effects' reactions
// at the fire frame, and a charge that only plays its clip.
class HeroModelPanelTest : public ::testing::Test {
 protected:
  // Builds a model with nothing but a hero object and its animator. Without effects both effect
  // fields stay unset, which the panel has to cope with for the charging model.
  InGameTestModel Model(InGameTestModel::TestSkillProperty property, bool effects) {
    InGameTestModel model;
    engine::GameObject* hero = engine::GameObject::Create("Hero");
    hero->AddComponent<engine::Animator>();
    model.Hero = hero;
    model.SkillProperty = property;
    if (effects) {
      model.NormalAttack = engine::GameObject::Create("FX_Normal");
      model.SkillAttack = engine::GameObject::Create("FX_Skill");
      // Any layer other than 0 would do: it makes the panel's reset to layer 0 at the start
      // visible.
      model.NormalAttack->SetLayer(9);
    }
    return model;
  }
  engine::TestHost host;
};

TEST_F(HeroModelPanelTest, EachModelGetsItsReceiverAndTheChargeAttachesNoReaction) {
  using Property = InGameTestModel::TestSkillProperty;
  auto* panel = engine::GameObject::Create("Models")->AddComponent<InGameTestButton_Hero>();
  // Set before the first step, because the panel prepares its models when it starts.
  panel->HeroModels = {Model(Property::Launch, true), Model(Property::Charge, false)};
  panel->HeroModels[0].AttackRange = InGameTestModel::TestAttackRange::Range;
  // Switched on so that the hiding at the start can be seen.
  panel->HeroModels[0].NormalAttack->SetActive(true);
  host.Step();
  InGameTestModel& launcher = panel->HeroModels[0];
  ASSERT_TRUE(launcher.AnimationEventManager);
  EXPECT_FALSE(launcher.NormalAttack->activeSelf());  // hidden at the start
  EXPECT_EQ(0, launcher.NormalAttack->layer());
  // One call plays the skill of every model in the list. The launching model gets a FireTo
  // reaction registered and the charging one gets none.
  panel->PlaySkillAttack();
  EXPECT_TRUE(launcher.AnimationEventManager->HasRegistration());
  EXPECT_EQ(AnimationEvent::Type::FireTo, launcher.AnimationEventManager->RegisteredType());
  EXPECT_FALSE(panel->HeroModels[1].AnimationEventManager->HasRegistration());
  // The fire frame shows the skill effect at the model and throws it.
  launcher.AnimationEventManager->AnimEvent_FireTo();
  EXPECT_TRUE(launcher.SkillAttack->activeSelf());
  // Long enough for the throw to finish, after which the effect rests at ThrowDistance along z.
  host.RunFor(1.1);
  EXPECT_NEAR(InGameTestModel::ThrowDistance, launcher.SkillAttack->transform()->position().z, 0.01);
  // The normal attack's frame shows and throws the normal effect of a ranged model.
  panel->PlayNormalAttack();
  launcher.AnimationEventManager->AnimEvent_FireTo();
  EXPECT_TRUE(launcher.NormalAttack->activeSelf());
  // The skill effect was still showing from the throw before, so the normal attack must have
  // hidden it.
  EXPECT_FALSE(launcher.SkillAttack->activeSelf());
}

}  // namespace
}  // namespace halvane
