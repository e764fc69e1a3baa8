// The relic views and the ability catalogue: the catalogue built once per chapter from its card
// rows, the relic cards' texts from either buff schema, and the relic list's rows of three.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/BuffSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "engine/GameObject.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/RelicScreens.h"
#include "ui/ingame/SelectShotScreens.h"
#include "ui/ingame/TempleScreens.h"
#include "world/maps/MapLinks.h"
#include "world/stage/flow/StageClearLinks.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {
namespace relicviewstest {

using StageType = GameDefine::StageType;

class RelicViewsTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    clearBefore = StageClearScreensLink::registered;
    mapBefore = MapLinks::screens;
    stageBefore = StageOwnerLinks::screens;
    // The description panel's script comes with the slot-reel choices.
    InstallSelectShotScreens();
    InstallTempleScreens();
    // Shot types: groups 1 to 3 with two levels each; group 3 is never drawn.
    SchemaDictionary<MSP_Shot_Type> types;
    for (int group = 1; group <= 3; ++group)
      for (int level = 1; level <= 2; ++level) {
        auto row = std::make_shared<MSP_Shot_Type>();
        row->Index = group * 10 + level;
        row->Key = "Shot_Type_" + std::to_string(row->Index);
        row->Group = group;
        row->ObtainType = group == 3 ? 1 : 0;
        row->Icon = base::Text("Icons/" + row->Key.str());
        types[row->Key.str()] = row;
      }
    core->mspManager->Set_Shot_Type(types);
    SchemaDictionary<MSP_ChoiceBuff_Base> base;
    const auto catalogue = [&base](const std::string& key, std::vector<int32_t> groups) {
      auto row = std::make_shared<MSP_ChoiceBuff_Base>();
      row->Key = key;
      row->Var_0 = std::move(groups);
      base[key] = row;
    };
    catalogue("ChoiceBuff_Base_GroupRandomChapter1_Shot_Type", {1, 3, 2});
    catalogue("ChoiceBuff_Base_GroupRandomChapter2_Shot_Type", {2});
    catalogue("Shot_Type", {1});
    core->mspManager->Set_ChoiceBuff_Base(base);
    // One buff card and one boss buff card.
    SchemaDictionary<MSP_Buff_Choice> buffs;
    auto buff = std::make_shared<MSP_Buff_Choice>();
    buff->Key = "Buff_Choice_1";
    buff->NameText_Key = base::Text("Mode_Temple_TileItem_Tent_Title");
    buff->DescriptionText_Key = base::Text("Mode_Temple_TileItem_Carriage_Description");
    buff->Icon = base::Text("Icons/Buff_1");
    buff->Grade = 3;
    buffs["Buff_Choice_1"] = buff;
    core->mspManager->Set_Buff_Choice(buffs);
    SchemaDictionary<MSP_Buff_Choice_Boss> bosses;
    auto boss = std::make_shared<MSP_Buff_Choice_Boss>();
    boss->Key = "Buff_Choice_Boss_1";
    boss->NameText_Key = base::Text("Mode_Temple_TileItem_Goddess_Statue_Title");
    boss->DescriptionText_Key = base::Text("UI_Popup_Gameresult_PlayTime");
    boss->Grade = 2;
    boss->StatusControl0_Var0 = 0.25f;
    bosses["Buff_Choice_Boss_1"] = boss;
    core->mspManager->Set_Buff_Choice_Boss(bosses);
  }
  void TearDown() override {
    StageClearScreensLink::registered = clearBefore;
    MapLinks::screens = mapBefore;
    StageOwnerLinks::screens = stageBefore;
    PopUpHubTest::TearDown();
  }
  UI_AbilityDataList* Catalogue() {
    engine::GameObject* host = engine::GameObject::Create("Catalogue");
    return host->AddComponent<UI_AbilityDataList>();
  }
  UI_RelicCard* Card(const std::string& key) {
    engine::GameObject* made = engine::Instantiate("PopUpPools/UI_RelicCard", nullptr);
    auto* card = made ? made->GetComponent<UI_RelicCard>() : nullptr;
    if (!card) return nullptr;
    auto data = std::make_shared<UI_RelicCard::RelicCardData>();
    data->ItemKey = key;
    card->SetView(data);
    return card;
  }

  StageClearScreensLink* clearBefore = nullptr;
  MapScreensLink* mapBefore = nullptr;
  StageScreensLink* stageBefore = nullptr;
};

TEST_F(RelicViewsTest, TheCatalogueIsBuiltOncePerChapterAndRenumberedOnAChange) {
  UI_AbilityDataList* list = Catalogue();
  list->SetView(StageType::Normal, 1);
  // Group 3 has no drawable card: no cell for it.
  ASSERT_EQ(2u, list->_abilityDatas.size());
  EXPECT_EQ("Icons/Shot_Type_11", list->_abilityDatas[0]->data.icon);
  EXPECT_EQ("Icons/Shot_Type_21", list->_abilityDatas[1]->data.icon);
  EXPECT_EQ(2u, list->_abilityDatas[1]->levelDatas.size());
  EXPECT_EQ(1, list->_abilityDatas[1]->index);
  const UI_AbilityData* first = list->_abilityDatas[0].Get();
  list->SetView(StageType::Normal, 1);
  ASSERT_EQ(2u, list->_abilityDatas.size());
  EXPECT_EQ(first, list->_abilityDatas[0].Get());
  list->SetView(StageType::Normal, 2);
  ASSERT_EQ(1u, list->_abilityDatas.size());
  EXPECT_EQ(0, list->_abilityDatas[0]->index);
  EXPECT_EQ("Icons/Shot_Type_21", list->_abilityDatas[0]->data.icon);
  // Another stage type reads the row named by the kind alone.
  list->SetView(StageType::Temple, 2);
  ASSERT_EQ(1u, list->_abilityDatas.size());
  EXPECT_EQ("Icons/Shot_Type_11", list->_abilityDatas[0]->data.icon);
}

TEST_F(RelicViewsTest, ATappedCellOpensTheDescriptionOfItsChapterAndIndex) {
  UI_AbilityDataList* list = Catalogue();
  list->SetView(StageType::Normal, 1);
  list->_abilityDatas[1]->onClickEvent();
  ASSERT_TRUE(Open(UI_AbilityDataDescription::Name));
  auto* panel = popUps->GetOpen(UI_AbilityDataDescription::Name)->GetComponent<UI_AbilityDataDescription>();
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(1, panel->_currentIndex);
  EXPECT_EQ(1, panel->_curChapter);
}

TEST_F(RelicViewsTest, ARelicCardReadsEitherBuffSchemaAndShowsGradeZeroForAnUnknownKey) {
  UI_RelicCard* card = Card("Buff_Choice_1");
  ASSERT_NE(nullptr, card);
  EXPECT_EQ("Tent", Shown(card->_text_Titlefield.Get()));
  EXPECT_EQ("Grade 3", Shown(card->_text_Grade.Get()));
  EXPECT_EQ("Icons/Buff_1", card->_image_Card->sprite);
  UI_RelicCard* boss = Card("Buff_Choice_Boss_1");
  EXPECT_EQ("Goddess Statue", Shown(boss->_text_Titlefield.Get()));
  EXPECT_EQ("Play time 25%", Shown(boss->_text_DescriptionField.Get()));
  UI_RelicCard* unknown = Card("Relic_Nowhere");
  EXPECT_EQ("Grade 0", Shown(unknown->_text_Grade.Get()));
  EXPECT_EQ("", Shown(unknown->_text_Titlefield.Get()));
  EXPECT_EQ("", Shown(unknown->_text_DescriptionField.Get()));
  EXPECT_EQ("", unknown->_image_Card->sprite);
  // A tap toggles the record's pick and tells its owner.
  int told = 0;
  card->_cardData->OnCardClicked = [&] { ++told; };
  card->OnClicked_Card();
  EXPECT_TRUE(card->_cardData->IsSelect);
  EXPECT_EQ(1, told);
}

TEST_F(RelicViewsTest, TheRelicListLaysItsKeysInRowsOfThree) {
  auto* list = popUps->ShowAndGet<UI_PopUP_ViewRelic>(UI_PopUP_ViewRelic::Name, true);
  ASSERT_NE(nullptr, list);
  ASSERT_NE(nullptr, list->_scroller.Get());
  EXPECT_EQ(0, list->GetNumberOfCells(*list->_scroller));
  list->SetView({"Buff_Choice_1", "Buff_Choice_Boss_1", "Relic_Nowhere", "Buff_Choice_1"});
  ASSERT_EQ(2, list->GetNumberOfCells(*list->_scroller));
  ASSERT_EQ(3u, list->_cardsDatas[0].size());
  ASSERT_EQ(1u, list->_cardsDatas[1].size());
  EXPECT_EQ("Relic_Nowhere", list->_cardsDatas[0][2]->ItemKey);
  // The same keys again keep the rows; a row view shows its cards.
  const auto kept = list->_cardsDatas[0][0];
  list->SetView({"Buff_Choice_1", "Buff_Choice_Boss_1", "Relic_Nowhere", "Buff_Choice_1"});
  EXPECT_EQ(kept, list->_cardsDatas[0][0]);
  auto* row = dynamic_cast<UI_RelicCardGroup*>(list->GetCellView(*list->_scroller, 0, 0));
  ASSERT_NE(nullptr, row);
  EXPECT_EQ(3, row->GetNumberOfCells(*row->_scroller));
  // Another list's questions answer nothing.
  EXPECT_EQ(0, list->GetNumberOfCells(*row->_scroller));
  EXPECT_EQ(0, row->GetNumberOfCells(*list->_scroller));
  EXPECT_FLOAT_EQ(0, row->GetCellViewSize(*list->_scroller, 0));
  list->OnClicked_Close();
  EXPECT_FALSE(Open(UI_PopUP_ViewRelic::Name));
}

}  // namespace relicviewstest
}  // namespace halvane
