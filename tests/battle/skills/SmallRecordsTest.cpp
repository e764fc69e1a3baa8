/*
 * Checks two small battle records, the costume record and the hero statics by building values or
 * filling a table and comparing fields and return values. Time matters in the damage-sample test,
 * where host.RunFor moves the clock that the sample's timer runs on. The experience test writes to
 * the static EXPTable and empties it again at its end. One hero test also reads a source file from
 * the tree, so it depends on SourceDir pointing at the sources.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "battle/actors/ActorBuffRecords.h"
#include "battle/skills/HeroStaticDataSet.h"
#include "battle/skills/SkillFixture.h"
#include "battle/skills/SmallRecords.h"
#include "engine/TestHost.h"
#include "save/UserDataStageLinks.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using Profit = GameDefine::BuffProfitType;

TEST(SmallRecords, DurationEntriesAreEndlessOnlyFromSecondsOfMinusOne) {
  engine::TestHost host;
  const base::DateTime end = host.clock().UtcNow();
  EXPECT_TRUE(Data_DurationItem(nullptr, "k", "icon", Profit::Buff, -1, 5.0f).EndLess);
  EXPECT_FALSE(Data_DurationItem(nullptr, "k", "icon", Profit::Buff, 3, 5.0f).EndLess);
  // With an end date given, the -1 does not mean endless: the entry is checked by date instead.
  const Data_DurationItem fixed(nullptr, "k", "icon", Profit::Debuff, -1, end);
  EXPECT_FALSE(fixed.EndLess);
  EXPECT_TRUE(fixed.CheckDateTime);
  // The form without the leading pointer and key leaves EndLess false even at -1.
  EXPECT_FALSE(Data_DurationItem("icon", Profit::Buff, -1, 5.0f).EndLess);
}

TEST(SmallRecords, ARestartedDamageSampleLeavesOnceASecondAfterTheRestart) {
  engine::TestHost host;
  Data_DPSCheck sample(120);
  int finished = 0;
  sample.StartRemoveTimer([&] { ++finished; });
  host.RunFor(0.5);
  // The first timer would have ended at 1.0 s. The restart at 0.5 s replaces it, so nothing has
  // finished at 1.4 s and one callback has run at 1.6 s. The two further seconds show that the
  // replaced callback does not come late.
  sample.StartRemoveTimer([&] { ++finished; });
  host.RunFor(0.9);
  EXPECT_EQ(finished, 0);
  host.RunFor(0.2);
  EXPECT_EQ(finished, 1);
  host.RunFor(2);
  EXPECT_EQ(finished, 1);
  sample.StartRemoveTimer([&] { ++finished; });
  sample.DisposeTimer();
  host.RunFor(2);
  EXPECT_EQ(finished, 1);
}

TEST(SmallRecords, TransformationFromTheCostumeRow) {
  testing::SkillRows rows;
  auto& costume = rows.Row<MSP_Costume>("Costume_3_3001");
  costume.index = 3001;
  costume.Grade = 3;
  // The row holds a number, not a flag; 2 must still read as true.
  costume.HasBackward = 2;
  costume.Dimension = 3;
  costume.AssetBundleKey = "hero3";
  costume.ModelKeys = std::vector<base::Text>{base::Text("Front"), base::Text("Back")};
  const Data_Transformation model("Costume_3_3001");
  EXPECT_EQ(model.key, "Costume_3_3001");
  EXPECT_EQ(model.index, 3001);
  EXPECT_TRUE(model.HasBackward);
  EXPECT_EQ(model.Dimension, Data_Transformation::DimensionType::Three);
  EXPECT_EQ(model.AssetBundleKey, "hero3");
  EXPECT_EQ(model.ModelKeys, (std::vector<std::string>{"Front", "Back"}));
  // A costume without a row gives the defaults.
  const Data_Transformation none("Costume_Missing");
  // The key stays empty instead of repeating the one asked for, which tells a missing row from a
  // found one.
  EXPECT_EQ(none.key, "");
  EXPECT_EQ(none.Dimension, Data_Transformation::DimensionType::Two);
  EXPECT_FALSE(none.AssetBundleKey.has_value());
}

TEST(HeroStatics, CostumeTemplatesAndNames) {
  // Of these costumes only Costume_5_5007 has a bow and arrow of its own; the others, the empty
  // name included, fall back to the prefabs numbered 0.
  struct Case {
    const char* costume;
    const char* bullet;
    const char* weapon;
  } cases[] = {
      {"Costume_5_5007", "Prefab_Item_VeteranRobin_Arrow", "Prefab_Item_Weapon_Bow_Veteran_Robin"},
      {"Costume_1_1", "Prefab_Item_Arrow_0", "Prefab_Item_Weapon_Bow_0"},
      {"Costume_2_1000", "Prefab_Item_Arrow_0", "Prefab_Item_Weapon_Bow_0"},
      {"", "Prefab_Item_Arrow_0", "Prefab_Item_Weapon_Bow_0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeroStaticDataSet::GetCurrentCostumeBulletPrefab(c.costume), c.bullet);
    EXPECT_EQ(HeroStaticDataSet::GetCurrentCostumeWeapon(c.costume), c.weapon);
  }
  EXPECT_EQ(HeroStaticDataSet::GetSpecificBullet(3), "Icons/Projectiles/Icon_Item_Arrow_3");
  EXPECT_EQ(HeroStaticDataSet::GetSpecificBulletPrefab(2), "Prefab_Item_Arrow_2");
  EXPECT_EQ(HeroStaticDataSet::GetNormalBulletIndex(), -1);
}

TEST(HeroStatics, TheBaseCostumeIsTheOneTheStoreAndIconsUse) {
  struct Links : UserDataGameLinks {
  } links;
  EXPECT_EQ(HeroStaticDataSet::GetBaseCostume(), links.BaseCostume());
  // The sprite code holds its own literal of the base costume. The search is on the source text,
  // so renaming the constant or changing the spacing around its equals sign fails here even when
  // the value still agrees.
  std::ifstream file(testsupport::SourceDir() / "src/core/GameUtilsSprite.cpp");
  ASSERT_TRUE(file);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("kBaseCostume = \"" + HeroStaticDataSet::GetBaseCostume() + "\""),
            std::string::npos);
}

TEST(HeroStatics, ExperienceRatio) {
  // The shipped table is empty: every step lies beyond it.
  HeroStaticDataSet::Init_EXP();
  ASSERT_TRUE(HeroStaticDataSet::EXPTable.empty());
  EXPECT_FLOAT_EQ(HeroStaticDataSet::GetRatioExpAtCurrentLevel(50, 100), 1);

  // Each entry is the experience one step needs. 150 pays the first 100 and leaves 50 of the next
  // 200, so 0.25; 300 pays both steps and meets the 0, which gives 1 instead of a division by
  // zero.
  HeroStaticDataSet::EXPTable = {100, 200, 0};
  EXPECT_FLOAT_EQ(HeroStaticDataSet::GetRatioExpAtCurrentLevel(150, 100), 0.25f);
  EXPECT_FLOAT_EQ(HeroStaticDataSet::GetRatioExpAtCurrentLevel(100.0625f, 100), 0);  // 0.0003 rounds to 0
  EXPECT_FLOAT_EQ(HeroStaticDataSet::GetRatioExpAtCurrentLevel(300, 100), 1);        // a need of 0
  EXPECT_FLOAT_EQ(HeroStaticDataSet::GetRatioExpAtCurrentLevel(150, 0), 1);          // past the level cap
  HeroStaticDataSet::EXPTable.clear();
}

}  // namespace
}  // namespace halvane
