// The shared item cells, rows and tabs, the yes/no dialog and the reward list over the content's
// templates and the real popup root.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/GameUtilsText.h"
#include "core/StartLoaderLink.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MSPManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "hub/CoreTemplate.h"
#include "hub/GameSceneManager.h"
#include "hub/HubFakes.h"
#include "platform/Localization.h"
#include "support/TestSupport.h"
#include "ui/UiInstall.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/ingame/InGameHud.h"

namespace halvane {
namespace {

struct DialogBootDone final : StartLoaderLink {
  bool loadCompleted() const override { return true; }
  void RunFirstSequence() override {}
};

// Each call makes a record of its own, but the pointer is shared. A list filled with copies of one
// result holds the same item several times, and a change through one entry shows in the others.
RecordPtr<MSP_ItemData> MakeItem(std::string key, std::string schema, double count = 1, int32_t grade = 1) {
  auto item = std::make_shared<MSP_ItemData>();
  item->Key = std::move(key);
  item->Schema = std::move(schema);
  item->Count = count;
  item->Grade = grade;
  return item;
}

class CommonItemDialogsTest : public hubtest::HubTest {
 protected:
  static void SetUpTestSuite() {
    // The UI folder holds the templates of every screen library.
    RegisterUiComponentTypes();
    engine::DataTemplates::UnloadAll();
    ASSERT_TRUE(
        engine::DataTemplates::LoadFolder((testsupport::SourceDir() / "content/templates/ui").string()));
  }
  static void TearDownTestSuite() { engine::DataTemplates::UnloadAll(); }

  void SetUp() override {
    HubTest::SetUp();
    std::string problem;
    // The back key's table is read before the framework is installed and the hub made. If loading
    // fails, the reason is printed with the failure.
    ASSERT_TRUE(LoadBackKeyTable(testsupport::SourceDir() / "content", &problem)) << problem;
    InstallUiFramework();
    // The detail popups the cells open, as the later screens will provide them.
    Register<HeroDescriptionStandIn>(HeroDescriptionLink::PopUpName);
    Register<EquipmentDescriptionStandIn>(EquipmentDescriptionLink::PopUpName);
    Register<ETCDescriptionStandIn>(ETCDescriptionLink::PopUpName);
    Register<DissolutionResultStandIn>(DissolutionResultLink::PopUpName);
    // The start scene has no content here; it just has to exist so that the load below has
    // something to open before the hub is made.
    engine::SceneRegistry::Global().Register(std::string(GameSceneManager::StartLoaderScene),
                                             [](engine::Scene&) {});
    host.engine().LoadScene(GameSceneManager::StartLoaderScene);
    host.Step();
    StartLoaderLink::SetInstance(&boot);
    MakeHub();
    manager = dynamic_cast<UIPopUpManager*>(core->uiPopUpManager.Get());
    ASSERT_NE(nullptr, manager);
    // The cells look up item definitions through this process-wide pointer. It points into the hub
    // of this test, so teardown sets it to null before the hub goes.
    SetCurrentBalanceRows(core->mspManager.Get());
    auto costume = std::make_shared<MSP_Costume>();
    // The costume's grade of 2 differs from the grades the tests give to costume items, so a drawn
    // 2 can only come from this definition.
    costume->Key = "Costume_2_1002";
    costume->Grade = 2;
    costume->Icon = "Icons/Hero/Icon_Hero_Lysa";
    costume->Icon_Hero_Element = "Icon_Hero_Element_4";
    core->mspManager->SetRow<MSP_Costume>("Costume_2_1002", costume);
    for (const char* key : {"Item_ETC_Gold", "Item_ETC_Diamond"}) {
      auto etc = std::make_shared<MSP_Item_ETC>();
      etc->Key = key;
      // Icon paths are stored without their top folder. The gold row holds "Items/Icon_Gold", and
      // a cell showing it has the sprite "Icons/Items/Icon_Gold".
      etc->ItemIcon = std::string("Items/Icon_") + (std::string(key) == "Item_ETC_Gold" ? "Gold" : "Diamond");
      core->mspManager->SetRow<MSP_Item_ETC>(key, etc);
    }
    auto helmet = std::make_shared<MSP_Item_Armor_Helmet>();
    helmet->Key = "Item_Armor_Helmet_Leather_0";
    helmet->ItemIcon_0 = "Items/Icon_Item_Armor_Helmet_Leather_0";
    core->mspManager->SetRow<MSP_Item_Armor_Helmet>(helmet->Key.str(), helmet);
    auto pistol = std::make_shared<MSP_Item_Weapon_Pistol>();
    pistol->Key = "Item_Weapon_Pistol_Flint_0";
    pistol->ItemIcon_0 = "Items/Icon_Item_Weapon_Pistol_Flint_0";
    core->mspManager->SetRow<MSP_Item_Weapon_Pistol>(pistol->Key.str(), pistol);
    MainMenuUITopLink::SetInstance(&top);
    TutorialCheckLink::SetInstance(&tutorial);
  }
  // The top bar, tutorial and boot links point at members of this fixture, so they are cleared
  // before it is destroyed. The template paths added in Register are removed by hand, because
  // unloading the data templates at the end of the suite is a separate matter from this registry.
  void TearDown() override {
    MainMenuUITopLink::SetInstance(nullptr);
    TutorialCheckLink::SetInstance(nullptr);
    SetCurrentBalanceRows(nullptr);
    StartLoaderLink::SetInstance(nullptr);
    for (const std::string& path : registered) engine::TemplateRegistry::Global().Unregister(path);
    CoreTemplateManagers().uiPopUpManager = nullptr;
    CoreTemplateManagers().uiFramework = nullptr;
    CoreTemplateManagers().gameDataManager = nullptr;
    CoreTemplateManagers().outGameScreens = nullptr;
    engine::Time::SetTimeScale(1);
    HubTest::TearDown();
  }
  template <class T>
  void Register(std::string_view name) {
    const std::string path = "PopUpPools/" + std::string(name);
    engine::TemplateRegistry::Global().Register(path, [](engine::GameObject& root) {
      root.AddComponent<UIPopUpVisible>();
      root.AddComponent<T>();
    });
    registered.push_back(path);
  }
  template <class T>
  T* Open(std::string_view name) {
    return manager->ShowAndGet<T>(name, true);
  }
  // A cell made from its template under a canvas.
  Item_Item* Cell() {
    // Placed under the popup manager so that the cell has a canvas above it. A missing template
    // gives null, which the tests check before they use the cell.
    engine::GameObject* made = engine::Instantiate("PopUpPools/Item_Item", manager->transform());
    return made ? made->GetComponent<Item_Item>() : nullptr;
  }
  static bool On(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  template <class T>
  T* Find(engine::Component* root, std::string_view path) {
    // The path is relative to the given component's object. A missing child and a missing
    // component both give null.
    engine::Transform* t = root->transform()->Find(path);
    return t ? t->GetComponent<T>() : nullptr;
  }
  // Runs the button's click actions directly, without pointer input or a frame step. It therefore
  // also reaches a button that is covered by something else, and a test that needs a frame has to
  // step the host itself.
  bool Tap(engine::Component* root, std::string_view path) {
    auto* button = Find<engine::Button>(root, path);
    if (!button) return false;
    button->onClick.Invoke();
    return true;
  }

  // These three are reached through process-wide links for the length of a test and so must live
  // as long as the fixture.
  DialogBootDone boot;
  MainMenuUITopStandIn top;
  TutorialCheckStandIn tutorial;
  UIPopUpManager* manager = nullptr;
  std::vector<std::string> registered;
};

// ---- cells ----

TEST_F(CommonItemDialogsTest, CountsReadAsGroupedDiamondsOrShortCostTexts) {
  Item_Item* diamonds = Cell();
  Item_Item* gold = Cell();
  ASSERT_TRUE(diamonds && gold);
  // The same amount is drawn in two ways. Diamonds are grouped in thousands, and gold uses a short
  // text with a letter for the power of a thousand: 1234567 is 1.23 million and reads "1.23b",
  // where "a" stands for thousands.
  diamonds->SetView(MakeItem("Item_ETC_Diamond", "Item_ETC", 1234567), true, nullptr);
  gold->SetView(MakeItem("Item_ETC_Gold", "Item_ETC", 1234567), true, nullptr);
  EXPECT_EQ("1,234,567", diamonds->itemCount->text());
  EXPECT_EQ("1.23b", gold->itemCount->text());
  EXPECT_EQ("Icons/Items/Icon_Gold", gold->equipmentIcon->sprite());
  // The icon's object takes the item's key as its name, so it can be found by that name in the
  // scene.
  EXPECT_EQ("Item_ETC_Gold", gold->equipmentIcon->gameObject()->name());
  EXPECT_EQ("Icons/Grade_Bg/Img_Hero_Grade_1", gold->equipmentGrade->sprite());

  // This update draws the short form even for diamonds, so 2000 reads "2a" and not "2,000". It
  // also changes the count in the cell's own record.
  diamonds->UpdateCountWithKeyCheck(*MakeItem("Item_ETC_Diamond", "Item_ETC", 2000));
  EXPECT_EQ("2a", diamonds->itemCount->text());
  EXPECT_EQ(2000, diamonds->data()->Count);
  diamonds->UpdateCountWithKeyCheck(*MakeItem("Item_ETC_Gold", "Item_ETC", 5));  // another key: nothing
  EXPECT_EQ("2a", diamonds->itemCount->text());

  // Without the count: the panel is off.
  gold->SetView(MakeItem("Item_ETC_Gold", "Item_ETC", 3), false, nullptr);
  EXPECT_FALSE(On(gold->countPanel));
}

TEST_F(CommonItemDialogsTest, APreviewCountAgainstItsNeedTurnsRedOnlyWhenShort) {
  Item_Item* cell = Cell();
  ASSERT_TRUE(cell);
  // A colour that is neither red nor white, so a cell that leaves the colour alone can be told
  // from one that sets it.
  const base::Color start(0.2f, 0.4f, 0.6f, 1);
  struct Case {
    std::vector<float> counts;
    const char* separator;
    const char* text;
    base::Color color;
  } cases[] = {{{3, 5}, "/", "3/5", base::Color::red()},
               {{5, 5}, "/", "5/5", base::Color::white()},
               {{5, 3}, " + ", "5 + 3", start}};
  for (const Case& c : cases) {
    // The cell is used again for each case, so the colour left by the previous one is put back
    // first.
    cell->itemCount->color = start;
    cell->SetView_isCountPreview(c.counts, c.separator);
    EXPECT_EQ(c.text, cell->itemCount->text());
    EXPECT_EQ(c.color, cell->itemCount->color) << c.text;
    EXPECT_TRUE(On(cell->countPanel));
  }
}

TEST_F(CommonItemDialogsTest, EquipmentHeroesAndMissingDefinitionsDrawTheirOwnMarks) {
  Item_Item* cell = Cell();
  ASSERT_TRUE(cell);
  RecordPtr<MSP_ItemData> helmet = MakeItem("Item_Armor_Helmet_Leather_0", "Item_Armor_Helmet", 1, 3);
  helmet->IsLocked = true;
  // Index 0 is the first hero, so zero must count as worn and not as empty.
  helmet->EquippedHeroIndex = 0;
  // The count is asked for, yet the panel stays off, because a piece of equipment is a single
  // object and not a stack.
  cell->SetView(helmet, true, nullptr);
  EXPECT_FALSE(On(cell->countPanel));
  EXPECT_TRUE(On(cell->equipObj));
  EXPECT_TRUE(On(cell->lockObj));
  EXPECT_EQ("Icons/Items/Icon_Item_Armor_Helmet_Leather_0", cell->equipmentIcon->sprite());
  EXPECT_EQ("Icons/Grade_Bg/Img_Hero_Grade_3", cell->equipmentGrade->sprite());

  // The same cell now draws a hero, so whatever the helmet left on it has to be replaced. The item
  // says grade 1 and its definition says 2, and the frame follows the definition.
  cell->SetView(MakeItem("Costume_2_1002", "Costume", 1, 1), true, nullptr);
  EXPECT_FALSE(On(cell->countPanel));
  EXPECT_TRUE(cell->equipElementalIcon->gameObject()->activeSelf());
  EXPECT_EQ("Icons/Grade_Bg/Img_Hero_Grade_2", cell->equipmentGrade->sprite());  // the definition's grade
  EXPECT_EQ("Icons/Items/Icon_Hero_Element_4", cell->equipElementalIcon->sprite());

  // No definition row: the frame alone.
  cell->SetView(MakeItem("Item_Weapon_Pistol_Gone", "Item_Weapon_Pistol", 1, 4), true, nullptr);
  // The icon must be cleared and not left over from the hero drawn just before. The frame still
  // works, because its grade of 4 comes from the item itself.
  EXPECT_EQ("", cell->equipmentIcon->sprite());
  EXPECT_EQ("Icons/Grade_Bg/Img_Hero_Grade_4", cell->equipmentGrade->sprite());
  EXPECT_FALSE(On(cell->equipObj));
}

TEST_F(CommonItemDialogsTest, ARowShowsOnlyItsSlotsAndReusesTheCellsItSpawned) {
  engine::GameObject* made = engine::Instantiate("PopUpPools/UI_Item_ItemRow_5", manager->transform());
  auto* row = made->GetComponent<UI_Item_ItemRow_5>();
  ASSERT_TRUE(row);
  ASSERT_EQ(5u, row->Slots.size());
  ItemRowData data;
  for (const char* key : {"Item_ETC_Gold", "Item_ETC_Diamond", "Item_ETC_Gold"})
    data.Add(MakeItem(key, "Item_ETC", 7));
  // Three items go into a row of five, so slots 0 to 2 are on and the last two are off. The first
  // argument is the row's place in the list, kept in dataIndex.
  row->SetData(4, data, nullptr, nullptr);
  EXPECT_EQ(4, row->dataIndex);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(i < 3, row->Slots[i]->activeSelf()) << i;
  OutGamePools* pool = OutGamePools::Find();
  ASSERT_TRUE(pool);
  // Three cells are counted, so the two empty slots took none from the pool.
  EXPECT_EQ(3u, pool->SpawnedCount("Item_Item"));
  auto* first = row->ItemParents[0]->GetComponentInChildren<Item_Item>();
  ASSERT_TRUE(first);
  EXPECT_EQ("7", first->itemCount->text());

  // Filled again: the same cells; an empty entry gives its cell back.
  data.Item(1) = nullptr;
  // Item 1 is now empty. The cell in slot 0 must be the very same object as before, and the count
  // in the pool falls from three to two.
  row->SetData(4, data, nullptr, nullptr);
  EXPECT_EQ(first, row->ItemParents[0]->GetComponentInChildren<Item_Item>());
  // The search includes inactive objects, so this shows that the cell has left the slot and is not
  // just switched off there.
  EXPECT_EQ(nullptr, row->ItemParents[1]->GetComponentInChildren<Item_Item>(true));
  EXPECT_EQ(2u, pool->SpawnedCount("Item_Item"));
}

TEST_F(CommonItemDialogsTest, ImprovementMarksGoToUnwornItemsTheHeroCouldWearBetter) {
  auto hero = std::make_shared<MSP_HeroData>();
  hero->UniqueID = "hero-0";
  hero->Key = "Costume_2_1002";
  hero->Grade = 2;
  // The second hero is a copy with another unique id. The two are the same in key and grade, so
  // they can be told apart only by id or by their index in the data set.
  auto other = std::make_shared<MSP_HeroData>(*hero);
  other->UniqueID = "hero-1";
  core->HeroesDataSet()[0] = hero;
  core->HeroesDataSet()[1] = other;
  auto worn = MakeItem("Item_Armor_Helmet_Leather_0", "Item_Armor_Helmet", 1, 2);
  worn->Status = std::make_shared<MSP_Status>();
  // Index 1 refers to the second hero placed above, so this helmet belongs to the hero the row is
  // not drawn for.
  worn->EquippedHeroIndex = 1;
  core->EquipmentDataSet()[0];
  // The helmet is stored under number 7, which is the value the first hero's helmet index is set
  // to further down.
  core->EquipmentDataSet()[1][7] = worn;

  engine::GameObject* made = engine::Instantiate("PopUpPools/UI_Item_ItemRow_5", manager->transform());
  auto* row = made->GetComponent<UI_Item_ItemRow_5>();
  ItemRowData data;
  auto loose = MakeItem("Item_Armor_Helmet_Leather_0", "Item_Armor_Helmet", 1, 2);
  // Both helmets get a fresh status with default values, so their power is equal and neither can
  // beat the other.
  loose->Status = std::make_shared<MSP_Status>();
  data.Add(loose);
  data.Add(worn);
  // Looks the cell up at the moment of the call, so after the row is filled again it returns the
  // cell that is there then.
  auto cellAt = [&](int i) {
    return row->ItemParents[static_cast<size_t>(i)]->GetComponentInChildren<Item_Item>();
  };

  // No helmet on the hero: the unworn helmet is better; the one another hero wears shows them.
  row->SetData(0, data, hero, nullptr);
  EXPECT_TRUE(On(cellAt(0)->improveObj));
  // An item another hero is wearing gets no improvement mark, even though this hero's helmet slot
  // is empty. It shows its wearer instead, with that hero's grade frame.
  EXPECT_FALSE(On(cellAt(1)->improveObj));
  EXPECT_TRUE(On(cellAt(1)->equipHeroObj));
  EXPECT_EQ("Grade_Bg/Img_Hero_Grade_2", cellAt(1)->equipHeroGradeIcon->sprite());

  // Wearing a helmet of the same power: no mark.
  hero->EquippedItemIndex_Helmet = 7;
  row->SetData(0, data, hero, nullptr);
  // A mark needs a real gain. The loose helmet has the same power as the one now worn, so an equal
  // item is not called better.
  EXPECT_FALSE(On(cellAt(0)->improveObj));
}

TEST_F(CommonItemDialogsTest, TabsOpenAsCountedAndATapSelectsOne) {
  engine::GameObject* made = engine::Instantiate("PopUpPools/UI_Tab", manager->transform());
  auto* strip = made->GetComponent<UI_Tab>();
  ASSERT_TRUE(strip);
  ASSERT_EQ(4u, strip->TabList.size());
  // The strip has four tabs in its template and two are asked for, so tabs 0 and 1 are on and 2
  // and 3 are off. Opening selects nothing: the four all stand in their normal state.
  strip->Init_TabOpened(2);
  for (int i = 0; i < 4; ++i) {
    Item_Tab* tab = strip->TabList[static_cast<size_t>(i)].Get();
    EXPECT_EQ(i < 2, tab->gameObject()->activeSelf()) << i;
    EXPECT_TRUE(On(tab->Obj_Normal));
    EXPECT_FALSE(On(tab->Obj_Selected));
  }
  // Selecting swaps the two objects of the tab. The tap on tab 0 afterwards must also put tab 1
  // back, so that one tab at most is selected.
  strip->SelectTab(1);
  EXPECT_TRUE(On(strip->TabList[1]->Obj_Selected));
  EXPECT_FALSE(On(strip->TabList[1]->Obj_Normal));
  EXPECT_TRUE(Tap(strip, "Tab_0"));
  EXPECT_EQ(0, strip->currentTab);
  EXPECT_TRUE(On(strip->TabList[0]->Obj_Selected));
  EXPECT_FALSE(On(strip->TabList[1]->Obj_Selected));
}

TEST_F(CommonItemDialogsTest, TheTemplatesWireEveryPartTheCodeLooksUp) {
  Item_Item* cell = Cell();
  ASSERT_TRUE(cell);
  // These references are bound by the template. A part that is renamed or removed there leaves one
  // of them null, and this test says so before a screen fails on it.
  EXPECT_TRUE(cell->equipmentGrade && cell->equipmentIcon && cell->equipHeroIcon &&
              cell->equipHeroGradeIcon && cell->equipElementalIcon && cell->equipHeroObj && cell->equipObj &&
              cell->lockObj && cell->improveObj && cell->firstrewardObj && cell->disablePanel &&
              cell->countPanel && cell->itemCount);
  auto* dialog = Open<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->DescriptionPanel && dialog->ItemRowPanel && dialog->ItemViewPanel && dialog->NoBtn &&
              dialog->Title && dialog->Description && dialog->ItemDescription && dialog->NoBtn_text &&
              dialog->YesBtn_text && dialog->Item_Image && dialog->_itemScroller);
  // The tutorial forces its touch on the Yes button by this name.
  EXPECT_TRUE(Find<engine::Button>(dialog, "Panel/Buttons/ButtonRow/Button_Yes"));
  // The row panel has to be exactly two levels above the item image. Moving the image in the
  // template would break this even with its reference still set.
  EXPECT_EQ(dialog->ItemRowPanel.Get(), dialog->Item_Image->transform()->parent()->parent()->gameObject());
  for (std::string_view name : {UI_PopUp_Common_GetItems::Name, UI_PopUp_Common_GetItems::LevelUpName}) {
    auto* list = Open<UI_PopUp_Common_GetItems>(name);
    ASSERT_TRUE(list) << name;
    EXPECT_TRUE(list->scroller && list->Text_Title && list->Text_Close) << name;
    // One class serves both lists. The level texts must be bound in the level-up template and must
    // not both be bound in the plain one, hence a comparison and not a simple check.
    EXPECT_EQ(name == UI_PopUp_Common_GetItems::LevelUpName, list->LV_Before && list->LV_After) << name;
  }
  engine::GameObject* detail = engine::Instantiate("PopUpPools/Item_ItemDetail", manager->transform());
  auto* line = detail->GetComponent<Item_ItemDetail>();
  ASSERT_TRUE(line && line->item_Item && line->Text_Name && line->Text_Description);
  // The count is a fractional number and the text takes a whole one. 2.9 is cut to 2 and not
  // rounded to 3. The count stands in the description, so the cell's own count panel is off.
  line->SetView("Item_ETC_Gold", 2.9, true);
  EXPECT_EQ(GameUtils::I2Format("UI_Tooltip_CountInfo", {2}), line->Text_Description->text());
  EXPECT_FALSE(line->item_Item->countPanel->activeSelf());
  engine::GameObject* slot = engine::Instantiate("PopUpPools/Item_SlotSet", manager->transform());
  auto* set = slot->GetComponent<Item_SlotSet>();
  ASSERT_TRUE(set && set->Obj_Normal && set->Obj_Selected);
  set->Select();
  EXPECT_TRUE(set->Obj_Selected->activeSelf());
  // Closing switches off the slot's own object, not just its selected mark.
  set->Close();
  EXPECT_FALSE(slot->activeSelf());
}

// A package's contents list: a box's description reads its own count, not the placeholder.
TEST_F(CommonItemDialogsTest, APackageLinesDescriptionFillsItsItemsCount) {
  platform::Localization::Instance().Reset();
  ASSERT_TRUE(platform::Localization::Instance().LoadFile(testsupport::SourceDir() /
                                                          "content/localization/balance.json"));
  platform::Localization::Instance().SetCurrentLanguage("English");
  auto box = std::make_shared<MSP_Item_ETC>();
  box->Key = "Item_ETC_RandomBox_HeroBox_100";
  box->NameText_Key = "Name_Item_ETC_RandomBox_HeroBox_100";
  box->DescriptionText_Key = "Description_Item_ETC_RandomBox_HeroBox_100";
  // This is the number that goes into the description: with a count of 1 the English text reads
  // "Summons 1 hero."
  box->MakingUseCount = 1;
  core->mspManager->SetRow<MSP_Item_ETC>(box->Key.str(), box);
  engine::GameObject* detail = engine::Instantiate("PopUpPools/Item_ItemDetail", manager->transform());
  auto* line = detail->GetComponent<Item_ItemDetail>();
  ASSERT_TRUE(line && line->Text_Description);
  line->SetView("Item_ETC_RandomBox_HeroBox_100", 1, false);
  // The text's parameters are filled in during a frame, so the finished sentence is read after a
  // step.
  host.Step();
  EXPECT_EQ("Summons 1 hero.", line->Text_Description->text());
  // The language data is process-wide, and other tests compare texts made without it.
  platform::Localization::Instance().Reset();
}

// ---- the yes/no dialog ----

TEST_F(CommonItemDialogsTest, YesActionsRunInOrderUntilTheNextSetDataAndTheModeStays) {
  auto* dialog = Open<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
  ASSERT_TRUE(dialog);
  // The shortcut on the manager must return the dialog that is already open and not a second one.
  EXPECT_EQ(dialog, dynamic_cast<UI_PopUp_Common_YesNo*>(manager->ShowAndGetCommonYesNo()));
  std::vector<int> ran;
  dialog->SetButtonMode(UI_PopUp_Common_YesNo::Confirm_Close);
  // SetData returns the dialog so that actions can be chained to it. Setting a second Yes action
  // adds it behind the first and does not replace it, so one tap runs 1 and then 2.
  dialog->SetData("UI_Title", "UI_Description", true)
      .SetYesCallBack([&] { ran.push_back(1); })
      .SetYesCallBack([&] { ran.push_back(2); });
  EXPECT_TRUE(On(dialog->NoBtn));
  EXPECT_EQ(GameUtils::I2Format("UI_Common_Button_Confirm"), dialog->YesBtn_text->text());
  EXPECT_TRUE(Tap(dialog, "Panel/Buttons/ButtonRow/Button_Yes"));
  EXPECT_EQ((std::vector<int>{1, 2}), ran);
  EXPECT_FALSE(manager->CheckIsView(UI_PopUp_Common_YesNo::Name));
  // Closing the dialog asks the tutorial once whether a step is due.
  EXPECT_EQ((std::vector<std::string>{"tutorialManager.CheckAndPlayTutorialAsync(false)"}), tutorial.Calls());

  // The next use keeps the captions of the last mode and forgets the actions.
  dialog = Open<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
  dialog->SetYesCallBack([&] { ran.push_back(3); });
  // The action is added before SetData, which drops it: the later tap leaves the list at 1 and 2.
  // Callers must therefore set their actions after the data.
  dialog->SetData("UI_Title", "UI_Description", false);
  EXPECT_FALSE(On(dialog->NoBtn));
  // The caption still comes from the mode set in the first use. It is written even though the No
  // button itself is hidden.
  EXPECT_EQ(GameUtils::I2Format("UI_Common_Button_Close"), dialog->NoBtn_text->text());
  EXPECT_TRUE(Tap(dialog, "Panel/Buttons/ButtonRow/Button_Yes"));
  EXPECT_EQ((std::vector<int>{1, 2}), ran);
  // A mode outside the four binds the empty key.
  dialog->SetButtonMode(9);
  EXPECT_EQ(GameUtils::I2Format(""), dialog->YesBtn_text->text());
}

TEST_F(CommonItemDialogsTest, AShortDescriptionFillsItsPanelAndALongOneGrows) {
  auto* dialog = Open<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
  ASSERT_TRUE(dialog);
  auto* text = dialog->Description->gameObject()->GetComponent<engine::RectTransform>();
  auto* fitter = dialog->Description->gameObject()->GetComponent<engine::ContentSizeFitter>();
  // The panel's height is read first as the measure: a short text must be stretched to exactly
  // this height.
  const float panel = dialog->DescriptionPanel->GetComponent<engine::RectTransform>()->rect().height;
  dialog->SetData("UI_Title", "Short", true);
  // The fitter would shrink the text's box to its content, so it is off while the text is short
  // and turned on once the text outgrows the panel.
  EXPECT_FALSE(fitter->enabled());
  EXPECT_FLOAT_EQ(panel, text->rect().height);
  std::string many;
  // Forty copies of a 42-character piece make 1680 characters, more than the panel can hold.
  for (int i = 0; i < 40; ++i) many += "A long line of the description that wraps ";
  dialog->SetData("UI_Title", many, true);
  EXPECT_TRUE(fitter->enabled());
  dialog->AppendDescriptionText(" (+1)");
  host.Step();  // the text's localiser keeps the addition
  EXPECT_TRUE(dialog->Description->text().ends_with(" (+1)"));
}

TEST_F(CommonItemDialogsTest, TheItemFormShowsNoExactlyWhenAskedAndRowsAlignByTheirCount) {
  auto* dialog = Open<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
  ASSERT_TRUE(dialog);
  // The plain form with a No button comes first, so the item form has to turn the button off
  // itself and cannot rely on how the dialog opened.
  dialog->SetData("UI_Title", "UI_Description", true);
  std::vector<std::shared_ptr<MSP_ItemData>> five(5, MakeItem("Item_ETC_Gold", "Item_ETC", 10));
  dialog->SetData(five, "UI_Title", false);
  EXPECT_FALSE(On(dialog->NoBtn));  // a confirm-only dialog after the yes/no one
  EXPECT_TRUE(On(dialog->ItemViewPanel));
  EXPECT_FALSE(On(dialog->DescriptionPanel));
  // A row holds five cells, so five items fill exactly one row and must not start an empty second
  // one.
  EXPECT_EQ(1, dialog->CellDataSet.Count());
  host.Step();
  auto* row = dialog->_itemScroller->GetCellViewAtDataIndex(0);
  ASSERT_TRUE(row);
  // A single row is centred in the view, while a list of more rows starts at the upper left so
  // that its last, shorter row lines up with the ones above.
  EXPECT_EQ(engine::TextAnchor::MiddleCenter,
            row->GetComponent<engine::HorizontalLayoutGroup>()->childAlignment());

  std::vector<std::shared_ptr<MSP_ItemData>> six(6, MakeItem("Item_ETC_Gold", "Item_ETC", 10));
  dialog->SetData(six, "UI_Title", true);
  EXPECT_TRUE(On(dialog->NoBtn));
  EXPECT_EQ(2, dialog->CellDataSet.Count());
  // Six items split into a full row of five and a second row with the one left over.
  EXPECT_EQ(5, dialog->CellDataSet.Item(0).Count());
  host.Step();
  row = dialog->_itemScroller->GetCellViewAtDataIndex(1);
  ASSERT_TRUE(row);
  EXPECT_EQ(engine::TextAnchor::UpperLeft,
            row->GetComponent<engine::HorizontalLayoutGroup>()->childAlignment());
}

TEST_F(CommonItemDialogsTest, TheBackKeyClosesEitherDialogRunningNoAction) {
  AddRoot<hubtest::MainMenuFake>("MainMenu");
  BackKeyManager* keys = core->backKeyManager.Get();
  ASSERT_TRUE(keys);
  int actions = 0;
  auto* dialog = Open<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
  // One counter serves both answers, so a back key that ran either the Yes or the No action would
  // show.
  dialog->SetData("UI_Title", "UI_Description", true).SetYesCallBack([&] { ++actions; }).SetNoCallBack([&] {
    ++actions;
  });
  keys->BackKeyProcess();
  EXPECT_FALSE(manager->CheckIsView(UI_PopUp_Common_YesNo::Name));

  auto* list = Open<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name);
  list->SetData({*MakeItem("Item_ETC_Gold", "Item_ETC", 5)}, [&] { ++actions; });
  // This second set of data would open the result popup when the list is closed by its button. The
  // back key has to skip that popup as well as the closing action.
  list->SetData({"3"}, {{"Item_ETC_Gold", 10.0}});
  keys->BackKeyProcess();
  EXPECT_FALSE(manager->CheckIsView(UI_PopUp_Common_GetItems::Name));
  EXPECT_FALSE(manager->CheckIsView(DissolutionResultLink::PopUpName));
  EXPECT_EQ(0, actions);
}

// ---- the reward list ----

TEST_F(CommonItemDialogsTest, TheRewardListPutsConsumablesFirstThenGradesAndClosesOnce) {
  auto* list = Open<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name);
  ASSERT_TRUE(list);
  int closed = 0;
  // The order given is mixed on purpose. Consumables go first, then higher grades before lower
  // ones. The pistol and helmet share grade 3 and come out in the opposite order to the one given,
  // so a tie does not keep the order of the input.
  list->SetData({*MakeItem("Item_Weapon_Pistol_Flint_0", "Item_Weapon_Pistol", 1, 3),
                 *MakeItem("Item_ETC_Diamond", "Item_ETC", 50), *MakeItem("Costume_2_1002", "Costume", 1, 5),
                 *MakeItem("Item_ETC_Gold", "Item_ETC", 900),
                 *MakeItem("Item_Armor_Helmet_Leather_0", "Item_Armor_Helmet", 1, 3)},
                [&] { ++closed; });
  std::vector<std::string> keys;
  for (const auto& item : list->itemData()) keys.push_back(item->Key.str());
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Diamond", "Item_ETC_Gold", "Item_Armor_Helmet_Leather_0",
                                      "Item_Weapon_Pistol_Flint_0", "Costume_2_1002"}),
            keys);
  // The costume was passed with grade 5, which would have put it ahead of the grade 3 items. Its
  // definition's grade of 2 is written into the record before sorting, so it ends last.
  EXPECT_EQ(2, list->itemData().back()->Grade);  // the hero's own grade
  EXPECT_EQ(1, list->CellDataSet.Count());
  // Showing rewards refreshes the top bar once, at the time the data is set.
  EXPECT_EQ((std::vector<std::string>{"mainMenu.ui_Top.UpdateViewAsync()"}), top.Calls());
  host.Step();
  auto* row = list->scroller->GetCellViewAtDataIndex(0);
  ASSERT_TRUE(row);
  EXPECT_EQ(engine::TextAnchor::UpperCenter,
            row->GetComponent<engine::HorizontalLayoutGroup>()->childAlignment());

  // Tapping a cell opens its detail by schema.
  auto* cells = dynamic_cast<UI_Item_ItemRow_5*>(row);
  ASSERT_TRUE(cells);
  cells->ItemParents[0]->GetComponentInChildren<Item_Item>()->OnButtonClicked();
  cells->ItemParents[4]->GetComponentInChildren<Item_Item>()->OnButtonClicked();
  cells->ItemParents[2]->GetComponentInChildren<Item_Item>()->OnButtonClicked();
  EXPECT_EQ(
      (std::vector<std::string>{"UI_PopUp_Inventory_ItemDescription_ETC.SetView(Item_ETC_Diamond, [50])"}),
      manager->Get<ETCDescriptionStandIn>(ETCDescriptionLink::PopUpName)->Calls());
  // A reward costume is not a hero the player owns, so the detail gets a made-up hero whose id is
  // built from the key.
  EXPECT_EQ(
      (std::vector<std::string>{"UI_PopUp_Heroes_HeroDescription.SetView(dummy_Costume_2_1002, true, 0)"}),
      manager->Get<HeroDescriptionStandIn>(HeroDescriptionLink::PopUpName)->Calls());
  EXPECT_EQ(
      (std::vector<std::string>{
          "UI_PopUp_Inventory_ItemDescription_Equipment.SetView(Item_Armor_Helmet_Leather_0, true, -1)"}),
      manager->Get<EquipmentDescriptionStandIn>(EquipmentDescriptionLink::PopUpName)->Calls());
  for (const char* name : {ETCDescriptionLink::PopUpName.data(), HeroDescriptionLink::PopUpName.data(),
                           EquipmentDescriptionLink::PopUpName.data()})
    manager->Hide(name);

  // This call carries no closing action and must keep the one from the first call. It hands over
  // two keys and one gained item, which the result popup receives on close as the counts 1 and 2.
  list->SetData({"4", "5"}, {{"Item_ETC_Gold", 10.0}});
  EXPECT_TRUE(Tap(list, "Panel/Button_Close"));
  EXPECT_EQ(1, closed);
  EXPECT_FALSE(manager->CheckIsView(UI_PopUp_Common_GetItems::Name));
  auto* result = manager->Get<DissolutionResultStandIn>(DissolutionResultLink::PopUpName);
  ASSERT_TRUE(result);
  EXPECT_EQ((std::vector<std::string>{"UI_PopUp_Heroes_Dissolution_Result.SetView(1, 2, none)"}),
            result->Calls());
  // The last call to the top bar is the currency refresh made as the list closes.
  EXPECT_EQ("mainMenu.ui_Top.UpdateCurrencyView()", top.Calls().back());
  manager->Hide(DissolutionResultLink::PopUpName);
  list->Hide();  // again: the action and the result ran once
  EXPECT_EQ(1, closed);
  // The result popup still has its single call, so the stored data was used up by the first close.
  EXPECT_EQ(1u, result->Calls().size());

  // An empty list keeps its action for the close but loads no rows.
  list = Open<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name);
  list->SetData({}, [&] { ++closed; });
  // No rows are loaded, but the closing action still runs on Hide, which takes the counter from 1
  // to 2. A caller can thus wait for the close without checking whether there was anything to
  // show.
  EXPECT_EQ(0, list->GetNumberOfCells(*list->scroller));
  list->Hide();
  EXPECT_EQ(2, closed);
}

TEST_F(CommonItemDialogsTest, TheLevelUpRewardWritesBothLevelsAndClosesByItsOwnName) {
  auto* list = Open<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::LevelUpName);
  ASSERT_TRUE(list);
  list->SetData(4, 5, {*MakeItem("Item_ETC_Gold", "Item_ETC", 100)});
  EXPECT_EQ("4", list->LV_Before->text());
  EXPECT_EQ("5", list->LV_After->text());
  EXPECT_EQ(1, list->CellDataSet.Count());
  // The same class opens under two names. Hiding has to use the name this one was opened with, or
  // the level-up list would stay on screen.
  list->Hide();
  EXPECT_FALSE(manager->CheckIsView(UI_PopUp_Common_GetItems::LevelUpName));
}

TEST_F(CommonItemDialogsTest, TheHubsRewardListIsTheRealDialog) {
  ASSERT_TRUE(core->outGameScreens);
  // The call goes through the hub's general screen interface, and the popup is then fetched by its
  // real type. That shows the installed framework is wired in and the item reached it.
  core->outGameScreens->ShowGetItems({*MakeItem("Item_ETC_Gold", "Item_ETC", 100)});
  auto* list = manager->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name);
  ASSERT_TRUE(list);
  EXPECT_EQ(1u, list->itemData().size());
}

}  // namespace
}  // namespace halvane
