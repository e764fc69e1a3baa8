#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/heroes/HeroFixture.h"
#include "battle/heroes/PlayerSkillController.h"
#include "battle/heroes/SkillManager.h"
#include "battle/skills/SkillLinks.h"
#include "common/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MonsterSchemas.h"
#include "data/balance/ShotSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "engine/Log.h"
#include "hub/Core.h"
#include "hub/HubFakes.h"
#include "hub/HubLinks.h"
#include "support/ActorStandIns.h"
#include "world/stage/flow/InGame.h"

namespace halvane::testing {
namespace {

using Auto = GameDefine::AutomaticCombatType;
using State = AIActor::State;

// Entries must match in full: "icon start 0" does not count "icon start 02" or a longer line that
// contains it.
int Count(const HeroCallLog& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// A hero caster that records what the forced uses reach instead of casting them.
class ProbeCaster : public PlayerSkillController {
 public:
  // Keys stay in call order and repeat when a skill is cast twice. Loading the hero already casts
  // its support passive, so a test interested in later casts clears the list first.
  std::vector<std::string> supports, attacks;
  // The base version is not called, so a forced cast has no effect on the hero beyond this entry.
  void UseSupportSkill_WithoutAnim(const HeroSkillPtr& skill) override { supports.push_back(skill->key); }
  void UseAttackSkill_WithoutAnim(const std::shared_ptr<const Data_Skill>& skill) override {
    attacks.push_back(skill->key);
  }
};

// Installs itself as the global potion link for as long as it lives. The destructor has to clear
// the pointer, since the static outlives the object. One instance at a time: a second would
// replace the first, and whichever died first would clear the link for both.
struct RecordingToasts final : SkillPotionLink {
  std::vector<std::string> shown;
  RecordingToasts() { SkillLinks::potions = this; }
  ~RecordingToasts() override { SkillLinks::potions = nullptr; }
  void ShowInformation(const std::string& key, float seconds) override {
    // std::to_string prints six decimals, so 0.5 becomes "0.500000" and the first three characters
    // give "0.5". From 10 seconds up the cut would fall on the decimal point, as in "10.".
    shown.push_back(key + " " + std::to_string(seconds).substr(0, 3));
  }
};

// A controlled hero "Costume_7" whose template carries the real skill caster (a probe) and its
// view, over sample rows: a rush (cool 4, reach 6), an active skill (cool 10, reach 5) and passives.
class HeroCaster : public HeroFixture {
 protected:
  // The scope is a member, so it is in place before the constructor body writes any row and goes
  // away only after the destructor body has run.
  HeroCaster() : scope(catalogue.Rows()) {
    PlayerTemplate::ClearParts();
    // The part captures the fixture, so the recorders it adds write into this test's call log.
    // Parts left by an earlier test would hold a dead fixture, hence the clearing first.
    PlayerTemplate::AddPart([this](engine::GameObject& root) {
      root.AddComponent<ProbeCaster>();
      root.AddComponent<RecordingShotManager>()->log = &calls;
      root.AddComponent<RecordingModelSetter>()->log = &calls;
      root.AddComponent<RecordingPlayerEffect>()->log = &calls;
      root.AddComponent<PathAgentNavigation>();
      // Switched off because the tests set hero->state themselves and expect it to hold until the
      // next FixedUpdate_Skill call.
      root.AddComponent<engine::fsm::StateMachineOwner>()->SetEnabled(false);
      engine::GameObject::Create("Holder", &root)->AddComponent<ModelActorLink>();
    });
    InstallHeroSkills();
    engine::GameObject* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->appSwitch = hub->AddComponent<AppSwitch>();
    core->userSecureDataManager = &store;
    root = engine::GameObject::Create("InGame")->AddComponent<hubtest::InGameFake>();
    Skill("Hero_Skill_Rush", 31, 4, 6).SkillProperty = 1;
    Skill("Hero_Skill_Active", 21, 10, 5).TargetType = 7;  // AllEnemies
    Skill("Hero_Skill_Guard", 41, 0, 0).SkillProperty = 2;
    Skill("Hero_Skill_Revive", 42, 0, 0).SkillGimmick_Type = 3;
    // The reference returned by Skill() was used up on the gimmick type, so the second field is
    // set by looking the row up again.
    catalogue.Rows().Rows<MSP_Hero_Skill>().at("Hero_Skill_Revive")->SkillProperty = 2;
    MSP_Costume& costume = *catalogue.Rows().Rows<MSP_Costume>().at("Costume_7");
    // The costume refers to skills by key. These lists are read when a hero is loaded, so a test
    // that wants another set edits them before Init.
    costume.RushAttack = base::Text("Hero_Skill_Rush");
    costume.ActiveSkill_01 = std::vector<base::Text>{base::Text("Hero_Skill_Active")};
    costume.PassiveSkill_01 = std::vector<base::Text>{base::Text("Hero_Skill_Guard")};
    costume.PassiveSkill_02 = std::vector<base::Text>{base::Text("Hero_Skill_Revive")};
  }
  // These are statics that the constructor or a test has set. Left alone, a later test would run
  // at time scale 2 after the game-speed test, or follow links that belong to this fixture.
  ~HeroCaster() override {
    SkillLinks::hero = nullptr;
    SkillLinks::hud = nullptr;
    SkillLinks::summon = nullptr;
    InGameLink::TimeScale = 1;
    engine::TemplateRegistry::Global().Unregister(SkillManager::TemplatePath);
  }

  // Writes a row, replacing one with the same key, and returns it for further edits. The reference
  // remains valid because the table shares ownership of the row. A replacement starts from
  // defaults: writing Hero_Skill_Active again drops the TargetType set in the constructor.
  MSP_Hero_Skill& Skill(const std::string& key, int32_t index, float coolTime, float reach) {
    auto row = std::make_shared<MSP_Hero_Skill>();
    row->Key = key;
    row->Index = index;
    row->CoolTime = coolTime;
    row->AttackDistance = reach;
    row->SkillType = 1;
    row->SkillProperty = 1;
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_Hero_Skill>(), key, row);
    return *row;
  }
  // Level names and rates are matched by position: {"Chapter1_Stage3"} with {0.2f} gives that
  // stage 0.2. The lists may differ in length, which the case of a level without a rate relies on.
  void AutoBalance(std::string_view key, std::vector<std::string> levels, std::vector<float> rates) {
    auto row = std::make_shared<MSP_Game_Base>();
    row->Key = std::string(key);
    std::vector<base::Text> texts;
    for (const std::string& level : levels) texts.emplace_back(level);
    row->Var_3 = texts;
    row->Var_4 = rates;
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_Game_Base>(), std::string(key), row);
  }
  // A fresh controlled hero, set up and loaded.
  Player* Ready() {
    // The caster is fetched after Init, and both fixture pointers are overwritten on each call, so
    // a pointer taken from an earlier hero does not follow. A test that must set fields between
    // spawning and loading calls Spawn and Init itself.
    hero = Spawn();
    hero->Init("", 0);
    caster = Part<ProbeCaster>(hero);
    return hero;
  }
  void Step(double seconds) { host.clock().AdvanceSeconds(seconds); }
  // Needs a loaded active skill, as it dereferences Data_ActiveSkill without a check.
  double Remaining() { return caster->GetSkillRemainCoolTime(*hero->Data_ActiveSkill); }

  ScopedBalanceRows scope;
  Core* core = nullptr;
  hubtest::InGameFake* root = nullptr;
  Player* hero = nullptr;
  ProbeCaster* caster = nullptr;
};

TEST_F(HeroCaster, EveryHeroObjectCarriesTheCasterAndItsViewAndTheSkillSetComesFromTheCostume) {
  Ready();
  ASSERT_NE(caster, nullptr);
  EXPECT_EQ(hero->skillController.Get(), caster);
  EXPECT_EQ(hero->playerSkillController->CoolTimes(), caster);
  ASSERT_TRUE(hero->Data_RushAttack);
  EXPECT_EQ(hero->Data_RushAttack->key, "Hero_Skill_Rush");
  EXPECT_TRUE(hero->HasRushAttack);
  // Ranges are held squared: the rush reach of 6 becomes 36, and the active reach of 5 below
  // becomes 25. A distance has to be squared before it is compared with them.
  EXPECT_FLOAT_EQ(hero->rushAttackRange, 36);
  ASSERT_TRUE(hero->Data_ActiveSkill);
  EXPECT_EQ(hero->Data_ActiveSkill->key, "Hero_Skill_Active");
  EXPECT_FLOAT_EQ(hero->activeAttackRange, 25);
  ASSERT_EQ(hero->SkillPatterns.size(), 1u);  // the rush; the active skill only under auto select
  EXPECT_EQ(hero->SkillPatterns[0]->index, 31);
  // A support passive is cast once without a cool-down mark; a resurrection passive waits for
  // the hero's death.
  EXPECT_EQ(caster->supports, (std::vector<std::string>{"Hero_Skill_Guard"}));
  // Index 41 is the guard passive. It has an entry in the timer table although it was cast, and
  // the entry still says never used.
  EXPECT_EQ(caster->GetSkillCoolTimer().at(41), SkillController::NeverUsed);
  EXPECT_FALSE(caster->autoSkill);
  // The special-skill icon of the hero's slot starts counting.
  EXPECT_EQ(Count(calls, "icon start 0"), 1);
  // Under automatic select the toggle adds the active pattern once and takes it out again.
  caster->UpdateSkillPatternsActiveSkill(true);
  // The repeated call must leave two patterns, not three, so that a single switch-off brings the
  // list back to the rush alone.
  caster->UpdateSkillPatternsActiveSkill(true);
  EXPECT_EQ(hero->SkillPatterns.size(), 2u);
  caster->UpdateSkillPatternsActiveSkill(false);
  EXPECT_EQ(hero->SkillPatterns.size(), 1u);
}

// A tester's local hero level picks the costume's skills at that level, off the live server only.
// The view answers with the caster its object holds now: none once the caster is taken off,
// the new one once another is put on, though the view asked before each change.
TEST_F(HeroCaster, TheViewFollowsTheCasterTakenOffAndPutOnItsObject) {
  Ready();
  PlayerSkillCasterLink* view = hero->playerSkillController.Get();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->CoolTimes(), caster);
  // The component is gone at once, so the fixture's caster pointer dangles from here until it is
  // given the new component at the end of the test.
  engine::DestroyImmediate(caster);
  EXPECT_EQ(view->CoolTimes(), nullptr);
  // Asking for a rush with no caster on the object has to answer no instead of following the old
  // pointer.
  EXPECT_FALSE(view->CheckRush());
  ProbeCaster* again = hero->gameObject()->AddComponent<ProbeCaster>();
  EXPECT_EQ(view->CoolTimes(), again);
  caster = again;
}

TEST_F(HeroCaster, TheTestersHeroLevelPicksTheCostumesSkillsAtThatLevelOffTheLiveServer) {
  // The tester's level below is also 30, so the threshold is inclusive: a hero exactly at
  // UseHeroLV gets the later skill.
  Skill("Hero_Skill_Active_Late", 22, 10, 5).UseHeroLV = 30;
  MSP_Costume& costume = *catalogue.Rows().Rows<MSP_Costume>().at("Costume_7");
  costume.ActiveSkill_01 =
      std::vector<base::Text>{base::Text("Hero_Skill_Active"), base::Text("Hero_Skill_Active_Late")};
  // Lives to the end of the test because the loop changes the server setting, which is global.
  AppSwitch::Scoped saved;
  struct Case {
    bool local;
    AppSwitch::UseServerType server;
    const char* active;
  } cases[] = {{false, AppSwitch::UseServerType::Local, "Hero_Skill_Active"},
               {true, AppSwitch::UseServerType::Local, "Hero_Skill_Active_Late"},
               {true, AppSwitch::UseServerType::Real, "Hero_Skill_Active"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.active);
    AppSwitch::SetUseServer(c.server);
    // Ready() is not used here because the flag and the level must be on the hero before Init
    // chooses its skills.
    hero = Spawn();
    hero->LocalStatusCalculate = c.local;
    hero->Test_HeroLevel = 30;
    hero->Init("", 0);
    ASSERT_TRUE(hero->Data_ActiveSkill);
    EXPECT_EQ(c.active, hero->Data_ActiveSkill->key);
  }
}

TEST_F(HeroCaster, TheActiveSkillStartsItsStageWithTheAutoBalancedShareOfItsCoolTimePassed) {
  struct Case {
    const char* name;
    bool allyRow, enemyRow;
    std::vector<float> rates;
    int32_t team;
    // Seconds left of the 10 s cool time, that is 10 x (1 - rate). No usable rate means 0.5 and
    // leaves 5, the ally rate 0.2 leaves 8, and the enemy rate 0.3 leaves 7.
    double remaining;
  } cases[] = {
      {"no row: half", false, false, {}, 0, 5},
      {"ally row with the stage level at 0.2", true, false, {0.2f}, 0, 8},
      {"a level listed without a rate", true, false, {}, 0, 5},
      {"another team reads the enemy row", true, true, {0.2f}, 1, 7},
      {"another team without an enemy row", true, false, {0.2f}, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the rows of the previous case; otherwise the "no row" result would depend on the order
    // of the table.
    catalogue.Rows().Rows<MSP_Game_Base>().clear();
    if (c.allyRow) AutoBalance(GameBaseKey::StageAutoBalance_AllySkillCooltime, {"Chapter1_Stage3"}, c.rates);
    if (c.enemyRow)
      AutoBalance(GameBaseKey::StageAutoBalance_EnemySkillCooltime, {"Chapter1_Stage3"}, {0.3f});
    Ready();
    // Ready() has already started the cool-down for the hero's original team. The second Init
    // works it out again for the team of this case. In the last case a fallback to the ally row
    // would show 8, not the expected 5.
    hero->teamIndex = c.team;
    caster->Init(hero, true);
    EXPECT_NEAR(Remaining(), c.remaining, 1e-3);
  }
}

TEST_F(HeroCaster, CoolDownsTakeTheSavedSkillLevelAndRunFasterAtDoubleGameSpeed) {
  // Each level adds 1 s to the 10 s: 11 at level 1 and 12 at level 2. The head start is taken from
  // the level 1 value, 5.5 s, which leaves 6.5 s to wait.
  Skill("Hero_Skill_Active", 21, 10, 5).CoolTimeLVUp = 1;
  store.SetHeroSkillLevel(21, 2);
  Ready();  // 12 s at level 2, 0.5 of the base 11 s passed at the start
  const Data_HeroSkill& active = *hero->Data_ActiveSkill;
  // Lands exactly on the end of the wait. The comparison is strict, so the skill is ready only
  // once a little more time has passed.
  Step(12 - 5.5);
  EXPECT_FALSE(caster->CanFire(active));
  Step(0.01);
  EXPECT_TRUE(caster->CanFire(active));
  // At time scale 2 the wall clock runs half the cool time.
  InGameLink::TimeScale = 2;
  // A fresh mark has no head start, so the whole 12 s applies, and at time scale 2 that is 6 s on
  // the clock.
  caster->SetSkillOnCoolTime(active.index);
  Step(6);
  EXPECT_FALSE(caster->CanFire(active));
  Step(0.01);
  EXPECT_TRUE(caster->CanFire(active));
  // Neither while the battle is paused nor for an index the table lacks.
  caster->CanFireSkill = false;
  EXPECT_FALSE(caster->CanFire(active));
  // Turned back on so that the next refusal can only come from the unknown index. The copied skill
  // differs from the ready one in nothing else.
  caster->CanFireSkill = true;
  Data_HeroSkill unknown = active;
  unknown.index = 99;
  EXPECT_FALSE(caster->CanFire(unknown));
  // The rush waits for its level-1 cool time divided by the game speed.
  caster->SetSkillOnCoolTime(31);
  Step(2);
  EXPECT_FALSE(caster->CanRush());
  Step(0.01);
  EXPECT_TRUE(caster->CanRush());
}

TEST_F(HeroCaster, TheStepRushesOnlyAtTargetsBeyondTheNormalAttackAndOnlyWhenTheHeroMayAct) {
  Ready();
  hero->normalAttackRange = 4;
  hero->playerController->IsNavMove = true;
  hero->playerController->autoMove = false;
  // Clears the waits so that a refusal below comes from distance or control mode, not from a skill
  // still cooling down.
  caster->SkillCoolTimeReset();
  AIActor* near = Monster({0, 0, 1.5f});
  hero->UpdateEnemies();
  caster->FixedUpdate_Skill();
  EXPECT_FALSE(hero->SetPriorityAtUpdate);  // inside the normal attack's reach
  // Taken out of play before the next UpdateEnemies, leaving the monster at 5 as the one to rush
  // at. That is past the normal attack but within the rush reach of 6.
  near->isAlive = false;
  AIActor* far = Monster({0, 0, 5});
  hero->UpdateEnemies();
  // Steered by hand: nothing.
  hero->playerController->IsNavMove = false;
  caster->FixedUpdate_Skill();
  EXPECT_FALSE(hero->SetPriorityAtUpdate);
  // Under auto-move only from the Attack state.
  hero->playerController->IsNavMove = true;
  hero->playerController->autoMove = true;
  hero->state = State::Follow;
  caster->FixedUpdate_Skill();
  EXPECT_FALSE(hero->SetPriorityAtUpdate);
  hero->state = State::Attack;
  caster->FixedUpdate_Skill();
  // The refusals are checked before this success on purpose: nothing in the test sets the flag
  // back to false, so a rush made earlier would spoil each later check for false.
  EXPECT_TRUE(hero->SetPriorityAtUpdate);
  EXPECT_EQ(hero->target, far);
}

TEST_F(HeroCaster, TheActiveSkillIsTriedByItselfOnlyUnderAutomaticSelectAndWithinItsReach) {
  // Has to be set before Ready(), since loading the hero decides autoSkill from it.
  stage.autoType = Auto::CombatAndSelect;
  Ready();
  EXPECT_TRUE(caster->autoSkill);
  // Keeps both monsters inside the normal attack, so a raised flag can only come from the active
  // skill.
  hero->normalAttackRange = 100;  // no rush
  hero->playerController->IsNavMove = true;
  hero->playerController->autoMove = false;
  // Without the reset the active skill would still have 5 of its 10 s to wait after loading, and
  // the close monster would not trigger it either.
  caster->SkillCoolTimeReset();
  Monster({0, 0, 6});
  hero->UpdateEnemies();
  caster->FixedUpdate_Skill();
  EXPECT_FALSE(hero->SetPriorityAtUpdate);  // 6 is beyond the active reach of 5
  Monster({0, 0, 4});
  hero->UpdateEnemies();
  caster->FixedUpdate_Skill();
  EXPECT_TRUE(hero->SetPriorityAtUpdate);
  EXPECT_EQ(hero->target, nullptr);  // the active skill does not change the target
}

TEST_F(HeroCaster, AnEndlessBuffCardAndStartBuffsOfANormalStage) {
  Ready();
  // A stat card of Duration -1 lasts 3000000 s with the controlled hero as source.
  auto card = std::make_shared<MSP_Buff_Choice>();
  card->Key = "Buff_Choice_7";
  card->Index = 7;
  card->Duration = -1;
  card->Buff_Type = 1;
  card->StatusControl0_Type = 2;
  // The status, target type and value lists are read side by side, one entry for each effect, so
  // they are given the same length.
  card->StatusControl0_Status = std::vector<base::Text>{base::Text("Status_Type_MoveSpeed_Rate")};
  card->StatusControl0_TargetType = std::vector<int32_t>{1};
  card->StatusControl0_Var0 = std::vector<float>{0.1f};
  base::InsertOrReplace(catalogue.Rows().Rows<MSP_Buff_Choice>(), card->Key.str(), card);
  hero->playerSkillController->UseAbility(7);
  ASSERT_FALSE(hero->durationDatas.empty());
  EXPECT_FLOAT_EQ(hero->durationDatas.back()->duration, PlayerSkillController::EndlessSeconds);

  // Two start buffs (and a key that is no hero skill) cast at once on a Normal stage only.
  NormalStageStartData start;
  // The third flag is the one switched on, while the keys stand in the fourth list.
  start.isBoosterOn_Game = {false, false, true};
  start.BoosterBuffInfo = {SaveJson::Json(), SaveJson::Json(), SaveJson::Json(),
                           SaveJson::Json::array({"Hero_Skill_Guard", "Mon_Nothing", "Hero_Skill_Rush"})};
  store.SetCurrentNormalStageStartInfo(start);
  // The manager is not handed a hero; it casts on the one the stage names as controlled.
  stage.controlled = hero;
  auto* manager = engine::GameObject::Create("SkillManager")->AddComponent<SkillManager>();
  // Loading has already cast Hero_Skill_Guard as a passive, which would make three entries instead
  // of two.
  caster->supports.clear();
  manager->Update_BuffSkill();
  manager->Update_BuffSkill();  // again after a resurrection
  // One entry for each of the two updates. The guard, with SkillProperty 2, goes the support way
  // and the rush, with 1, the attack way; "Mon_Nothing" reaches neither list.
  EXPECT_EQ(caster->supports, (std::vector<std::string>{"Hero_Skill_Guard", "Hero_Skill_Guard"}));
  EXPECT_EQ(caster->attacks, (std::vector<std::string>{"Hero_Skill_Rush", "Hero_Skill_Rush"}));
  EXPECT_LT(caster->GetSkillCoolTimer().at(41), 0);  // no cool-down mark
  stage.stageType = GameDefine::StageType::Dungeon;
  caster->supports.clear();
  manager->Update_BuffSkill();
  EXPECT_TRUE(caster->supports.empty());
}

TEST_F(HeroCaster, TheActiveSkillHudReachesTheSlotIconTheRunningResultAndTheHpBar) {
  Ready();
  SkillHudLink* hud = SkillLinks::hud;
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(hud->ActiveSkillIndex(hero), 21);
  // An actor that is not a hero yields no index, which is different from an index of 0.
  EXPECT_EQ(hud->ActiveSkillIndex(Monster({0, 0, 1})), std::nullopt);
  // Loading has already logged an icon start for the hero's slot; from here the log holds only
  // what the HUD calls cause.
  calls.clear();
  EXPECT_TRUE(hud->StartSpecialSkillIcon(2, *hero->Data_ActiveSkill));
  EXPECT_EQ(Count(calls, "icon start 2"), 1);
  hud->CountHeroSkill("Hero_Skill_Active");
  hud->CountHeroSkill("Hero_Skill_Active");
  EXPECT_EQ(store.GetGameResultData().useHeroSkill.at("Hero_Skill_Active"), 2);
  // The cool-down ring needs a bar.
  hero->hpSlider = nullptr;
  EXPECT_FALSE(hud->StartHpBarSkillCoolTime(hero, [] { return std::pair<double, double>{0, 1}; }));
  auto* bar = engine::GameObject::Create("Bar")->AddComponent<RecordingHPSlider>();
  hero->hpSlider = bar;
  EXPECT_TRUE(hud->StartHpBarSkillCoolTime(hero, [] { return std::pair<double, double>{0, 1}; }));
  EXPECT_TRUE(bar->coolRing);
  // Summons without a running summon manager do nothing.
  ASSERT_NE(SkillLinks::summon, nullptr);
  // Nothing is asserted: returning without a crash is the whole check.
  SkillLinks::summon->SummonTarget(hero, *hero->Data_ActiveSkill);
}

TEST_F(HeroCaster, TheActiveSkillsCloseUpIsPlayedByTheStagesEffectsManagerWithTheSkill) {
  Ready();
  struct CloseUps final : GameEffectManagerLink {
    std::vector<std::pair<AIActor*, std::string>> started;
    void StopAllSkillDirecting() override {}
    // Accepts a null skill and records it as an empty key, so a lost skill would show up in the
    // comparison at the end instead of crashing the recorder.
    void StartSkillDirecting(AIActor* actor, std::shared_ptr<const Data_Skill> skill) override {
      started.emplace_back(actor, skill ? skill->key : std::string());
    }
  };
  // A stage root that is only looked up, never woken.
  engine::GameObject* stageObject = engine::GameObject::Create("Stage");
  stageObject->SetActive(false);
  // This local hides the fixture's member of the same name for the rest of the test.
  auto* stage = stageObject->AddComponent<InGame>();
  auto* effects = stageObject->AddComponent<CloseUps>();
  InGameLink::SetInstance(stage);
  // The component already sits on the stage object, but the stage does not point to it yet. The
  // single entry expected at the end proves that this call started nothing.
  SkillLinks::hud->StartSkillDirecting(hero, *hero->Data_ActiveSkill);  // no effects manager: nothing
  stage->gameEffectManager = effects;
  SkillLinks::hud->StartSkillDirecting(hero, *hero->Data_ActiveSkill);
  // Restored before the ASSERT, which would leave the test on failure with the instance still
  // pointing at this local stage.
  InGameLink::SetInstance(root);
  ASSERT_EQ(effects->started.size(), 1u);
  EXPECT_EQ(effects->started[0].first, hero);
  EXPECT_EQ(effects->started[0].second, "Hero_Skill_Active");
}

// ---- potions ------------------------------------------------------------------------------------

TEST_F(HeroCaster, TheActorsDebugHooksTeleportAndCastThroughTheHerosCaster) {
  AppSwitch::Scoped logOn(true);
  engine::LogCapture log;
  Ready();
  AIActor* monster = Monster({6, 0, 0});
  hero->target = monster;
  // Teleport to the target (type 2, no enemy within the empty skill's reach), 1 short of it.
  hero->Test_TeleportType = {"2", "1", "1"};
  // Taken before the teleport, because the expected point depends on where the hero came from.
  // With a hero at the origin, the monster at x = 6 gives a direction of -1 along x and an
  // expected x of 5.
  const base::Vector3 from = hero->transform()->position();
  base::Vector3 back = from - monster->transform()->position();
  back.y = 0;
  const base::Vector3 expected = monster->transform()->position() + back.normalized();
  hero->Test_Teleport();
  EXPECT_NEAR(expected.x, hero->transform()->position().x, 1e-4);
  EXPECT_NEAR(expected.z, hero->transform()->position().z, 1e-4);

  // A missing row is only logged; a known one is cast at once under the hook's own index, and
  // the over-head form first rewrites its shot rows.
  hero->Test_SkillKey = "Mon_None";
  hero->Test_UseSkillTarget();
  EXPECT_TRUE(log.Contains("no Monster_Skill row Mon_None"));
  auto row = std::make_shared<MSP_Monster_Skill>();
  row->Key = "Mon_Test";
  // The first two numbers lead to the rows made below, Shot_Type_3 and Shot_Flight_4. Both are
  // kept in local pointers so that edits made to the table's rows can be seen from here.
  row->New_Bullet = std::vector<int32_t>{3, 4, 5};
  base::InsertOrReplace(catalogue.Rows().Rows<MSP_Monster_Skill>(), std::string("Mon_Test"), row);
  auto type = std::make_shared<MSP_Shot_Type>();
  base::InsertOrReplace(catalogue.Rows().Rows<MSP_Shot_Type>(), std::string("Shot_Type_3"), type);
  auto flight = std::make_shared<MSP_Shot_Flight>();
  flight->Trajectory_Angle = 30;
  base::InsertOrReplace(catalogue.Rows().Rows<MSP_Shot_Flight>(), std::string("Shot_Flight_4"), flight);
  hero->Test_SkillKey = "Mon_Test";
  hero->Test_UseSkillTarget();
  EXPECT_TRUE(caster->SkillCoolTimer.contains(100));
  // The plain hook must leave the shot rows alone. Only the over-head call below changes them, for
  // example the angle from 30 to 90.
  EXPECT_EQ(0, type->AppearType);
  hero->Test_UseSkillTargetOverHead();
  EXPECT_TRUE(caster->SkillCoolTimer.contains(200));
  EXPECT_EQ(5, type->AppearType);
  EXPECT_EQ(2, flight->FlightType);
  EXPECT_FLOAT_EQ(90, flight->Trajectory_Angle);

  // The tweened test charge runs Test_ChargeSec x Test_ChargeSpeed along the facing in
  // Test_ChargeSec.
  hero->Test_ChargeSpeed = 2;
  hero->Test_ChargeSec = 1;
  // Measured afresh, since the teleport has moved the hero. Speed 2 for 1 s gives 2 units along
  // the facing.
  const base::Vector3 start = hero->transform()->position();
  const base::Vector3 facing = hero->rotationPos->forward();
  hero->Test_ChargeToDotween();
  // The tween advances with frames, so moving the clock alone is not enough. The count only has to
  // outlast the charge: the hero stays at its end point afterwards.
  host.StepFrames(90);
  const base::Vector3 moved = hero->transform()->position() - start;
  EXPECT_NEAR(2 * facing.x, moved.x, 1e-3);
  EXPECT_NEAR(2 * facing.z, moved.z, 1e-3);

  // Off the log switch the hooks do nothing.
  AppSwitch::SetIsLog(false);
  const base::Vector3 at = hero->transform()->position();
  hero->Test_TeleportType = {"2", "2", "3"};
  hero->Test_Teleport();
  EXPECT_NEAR(at.x, hero->transform()->position().x, 1e-6);
}

// The toast recorder is a member, so it is linked before the constructor body loads the hero.
// Potion rows are added after that, which works because each test passes its row to the call that
// needs it.
class HeroPotions : public HeroCaster {
 protected:
  HeroPotions() { Ready(); }
  // Names, types and var0 belong together by position, and a name of "0" marks a blank effect. The
  // last list holds the keys of potions that may not be drunk while this one is applied. Every
  // potion lasts 30 s unless the test edits the returned row.
  MSP_Item_ETC& Potion(const std::string& key, float delay, std::vector<std::string> names,
                       std::vector<int32_t> types, std::vector<float> var0,
                       std::vector<std::string> disabled = {}) {
    auto row = std::make_shared<MSP_Item_ETC>();
    row->Key = key;
    row->PotionDelay = delay;
    row->PotionDuration = 30;
    std::vector<base::Text> texts, off;
    for (const std::string& name : names) texts.emplace_back(name);
    for (const std::string& name : disabled) off.emplace_back(name);
    row->PotionStatus = texts;
    row->PotionType = types;
    row->PotionVar_0 = var0;
    row->PotionDisabled = off;
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_Item_ETC>(), key, row);
    return *row;
  }
  const MSP_Item_ETC& Row(const std::string& key) { return *catalogue.Rows().Rows<MSP_Item_ETC>().at(key); }
  float MoveSpeedRate() { return hero->status().GetStatus_Type_MoveSpeed_Rate(0.0f); }

  RecordingToasts toasts;
};

TEST_F(HeroPotions, AnExcludedPotionShowsTheToastAndTheCoolDownIsStrict) {
  Potion("Item_ETC_A", 10, {"Status_Type_MoveSpeed_Rate"}, {3}, {0.1f}, {"Item_ETC_B"});
  Potion("Item_ETC_B", 10, {"Status_Type_MoveSpeed_Rate"}, {3}, {0.1f});
  EXPECT_TRUE(caster->TryPotion(Row("Item_ETC_A")));  // never drunk: ready
  EXPECT_TRUE(caster->IsAppliedPotion("Item_ETC_A"));
  EXPECT_FALSE(caster->TryPotion(Row("Item_ETC_B")));
  EXPECT_EQ(toasts.shown, (std::vector<std::string>{"UI_CantDuplicationTooltip 0.5"}));
  EXPECT_FALSE(caster->PotionCoolTimer.contains("Item_ETC_B"));  // nothing marked
  // A again depends only on its own cool-down, which is strict.
  Step(10);
  // Exactly 10 s after the drink is still too early. This refusal shows no toast, which the count
  // of 1 below confirms, so only an exclusion is reported to the player.
  EXPECT_FALSE(caster->TryPotion(Row("Item_ETC_A")));
  Step(0.001);
  EXPECT_TRUE(caster->TryPotion(Row("Item_ETC_A")));
  EXPECT_EQ(toasts.shown.size(), 1u);
  // Both drinks were counted in the running result.
  EXPECT_EQ(store.GetGameResultData().usePotionCount, 2);
  const auto [elapsed, delay] = caster->GetPotionCoolTime(PotionDataSet::GetPotion(Row("Item_ETC_A")));
  EXPECT_DOUBLE_EQ(elapsed, 0);
  EXPECT_DOUBLE_EQ(delay, 10);
}

// Records the heals a potion asks for and keeps their completions.
class HealProbe : public AIActor {
 public:
  std::vector<float> values;
  // Kept and not run, so the test decides when each heal ends and in which order.
  std::vector<std::function<void()>> completions;
  using AIActor::HealHPPerSeconds;
  using AIActor::HealHPRatioPerSeconds;
  void HealHPPerSeconds(AIActor*, const Data_Potion&, float amount, float,
                        std::function<void()> done) override {
    values.push_back(amount);
    completions.push_back(std::move(done));
  }
  void HealHPRatioPerSeconds(AIActor*, const Data_Potion&, float ratio, float,
                             std::function<void()> done) override {
    values.push_back(ratio);
    completions.push_back(std::move(done));
  }
};

TEST_F(HeroPotions, HealsRiseWithThePotionRateAndAPotionLeavesWithItsFirstEndedEffect) {
  auto* probe = engine::GameObject::Create("Probe")->AddComponent<HealProbe>();
  probe->status().SetValue("Status_Type_Potion_HP_Up_Rate_0", 0.2f);
  probe->status().SetValue("Status_Type_Potion_HP_Up_Rate_1", 0.2f);
  // Three effects with a blank one in the middle. Types 1 and 2 both arrive in the probe's single
  // list, each as 50 x 1.2 = 60 with the rate of 0.2 set above.
  Potion("Item_ETC_Heal", 0, {"Status_Type_HP", "0", "Status_Type_HP"}, {1, 1, 2}, {50, 50, 50},
         {"Item_ETC_B"});
  const Data_Potion potion = PotionDataSet::GetPotion(Row("Item_ETC_Heal"));
  // Applies the effects one by one to the probe instead of drinking, so the probe receives the
  // heals while the caster keeps the record of the applied potion.
  for (const Data_Potion_StatusControl& control : potion.potionStatusControls)
    caster->UsePotionStatusControlSkill(probe, "", potion, control);
  ASSERT_EQ(probe->values.size(), 2u);  // the blank control applies nothing
  EXPECT_NEAR(probe->values[0], 60, 1e-4);
  EXPECT_NEAR(probe->values[1], 60, 1e-4);
  ASSERT_EQ(caster->AppliedPotions.size(), 1u);  // recorded once
  EXPECT_FALSE(caster->CanUsePotion("Item_ETC_B"));
  // One ended effect is enough to drop the whole potion and lift its exclusion, although the
  // second heal is still running. The late completion must therefore cope with a record that is
  // already gone.
  probe->completions[0]();
  EXPECT_FALSE(caster->IsAppliedPotion("Item_ETC_Heal"));
  EXPECT_TRUE(caster->CanUsePotion("Item_ETC_B"));
  probe->completions[1]();  // the second end finds nothing to remove
  EXPECT_TRUE(caster->AppliedPotions.empty());
}

TEST_F(HeroPotions, ASavedPotionWithABlankFirstControlComesBackAtTheNextStage) {
  // The gain of 0.25 shows that the blank entry is skipped together with its own value of 0.5; the
  // second name keeps the second value.
  Potion("Item_ETC_Swift", 0, {"0", "Status_Type_MoveSpeed_Rate"}, {3, 3}, {0.5f, 0.25f});
  const float before = MoveSpeedRate();
  ASSERT_TRUE(caster->TryPotion(Row("Item_ETC_Swift")));
  EXPECT_NEAR(MoveSpeedRate() - before, 0.25f, 1e-5);
  // The next stage: the hero's buffs are gone and its caster starts again.
  hero->BuffAllExpired();
  // Empties the caster's list of applied potions, so what returns below cannot come from the
  // caster's own memory.
  caster->Init(hero, true);
  EXPECT_NEAR(MoveSpeedRate(), before, 1e-5);
  EXPECT_TRUE(caster->AppliedPotions.empty());
  stage.controlled = hero;
  auto* manager = engine::GameObject::Create("SkillManager")->AddComponent<SkillManager>();
  manager->Update_AppliedPotion();
  EXPECT_TRUE(manager->AppliedPotionUpdated);
  EXPECT_NEAR(MoveSpeedRate() - before, 0.25f, 1e-5);
  EXPECT_TRUE(caster->IsAppliedPotion("Item_ETC_Swift"));
  manager->Reset_AppliedPotion();
  EXPECT_FALSE(manager->AppliedPotionUpdated);
}

TEST_F(HeroPotions, UnequalPotionListsKeepTheEffectsTheyShare) {
  // Two names and two values but a single type: the shortest of these lists decides, so one effect
  // remains. The optional values do not limit it: var1 is given and reads 7, var2 is absent and
  // reads 0.
  MSP_Item_ETC& row = Potion("Item_ETC_Odd", 0, {"Status_Type_HP", "Status_Type_HP"}, {1}, {5, 6});
  row.PotionVar_1 = std::vector<float>{7};
  const auto controls = PotionDataSet::GetStatusControls(row);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_FLOAT_EQ(controls[0].var1, 7);
  EXPECT_FLOAT_EQ(controls[0].var2, 0);
}

}  // namespace
}  // namespace halvane::testing
