// The relic views and the ability catalogue: the catalogue built once per chapter from its card
// rows, the relic cards' texts from either buff schema, and the relic list's rows of three.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShotSchemas.h"
#include "engine/GameObject.h"
#include "engine/ui/UiDriver.h"
#include "save/StageDataUtils.h"
#include "support/TestSupport.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UI_Information.h"
#include "ui/ingame/RelicScreens.h"
#include "ui/ingame/SelectShotScreens.h"
#include "ui/ingame/TempleScreens.h"
#include "ui/ingame/UI_PopUp_HelpInform_DetailDifficulty.h"
#include "window/GameWindow.h"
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
  EXPECT_EQ("Icons/Buff_1", card->_image_Card->sprite());
  UI_RelicCard* boss = Card("Buff_Choice_Boss_1");
  EXPECT_EQ("Goddess Statue", Shown(boss->_text_Titlefield.Get()));
  EXPECT_EQ("Play time 25%", Shown(boss->_text_DescriptionField.Get()));
  UI_RelicCard* unknown = Card("Relic_Nowhere");
  EXPECT_EQ("Grade 0", Shown(unknown->_text_Grade.Get()));
  EXPECT_EQ("", Shown(unknown->_text_Titlefield.Get()));
  EXPECT_EQ("", Shown(unknown->_text_DescriptionField.Get()));
  EXPECT_EQ("", unknown->_image_Card->sprite());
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

// ---- the difficulty guide holding the catalogue ----

constexpr const char* GuidePath = "Core/UIPopUpManager/SafeArea/UI_PopUp_HelpInform_DetailDifficulty/Panel/";

class DifficultyGuideTest : public RelicViewsTest {
 protected:
  void SetUp() override {
    RelicViewsTest::SetUp();
    engine::Instantiate(UiFrameworkTemplates::EventSystem);
    SchemaDictionary<MSP_Game_Base> base;
    const auto rates = [&base](const std::string& name, std::vector<float> values) {
      auto row = std::make_shared<MSP_Game_Base>();
      row->Key = "Game_Base_NormalStage_Info_AutoBalance_Mob" + name;
      row->Var_4 = std::move(values);
      base[row->Key.str()] = row;
    };
    rates("ATK", {1.0f, 1.25f});
    rates("DEF", {0.999f, 1.5f});
    rates("HP", {0.7f, 2.0f});
    rates("EXP", {1.0f});  // no rate for Hard
    rates("Gold", {1.1f, 1.2f});
    auto elements = std::make_shared<MSP_Game_Base>();
    elements->Key = "Game_Base_NormalStage_Info_Elemental";
    elements->Var_3 = std::vector<base::Text>{base::Text("[[1,4]]")};
    base[elements->Key.str()] = elements;
    core->mspManager->Set_Game_Base(base);
    guide = popUps->ShowAndGet<UI_PopUp_HelpInform_DetailDifficulty>(
        UI_PopUp_HelpInform_DetailDifficulty::Name, true);
    ASSERT_NE(nullptr, guide);
  }
  bool Tap(const std::string& path) { return finger.Tap(std::string(GuidePath) + path); }
  static bool On(const engine::GameObject* o) { return o && o->activeSelf(); }
  std::vector<std::string> Rates() const {
    std::vector<std::string> out;
    for (const auto* text :
         {guide->ui_AutoBalanceDescription->Text_ATK.Get(), guide->ui_AutoBalanceDescription->Text_DEF.Get(),
          guide->ui_AutoBalanceDescription->Text_HP.Get(), guide->ui_AutoBalanceDescription->Text_EXP.Get(),
          guide->ui_AutoBalanceDescription->Text_Gold.Get()})
      out.push_back(Shown(text));
    return out;
  }

  UI_PopUp_HelpInform_DetailDifficulty* guide = nullptr;
  engine::UiDriver finger;
};

TEST_F(DifficultyGuideTest, AChapterTapFillsTheGuideAndItsCatalogueWhoseCellOpensTheDescription) {
  // Shown by name alone (the stage card's help button), it fills itself for the lobby's chapter at
  // Normal: no label stands without its value.
  ASSERT_NE(nullptr, guide->ui_AbilityDataList.Get());
  EXPECT_EQ((std::vector<std::string>{"100%", "99%", "70%", "100%", "110%"}), Rates());
  EXPECT_EQ("Chapter 1", Shown(guide->Text_ChapterTitle.Get()));
  ASSERT_EQ(1u, guide->ChapterIcons.size());
  ASSERT_TRUE(Tap("ScrollRect_Chapter/ChapterList/ChapterIcon_1"));
  EXPECT_EQ(1, guide->currentChapter);
  EXPECT_EQ("Chapter 1", Shown(guide->Text_ChapterTitle.Get()));
  EXPECT_EQ("Normal", Shown(guide->Text_DifficultyType.Get()));
  EXPECT_EQ("Chapter 1", Shown(guide->ChapterIcons[0]->Text_Chapter.Get()));
  EXPECT_FALSE(On(guide->ChapterIcons[0]->Obj_UnSelected.Get()));
  ASSERT_EQ(2u, guide->ui_AbilityDataList->_abilityDatas.size());
  const UI_AbilityData* first = guide->ui_AbilityDataList->_abilityDatas[0].Get();
  EXPECT_EQ(guide->ui_AbilityDataList->_parent.Get(), first->transform()->parent()->gameObject());
  // The same chapter again keeps the cells.
  ASSERT_TRUE(Tap("ScrollRect_Chapter/ChapterList/ChapterIcon_1"));
  EXPECT_EQ(first, guide->ui_AbilityDataList->_abilityDatas[0].Get());
  // The elements of the chapter: Fire and Wind.
  std::vector<bool> shown;
  for (const auto& image : guide->ui_ElementalDescription->ImgList_elemental)
    shown.push_back(On(image->gameObject()));
  EXPECT_EQ((std::vector<bool>{true, false, false, true, false, false}), shown);
  // A tap on the first card's cell opens its description.
  host.Step(0.01);
  ASSERT_TRUE(
      Tap("ScrollRect_Content/ScrollView_Content/Content_AbilityDataList/ui_AbilityDataList/Content/" +
          first->gameObject()->name()));
  ASSERT_TRUE(Open(UI_AbilityDataDescription::Name));
  auto* panel = popUps->GetOpen(UI_AbilityDataDescription::Name)->GetComponent<UI_AbilityDataDescription>();
  EXPECT_EQ(0, panel->_currentIndex);
  EXPECT_EQ(1, panel->_curChapter);
}

TEST_F(DifficultyGuideTest, RatesReadAsWholePercentagesCutTowardZero) {
  const std::pair<float, const char*> cases[] = {
      {1.25f, "125%"}, {0.999f, "99%"}, {0.7f, "70%"}, {1.0f, "100%"}};
  for (const auto& [rate, text] : cases) EXPECT_EQ(text, UI_AutoBalance_Description::RateText(rate)) << rate;
  guide->SetView_Normal(GameDefine::DifficultyType::Normal, 1, true);
  EXPECT_EQ((std::vector<std::string>{"100%", "99%", "70%", "100%", "110%"}), Rates());
  // A difficulty the sheet has no rate for shows none rather than another's.
  guide->SetView_Normal(GameDefine::DifficultyType::Hard, 1, true);
  EXPECT_EQ((std::vector<std::string>{"125%", "150%", "200%", "", "120%"}), Rates());
  EXPECT_FALSE(On(guide->ui_AutoBalanceDescription->Text_TestRealATK->gameObject()));
}

TEST_F(DifficultyGuideTest, TheArrowsStepTheDifficultyWithinWhatIsInPlay) {
  guide->SetView_Normal(GameDefine::DifficultyType::Normal, 1, true);
  EXPECT_TRUE(On(guide->LeftButton_Off.Get()));
  EXPECT_FALSE(On(guide->LeftButton_On.Get()));
  ASSERT_TRUE(Tap("Button_Left"));
  EXPECT_EQ(GameDefine::DifficultyType::Normal, guide->difficultyType);
  ASSERT_TRUE(Tap("Button_Right"));
  EXPECT_EQ(GameDefine::DifficultyType::Hard, guide->difficultyType);
  EXPECT_EQ("Hard", Shown(guide->Text_DifficultyType.Get()));
  EXPECT_TRUE(On(guide->LeftButton_On.Get()));
  EXPECT_FALSE(Open(UI_Information::Name));
  // The highest difficulty: the right arrow looks off and says so.
  guide->SetView_Normal(StageDataUtils::CurrentMaxDifficulty, 1, false);
  EXPECT_TRUE(On(guide->RightButton_Off.Get()));
  ASSERT_TRUE(Tap("Button_Right"));
  EXPECT_EQ(StageDataUtils::CurrentMaxDifficulty, guide->difficultyType);
  ASSERT_TRUE(Open(UI_Information::Name));
  EXPECT_EQ(
      "This is the highest difficulty.",
      Shown(popUps->GetOpen(UI_Information::Name)->FindChild("Text")->GetComponent<engine::TextMeshText>()));
  // Over the lobby, the back key closes it.
  AddRoot<hubtest::MainMenuFake>("MainMenu");
  popUps->Hide(UI_Information::Name);
  core->backKeyManager->BackKeyProcess();
  host.Step();
  EXPECT_FALSE(Open(UI_PopUp_HelpInform_DetailDifficulty::Name));
}

TEST_F(DifficultyGuideTest, TheGuideIsDrawnWithItsChapterAndAbilityCards) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  guide->OnChapterButtonClicked(1);
  for (int i = 0; i < 5; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / "difficulty-guide.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  // Every catalogue cell lies inside the content's view, so the player sees the chapter's cards.
  const auto view = engine::UiDriver::ScreenRect(std::string(GuidePath) + "ScrollRect_Content");
  ASSERT_TRUE(view);
  for (const auto& cell : guide->ui_AbilityDataList->_abilityDatas) {
    const std::string path =
        std::string(GuidePath) +
        "ScrollRect_Content/ScrollView_Content/Content_AbilityDataList/ui_AbilityDataList/Content/" +
        cell->gameObject()->name();
    EXPECT_TRUE(engine::UiDriver::IsShown(path)) << path;
  }
}

TEST_F(DifficultyGuideTest, AChapterTapKeepsTheDifficultyAndTheStrengthAidStaysHiddenWithoutItsFloor) {
  guide->SetView_Normal(GameDefine::DifficultyType::Hard, 1, true);
  ASSERT_TRUE(Tap("ScrollRect_Chapter/ChapterList/ChapterIcon_1"));
  EXPECT_EQ(GameDefine::DifficultyType::Hard, guide->difficultyType);
  EXPECT_EQ("Hard", Shown(guide->Text_DifficultyType.Get()));
  EXPECT_EQ((std::vector<std::string>{"125%", "150%", "200%", "", "120%"}), Rates());
  // A log build measures the sample floor "MapTool_Mob"; this balance has none, so nothing shows.
  AppSwitch::Scoped logBuild(true);
  guide->SetView_Normal(GameDefine::DifficultyType::Normal, 1, false);
  EXPECT_FALSE(UI_AutoBalance_Description::FirstFloorStrength().has_value());
  for (const auto* text : {guide->ui_AutoBalanceDescription->Text_TestRealATK.Get(),
                           guide->ui_AutoBalanceDescription->Text_TestRealHP.Get()})
    EXPECT_FALSE(On(text->gameObject()));
}

}  // namespace relicviewstest
}  // namespace halvane
