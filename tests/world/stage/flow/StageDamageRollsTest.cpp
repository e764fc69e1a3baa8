// The stage's damage rolls on scripted draws, the skill record a hit's index names, the actors'
// interaction keys, and the pause's parts on the hero kit: the normal attack's time, auto-fire,
// the saved potion record and the frozen cool-downs the casters read; the test panels' forced
// buff and summons.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIObject.h"
#include "battle/heroes/SkillManager.h"
#include "battle/shots/PlayerShotControllerManager.h"
#include "battle/skills/SkillController.h"
#include "battle/skills/SkillDataSet.h"
#include "battle/skills/SkillLinks.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsTime.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/StatusCatalogue.h"
#include "save/AppliedEffectData.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using HitType = GameDefine::HitType;

// Draws handed out in order (0.5 once the script runs out), counted.
struct ScriptedDraws final : RandomSource {
  std::deque<double> script;
  int drawn = 0;
  double NextDouble() override {
    ++drawn;
    if (script.empty()) return 0.5;
    const double next = script.front();
    script.pop_front();
    return next;
  }
};

struct RecordingSummons final : SkillSummonLink {
  std::vector<Data_Skill> cast;
  void SummonTarget(AIActor*, const Data_Skill& skill) override { cast.push_back(skill); }
};

class StageDamageRollsTest : public stageflow::StageFixture {
 protected:
  StageDamageRollsTest()
      : scopedDraws(&draws, &random), stats(BuiltStatTables(catalogue)), scopedRows(balance) {
    hero = AddHero();
    hero->actorType = GameDefine::AiActorType::Hero;
    monster = AddMonster(GameDefine::MonsterGrade::Normal);
    monster->Key = "Mon_Test";
  }

  void SetStatus(AIActor& actor, const std::string& key, float value) {
    auto own = std::make_shared<MSP_Status>();
    own->SetValue(key, value);
    actor.status().AddStatus(own);
    actor.status().ForceUpdate();
  }
  // The record the cache hands the next hit of attacker on defender with that skill.
  std::shared_ptr<StatusInteractionData> Seed(AIActor* attacker, AIActor* defender, const Data_Skill* skill) {
    auto record = std::make_shared<StatusInteractionData>(MSP_Status(), MSP_Status(), 0);
    record->HitRate = 0.8f;
    record->CriticalChance = 0.3f;
    record->meleeDamageMin = 10, record->meleeDamageMax = 20;
    record->magicDamageMin = 100, record->magicDamageMax = 200;
    record->magicSkillDamageMin = 40, record->magicSkillDamageMax = 60;
    record->rangeDamageMin = 30, record->rangeDamageMax = 50;
    record->critDamageMin = 2, record->critDamageMax = 4;
    std::string key =
        StatusInteractionCache::ActorKey(attacker) + "&" + StatusInteractionCache::ActorKey(defender);
    if (skill) key += "&" + skill->key;
    root->interactionCache.StatusInteractionDatas.insert_or_assign(key, record);
    return record;
  }
  SkillController* CasterOf(AIActor& actor) {
    auto* caster = actor.gameObject()->AddComponent<SkillController>();
    actor.skillController = caster;
    caster->aiActor = &actor;
    return caster;
  }
  std::shared_ptr<MSP_Hero_Skill> HeroRow(const std::string& key, int32_t index) {
    auto row = testing::Row<MSP_Hero_Skill>(key);
    row->Index = index;
    balance.SetRow(key, row);
    return row;
  }

  // The stat tables every status reads, built from the catalogue's rows before the stage's
  // balance store becomes the current one.
  static bool BuiltStatTables(testing::StatusCatalogue& rows) {
    rows.AddGameStats();
    return MSP_Status::InitStringKeyList();
  }

  ScriptedDraws draws;
  GameUtils::ScopedRandom scopedDraws;
  testing::StatusCatalogue catalogue;
  bool stats = false;
  ScopedBalanceRows scopedRows;
  Player* hero = nullptr;
  Monster* monster = nullptr;
};

TEST_F(StageDamageRollsTest, ASingleHitDrawsItsChancesAndDamageInOrder) {
  Data_Skill skill;
  skill.key = "Hero_Skill_Test";
  Seed(hero, monster, &skill);
  SetStatus(*hero, "Status_Type_DamageInflicted_Rate", 0.5f);  // dealt x1.5
  struct Case {
    const char* name;
    HitType type;
    std::deque<double> script;
    float rate;
    RolledDamage expected;
    int draws;
  };
  const Case cases[] = {
      {"a miss draws once", HitType::Melee, {0.9}, 1, {HitType::Miss, 0}, 1},
      {"a miss whatever the rate", HitType::Melee, {0.95}, 0.5f, {HitType::Miss, 0}, 1},
      {"a plain hit", HitType::Melee, {0.8, 0.5, 0.31}, 1, {HitType::Melee, 15 * 1.5f}, 3},
      {"rate 0.5 halves", HitType::Melee, {0.1, 0.5, 0.9}, 0.5f, {HitType::Melee, 15 * 1.5f * 0.5f}, 3},
      {"a critical multiplies by its factor draw",
       HitType::Melee,
       {0.1, 0.5, 0.3, 0.5},
       1,
       {HitType::Critical, 15 * 3 * 1.5f},
       4},
      {"a skill type draws its skill range",
       HitType::SkillMagic,
       {0.1, 0.0, 0.9},
       1,
       {HitType::SkillMagic, 40 * 1.5f},
       3},
      {"any other type draws the ranged range",
       HitType::True,
       {0.1, 0.5, 0.9},
       1,
       {HitType::True, 40 * 1.5f},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    draws.script = c.script;
    draws.drawn = 0;
    const RolledDamage rolled = root->GetDamage(c.type, &skill, hero, monster, c.rate);
    EXPECT_EQ(c.expected.first, rolled.first);
    EXPECT_FLOAT_EQ(c.expected.second, rolled.second);
    EXPECT_EQ(c.draws, draws.drawn);
    // The skill form is the same computation.
    draws.script = c.script;
    EXPECT_EQ(rolled, root->GetSkillDamage(c.type, &skill, hero, monster, c.rate));
  }
}

TEST_F(StageDamageRollsTest, AMixedHitRollsTheCriticalFirstAndGivesEachPartItsOwnFactor) {
  Seed(hero, monster, nullptr);
  const HitTypeWeights mixed{{HitType::Melee, 0.5f}, {HitType::Magic, 0.25f}};
  // Critical and hit: each part draws its damage, then its own factor.
  draws.script = {0.1, 0.1, 0.5, 0.0, 0.5, 1.0};
  RolledDamage rolled = root->GetDamage(HitType::Melee, mixed, nullptr, hero, monster);
  EXPECT_EQ(HitType::Critical, rolled.first);
  EXPECT_FLOAT_EQ(0.5f * 15 * 2 + 0.25f * 150 * 4, rolled.second);
  EXPECT_EQ(6, draws.drawn);
  // No critical: Range, whatever the main type; a miss still draws both chances.
  draws.script = {0.9, 0.1, 0.5, 0.5};
  rolled = root->GetDamage(HitType::Magic, mixed, nullptr, hero, monster);
  EXPECT_EQ(RolledDamage(HitType::Range, 0.5f * 15 + 0.25f * 150), rolled);
  draws.script = {0.1, 0.9};
  draws.drawn = 0;
  EXPECT_EQ(RolledDamage(HitType::Miss, 0), root->GetDamage(HitType::Melee, mixed, nullptr, hero, monster));
  EXPECT_EQ(2, draws.drawn);
  // An empty map: (Range, 0) on a hit, (Miss, 0) on a miss.
  draws.script = {0.1, 0.1};
  EXPECT_EQ(RolledDamage(HitType::Range, 0), root->GetDamage(HitType::Melee, {}, nullptr, hero, monster));
  draws.script = {0.1, 0.9};
  EXPECT_EQ(RolledDamage(HitType::Miss, 0), root->GetDamage(HitType::Melee, {}, nullptr, hero, monster));
}

// A hit reaches the rolls through the actors' stage link with its skill's index: the hero's row of
// that index loads its attack values and keys the record; an index the attacker has no skill
// of falls back to the pair's record and writes no skill values.
TEST_F(StageDamageRollsTest, TheRunningStagesHitsFindTheirSkillByIndex) {
  ASSERT_EQ(&root->actorStage, ActorLinks::stage);
  auto bolt = HeroRow("Hero_Skill_Test_Bolt", 5);
  bolt->SkillATK_Base = 30;
  bolt->SkillATK_LVUp = 5;
  draws.script = {0.0, 0.5, 0.9};
  ActorLinks::stage->GetSkillDamage(HitType::SkillMagic, 5, hero, monster, 1);
  const std::string pair =
      StatusInteractionCache::ActorKey(hero) + "&" + StatusInteractionCache::ActorKey(monster);
  EXPECT_TRUE(root->interactionCache.StatusInteractionDatas.contains(pair + "&Hero_Skill_Test_Bolt"));
  EXPECT_FLOAT_EQ(35, hero->status().skillATK);

  hero->status().SetSkillATK(7);
  ActorLinks::stage->GetDamage(HitType::Melee, 77, hero, monster, 1);
  EXPECT_TRUE(root->interactionCache.StatusInteractionDatas.contains(pair));
  EXPECT_FLOAT_EQ(7, hero->status().skillATK);

  // A monster: its pattern members and its normal attack; an AI object: its own skill.
  SkillController* caster = CasterOf(*monster);
  auto data = std::make_shared<MonsterSkillDataSet>();
  auto pattern = std::make_shared<Data_SkillPattern>();
  auto member = std::make_shared<Data_Skill>();
  member->key = "Mon_Test_Skill";
  member->index = 3;
  pattern->SkillDatas = {member};
  data->SkillPatterns = {pattern};
  data->normalAttack = "Mon_Test_NormalAttack";
  auto normal = testing::Row<MSP_Monster_Skill>("Mon_Test_NormalAttack");
  normal->Index = 0;
  balance.SetRow("Mon_Test_NormalAttack", normal);
  caster->monsterData = data;
  EXPECT_EQ(member, root->FindHitSkill(monster, 3));
  ASSERT_NE(nullptr, root->FindHitSkill(monster, 0));
  EXPECT_EQ("Mon_Test_NormalAttack", root->FindHitSkill(monster, 0)->key);
  EXPECT_EQ(nullptr, root->FindHitSkill(monster, 5));  // a hero's index is not the monster's
  auto* object = engine::GameObject::Create("Turret")->AddComponent<AIObject>();
  object->prioritySkill = std::make_shared<Data_HeroSkill>(*bolt);
  EXPECT_EQ(object->prioritySkill, root->FindHitSkill(object, 5));
  EXPECT_EQ(nullptr, root->FindHitSkill(object, 3));
  EXPECT_EQ(nullptr, root->FindHitSkill(nullptr, 5));
}

// The running stage's buff link marks the cache: a buff between two hits rebuilds the pair's
// record in place, a hit without one reuses it.
TEST_F(StageDamageRollsTest, ABuffBetweenTwoHitsRebuildsThePairsRecord) {
  ASSERT_NE(nullptr, ActorBuffLinks::buff);
  SetStatus(*hero, "Status_Type_ATK_Base_0", 50);
  SetStatus(*hero, "Status_Type_ATK_Base_1", 50);
  ActorLinks::stage->GetDamage(HitType::Melee, 77, hero, monster, 1);
  const std::string pair =
      StatusInteractionCache::ActorKey(hero) + "&" + StatusInteractionCache::ActorKey(monster);
  const auto record = root->interactionCache.StatusInteractionDatas.at(pair);
  const float before = record->meleeDamageMax;
  const uint64_t built = record->UpdateTime;
  ActorLinks::stage->GetDamage(HitType::Melee, 77, hero, monster, 1);
  EXPECT_EQ(built, record->UpdateTime);
  auto buff = std::make_shared<MSP_Status>();
  buff->SetValue("Status_Type_ATK_Base_0", 100);
  buff->SetValue("Status_Type_ATK_Base_1", 100);
  hero->AddBuffStatus(buff);
  ActorLinks::stage->GetDamage(HitType::Melee, 77, hero, monster, 1);
  EXPECT_EQ(record, root->interactionCache.StatusInteractionDatas.at(pair));
  EXPECT_GT(record->meleeDamageMax, before);
}

TEST_F(StageDamageRollsTest, InteractionKeysFollowTheActorsKind) {
  hero->actorIndex = 3;
  auto* ghost = engine::GameObject::Create("Ghost")->AddComponent<Player>();
  ghost->actorType = GameDefine::AiActorType::Supporter;  // a hero component without the Hero flag
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<AIActor>();
  bare->actorType = GameDefine::AiActorType::Hero;
  auto* object = engine::GameObject::Create("Turret")->AddComponent<AIObject>();
  object->prefabName = "AIObject_Turret";
  object->level = 2;
  object->actorType = GameDefine::AiActorType::MapObject;
  auto* leveled = AddMonster(GameDefine::MonsterGrade::Normal);
  leveled->Key = "Mon_Test";
  leveled->MonsterData = std::make_shared<MonsterDataSet>("Mon_Test", 3);
  EXPECT_EQ("Player_3", InGame::GetInteractionKey(hero));
  EXPECT_EQ("Mon_Test", InGame::GetInteractionKey(monster));
  EXPECT_EQ("Mon_Test_3", InGame::GetInteractionKey(leveled));
  EXPECT_EQ("AIObject_Turret_2", InGame::GetInteractionKey(object));
  EXPECT_EQ("", InGame::GetInteractionKey(ghost));
  EXPECT_EQ("", InGame::GetInteractionKey(bare));
  EXPECT_EQ("", InGame::GetInteractionKey(nullptr));
  // An actor caches its own through the running stage on first use.
  auto* ally = engine::GameObject::Create("Ally")->AddComponent<Player>();
  ally->actorType = GameDefine::AiActorType::Hero;
  ally->actorIndex = 4;
  EXPECT_EQ("Player_4", ally->InteractionKey());
  ally->actorIndex = 5;
  EXPECT_EQ("Player_4", ally->InteractionKey());
}

// The pause on the hero kit: the normal attack's time under index 0, auto-fire off in a battle
// pause, the casters' view of the frozen cool-downs, and the saved potions' end times turned into
// seconds left and back.
TEST_F(StageDamageRollsTest, APauseFreezesTheNormalAttackAndTheSavedPotionRecord) {
  auto* shots = hero->gameObject()->AddComponent<PlayerShotControllerManager>();
  hero->playerShotManager = shots;
  SkillController* caster = CasterOf(*hero);
  clock.AdvanceSeconds(1000);
  caster->SkillCoolTimer.insert_or_assign(4, SkillController::Now() - 30);
  shots->SetNormalAttackCoolTime(SkillController::Now() - 20);
  auto* manager = root->gameObject()->AddComponent<SkillManager>();
  root->skillManager = manager;
  manager->AppliedPotionUpdated = true;
  AppliedPotionData saved;
  saved.appliedPotionDatas.insert_or_assign("Potion_Attack", GameUtils::GetGameTime().AddSeconds(100));
  store.SetAppliedPotionData(saved);

  root->InGame::PauseInGameBattle(true);
  EXPECT_FALSE(shots->autoFire());
  root->InGame::PauseSkillCoolTimer(true, false);
  ASSERT_NE(nullptr, SkillLinks::stage);
  const auto frozen = SkillLinks::stage->GetPlayerRemainCoolTimes();
  ASSERT_TRUE(frozen.has_value());
  EXPECT_EQ(0, frozen->back().first);  // the normal attack, after the skills
  EXPECT_NEAR(20, frozen->back().second, 1e-6);
  EXPECT_FLOAT_EQ(100, store.GetAppliedPotionData().appliedPotionDatas_RemainSec.at("Potion_Attack"));

  clock.AdvanceSeconds(60);
  root->InGame::PauseInGameBattle(false);
  root->InGame::PauseSkillCoolTimer(false, false);
  EXPECT_TRUE(shots->autoFire());
  EXPECT_NEAR(20, shots->GetNormalAttackCoolTime().front().second, 1e-6);  // not 80
  EXPECT_DOUBLE_EQ(SkillController::Now() - 30, caster->SkillCoolTimer.at(4));
  EXPECT_FALSE(SkillLinks::stage->GetPlayerRemainCoolTimes().has_value());
  const AppliedPotionData resumed = store.GetAppliedPotionData();
  EXPECT_EQ(GameUtils::GetGameTime().AddSeconds(100), resumed.appliedPotionDatas.at("Potion_Attack"));

  // Potions not brought back for the stage leave the record alone.
  manager->AppliedPotionUpdated = false;
  AppliedPotionData untouched;
  untouched.appliedPotionDatas.insert_or_assign("Potion_Attack", GameUtils::GetGameTime().AddSeconds(50));
  store.SetAppliedPotionData(untouched);
  root->InGame::PauseSkillCoolTimer(true, false);
  EXPECT_EQ(untouched, store.GetAppliedPotionData());
  root->InGame::PauseSkillCoolTimer(false, false);
}

TEST_F(StageDamageRollsTest, TheTestPanelsForceABuffAndSummonThroughTheTestBuffRow) {
  SkillController* caster = CasterOf(*hero);
  auto buffSkill = HeroRow(root->TestSkillKey, 10001);
  buffSkill->SkillBuff_ID = "SkillBuff_Test";
  auto buff = testing::Row<MSP_SkillBuff>("SkillBuff_Test");
  buff->SkillBuffType = static_cast<int32_t>(GameDefine::SkillBuffType::IntervalSkill);
  buff->TypeValues = std::vector<base::Text>{"Hero_Skill_None", "500"};
  balance.SetRow("SkillBuff_Test", buff);
  root->Hero_Skill_UseForce();
  ASSERT_EQ(1u, caster->RotationBuffObjects.size());
  Step(99);
  EXPECT_EQ(1u, caster->RotationBuffObjects.size());
  Step(2);
  EXPECT_TRUE(caster->RotationBuffObjects.empty());  // a buff of 100 seconds

  RecordingSummons summons;
  SkillSummonLink* previous = SkillLinks::summon;
  SkillLinks::summon = &summons;
  HeroRow("Hero_Skill_SkillBuff_10001", 10001);
  auto steamPack = HeroRow("Hero_Skill_SteamPack", 20);
  for (const char* id : {"SummonSkill_10000", "SummonSkill_10001", "SummonSkill_20000"}) {
    auto row = testing::Row<MSP_SummonSkill>(id);
    row->SkillKey = "Original";
    row->Duration = 5;
    balance.SetRow(id, row);
  }
  const auto summonRow = [&](const char* id) { return balance.Rows<MSP_SummonSkill>().at(id); };
  root->SpawnAIObject_Projectile();
  EXPECT_EQ("Hero_Skill_EnergyBlaster", summonRow("SummonSkill_10000")->SkillKey.str());
  EXPECT_FLOAT_EQ(100, summonRow("SummonSkill_10000")->Duration);
  root->SpawnAIObject_Support();
  EXPECT_EQ("Hero_Skill_SteamPack", summonRow("SummonSkill_10001")->SkillKey.str());
  EXPECT_EQ(2, summonRow("SummonSkill_10001")->SkillAttackType);
  EXPECT_FLOAT_EQ(500, steamPack->StatusControl0_Var0_LVUp);
  EXPECT_FLOAT_EQ(0.5f, steamPack->StatusControl1_Var0);
  root->SpawnAIObject_MassSupport();
  EXPECT_EQ(201, summonRow("SummonSkill_10001")->SkillAttackType);
  root->SpawnAIObject_SummonMonsters();
  EXPECT_EQ("Original", summonRow("SummonSkill_20000")->SkillKey.str());
  ASSERT_EQ(4u, summons.cast.size());
  const std::vector<std::string> ids{"SummonSkill_10000", "SummonSkill_10001", "SummonSkill_10001",
                                     "SummonSkill_20000"};
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(ids[i], summons.cast[i].summonSkill_ID);
    EXPECT_EQ(GameDefine::SkillProperty::Summon, summons.cast[i].skillProperty);
    EXPECT_EQ("Hero_Skill_SkillBuff_10001", summons.cast[i].key);
  }
  SkillLinks::summon = previous;
}

}  // namespace
}  // namespace halvane
