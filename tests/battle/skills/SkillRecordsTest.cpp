/*
 * Checks how balance rows become skill records, and how the lookups pick records from the tables.
 * Most tests file rows through the fixture, build a record or a data set from them and compare the
 * derived values, such as trigger numbers, levels, cool times and patterns. The rows have to be
 * filed before a data set is built, since patterns find their members by key. Monster patterns
 * come from JSON text in the row, and a bad pattern is logged and dropped without harming its
 * neighbours. One test reads the game's own monster sheet instead of made-up rows.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "battle/actors/AIActor.h"
#include "battle/skills/SkillDataSet.h"
#include "battle/skills/SkillFixture.h"
#include "common/AppSwitch.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using Property = GameDefine::SkillProperty;
using AttackType = GameDefine::SkillAttackType;
using HitType = GameDefine::HitType;
using TargetType = GameDefine::SkillTargetType;
using ActorKind = GameDefine::AiActorType;

class SkillRecords : public ::testing::Test, protected testing::SkillRows {};

TEST_F(SkillRecords, TriggerNumbersFollowPropertyLaunchAndGimmick) {
  struct Case {
    int32_t property, launch, gimmick, expected;
  } cases[] = {
      {1, 1, 7, 203},                                                  // launched jump
      {1, 0, 7, 103},                                                  // jump without launch
      {6, 1, 0, 200}, {7, 0, 8, 103}, {1, 0, 1, 103}, {2, 1, 7, 300},  // support, whatever else
      {4, 1, 7, 55},                                                   // summon keeps its row's number
  };
  for (const Case& c : cases) {
    // Each pass files a new row under the same key, so no field is left over from the case before.
    auto& row = HeroSkill("S", 1, 1, c.property);
    row.LaunchType = c.launch;
    row.SkillGimmick_Type = c.gimmick;
    // 55 differs from every computed number in the table, so a result of 55 proves that the row's
    // own number was kept.
    row.Skill_Trigger = 55;
    EXPECT_EQ(Data_HeroSkill(row).triggerIndex, c.expected)
        << c.property << " " << c.launch << " " << c.gimmick;
  }
  // Monster rows keep theirs.
  auto& monster = MonsterSkill("M", 1, 1);
  monster.Skill_Trigger = 4;
  monster.LaunchType = 1;
  EXPECT_EQ(Data_MonsterSkill(monster).triggerIndex, 4);
}

TEST_F(SkillRecords, LevelsAndFormulas) {
  // These are the stats that the status sets below under their Status_Type_ names. They are added
  // to the catalogue before any value is set.
  catalogue.One("SkillLVUp_One_7");
  catalogue.One("SkillLVUp_Group_1");
  savetest::MemoryStorage storage;
  UserSecureDataManager storeObject{storage};
  UserSecureDataManager* store = &storeObject;
  store->Awake();
  store->Init();
  store->SetHeroSkillLevel(7, 3);

  auto& row = HeroSkill("Hero_Skill_7", 7, 10);
  row.CoolTimeLVUp = -1;
  row.SkillATK_Base = 5;
  row.SkillATK_LVUp = 2;
  const Data_HeroSkill hero(row);
  MSP_Status status;
  status.SetValue("Status_Type_SkillLVUp_One_7", 0.5f);
  status.SetValue("Status_Type_SkillLVUp_Group_1", 0.4f);
  status.SetValue("Status_Type_SkillCoolTimeDown", 0.2f);

  EXPECT_EQ(hero.level(store), 3);
  // The stored level 3 plus 0.5 and 0.4 makes 3.9, and the fraction is cut off, not rounded. Level
  // bonuses below a whole level therefore change nothing.
  EXPECT_EQ(hero.finalLevel(&status, store), 3);  // 3.9 truncated
  EXPECT_EQ(hero.level(nullptr), 1);
  // Handled as any skill, a hero skill is at level 1.
  const Data_Skill& plain = hero;
  EXPECT_EQ(plain.level(), 1);
  EXPECT_EQ(plain.finalLevel(&status), 1);
  // The base of 10 changes by -1 for each of 2 levels, giving 8, and the 0.2 reduction leaves 8 x
  // 0.8 = 6.4. The full level is multiplied, not the level less one.
  EXPECT_FLOAT_EQ(hero.totalCoolTime(status, 2), 6.4f);
  EXPECT_FLOAT_EQ(hero.totalCoolTime(2), 8);
  // 5 + 2 x 3 = 11, again with the full level.
  EXPECT_FLOAT_EQ(hero.skillATK(3), 11);

  auto& monsterRow = MonsterSkill("M", 3, 1);
  monsterRow.ElementalType = "3";
  const Data_MonsterSkill monster(monsterRow);
  // The row names an element, but a monster skill does not take it over.
  EXPECT_EQ(monster.ElementalType, GameDefine::ElementalType::None);
  EXPECT_EQ(monster.finalLevel(&status), 1);
}

TEST_F(SkillRecords, CopiesTakeTheirSidesFields) {
  auto& row = HeroSkill("H", 2, 4);
  row.PushPower = 3;
  row.AutoRotate = 1;
  row.SkillAttackRange_Base = 6;
  Data_HeroSkill hero(row);
  hero.warnFX = "Warn";
  hero.IsPattern = true;
  // A monster copy made from a hero record keeps the warning effect and the pattern flag, but
  // loses the push of 3 and the auto rotation set above.
  const Data_MonsterSkill monster(hero);
  EXPECT_EQ(monster.Power_Push, 0);  // pattern members cast by monsters push with 0
  EXPECT_FALSE(monster.AutoMovingRotate);
  EXPECT_EQ(monster.warnFX, "Warn");
  EXPECT_TRUE(monster.IsPattern);
  // The cast makes the source count as a plain skill. Only what the base record carries comes
  // through, such as the cool time of 4; the range and the pattern fields go back to their
  // defaults.
  const Data_HeroSkill copy(static_cast<const Data_Skill&>(monster));
  EXPECT_EQ(copy.warnFX, "");
  EXPECT_FALSE(copy.IsPattern);
  EXPECT_EQ(copy.skillAttackRange_Base, 0);
  EXPECT_EQ(copy.coolTime, 4);
}

TEST_F(SkillRecords, HitTypesAndTargetClasses) {
  struct HitCase {
    Property property;
    AttackType attack;
    HitType expected;
  } hits[] = {
      {Property::Attack, AttackType::True, HitType::True},
      {Property::Support, AttackType::Melee, HitType::Miss},
      {Property::NormalAttack, AttackType::None, HitType::Miss},
      {Property::NormalAttack, AttackType::Magic, HitType::Magic},
      {Property::SkillBuff, AttackType::Range, HitType::SkillRange},
      {Property::Summon, AttackType::True, HitType::Miss},
  };
  for (const HitCase& c : hits) EXPECT_EQ(SkillDataSet::GetHitType(c.property, c.attack), c.expected);

  engine::TestHost host;
  auto* hero = engine::GameObject::Create("Hero")->AddComponent<AIActor>();
  auto* monster = engine::GameObject::Create("Monster")->AddComponent<AIActor>();
  hero->actorType = ActorKind::Hero;
  monster->actorType = ActorKind::Monster;
  const std::vector<TargetType> enemyLists = {TargetType::TargetEnemy, TargetType::AllEnemies};
  const std::vector<TargetType> targetEnemyOnly = {TargetType::TargetEnemy};
  const std::vector<TargetType> empty;
  const std::vector<TargetType> self = {TargetType::HeroSelf, TargetType::AllHero};
  // TargetEnemy is passed over when a class is looked for: the first list answers with its second
  // entry, and a list with nothing else gives None.
  EXPECT_EQ(SkillDataSet::GetTargetType(&enemyLists, hero, monster), TargetType::AllEnemies);
  EXPECT_EQ(SkillDataSet::GetTargetType(&targetEnemyOnly, hero, monster), TargetType::None);
  EXPECT_EQ(SkillDataSet::GetTargetType(&empty, hero, monster), TargetType::None);
  // A null list is not the same as an empty one. Null falls back to AllEnemies, while empty
  // matches nobody.
  EXPECT_EQ(SkillDataSet::GetTargetType(nullptr, hero, monster), TargetType::AllEnemies);
  // With the hero on both sides the first entry, HeroSelf, fits. With a monster on one side it no
  // longer does, and the search goes on to AllHero.
  EXPECT_EQ(SkillDataSet::GetTargetType(&self, hero, hero), TargetType::HeroSelf);
  EXPECT_EQ(SkillDataSet::GetTargetType(&self, monster, hero), TargetType::AllHero);
}

TEST_F(SkillRecords, MonsterPatternsFromTheirJson) {
  MonsterSkill("Atk", 9, 3).CoolTime = 3;
  MonsterSkill("Fire", 10, 6);
  MonsterSkill("Ice", 11, 2);
  MonsterSkill("Normal", 1, 1);
  auto& row = Row<MSP_Monster>("Mon");
  row.NormalAttack = "Normal";
  row.Skill_JSON =
      R"([{"SkillPriority":1,"SkillStartType":"0","Variable":[8.0],"SkillID":["Atk"],"SkillStartDelay":[0.5],)"
      R"("SkillTrigger":[1],"SkillStartChance":[1.0]},)"
      R"({"SkillPriority":2,"SkillStartType":"1","Variable":[0.0,0.5],"SkillID":["Fire","Ice"],)"
      R"("SkillStartDelay":[0.5,1],"SkillTrigger":[2,3],"SkillStartChance":[1.0,0.5]}])";
  const MonsterSkillDataSet set(row);
  ASSERT_EQ(set.SkillPatterns.size(), 2u);
  const auto& second = *set.SkillPatterns[1];
  EXPECT_EQ(second.index, 2);
  EXPECT_EQ(second.SkillPriority, 2);
  EXPECT_EQ(second.SkillStartType, GameDefine::SkillStartType::HPRatio);
  ASSERT_EQ(second.SkillDatas.size(), 2u);
  // The members' numbers agree with the pattern's SkillTrigger list, 2 and 3, and not with the
  // Index of their rows, 10 and 11.
  EXPECT_EQ(second.SkillDatas[0]->index, 2);
  EXPECT_EQ(second.SkillDatas[1]->index, 3);
  EXPECT_TRUE(second.SkillDatas[1]->IsPattern);
  // The pattern stands in for a skill of its own: its key is that of its first member, and its
  // cool time is Fire's 6, not Ice's 2.
  EXPECT_EQ(second.coolTime, 6);
  EXPECT_EQ(second.key, "Fire");
  EXPECT_TRUE(second.IsPattern);

  const auto list = SkillDataSet::GetMonsterSkillList(set);
  // The list is the normal attack first and then the two patterns in order, which makes 3. The
  // pattern objects are shared with the set, not copied.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->key, "Normal");
  EXPECT_EQ(list[2].get(), set.SkillPatterns[1].get());
}

TEST_F(SkillRecords, MalformedPatternsAreLeftOutWhole) {
  AppSwitch::Scoped logOn(true);
  MonsterSkill("Atk", 9, 3);
  struct Case {
    const char* json;
    size_t patterns;
    const char* logged;
  } cases[] = {
      {"0", 0, nullptr},
      {"", 0, nullptr},
      {"[{not json", 0, "Skill_JSON is not a pattern list"},
      {R"({"SkillPriority":1})", 0, "Skill_JSON is not a pattern list"},
      // An HPRatio pattern with one bound, and triggers shorter than the skills, are refused;
      // the good pattern keeps its place.
      {R"([{"SkillPriority":1,"SkillStartType":"1","Variable":[0.5],"SkillID":["Atk"],"SkillStartDelay":[0],)"
       R"("SkillTrigger":[1],"SkillStartChance":[1]},)"
       R"({"SkillPriority":1,"SkillStartType":"0","Variable":[0],"SkillID":["Atk"],"SkillStartDelay":[0],)"
       R"("SkillTrigger":[5],"SkillStartChance":[1]}])",
       1, "an HPRatio pattern with 1 bounds"},
      {R"([{"SkillPriority":1,"SkillStartType":"0","Variable":[0],"SkillID":["Atk","Atk"],"SkillStartDelay":[0],)"
       R"("SkillTrigger":[1],"SkillStartChance":[1]}])",
       0, "1 SkillTrigger for 2 SkillID"},
      // A member the table lacks abandons its pattern.
      {R"([{"SkillPriority":1,"SkillStartType":"0","Variable":[0],"SkillID":["Atk","Gone"],"SkillStartDelay":[0],)"
       R"("SkillTrigger":[1,2],"SkillStartChance":[1]}])",
       0, "no skill row Gone"},
      {R"([{"SkillPriority":1,"SkillStartType":"x","Variable":[0],"SkillID":["Atk"],"SkillStartDelay":[0],)"
       R"("SkillTrigger":[1],"SkillStartChance":[1]}])",
       0, "out of range"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps a line logged by one case from satisfying the next.
    engine::LogCapture capture;
    auto& row = Row<MSP_Monster>("Mon");
    row.Skill_JSON = c.json;
    const MonsterSkillDataSet set(row);
    EXPECT_EQ(set.SkillPatterns.size(), c.patterns) << c.json;
    // A null message means the case must stay silent: "0" and an empty text are ordinary ways to
    // say that a monster has no patterns.
    if (c.logged) {
      EXPECT_TRUE(capture.Contains(c.logged)) << c.json;
    } else {
      EXPECT_TRUE(capture.Lines().empty()) << c.json;
    }
  }
  // The one survivor of the mixed list is the second pattern.
  auto& row = Row<MSP_Monster>("Mon");
  row.Skill_JSON = cases[4].json;
  // The index is the place in the JSON list, counted from 1 before bad entries are dropped. The
  // first pattern is refused, so the survivor at position 0 still carries 2.
  EXPECT_EQ(MonsterSkillDataSet(row).SkillPatterns.at(0)->index, 2);
}

TEST_F(SkillRecords, ShippedMonsterPatternsAllRead) {
  // Every pattern of the game's monsters reads, HPRatio ones with both bounds.
  std::ifstream file(testsupport::SourceDir() / "content/balance/Monster.json");
  ASSERT_TRUE(file);
  const auto monsters = nlohmann::json::parse(file);
  int hpRatio = 0;
  for (const auto& [key, value] : monsters.items()) {
    const std::string text = value.value("Skill_JSON", "0");
    if (text == "0" || text.empty()) continue;
    for (const auto& pattern : nlohmann::json::parse(text)) {
      // "1" is the HPRatio start type, which needs a lower and an upper bound in Variable.
      if (pattern["SkillStartType"] != "1") continue;
      ++hpRatio;
      EXPECT_GE(pattern["Variable"].size(), 2u) << key;
    }
  }
  // Without this the test would also pass if the sheet held no such pattern and the loop checked
  // nothing.
  EXPECT_GT(hpRatio, 0);
}

TEST_F(SkillRecords, ListsAndSmallLookups) {
  HeroSkill("A", 1, 1, 0);  // normal attack: not listed
  HeroSkill("B", 2, 1, 1);
  HeroSkill("C", 3, 1, 2).IsAbility = 1;  // ability: not listed
  MonsterSkill("M", 4, 1);
  const auto all = SkillDataSet::GetHeroSkillList();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->key, "B");
  // Asking by property does list abilities: C, with property 2, is found here although the full
  // list leaves it out.
  EXPECT_EQ(SkillDataSet::GetHeroSkillList(Property::Support).size(), 1u);
  const auto mixed = SkillDataSet::GetSkillList({"M", "nothing", "A"});
  // The unknown key is skipped without leaving a gap, and the order of the keys is kept. Hero and
  // monster keys may be mixed, and the normal attack A is found because it is asked for by name.
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_NE(dynamic_cast<Data_MonsterSkill*>(mixed[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<Data_HeroSkill*>(mixed[1].get()), nullptr);
  EXPECT_EQ(SkillDataSet::GetZFHeroSkillByIndex(3)->Key.str(), "C");
  EXPECT_EQ(SkillDataSet::GetZFHeroSkillByIndex(99), nullptr);
  EXPECT_EQ(SkillDataSet::GetHeroSkill("nothing"), nullptr);

  const auto temp = Data_Skill::GetTempSkillData("Icons/Buff/ETC/Icon_BuffList_MoveSpeed",
                                                 {"Status_Type_MoveSpeed_Rate"}, {-0.3f});
  // The names and values are paired by position, one pair to a control. With a single pair the
  // second control stays None.
  EXPECT_EQ(temp->skillStatusControl0.type, GameDefine::SkillStatusControlType::BuffStatus);
  EXPECT_FLOAT_EQ(temp->skillStatusControl0.var0, -0.3f);
  EXPECT_EQ(temp->skillStatusControl1.type, GameDefine::SkillStatusControlType::None);

  Row<MSP_StatusEffect>("Stun");
  Data_Skill skill;
  // "0" stands for no status effect, so the lookup gives null and callers have to check for it.
  skill.statusEffect_ID = "0";
  EXPECT_EQ(skill.GetStatusEffect(), nullptr);
  skill.statusEffect_ID = "Stun";
  EXPECT_NE(skill.GetStatusEffect(), nullptr);
}

}  // namespace
}  // namespace halvane
