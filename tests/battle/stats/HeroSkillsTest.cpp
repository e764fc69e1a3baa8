// Which skills a hero has, runtime skill records, skill targets, unlocks, skill texts and the
// gold-bought skill levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/stats/HeroStatsFixture.h"

namespace halvane::testing {
namespace {

using GameDefine::AiActorType;
using GameDefine::SkillTargetType;

// Checks skill selection, targeting, unlocks, texts and gold upgrades against rows and player data
// written by each test. The actor below stands in for a fighter, giving target and owner lookups a
// type, HP, a position and lists of other actors. The fixture after it adds skill rows and
// flattens skill lists to strings, so that order and repeats can be compared at once. Several
// tests keep a reference to a row and edit it between calls, and some later checks depend on
// levels or gold left by earlier steps.
class FakeActor final : public SkillActorView {
 public:
  FakeActor(float hp, float maxHp, base::Vector3 at, AiActorType type = AiActorType::Hero)
      : hp_(hp), maxHp_(maxHp), at_(at), type_(type) {}
  // Plain pointers that own nothing: the tests list actors from their own stack, which must
  // outlive the calls that read the lists.
  std::vector<SkillActorView*> enemies, allies;

  std::vector<SkillActorView*> GetAllEnemies() const override { return enemies; }
  std::vector<SkillActorView*> GetAllAllies() const override { return allies; }
  AiActorType actorType() const override { return type_; }
  float hp() const override { return hp_; }
  float maxHp() const override { return maxHp_; }
  base::Vector3 position() const override { return at_; }

 private:
  float hp_, maxHp_;
  base::Vector3 at_;
  AiActorType type_;
};

class HeroSkills : public HeroStatsFixture {
 protected:
  // The defaults describe an active skill usable from level 1. SkillProperty 1 matters too: with 0
  // the skill would not count as upgradable by gold, and with 2 its cool time would come from a
  // status effect.
  MSP_Hero_Skill& Skill(const std::string& key, int32_t index, int32_t useHeroLV = 1, int32_t skillType = 1) {
    auto& row = Row<MSP_Hero_Skill>(key);
    row.Index = index;
    row.UseHeroLV = useHeroLV;
    row.SkillType = skillType;
    row.SkillProperty = 1;
    return row;
  }
  static std::vector<base::Text> Keys(std::initializer_list<const char*> keys) {
    std::vector<base::Text> list;
    for (const char* key : keys) list.emplace_back(key);
    return list;
  }
  // Each key is followed by a space, the last one too, so expected strings end in a space and no
  // skills at all gives an empty string.
  static std::string Joined(const std::vector<Data_HeroSkill>& skills) {
    std::string keys;
    for (const Data_HeroSkill& skill : skills) keys += skill.key + " ";
    return keys;
  }
};

TEST_F(HeroSkills, TheLastSkillTheLevelReachesFillsEachSlot) {
  Skill("Active_1", 1, 1);
  Skill("Active_10", 2, 10);
  Skill("Active_20", 3, 20);
  Skill("Passive_5", 4, 5, 2);
  auto& costume = Row<MSP_Costume>("Costume_Hero");
  // No_Row has no skill row and is passed over without ending the search, so the entries after it
  // can still be chosen.
  costume.ActiveSkill_01 = Keys({"Active_1", "No_Row", "Active_10", "Active_20"});
  costume.PassiveSkill_02 = Keys({"Passive_5"});
  // At level 15 the slot passes Active_1, takes Active_10 and cannot yet take Active_20. At
  // exactly 20 it can, because reaching the required level is enough. Level 0 is below every
  // requirement and leaves all slots empty.
  struct Case {
    int32_t level;
    std::optional<std::string> active, passive2;
    std::string list;
  } cases[] = {
      {15, "Active_10", "Passive_5", "Active_10 Passive_5 "},
      {20, "Active_20", "Passive_5", "Active_20 Passive_5 "},
      {0, std::nullopt, std::nullopt, ""},
      {4, "Active_1", std::nullopt, "Active_1 "},
  };
  for (const Case& c : cases) {
    AddHero(3, "Costume_Hero", c.level);
    const Data_CurrentHeroSkill current = stats.GetCurrentHeroSkill(3);
    EXPECT_EQ(c.active, current.ActiveSkill) << c.level;
    // The costume has no list for the first passive slot, which must stay empty and not borrow the
    // skill of the second.
    EXPECT_EQ(std::nullopt, current.PassiveSkill1);
    EXPECT_EQ(c.passive2, current.PassiveSkill2);
    EXPECT_EQ(c.list, Joined(stats.GetCurrentHeroSkillList(3))) << c.level;
    // Looking up by costume key and level must agree with looking up by hero index.
    EXPECT_EQ(c.list, Joined(stats.GetCurrentHeroSkillList("Costume_Hero", c.level)));
  }
  // The hero still has level 4 from the last case, so only the first active skill is left.
  EXPECT_EQ((std::vector<std::string>{"Active_1"}), stats.GetCurrentHeroSkillList_string(3));
  // A hero or costume that is not there has no skills.
  EXPECT_EQ(std::nullopt, stats.GetCurrentHeroSkill(9).ActiveSkill);
  EXPECT_TRUE(stats.GetCurrentHeroSkillList("Costume_None", 50).empty());
}

TEST_F(HeroSkills, SpecialSkillsMergeRepeatedIndexesOnlyInTheCurrentCostumesForm) {
  Skill("Special_A", 11);
  Skill("Special_P", 12, 1, 2);
  // With no selected costume and no line-up the current costume is the base costume.
  Row<MSP_Costume>("Costume_2_1000").SpecialSkills =
      Keys({"Special_A", "0", "Special_A", "Special_P", "No_Row"});
  // Entries without a skill row, here 0 and No_Row, are skipped, while the repeated key stays. The
  // next call merges the two entries that share index 11.
  EXPECT_EQ("Special_A Special_A Special_P ", Joined(stats.GetCostumeSkillDatas()));
  EXPECT_EQ("Special_A Special_P ", Joined(stats.GetHeroSpecialSkills()));
  // Special_P was added with skill type 2, a passive, and drops out here.
  EXPECT_EQ("Special_A ", Joined(stats.GetHeroActiveSpecialSkills()));
  // Naming the costume keeps both copies, even though it is the same costume the call above
  // resolves to.
  EXPECT_EQ("Special_A Special_A ", Joined(stats.GetHeroActiveSpecialSkills("Costume_2_1000")));
  EXPECT_TRUE(CoreStats::GetItemSkillDatas(MSP_ItemData{}).empty());
  EXPECT_TRUE(CoreStats::GetCurrentSkills("Costume_2_1000").empty());
}

TEST_F(HeroSkills, RuntimeSkillsComeFromTheOwnersKindOfRow) {
  // The same key exists in the hero and the monster table with different indexes, 5 and 6, so the
  // index tells which table answered.
  auto& hero = Skill("Skill_Both", 5);
  hero.SkillProperty = 2;  // Support
  hero.StatusEffect_ID = base::Text("Effect_Shield");
  hero.Target_Var = base::Text("2");
  Row<MSP_Monster_Skill>("Skill_Both").Index = 6;
  Row<MSP_Monster_Skill>("Monster_Only").Index = 7;
  Row<MSP_StatusEffect>("Effect_Shield").Duration = 4.5f;
  // A hero is recognised by its flag, even combined with Ally, but a monster only when its type is
  // exactly Monster. The last case shows that a hero does not fall back to the monster table.
  struct Case {
    AiActorType owner;
    const char* key;
    int32_t index;  // -1: none
  } cases[] = {
      {AiActorType::Hero, "Skill_Both", 5},
      {AiActorType::Hero | AiActorType::Ally, "Skill_Both", 5},
      {AiActorType::Monster, "Skill_Both", 6},
      {AiActorType::Monster | AiActorType::Enemy, "Skill_Both", -1},
      {AiActorType::Supporter, "Skill_Both", -1},
      {AiActorType::Hero, "Monster_Only", -1},
  };
  for (const Case& c : cases) {
    const FakeActor owner(1, 1, {}, c.owner);
    const auto skill = stats.GetDataSkillFromKey(owner, c.key);
    EXPECT_EQ(c.index, skill ? skill->index : -1) << static_cast<int>(c.owner) << " " << c.key;
  }
  // Without an owner the hero table is asked first and the monster table second, so the shared key
  // gives 5 and Monster_Only is still found.
  EXPECT_EQ(5, stats.GetDataSkillFromKey("Skill_Both")->index);
  EXPECT_EQ(7, stats.GetDataSkillFromKey("Monster_Only")->index);
  EXPECT_EQ(nullptr, stats.GetDataSkillFromKey("No_Row"));
  // The lookup returns the common base type; a hero row must produce the hero record, which
  // carries further fields such as useHeroLV.
  const auto record = std::dynamic_pointer_cast<Data_HeroSkill>(stats.GetDataSkillFromKey("Skill_Both"));
  ASSERT_TRUE(record);
  EXPECT_EQ("2", record->targetVar);
  EXPECT_EQ(1, record->useHeroLV);

  // For a support skill this value is the duration of its status effect, 4.5.
  EXPECT_FLOAT_EQ(4.5f, stats.GetSkillCoolTime("Skill_Both"));
  EXPECT_FLOAT_EQ(0, stats.GetSkillCoolTime("No_Row"));
  // The row is read on each call, so this edit takes effect at once: with another property the
  // effect's duration is not used.
  hero.SkillProperty = 1;
  EXPECT_FLOAT_EQ(0, stats.GetSkillCoolTime("Skill_Both"));
}

TEST_F(HeroSkills, TargetsByHpRatioWithinRange) {
  FakeActor from(1, 1, {0, 0, 0});
  // HP ratios are 0.5 for near, 0.9 for edge and 1 for far. The last would win on ratio but stands
  // 3.01 away, just outside the range of 3.
  FakeActor near(50, 100, {2, 0, 0}), edge(90, 100, {0, 3, 0}), far(100, 100, {3.01f, 0, 0});
  // 10 / 100 and 5 / 50 give the same ratio with different HP, so a choice by plain HP would show
  // up as a wrong target.
  FakeActor low(10, 100, {9, 9, 9}), lowToo(5, 50, {0, 0, 0}), empty(0, 0, {0, 0, 0});
  Row<MSP_Hero_Skill>("Skill_T");
  // The record is built from a bare row, and the fields that matter are then set on it directly,
  // without touching the catalogue.
  Data_HeroSkill skill(*catalogue.Rows().Rows<MSP_Hero_Skill>().at("Skill_T"));
  skill.AttackDistance = 3;

  skill.skillTarget = SkillTargetType::TargetEnemy;
  skill.targetVar = "1";
  from.enemies = {&far};
  EXPECT_EQ(nullptr, CoreStats::GetSkillTarget(from, skill));  // all beyond AttackDistance
  from.enemies = {&far, &near, &edge};
  // Target value 1 picks the highest HP ratio among those in range and 2 the lowest; 3 selects
  // nobody.
  EXPECT_EQ(&edge, CoreStats::GetSkillTarget(from, skill));  // exactly at AttackDistance counts
  skill.targetVar = "2";
  EXPECT_EQ(&near, CoreStats::GetSkillTarget(from, skill));
  skill.targetVar = "3";
  EXPECT_EQ(nullptr, CoreStats::GetSkillTarget(from, skill));

  // Allies have no range; equal ratios keep the first in the list.
  skill.skillTarget = SkillTargetType::TargetAlly;
  skill.targetVar = "2";
  from.allies = {&near, &low, &lowToo};
  // This ally is more than 15 units away and is still chosen, as AttackDistance applies to enemies
  // only.
  EXPECT_EQ(&low, CoreStats::GetSkillTarget(from, skill));
  from.allies = {&lowToo, &low};
  EXPECT_EQ(&lowToo, CoreStats::GetSkillTarget(from, skill));
  from.allies = {&low, &empty};  // no maximum HP reads as empty
  EXPECT_EQ(&empty, CoreStats::GetSkillTarget(from, skill));
  from.allies = {};
  EXPECT_EQ(nullptr, CoreStats::GetSkillTarget(from, skill));
  // A skill aimed at the hero itself yields no target from this lookup, even when allies are
  // present.
  skill.skillTarget = SkillTargetType::HeroSelf;
  from.allies = {&low};
  EXPECT_EQ(nullptr, CoreStats::GetSkillTarget(from, skill));
}

TEST_F(HeroSkills, UnlocksFollowTheClearedChapterAndStage) {
  // The pair is the chapter and stage that must be cleared. A later chapter is enough whatever its
  // stage, so 3-0 opens 2-5, while in the same chapter the stage must be reached, so 2-4 does not.
  Row<MSP_SystemOpen>("SystemOpen_Ingame_001").StageLV = std::vector<int32_t>{2, 5};
  Row<MSP_SystemOpen>("SystemOpen_Ingame_002").StageLV = std::vector<int32_t>{3, 1};
  struct Case {
    int32_t chapter, stage;
    bool autoSkill, assemble;
  } cases[] = {{2, 5, true, false},  {2, 4, false, false}, {3, 0, true, false},
               {1, 9, false, false}, {3, 1, true, true},   {4, 0, true, true}};
  for (const Case& c : cases) {
    store.SetData("MaxClearedChapter", c.chapter);
    store.SetData("MaxClearedStage", c.stage);
    EXPECT_EQ(c.autoSkill, stats.CheckAutoSkill()) << c.chapter << "-" << c.stage;
    EXPECT_EQ(c.assemble, stats.CheckAssemblePlay()) << c.chapter << "-" << c.stage;
    EXPECT_EQ(c.assemble, stats.CheckTimeFasterPlay());
  }
  // Without a usable unlock row the feature stays closed.
  Row<MSP_SystemOpen>("SystemOpen_Ingame_001").StageLV = std::vector<int32_t>{2};
  EXPECT_FALSE(stats.CheckAutoSkill());

  EXPECT_FALSE(CoreStats::CheckSkillGimmickCach(6));
  EXPECT_FALSE(CoreStats::CheckSkillGimmickCach(2));
  for (const int32_t gimmick : {3, 4, 5}) EXPECT_TRUE(CoreStats::CheckSkillGimmickCach(gimmick));
  // The next index is the selected one plus 1; nothing has been selected yet, so it starts from 0.
  EXPECT_EQ(1, stats.GetNextSkillSetIndex());
  store.SetSelectedSkillSetIndex(2);
  EXPECT_EQ(3, stats.GetNextSkillSetIndex());
}

TEST_F(HeroSkills, DescriptionsFillTheLevelsValues) {
  // Numbers in the braces are value indexes. The same value can appear twice: 0.25 at index 4
  // prints as 0 in the plain form, which drops the fraction, and as 25 % with P0.
  Texts({{"Skill_Desc",
          "cd {[0]} atk {[1]} rate {[2]} el {[3]} a {[4]} {[4:P0]} b {[7:P0]} d {[8]} "
          "c {[9]} {[12:P0]} e {[13]}"}});
  auto& skill = Skill("Skill_D", 1);
  skill.DescriptionText_Key = base::Text("Skill_Desc");
  skill.CoolTime = 12;
  skill.CoolTimeLVUp = -1;
  skill.SkillATK_Base = 100;
  skill.SkillATK_LVUp = 10;
  skill.SkillATK_Rate_Base = 0.155f;
  skill.ElementalATK_Base = 7;
  skill.StatusControl0_Var0 = 0.25f;
  skill.StatusControl0_Var3 = 0.5f;
  skill.StatusControl0_Duration_Base = 3;
  skill.StatusControl1_Var0 = 2;
  skill.StatusControl1_Var3 = 0.1f;
  skill.StatusControl1_Var3_LVUp = 0.05f;
  skill.StatusControl1_Duration_LVUp = 2;
  EXPECT_EQ("cd 12 atk 100 rate 15.5 el 7 a 0 25 % b 50 % d 3 c 2 10 % e 0",
            CoreStats::GetSkillLocalizedDescription(skill, 0));
  // Two levels add twice each step: cool time 12 - 2 = 10, attack 100 + 20 = 120, the last rate
  // 0.1 + 2 x 0.05 = 20 % and the last duration 0 + 2 x 2 = 4.
  EXPECT_EQ("cd 10 atk 120 rate 15.5 el 7 a 0 25 % b 50 % d 3 c 2 20 % e 4",
            CoreStats::GetSkillLocalizedDescription(skill, 2));
  // The raw value stays a fraction; only the description shows it as 15.5.
  EXPECT_FLOAT_EQ(0.155f, CoreStats::GetHeroSkillStatus(skill, 2, 0));
  EXPECT_FLOAT_EQ(0.2f, CoreStats::GetHeroSkillStatus(skill, 12, 2));
  // The description uses indexes up to 13. Those outside the range, here 14 and -1, give 0.
  EXPECT_FLOAT_EQ(0, CoreStats::GetHeroSkillStatus(skill, 14, 2));
  EXPECT_FLOAT_EQ(0, CoreStats::GetHeroSkillStatus(skill, -1, 2));
}

TEST_F(HeroSkills, StatusEffectAndGimmickTexts) {
  Texts({{"Line_Atk", "ATK +{[0]}"},
         {"Line_Hp", "HP {[0]}"},
         {"Res", "{[0]}s {[1]} x{[2]}: {[3]}"},
         {"Health", "below {[0]}: {[1]}"},
         {"Kills", "{[0]} kills {[1]}"}});
  auto& atk = catalogue.One("ATK_Rate");
  atk.SimpleText_Key = base::Text("Line_Atk");
  atk.UIMultiplicationRatio = 100;
  atk.RoundingDigit = 1;
  auto& hp = catalogue.One("HP");
  hp.SimpleText_Key = base::Text("Line_Hp");
  hp.UIMultiplicationRatio = 1;
  hp.RoundingDigit = 0;
  auto& effect = Row<MSP_StatusEffect>("Effect_1");
  effect.StatusList_Key = Keys({"Status_Type_ATK_Rate", "Status_Type_Missing", "Status_Type_HP"});
  // Values pair with the keys by position. The unknown second key is skipped with its 9, so HP
  // still gets 12345. The rate prints as 0.125 x 100 with one decimal.
  effect.StatusList_Var_0 = std::vector<float>{0.125f, 9, 12345};
  EXPECT_EQ("ATK +12.5, HP 12,345", stats.GetStatusEffectStatToString(effect));
  auto& missing = Row<MSP_StatusEffect>("Effect_None");
  missing.StatusList_Key = Keys({"Status_Type_Missing"});
  missing.StatusList_Var_0 = std::vector<float>{1};
  // When every key is skipped the text is empty, with no stray separator.
  EXPECT_EQ("", stats.GetStatusEffectStatToString(missing));

  Row<MSP_Hero_Skill>("Skill_G");
  Data_HeroSkill skill(*catalogue.Rows().Rows<MSP_Hero_Skill>().at("Skill_G"));
  skill.statusEffect_ID = "Effect_1";
  // Which entry fills which placeholder depends on the gimmick type. Type 3 reads them as third,
  // first, second and prints 30 as a percentage already; type 4 takes the second as a fraction, so
  // 2.5 becomes 250%; type 5 uses the first and third. Type 6 fills nothing in.
  skill.skillGimmick_Var = {"30", "2.5", "1.5"};
  struct Case {
    const char* key;
    int32_t type;
    const char* text;
  } cases[] = {
      {"Res", 3, "1.5s 30% x2.5: ATK +12.5, HP 12,345"},
      {"Health", 4, "below 250%: ATK +12.5, HP 12,345"},
      {"Kills", 5, "30 kills 1.5"},
      {"Kills", 6, "{[0]} kills {[1]}"},
  };
  for (const Case& c : cases) {
    skill.Text_DescriptionKey = c.key;
    EXPECT_EQ(c.text, stats.GetSkillGimmickToLocalizeDes(skill, c.type)) << c.type;
  }
  // No status effect, or values that are no numbers: the text without replacements.
  skill.Text_DescriptionKey = "Res";
  // An id of 0 stands for no status effect, and then none of the placeholders is filled, not even
  // those that need only the numbers.
  skill.statusEffect_ID = "0";
  EXPECT_EQ("{[0]}s {[1]} x{[2]}: {[3]}", stats.GetSkillGimmickToLocalizeDes(skill, 3));
  skill.Text_DescriptionKey = "Kills";
  skill.skillGimmick_Var = {"many"};
  EXPECT_EQ("{[0]} kills {[1]}", stats.GetSkillGimmickToLocalizeDes(skill, 5));
}

TEST_F(HeroSkills, GoldBoughtSkillLevels) {
  auto& skill = Skill("Skill_Gold", 21, 3);
  // Level L costs 50 + (L / 2)^2 / (L / 2)^1 = 50 + L / 2.
  skill.LVUpUseGold_Var_0 = 50;
  skill.LVUpUseGold_Var_1 = 2;
  skill.LVUpUseGold_Var_2 = 2;
  skill.LVUpUseGold_Var_3 = 1;
  EXPECT_FLOAT_EQ(0, stats.GetHeroSkillUpgradeCost(21, 1, 0));
  // Levels 1, 2 and 3 are paid for, counting from the current level: 153 gold in all.
  EXPECT_FLOAT_EQ(50.5f + 51 + 51.5f, stats.GetHeroSkillUpgradeCost(21, 1, 3));
  EXPECT_FLOAT_EQ(0, stats.GetHeroSkillUpgradeCost(99, 1, 3));

  store.SetGold(1000);
  // The skill starts at level 1, so three upgrades take it to 4 and leave 847 gold.
  stats.UpgradeHeroSkill(21, 3);
  EXPECT_DOUBLE_EQ(1000 - (50.5 + 51 + 51.5), store.GetGold());
  EXPECT_EQ(4, store.GetHeroSkillLevel(21));
  ASSERT_EQ(1u, analytics.events.size());
  // One event covers the whole purchase. It carries the row key, not the index 21, and the level
  // reached, not the number of levels bought.
  EXPECT_EQ(
      (RecordingSkillAnalytics::Event{"SKILL_LEVEL_UP", {{"SKILL_ID", "Skill_Gold"}, {"SKILL_LEVEL", "4"}}}),
      analytics.events[0]);
  stats.UpgradeHeroSkill(99, 1);  // no such skill: nothing changes
  EXPECT_EQ(1u, analytics.events.size());
  EXPECT_EQ(1, store.GetHeroSkillLevel(99));

  // The hero level must pass both the next skill level and the skill's own level (gold is
  // held in whole units).
  struct Case {
    // The skill is at level 4 after the purchase above, so the next level is 5 and costs 50 + 4 /
    // 2 = 52. Hero level 5 just suffices, 4 fails on the next skill level, and 2 is also below the
    // skill's own level of 3.
    int32_t heroLevel;
    double gold;
    bool can;
  } cases[] = {{5, 52, true}, {5, 51, false}, {4, 1000, false}, {2, 1000, false}};
  for (const Case& c : cases) {
    store.SetHeroLevel(c.heroLevel);
    store.SetGold(c.gold);
    EXPECT_EQ(c.can, stats.CheckCanUpgradeSkill()) << c.heroLevel << " " << c.gold;
  }
  // Normal attacks and abilities never count.
  store.SetHeroLevel(50);
  store.SetGold(1e9);
  skill.SkillProperty = 0;
  EXPECT_FALSE(stats.CheckCanUpgradeSkill());
  // The property is set back to a kind that is not a normal attack, so that only the ability flag
  // can hold the upgrade back.
  skill.SkillProperty = 2;
  skill.IsAbility = 1;
  EXPECT_FALSE(stats.CheckCanUpgradeSkill());
}

}  // namespace
}  // namespace halvane::testing
