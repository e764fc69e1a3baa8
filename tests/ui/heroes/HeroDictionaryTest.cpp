// The hero window's dictionary: which costumes it shows, their headings and blocks by highest
// grade, the blocks' heights, the darkening until first acquisition and the preview's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/StaticSet.h"
#include "data/balance/MSPManager.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/heroes/HeroScreens.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_Dictionary.h"

namespace halvane {
namespace herodictionarytest {

using Dictionary = UI_PopUp_Heroes_Dictionary;

// With the default minimum of 0 a costume passes the version filter for the app codes used here.
RecordPtr<MSP_Costume> Costume(const std::string& key, int32_t grade, int32_t minVersion = 0) {
  auto costume = std::make_shared<MSP_Costume>();
  costume->Key = base::Text(key);
  costume->Grade = grade;
  costume->MinVersion = minVersion;
  return costume;
}

// Grades 1 and 2 advance to 4, grade 3 does not advance; levels by highest grade.
MSP_Hero_Base MaxUpgrade() {
  // The lists are parallel. The 0 beside grade 3 is not a grade to reach, so such a costume's
  // highest grade is its own, 3.
  MSP_Hero_Base row;
  row.Key = base::Text("Hero_Base_MaxUpgrade");
  row.Var_1 = std::vector<int32_t>{1, 2, 3};
  row.Var_2 = std::vector<int32_t>{4, 4, 0};
  return row;
}
// Looked up by the highest grade, not the base grade, so grades 3 and 4 are enough for costumes of
// base grades 1 to 3.
MSP_Hero_Base MaxLevel() {
  MSP_Hero_Base row;
  row.Key = base::Text("Hero_Base_MaxLevel");
  row.Var_1 = std::vector<int32_t>{3, 4};
  row.Var_2 = std::vector<int32_t>{30, 40};
  return row;
}

// Reduces a block to its keys, in order, so that a failed comparison prints names and not
// pointers.
std::vector<std::string> Keys(const std::vector<RecordPtr<MSP_Costume>>& list) {
  std::vector<std::string> out;
  for (const auto& c : list) out.push_back(c->Key.str());
  return out;
}

// The input is deliberately out of order. C_Now asks for exactly the current app code and stays;
// C_Later asks for one more and is dropped. The four left give two headings, each followed by its
// block.
TEST(HeroDictionaryRules, CostumesGroupByHighestGradeAfterTheVersionFilter) {
  const int32_t app = StaticSet::AppVersionCode;
  const std::vector<RecordPtr<MSP_Costume>> costumes{Costume("C_Low", 1), Costume("C_Top", 3),
                                                     Costume("C_Mid", 2), Costume("C_Now", 1, app),
                                                     Costume("C_Later", 2, app + 1)};
  std::vector<Dictionary::ScrollCellData> cells;
  std::vector<RecordPtr<MSP_HeroData>> records;
  ASSERT_TRUE(Dictionary::Build(costumes, MaxUpgrade(), MaxLevel(), app, cells, records));
  // By base grade: the grade-3 costume (which does not advance) first, then grade 2 and the
  // grade-1 costumes in store order, which all reach grade 4 and share one heading and block.
  ASSERT_EQ(4u, cells.size());
  EXPECT_EQ(Dictionary::Type::Boundary, cells[0].type);
  EXPECT_EQ(3, cells[0].grade);
  EXPECT_EQ((std::vector<std::string>{"C_Top"}), Keys(cells[1].heroList));
  EXPECT_EQ(Dictionary::Type::Boundary, cells[2].type);
  EXPECT_EQ(4, cells[2].grade);
  EXPECT_EQ((std::vector<std::string>{"C_Mid", "C_Low", "C_Now"}), Keys(cells[3].heroList));
  // The records form one flat list in display order across the blocks: C_Top first, then C_Mid,
  // C_Low and C_Now.
  ASSERT_EQ(4u, records.size());
  EXPECT_EQ("dummy_C_Mid", records[1]->UniqueID.str());
  // The record shows the costume fully grown: C_Mid has base grade 2, reaches grade 4, and so gets
  // level 40.
  EXPECT_EQ(4, records[1]->Grade);
  EXPECT_EQ(40, records[1]->Level);
  EXPECT_EQ(30, records[0]->Level);
  // The block and the flat list share the same record object, on which stepping by pointer relies.
  EXPECT_EQ(cells[3].heroDataList[0], records[1]);
}

// One costume without a matching row fails the whole build, even beside a good one. Grade 7 is
// missing from the upgrade row; in the second part grade 1 leads to 4, for which the level row has
// no entry.
TEST(HeroDictionaryRules, AGradeWithoutAGrowthRowStopsTheRebuild) {
  std::vector<Dictionary::ScrollCellData> cells;
  std::vector<RecordPtr<MSP_HeroData>> records;
  EXPECT_FALSE(Dictionary::Build({Costume("C_A", 1), Costume("C_B", 7)}, MaxUpgrade(), MaxLevel(), 999, cells,
                                 records));
  MSP_Hero_Base noLevel = MaxLevel();
  noLevel.Var_1 = std::vector<int32_t>{3};
  noLevel.Var_2 = std::vector<int32_t>{30};
  EXPECT_FALSE(Dictionary::Build({Costume("C_A", 1)}, MaxUpgrade(), noLevel, 999, cells, records));
}

// Started lines count in full: 5 portraits need two lines, so 480, and 9 need three, so 720.
TEST(HeroDictionaryRules, BlocksAreALineOf240PerFourPortraits) {
  for (const auto& [n, height] :
       std::vector<std::pair<size_t, float>>{{1, 240}, {4, 240}, {5, 480}, {8, 480}, {9, 720}})
    EXPECT_FLOAT_EQ(height, Dictionary::BlockHeight(n)) << n << " portraits";
}

// Loads three costumes whose base grades 2, 1 and 3 lead to highest grades 4, 4 and 3, giving two
// groups in the window.
class HeroDictionaryTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    InstallHeroScreens();
    SchemaDictionary<MSP_Costume> costumes;
    for (const auto& c : {Costume("C_A", 2), Costume("C_B", 1), Costume("C_C", 3)})
      costumes[c->Key.str()] = c;
    core->mspManager->Set_Costume(costumes);
    SchemaDictionary<MSP_Hero_Base> base;
    base["Hero_Base_MaxUpgrade"] = std::make_shared<MSP_Hero_Base>(MaxUpgrade());
    base["Hero_Base_MaxLevel"] = std::make_shared<MSP_Hero_Base>(MaxLevel());
    core->mspManager->Set_Hero_Base(base);
  }
};

// Covers three states of the stored count: 1 for C_A, an explicit 0 for C_B, and no entry for C_C.
// The last two must look the same.
TEST_F(HeroDictionaryTest, TheTabShowsEveryCostumeDarkenedUntilFirstAcquired) {
  core->userSecureDataManager->SetData("HeroAcquisitionCount_C_A", 1);
  core->userSecureDataManager->SetData("HeroAcquisitionCount_C_B", 0);
  popUps->Show(UI_PopUp_Heroes::Name);
  host.Step();
  auto* window = popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name);
  ASSERT_NE(nullptr, window);
  window->OnTabButtonClicked(1);
  // Gives the tab a short stretch of running time to build its cells before they are searched for.
  Run(0.05);
  auto* dictionary = window->ui_PopUp_Heroes_Dictionary->GetComponent<Dictionary>();
  ASSERT_NE(nullptr, dictionary);
  ASSERT_EQ(3u, dictionary->mspheroDataList.size());
  // Keyed by costume, so the result doesn't depend on the order in which views are found. Views
  // holding no hero are skipped.
  std::map<std::string, bool> dark;
  for (Item_HeroDictionaryView* view :
       window->ui_PopUp_Heroes_Dictionary->GetComponentsInChildren<Item_HeroDictionaryView>(false))
    if (view->heroData)
      dark[view->heroData->Key.str()] =
          view->Img_DeadBG.Get() && view->Img_DeadBG->gameObject()->activeSelf();
  EXPECT_EQ((std::map<std::string, bool>{{"C_A", false}, {"C_B", true}, {"C_C", true}}), dark);

  // Each heading names its highest grade.
  std::vector<std::string> headings;
  for (Item_HeroDictionaryBoundary* heading :
       window->ui_PopUp_Heroes_Dictionary->GetComponentsInChildren<Item_HeroDictionaryBoundary>(false))
    headings.push_back(Shown(heading->text.Get()));
  // Sorted because this check is about which headings exist, not where they stand. C_A and C_B
  // share the one for grade 4.
  std::sort(headings.begin(), headings.end());
  EXPECT_EQ((std::vector<std::string>{"Grade 3", "Grade 4"}), headings);

  // The preview's arrows walk the dictionary's order and wrap.
  const auto& list = dictionary->mspheroDataList;
  // With three heroes, the next after the last is the first, and the one before the first is the
  // last.
  EXPECT_EQ(list[0], dictionary->ReturnHeroDataItem(list[2], true));
  EXPECT_EQ(list[2], dictionary->ReturnHeroDataItem(list[0], false));
  // The hero is looked up by identity: a copy with equal contents is not in the list and gives
  // null.
  EXPECT_EQ(nullptr, dictionary->ReturnHeroDataItem(std::make_shared<MSP_HeroData>(*list[0]), true));
}

}  // namespace herodictionarytest
}  // namespace halvane
