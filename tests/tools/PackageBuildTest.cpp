/*
 * Runs the sheets tool's packages command over the sample balance sheets and checks which rows
 * land in the packages it writes. The fixture runs the tool once and keeps the exit status and
 * error text in static fields that its tests share. A fixture test decodes the package it needs
 * from the temporary directory and compares the keys of its row sets with the expected ones. The
 * last test stands apart from the fixture: it gives the tool a sheet that breaks off in the middle
 * and expects an error and no output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/balance/MSP_PackageData_ChapterMonsterData.h"
#include "data/balance/MSP_PackageData_IngameHeroData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "data/serialization/Serializer.h"
#include "halvane-sheets/SheetsTool.h"
#include "support/TestSupport.h"

using namespace halvane;
namespace fs = std::filesystem;

namespace {

// The packages of the sample sheets, composed once for the suite.
class PackageBuildTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The directory has to exist first, because the tool's output path is built from it.
    temp = new testsupport::TempDir();
    std::ostringstream out, err;
    status = sheets::RunSheetsTool(
        std::vector<std::string>{"packages", "--sheets",
                                 (testsupport::SourceDir() / "content/balance").string(), "--out",
                                 (temp->path() / "packages").string()},
        out, err);
    errors = err.str();
  }
  static void TearDownTestSuite() {
    delete temp;
    temp = nullptr;
  }
  // A fatal failure in SetUp keeps the test body from running, so a failed tool run shows the
  // tool's own errors instead of a string of decoding failures.
  void SetUp() override { ASSERT_EQ(0, status) << errors; }

  // Decodes packages/kind/key.bytes, such as packages/StageBalanceData/Chapter1_Stage5.bytes. A
  // file that can't be opened reads as no bytes. The check is an EXPECT because a fatal assertion
  // can't return a value; after a failure the caller goes on with a default T.
  template <class T>
  static T Read(const char* kind, const char* key) {
    std::ifstream in(temp->path() / "packages" / kind / (std::string(key) + ".bytes"), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto package = serialization::Decode<T>(bytes, &error);
    EXPECT_TRUE(package) << kind << "/" << key << ": " << error;
    return package.value_or(T{});
  }
  // Row sets that are absent and row sets that are empty both give an empty set, so a test on the
  // result can't tell them apart.
  template <class T>
  static std::set<std::string> Keys(const PackageRows<T>& rows) {
    std::set<std::string> keys;
    if (rows)
      for (const auto& [key, row] : *rows) keys.insert(key);
    return keys;
  }
  static bool Has(const std::set<std::string>& keys, const char* key) { return keys.count(key) > 0; }

  static inline testsupport::TempDir* temp = nullptr;
  // Not 0 until the tool has returned, so SetUp can't pass without a run.
  static inline int status = -1;
  static inline std::string errors;
};

TEST_F(PackageBuildTest, AStageCarriesTheMonstersItsMobRowNamesAndWhatTheirSkillsReach) {
  const auto stage = Read<MSP_PackageData_StageBalanceData>("StageBalanceData", "Chapter1_Stage5");
  ASSERT_TRUE(stage.NormalStage);
  EXPECT_EQ("Chapter1_Stage5", stage.NormalStage->Key.str());
  const auto monsters = Keys(stage.Monster);
  EXPECT_TRUE(Has(monsters, "Mon_Boss_Fire_0"));
  EXPECT_TRUE(Has(monsters, "Mon_Normal_ChestBox_1"));
  EXPECT_FALSE(Has(monsters, "Mon_MiddleBoss_Land_1"));  // another stage's
  const auto skills = Keys(stage.Monster_Skill);
  EXPECT_TRUE(Has(skills, "Mon_Boss_Fire_0_NormalAttack_000"));
  EXPECT_TRUE(Has(skills, "Mon_Boss_Fire_0_Skill_002"));  // named inside the monster's skill text
  EXPECT_FALSE(Has(skills, "Mon_MiddleBoss_Land_1_Skill_001"));
  // Through a skill, and the effect's next level.
  EXPECT_EQ((std::set<std::string>{"StatusEffect_Burn_1", "StatusEffect_Burn_2"}), Keys(stage.StatusEffect));
  EXPECT_EQ(6u, Keys(stage.Buff_Choice).size());  // every card, the test hook's included
  EXPECT_TRUE(Keys(stage.Costume).empty());       // a hero handed out as a reward plays no part
}

TEST_F(PackageBuildTest, AnEnemyHeroOfTheMobRowComesWithItsSkills) {
  const auto stage = Read<MSP_PackageData_StageBalanceData>("StageBalanceData", "Chapter1_Stage4");
  // Comparing whole sets also catches a costume too many, which a lookup by key would miss.
  EXPECT_EQ((std::set<std::string>{"Costume_2_1002"}), Keys(stage.Costume));
  EXPECT_TRUE(Has(Keys(stage.Hero_Skill), "Hero_Skill_NormalAttack_1002"));
  EXPECT_TRUE(Has(Keys(stage.Shot_Type), "Shot_Type_10000"));
}

TEST_F(PackageBuildTest, AHeroCarriesItsSkillsShotsAndEffectsOnly) {
  const auto hero = Read<MSP_PackageData_IngameHeroData>("IngameHeroData", "Costume_1_1001");
  ASSERT_TRUE(hero.Costume);
  EXPECT_EQ("Costume_1_1001", hero.Costume->Key.str());
  EXPECT_EQ((std::set<std::string>{"Hero_Skill_NormalAttack_1001", "Hero_Skill_Rowan_Charge",
                                   "Hero_Skill_Rowan_IronWill", "Hero_Skill_Rowan_IronWill_2",
                                   "Hero_Skill_Rowan_ShieldBash"}),
            Keys(hero.Hero_Skill));
  EXPECT_EQ((std::set<std::string>{"StatusEffect_Slow_1"}), Keys(hero.StatusEffect));
  EXPECT_EQ((std::set<std::string>{"Shot_Type_10000"}), Keys(hero.Shot_Type));  // shot numbers
  EXPECT_EQ((std::set<std::string>{"Shot_Bullet_10000"}), Keys(hero.Shot_Bullet));
}

// Mon_MiddleBoss_Land_1 is kept out of the Chapter1_Stage5 package but is expected here, since a
// chapter gathers what its stages hold separately.
TEST_F(PackageBuildTest, AChapterCarriesTheMonstersOfAllItsStages) {
  const auto chapter = Read<MSP_PackageData_ChapterMonsterData>("ChapterMonsterData", "MainChapter_1");
  const auto monsters = Keys(chapter.Monster);
  for (const char* key :
       {"Mon_Boss_Fire_0", "Mon_MiddleBoss_Land_1", "Mon_Champion_Land_1", "Mon_Normal_Land_1"})
    EXPECT_TRUE(Has(monsters, key)) << key;
  EXPECT_TRUE(Has(Keys(chapter.Monster_Skill), "Mon_MiddleBoss_Land_1_Skill_002"));
}

TEST(PackageBuildFailures, ABrokenSheetWritesNoPackage) {
  testsupport::TempDir temp;
  fs::create_directories(temp.path() / "sheets");
  // The unnamed stream closes at the end of the statement, so the text is on disk before the tool
  // starts. The JSON stops where the value of ChapterID should begin.
  std::ofstream(temp.path() / "sheets" / "NormalStage.json") << R"({"Chapter1_Stage1": {"ChapterID": )";
  std::ostringstream out, err;
  EXPECT_EQ(1, sheets::RunSheetsTool(
                   std::vector<std::string>{"packages", "--sheets", (temp.path() / "sheets").string(),
                                            "--out", (temp.path() / "out").string()},
                   out, err));
  EXPECT_NE(std::string::npos, err.str().find("NormalStage")) << err.str();
  // Even the output directory must be absent, so a failed run leaves nothing that could pass for a
  // finished set of packages.
  EXPECT_FALSE(fs::exists(temp.path() / "out"));
}

}  // namespace
