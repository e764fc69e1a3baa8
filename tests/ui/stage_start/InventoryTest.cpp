// The inventory, the equipment detail, its stat rows and the stat-change lines over the content's
// templates and the real popup manager; the lock and the equip also against the local server.
#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "common/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShopSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDriver.h"
#include "net/InstantDeviceID.h"
#include "net/NetManagers.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "support/TestSupport.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/heroes/UI_Inventory_ItemStatRow_CellView.h"
#include "ui/ingame/UI_SkillAndPotion.h"
#include "ui/stage_start/UI_PopUp_Inventory.h"
#include "ui/stage_start/UI_PopUp_Inventory_ItemDescription_Equipment.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_StatusImproved.h"
#include "window/GameWindow.h"

namespace halvane {
namespace inventorytest {

using Detail = UI_PopUp_Inventory_ItemDescription_Equipment;

// Checks the inventory's row and capacity rules on plain data, then the inventory, the equipment
// detail and the stat-change lines as live popups. Screen tests put balance rows into the manager
// and records into the core before they open a popup, then step the host so that it can catch up.
// Records are shared pointers, so a test that edits one edits what the core and the screen hold
// too. Item makes those records and builds UniqueID from key and grade, so two calls with the same
// key and grade give equal ids.
RecordPtr<MSP_ItemData> Item(const std::string& key, const std::string& schema, int32_t grade,
                             double count = 1) {
  auto item = std::make_shared<MSP_ItemData>();
  item->Key = base::Text(key);
  item->Schema = base::Text(schema);
  item->UniqueID = base::Text(key + "_" + std::to_string(grade));
  item->Grade = grade;
  item->Count = count;
  return item;
}

// A row takes five cells. With rows of 5, 3 and 5 the search has to pass the full last row and
// give index 1; once two more cells fill that row, the next call appends a fourth.
TEST(InventoryRules, GetLastOrAddTakesTheLastShortRowElseAddsOne) {
  UI_PopUp_Inventory::ScrollCellDataSet rows;
  for (int count : {5, 3, 5}) {
    ItemRowData& row = rows.Add();
    for (int i = 0; i < count; ++i) row.Add(nullptr);
  }
  // Comparing addresses proves that the stored row itself comes back, so cells added to it land in
  // the set.
  EXPECT_EQ(&rows.Item(1), &rows.GetLastOrAdd());
  rows.Item(1).Add(nullptr);
  rows.Item(1).Add(nullptr);
  EXPECT_EQ(3, rows.Count());
  rows.GetLastOrAdd();
  EXPECT_EQ(4, rows.Count());
}

// The cases fit two conditions: full from count = capacity upwards, and near full when the count
// is strictly above ratio times capacity but not past the capacity. So 9 of 10 at 0.9 is neither,
// 95 of 100 is near full only, 10 of 10 is both and 11 of 10 is full only. A tab with no room at
// all counts as full even when empty.
TEST(InventoryRules, MarksAtAndAroundTheCapacity) {
  struct Case {
    int count, capacity;
    float ratio;
    bool full, nearFull;
  };
  for (const Case& c :
       {Case{10, 10, 0.9f, true, true}, Case{11, 10, 0.9f, true, false}, Case{9, 10, 0.9f, false, false},
        Case{10, 10, 1.0f, true, false}, Case{0, 0, 0.9f, true, false}, Case{95, 100, 0.9f, false, true}}) {
    // Names the case in a failure message, since all of them share the same two checks.
    SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.capacity));
    const auto marks = UI_PopUp_Inventory::Marks(c.count, c.capacity, c.ratio);
    EXPECT_EQ(c.full, marks.full);
    EXPECT_EQ(c.nearFull, marks.nearFull);
  }
}

// Seven records in a room of 12 make rows of 5, 5 and 2. The seventh record sits in row 1, cell 1,
// and from cell 2 on the cells are null and stand for free slots.
TEST(InventoryRules, RowsHoldExactlyTheCapacityRecordsFirst) {
  std::vector<RecordPtr<MSP_ItemData>> items;
  for (int i = 0; i < 7; ++i) items.push_back(Item("I" + std::to_string(i), "Item_ETC", 0));
  UI_PopUp_Inventory::ScrollCellDataSet rows;
  UI_PopUp_Inventory::BuildRows(items, 12, rows);
  ASSERT_EQ(3, rows.Count());
  EXPECT_EQ(2, rows.Item(2).Count());
  EXPECT_NE(nullptr, rows.Item(1).Item(1));
  EXPECT_EQ(nullptr, rows.Item(1).Item(2));
  // The same set is passed in again, so BuildRows has to drop the three earlier rows before it
  // fills one.
  UI_PopUp_Inventory::BuildRows(items, 5, rows);  // past the capacity: not shown
  ASSERT_EQ(1, rows.Count());
  EXPECT_EQ(items[4], rows.Item(0).Item(4));
  // No capacity means no rows at all, not one empty row.
  UI_PopUp_Inventory::BuildRows(items, 0, rows);
  EXPECT_EQ(0, rows.Count());
}

// Gives each test the stage start screens and small capacities, 10 for each tab except tab 2, with
// the full warning at half. Records are left to the tests, which set them on the core before
// calling Show.
class InventoryScreenTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // Runs first because the core and the popup manager used below come from the base fixture.
    PopUpHubTest::SetUp();
    InstallStageStartScreens();
    SchemaDictionary<MSP_Inventory> rows;
    for (int tab = 0; tab < 4; ++tab) {
      auto row = std::make_shared<MSP_Inventory>();
      row->Key = base::Text("Inventory_" + std::to_string(tab));
      // A room of 3 lets three records fill the consumables tab.
      row->BaseInventoryCount = tab == 2 ? 3 : 10;
      rows[row->Key.str()] = row;
    }
    core->mspManager->Set_Inventory(rows);
    SchemaDictionary<MSP_Inventory_Base> base;
    auto warning = std::make_shared<MSP_Inventory_Base>();
    warning->Key = base::Text("Inventory_Base_FullWarning");
    warning->Var_0 = 0.5f;
    base["Inventory_Base_FullWarning"] = warning;
    core->mspManager->Set_Inventory_Base(base);
    // Item records find their definitions in the hub's store.
    SetCurrentBalanceRows(core->mspManager.Get());
  }
  void TearDown() override {
    // The current rows are a global pointer to the hub's manager, so it is cleared before the base
    // fixture takes the hub down.
    SetCurrentBalanceRows(nullptr);
    PopUpHubTest::TearDown();
  }
  // The step gives the popup a frame to start before its fields are read. Get may give null, so
  // callers assert the result.
  UI_PopUp_Inventory* Show() {
    popUps->Show(UI_PopUp_Inventory::Name);
    host.Step();
    return popUps->Get<UI_PopUp_Inventory>(UI_PopUp_Inventory::Name);
  }
  // An unset reference also counts as off, so an EXPECT_FALSE on it passes for a missing object as
  // well as for a hidden one. It reads the object's own flag, not that of its parents.
  static bool On(const engine::Ref<engine::GameObject>& o) { return o.Get() && o->activeSelf(); }
  // Flattens the rows in reading order into "key:grade" and leaves out the null padding, so a test
  // can compare the order shown without counting free slots.
  static std::vector<std::string> Keys(const UI_PopUp_Inventory::ScrollCellDataSet& rows) {
    std::vector<std::string> keys;
    for (int r = 0; r < rows.Count(); ++r)
      for (const auto& item : rows.Item(r)._data)
        if (item) keys.push_back(item->Key.str() + ":" + std::to_string(item->Grade));
    return keys;
  }
};

// Tab 2 is the one selected at first, and its records run from the highest count down, 40 before
// 5. The coin's 99 would lead the list if it were not taken out.
TEST_F(InventoryScreenTest, TheFirstOpeningShowsConsumablesByCountWithTheHeroCoinCountedNotListed) {
  Core::ConsumableSet etc;
  etc.insert_or_assign("Item_ETC_Gold", Item("Item_ETC_Gold", "Item_ETC", 0, 5));
  etc.insert_or_assign("Item_ETC_Hero_Coin", Item("Item_ETC_Hero_Coin", "Item_ETC", 0, 99));
  etc.insert_or_assign("Item_ETC_Diamond", Item("Item_ETC_Diamond", "Item_ETC", 0, 40));
  core->SetETCDataSet(std::move(etc));
  Core::EquipmentSet equipment;
  // Indexing creates tabs that exist but hold nothing. A tab that is absent altogether behaves
  // differently, as the end of this test shows.
  equipment[0];
  equipment[1];
  core->SetEquipmentDataSet(std::move(equipment));
  UI_PopUp_Inventory* inventory = Show();
  ASSERT_NE(nullptr, inventory);
  EXPECT_EQ(2, inventory->latestSelectedTab);
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Diamond:0", "Item_ETC_Gold:0"}),
            Keys(inventory->CellDataSet));
  EXPECT_EQ("2 / 3", Shown(inventory->text_SlotCount.Get()));
  // Three records against a room of three: the coin made the tab full.
  EXPECT_TRUE(On(inventory->TabButtons_Full[2]));
  EXPECT_TRUE(On(inventory->TabButtons_Selected[2]));
  EXPECT_FALSE(On(inventory->TabButtons_Normal[2]));
  // The coin is gone from the core's own set, not just from the list, so opening the screen
  // changes shared data.
  EXPECT_FALSE(core->ETCDataSet().contains("Item_ETC_Hero_Coin"));

  // An empty tab: the usage, no list, the empty text.
  inventory->OnInventoryTabButtonClicked(1);
  EXPECT_EQ("0 / 10", Shown(inventory->text_SlotCount.Get()));
  EXPECT_TRUE(On(inventory->text_inventoryEmpty));
  EXPECT_FALSE(inventory->ScrollView->gameObject()->activeSelf());
  // The ten free slots still make two rows of five null cells, even though the list itself is
  // hidden.
  EXPECT_EQ(2, inventory->CellDataSet.Count());

  // A tab past the hub's equipment tabs: no rows, the texts keep what they showed.
  core->SetEquipmentDataSet(Core::EquipmentSet{});
  inventory->OnInventoryTabButtonClicked(0);
  EXPECT_EQ(0, inventory->CellDataSet.Count());
  EXPECT_EQ("0 / 10", Shown(inventory->text_SlotCount.Get()));
}

// Each sort is stable and starts from the order now shown, so the previous sort decides ties. The
// sorted order is also written back to the core.
TEST_F(InventoryScreenTest, ClassThenGradeKeepsClassOrderInTiesAndTheHubKeepsTheOrderShown) {
  // Class is the definition's TypeIndex: two weapon definitions of class 3 and 1.
  SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
  for (const auto& [key, type] : {std::pair{"W_A", 1}, std::pair{"W_B", 3}}) {
    weapons[key] = std::make_shared<MSP_Item_Weapon_Pistol>();
    weapons[key]->Key = base::Text(key);
    weapons[key]->TypeIndex = type;
  }
  core->mspManager->Set_Item_Weapon_Pistol(weapons);
  Core::EquipmentSet equipment;
  equipment[0].insert_or_assign(0, Item("W_A", "Item_Weapon_Pistol", 2));
  equipment[0].insert_or_assign(1, Item("W_B", "Item_Weapon_Pistol", 1));
  equipment[0].insert_or_assign(2, Item("W_B", "Item_Weapon_Pistol", 2));
  equipment[0].insert_or_assign(3, Item("W_A", "Item_Weapon_Pistol", 1));
  equipment[1];
  core->SetEquipmentDataSet(std::move(equipment));
  UI_PopUp_Inventory* inventory = Show();
  ASSERT_NE(nullptr, inventory);
  inventory->OnInventoryTabButtonClicked(0);
  // Highest grade first, with ties in the order of insertion: slots 0 and 2 have grade 2, then
  // slots 1 and 3 have grade 1.
  EXPECT_EQ((std::vector<std::string>{"W_A:2", "W_B:2", "W_B:1", "W_A:1"}), Keys(inventory->CellDataSet));
  inventory->OnSortButtonClicked(0);  // the grade button: by class now
  EXPECT_TRUE(On(inventory->Btn_Sort_Class));
  // Class 3 comes before class 1, and within each class the grade order from the step before is
  // kept.
  EXPECT_EQ((std::vector<std::string>{"W_B:2", "W_B:1", "W_A:2", "W_A:1"}), Keys(inventory->CellDataSet));
  inventory->OnSortButtonClicked(1);  // back to grade: ties keep the class order
  EXPECT_EQ((std::vector<std::string>{"W_B:2", "W_A:2", "W_B:1", "W_A:1"}), Keys(inventory->CellDataSet));
  std::vector<int32_t> slots;
  for (const auto& [slot, item] : core->EquipmentDataSet().at(0)) slots.push_back(slot);
  // Only the iteration order moved; each record keeps its slot number as key. The grade 2 W_B
  // shown first is still slot 2.
  EXPECT_EQ((std::vector<int32_t>{2, 0, 1, 3}), slots);

  // A weapon cell opens the detail in preview, no hero: the lock buttons show over the inventory,
  // the equip buttons do not; two toggles and a close leave the record as it was.
  inventory->OnItemClicked(*core->EquipmentDataSet().at(0).at(0));
  host.Step();
  auto* detail = popUps->Get<Detail>(Detail::Name);
  ASSERT_NE(nullptr, detail);
  Run(0.05);
  EXPECT_EQ(core->EquipmentDataSet().at(0).at(0), detail->_data);
  EXPECT_EQ(0, detail->_tabIndex);
  EXPECT_EQ(0, detail->_itemIndex);
  EXPECT_TRUE(On(detail->Btn_Unlocked));
  EXPECT_FALSE(detail->ButtonList_NoPreview[0]->activeSelf());
  // Preview and normal view have a stat list each, and the parent of the list is what gets
  // switched, so the flag is read there.
  EXPECT_TRUE(detail->Scroll_Status_Preview->transform()->parent()->gameObject()->activeSelf());
  EXPECT_FALSE(detail->Scroll_Status->transform()->parent()->gameObject()->activeSelf());
  detail->Click_UnlockedButton();
  EXPECT_TRUE(On(detail->Btn_Locked));
  // The second toggle brings the state back to where it began, so the close has no change of lock
  // to apply.
  detail->Click_LockedButton();
  detail->Click_CloseButton();
  Run(0.05);
  EXPECT_FALSE(Open(Detail::Name));
  EXPECT_FALSE(core->EquipmentDataSet().at(0).at(0)->IsLocked);

  // Closing the inventory takes the detail with it.
  inventory->OnItemClicked(*core->EquipmentDataSet().at(0).at(1));
  host.Step();
  EXPECT_TRUE(Open(Detail::Name));
  inventory->OnCloseButtonClicked();
  host.Step();
  EXPECT_FALSE(Open(Detail::Name));
}

// Opens the detail three times, twice for one owned record and once for a record the player does
// not have, and checks which buttons each state offers.
TEST_F(InventoryScreenTest, TheDetailsButtonsFollowTheWearerAndTheLevelAndTheNameItsReinforce) {
  SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
  weapons["W"] = std::make_shared<MSP_Item_Weapon_Pistol>();
  weapons["W"]->Key = base::Text("W");
  weapons["W"]->UseHeroLV_Equip = 5;
  core->mspManager->Set_Item_Weapon_Pistol(weapons);
  Core::EquipmentSet equipment;
  // Slot 4 is used for the only record, so an index of 4 proves that the detail reports the slot
  // key and not the position, which would be 0.
  equipment[0].insert_or_assign(4, Item("W", "Item_Weapon_Pistol", 1));
  equipment[1];
  core->SetEquipmentDataSet(std::move(equipment));
  // This is the very object the core holds, so the wearer and reinforce values set below change
  // the player's record.
  const RecordPtr<MSP_ItemData> owned = core->EquipmentDataSet().at(0).at(4);
  // Goes through the same link for each opening, then runs a few frames so the view can settle.
  // The null check is an EXPECT because a fatal ASSERT cannot be used in a lambda that returns a
  // value.
  const auto open = [this](RecordPtr<MSP_ItemData> item, bool preview, int32_t hero) {
    auto* link = popUps->ShowAndGet<EquipmentDescriptionLink>(EquipmentDescriptionLink::PopUpName, true);
    EXPECT_NE(nullptr, link);
    if (link) link->SetView(std::move(item), preview, hero);
    Run(0.05);
    return popUps->Get<Detail>(Detail::Name);
  };
  // The player's level 1 is below the item's 5: the disabled button instead of equip.
  Detail* detail = open(owned, false, 0);
  ASSERT_NE(nullptr, detail);
  EXPECT_TRUE(On(detail->Btn_CannotEquip));
  EXPECT_FALSE(On(detail->Btn_Equip));
  EXPECT_EQ(4, detail->_itemIndex);
  EXPECT_EQ("W", Shown(detail->Text_Name.Get()));
  // Worn by the hero passed in: take off; reinforced: "+3 " before the name.
  owned->EquippedHeroIndex = 0;
  owned->Reinforce = 3;
  detail = open(owned, false, 0);
  EXPECT_TRUE(On(detail->Btn_Unequip));
  EXPECT_FALSE(On(detail->Btn_Equip));
  EXPECT_EQ("+3 W", Shown(detail->Text_Name.Get()));
  // A reward shown in a list is none of the player's records: no slot, no lock buttons.
  detail = open(Item("W", "Item_Weapon_Pistol", 1), true, -1);
  EXPECT_EQ(-1, detail->_itemIndex);
  EXPECT_FALSE(On(detail->Btn_Locked));
  EXPECT_FALSE(On(detail->Btn_Unlocked));
}

// ReadCapacities needs the row of every tab. When one is missing it gives false and leaves the
// earlier capacities and the list as they were.
TEST_F(InventoryScreenTest, AMissingCapacityRowStopsTheRefreshAndKeepsTheList) {
  UI_PopUp_Inventory* inventory = Show();
  ASSERT_NE(nullptr, inventory);
  ASSERT_EQ(3u, inventory->_count_Tab.size());
  const int rows = inventory->CellDataSet.Count();
  // Plain auto makes a copy, so the erase does not touch the manager's rows until Set_Inventory
  // puts the shorter set in.
  auto shorter = core->mspManager->Inventory();
  shorter.erase("Inventory_1");
  core->mspManager->Set_Inventory(shorter);
  EXPECT_FALSE(inventory->ReadCapacities());
  EXPECT_EQ(rows, inventory->CellDataSet.Count());
  // The old 10 is still there; a partial read would have left a gap or a zero for this tab.
  EXPECT_EQ(10, inventory->_count_Tab[1]);
}

// The additional section is all or nothing: one status with an unknown index removes it together
// with the usable status beside it.
TEST_F(InventoryScreenTest, StatRowsHideTheAdditionalSectionForOneUnusableStatus) {
  MSP_ItemData item;
  item.BaseStatus = std::make_shared<MSP_Status>();
  auto usable = std::make_shared<MSP_Status>();
  auto unknown = std::make_shared<MSP_Status>();
  unknown->MutableValues()[60000] = 1;  // no stat formula has this index
  item.AdditionalStatus = std::vector<RecordPtr<MSP_Status>>{usable, unknown};
  Detail::ScrollCellDataSet rows;
  Detail::BuildStatRows(item, rows);
  ASSERT_EQ(2, rows.Count());  // the separator and the heading of the base stats only
  EXPECT_EQ(ItemStatRowData::Type::Line, rows[0].type);
  EXPECT_EQ(ItemStatRowData::Type::Type, rows[1].type);
  item.AdditionalStatus = std::vector<RecordPtr<MSP_Status>>{usable};
  Detail::BuildStatRows(item, rows);
  // A section is a separator plus a heading, so two sections make four rows and index 3 is the
  // additional heading. Statuses without values add no text rows.
  ASSERT_EQ(4, rows.Count());
  EXPECT_EQ(ItemStatRowData::Type::Type, rows[3].type);
}

// Row views are reused, so a font size set for one row must not carry over to the next. Measuring
// writes the height back into the row data, which is why the data is passed as a variable.
TEST_F(InventoryScreenTest, ARecycledStatRowGetsItsTemplateSizeBackAndAnEmptyTextIsNotMeasured) {
  engine::GameObject* made = engine::Instantiate("PopUpPools/Item_StatRow_Text", nullptr);
  ASSERT_NE(nullptr, made);
  auto* row = made->GetComponent<UI_Inventory_ItemStatRow_CellView>();
  ASSERT_NE(nullptr, row);
  const float templateSize = row->Text->fontSize();
  ItemStatRowData big;
  big.text = "Attack + 5";
  big.fontSize = 40;
  // With true the row is measured, and the result lands in big.cellSize.
  row->SetData(big, true);
  EXPECT_FLOAT_EQ(40, row->Text->fontSize());
  EXPECT_GT(big.cellSize, 0);
  // Switching the object off and on stands for a trip through the pool; this is where the template
  // size returns.
  made->SetActive(false);
  made->SetActive(true);
  ItemStatRowData plain;
  plain.text = "HP + 10";
  row->SetData(plain, false);
  EXPECT_FLOAT_EQ(templateSize, row->Text->fontSize());
  ItemStatRowData none;
  // The 17 is a marker: with no text to measure, SetData must leave the given height alone.
  none.cellSize = 17;
  row->SetData(none, true);
  EXPECT_EQ("", row->Text->text());
  EXPECT_FLOAT_EQ(17, none.cellSize);
  // Only a clickable row reacts to a touch.
  row->OnClick();
  engine::Destroy(made);
}

// A shown tooltip of a clickable row goes at the next press anywhere on the screen; a pointer
// held from before the row came up is no press.
TEST_F(InventoryScreenTest, AClickableRowsTooltipHidesAtTheNextPressAnywhere) {
  auto input = std::make_shared<engine::ScriptedUiInput>();
  engine::GameObject* system = engine::Instantiate(UiFrameworkTemplates::EventSystem);
  ASSERT_NE(nullptr, system);
  // The event system now takes its pointer from the script, so the test decides in which frame a
  // press begins and ends.
  system->GetComponent<engine::EventSystem>()->SetSource(input);
  engine::GameObject* made = engine::Instantiate("PopUpPools/Item_StatRow_Icon_Clickable", nullptr);
  ASSERT_NE(nullptr, made);
  auto* row = made->GetComponent<UI_Inventory_ItemStatRow_CellView>();
  ASSERT_NE(nullptr, row);
  // The skill icon with its tooltip, as a row template for hero skills carries it.
  engine::GameObject* icon = engine::GameObject::Create("Item_SkillIcon");
  icon->transform()->SetParent(made->transform(), false);
  auto* skill = icon->AddComponent<Item_SkillIcon>();
  engine::GameObject* tooltip = engine::GameObject::Create("Tooltip");
  tooltip->transform()->SetParent(icon->transform(), false);
  tooltip->SetActive(false);
  skill->tooltip = tooltip;
  row->item_SkillIcon = skill;
  ItemStatRowData clickable;
  clickable.type = ItemStatRowData::Type::Icon_Clickable;
  clickable.skillKey = "Hero_Skill_1";
  // Set directly, without SetData, so nothing is measured. The row only points at this local,
  // which has to stay alive for as long as the row is clicked.
  row->_data = &clickable;

  // Moves the one pointer, id 1, down or up and then lets two frames pass, so the change has been
  // taken in before the next check.
  const auto press = [&](bool down) {
    if (down)
      input->Set({1, {5, 5}, true, {}, true});
    else
      input->Lift(1);
    host.Step(0.01);
    host.Step(0.01);
  };
  row->OnClick();
  ASSERT_TRUE(tooltip->activeSelf());
  host.Step(0.01);
  EXPECT_TRUE(tooltip->activeSelf());  // no press yet
  press(true);
  EXPECT_FALSE(tooltip->activeSelf());
  // Shown while the pointer is still down: only the next press hides it.
  row->OnClick();
  host.Step(0.01);
  EXPECT_TRUE(tooltip->activeSelf());
  // Lifting the pointer is not a press, so the tooltip survives it and goes only with the next one
  // down.
  press(false);
  EXPECT_TRUE(tooltip->activeSelf());
  press(true);
  EXPECT_FALSE(tooltip->activeSelf());
  press(false);
  // A row brought up under a held pointer does not count that pointer as a press.
  row->OnClick();
  // The press begins while the row is off, so the row cannot have seen it start. When it comes
  // back it must take the held pointer as old, or the tooltip would vanish at once.
  made->SetActive(false);
  press(true);
  made->SetActive(true);
  row->OnClick();
  host.Step(0.01);
  EXPECT_TRUE(tooltip->activeSelf());
  press(false);
  engine::Destroy(made);
  engine::Destroy(system);
}

// Outside preview the detail offers sell, reinforce and equip side by side inside its panel;
// reinforcing is not offered yet, so its button only says it is coming.
TEST_F(InventoryScreenTest, TheReinforceButtonSaysItIsComingAndSitsBesideTheOthers) {
  // Has to come before the window opens, since SDL picks its video driver then. The final 0 keeps
  // a driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  Core::EquipmentSet equipment;
  equipment[0].insert_or_assign(0, Item("W", "Item_Weapon_Pistol", 1));
  equipment[1];
  core->SetEquipmentDataSet(std::move(equipment));
  auto* link = popUps->ShowAndGet<EquipmentDescriptionLink>(EquipmentDescriptionLink::PopUpName, true);
  ASSERT_NE(nullptr, link);
  link->SetView(core->EquipmentDataSet().at(0).at(0), false, 0);
  // Several full frames let the popup open, lay itself out and be drawn before its rectangles and
  // the picture are taken.
  for (int i = 0; i < 10; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  Detail* detail = popUps->Get<Detail>(Detail::Name);
  ASSERT_NE(nullptr, detail);
  ASSERT_NE(nullptr, detail->levelInfo.Get());
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / "equipment-detail.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  // The picture goes to a temporary directory; setting this variable copies it to a path of your
  // choice and overwrites what is there.
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT_DETAIL"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  std::string rootPath;
  // Climbs to the scene root and puts each parent's name in front, because UiDriver addresses
  // objects by their full path.
  for (engine::Transform* up = popUps->GetOpen(Detail::Name)->transform(); up; up = up->parent())
    rootPath = up->gameObject()->name() + (rootPath.empty() ? "" : "/") + rootPath;
  const std::string panelPath = rootPath + "/Panel";
  const auto panel = engine::UiDriver::ScreenRect(panelPath);
  ASSERT_TRUE(panel);
  std::vector<engine::Rect> buttons;
  for (const char* name : {"Btn_Sell", "Btn_Reinforce", "Btn_Equip"}) {
    SCOPED_TRACE(name);
    const std::string path = panelPath + "/ButtonList_NoPreview/" + name;
    ASSERT_TRUE(engine::UiDriver::IsShown(path));
    const auto rect = engine::UiDriver::ScreenRect(path);
    ASSERT_TRUE(rect);
    EXPECT_GE(rect->x, panel->x);
    EXPECT_LE(rect->x + rect->width, panel->x + panel->width);
    // Two buttons are apart when one starts at or after the end of the other, so touching edges
    // pass. Each button is compared with those before it, which covers all three pairs. Only the
    // horizontal extent is checked.
    for (const engine::Rect& other : buttons)
      EXPECT_TRUE(rect->x >= other.x + other.width || other.x >= rect->x + rect->width) << "overlaps";
    buttons.push_back(*rect);
  }
  // The tap below is a real pointer tap and needs an event system to deliver it to the button.
  engine::GameObject* system = engine::Instantiate(UiFrameworkTemplates::EventSystem);
  ASSERT_NE(nullptr, system);
  engine::UiDriver finger;
  ASSERT_TRUE(finger.Tap(panelPath + "/ButtonList_NoPreview/Btn_Reinforce"));
  host.Step(0.01);
  EXPECT_TRUE(Open(UI_Information::Name));
  auto* toast = popUps->Get<UI_Information>(UI_Information::Name);
  ASSERT_NE(nullptr, toast);
  EXPECT_EQ("Coming soon", Shown(toast->viewText.Get()));
  // The message comes up over the detail and does not close it.
  EXPECT_TRUE(Open(Detail::Name));
  engine::Destroy(system);
}

// The inventory and the detail over it as the window draws them, both panels inside the canvas.
TEST_F(InventoryScreenTest, TheGridAndTheDetailAreDrawnInsideTheWindow) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  Core::EquipmentSet equipment;
  // Seven records in a room of 10 make two rows, so the picture shows both filled and empty cells,
  // with grades 0 to 2 mixed.
  for (int i = 0; i < 7; ++i) equipment[0].insert_or_assign(i, Item("W", "Item_Weapon_Pistol", i % 3));
  equipment[1];
  core->SetEquipmentDataSet(std::move(equipment));
  UI_PopUp_Inventory* inventory = Show();
  ASSERT_NE(nullptr, inventory);
  inventory->OnInventoryTabButtonClicked(0);
  // Run once after the tab change and once after the detail opens, so each popup has been laid out
  // and drawn before it is measured.
  const auto step = [&] {
    for (int i = 0; i < 5; ++i) {
      window->PumpEvents(host.engine());
      host.Step(0.01);
      window->DrawFrame();
    }
  };
  step();
  // begin() follows the sorted order, so this is the record shown first, whichever slot it has.
  inventory->OnItemClicked(*core->EquipmentDataSet().at(0).begin()->second);
  step();
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / "inventory.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  for (std::string_view popup : {UI_PopUp_Inventory::Name, Detail::Name}) {
    SCOPED_TRACE(popup);
    engine::GameObject* open = popUps->GetOpen(popup);
    ASSERT_NE(nullptr, open);
    engine::Transform* found = open->transform()->Find("Panel");
    ASSERT_NE(nullptr, found);
    std::string path;
    for (engine::Transform* up = found; up; up = up->parent())
      path = up->gameObject()->name() + (path.empty() ? "" : "/") + path;
    const auto rect = engine::UiDriver::ScreenRect(path);
    ASSERT_TRUE(rect) << path;
    EXPECT_GE(rect->x, 0);
    // Half a pixel is allowed for rounding in the layout. Only the left and right edges are
    // checked.
    EXPECT_LE(rect->x + rect->width, static_cast<float>(window->pixelWidth()) + 0.5f);
  }
}

// Opens the popup for each test with short, known times: lines come 0.2 s apart, stay 1.0 s and
// fade for 0.5 s. The expected moments in the tests are sums of these, so a change here shifts
// them all.
class StatusImprovedTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    PopUpHubTest::SetUp();
    InstallStageStartScreens();
    popup = popUps->ShowAndGet<UI_StatusImproved>(UI_StatusImproved::Name, true);
    ASSERT_NE(nullptr, popup);
    popup->timeUntilFadeOut = 1.0f;
    popup->fadeOutDuration = 0.5f;
    popup->deltaTimeForAddItem = 0.2f;
  }
  // Reads the active lines in child order, which is their order on the screen from top to bottom.
  std::vector<std::string> Visible() const {
    std::vector<std::string> shown;
    engine::Transform* lines = popup->container.Get();
    for (int32_t i = 0; i < lines->childCount(); ++i) {
      engine::GameObject* line = lines->GetChild(i)->gameObject();
      if (line->activeSelf()) shown.push_back(line->GetComponent<UI_StatusImproved_Item>()->text->text());
    }
    return shown;
  }
  // Borrowed from the popup manager, so tests ask by name whether the popup is still open.
  UI_StatusImproved* popup = nullptr;
};

// Five lines share four views, so the oldest view is taken over even if its own line has not run
// out yet.
TEST_F(StatusImprovedTest, LinesShowApartInTheRingAndThePopupHidesAfterTheLastHasFaded) {
  ASSERT_EQ(4, popup->container->childCount());
  popup->AddItem({"a", "b", "c", "d", "e"});
  // The first line appears within AddItem itself, before any frame has run.
  EXPECT_EQ((std::vector<std::string>{"a"}), Visible());
  Run(0.25);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Visible());
  // At 0.85 s the others have followed at 0.4, 0.6 and 0.8 s. Line a was still within its 1.0 s
  // when e took its view.
  Run(0.6);
  // The fifth line took the first view over: it shows at the bottom.
  EXPECT_EQ((std::vector<std::string>{"b", "c", "d", "e"}), Visible());
  // Lines added while others wait go after them, the next one at once.
  popup->AddItem({"f"});
  EXPECT_EQ((std::vector<std::string>{"c", "d", "e", "f"}), Visible());
  Run(1.5);  // f was shown at 0.85 s: the popup hides at 0.85 + 0.2 + 1.0 + 0.5
  EXPECT_TRUE(Open(UI_StatusImproved::Name));
  // The sum is 2.55 s. The check before was at 2.35 s and this run ends at 2.65 s, one on each
  // side of it.
  Run(0.3);
  EXPECT_FALSE(Open(UI_StatusImproved::Name));
}

// With nothing to show, the popup lasts 1.0 + 0.5 = 1.5 s, without the 0.2 s gap of a line. The
// checks at 1.4 and 1.6 s lie on either side.
TEST_F(StatusImprovedTest, NoLinesStillShowsAndHidesAfterTheFadeTime) {
  popup->AddItem({});
  EXPECT_TRUE(Visible().empty());
  Run(1.4);
  EXPECT_TRUE(Open(UI_StatusImproved::Name));
  Run(0.2);
  EXPECT_FALSE(Open(UI_StatusImproved::Name));
}

TEST_F(StatusImprovedTest, TheStatListScalesByTheRatioAndSaysNoneWithoutStats) {
  SchemaDictionary<MSP_Status_Type> types;
  types["Status_Type_HP"] = std::make_shared<MSP_Status_Type>();
  types["Status_Type_HP"]->Key = base::Text("Status_Type_HP");
  // The ratio turns the stored fractions into the numbers shown: 0.05 becomes 5 and 0.1 becomes
  // 10.
  types["Status_Type_HP"]->UIMultiplicationRatio = 100;
  core->mspManager->Set_Status_Type(types);
  engine::GameObject* holder = engine::GameObject::Create("StatList");
  auto* list = holder->AddComponent<UI_Scroll_StatusView>();
  // Empty lists still give two rows, the heading and "None", so the section is never blank.
  list->SetStatus({}, {}, {});
  ASSERT_EQ(2, list->CellDataSet.Count());
  EXPECT_EQ(UI_Scroll_StatusView::ScrollCellData::Type::Type, list->CellDataSet[0].type);
  EXPECT_EQ("None", list->CellDataSet[1].text);
  // The three lists run in parallel: the key at an index goes with the value at that index in each
  // of the other two.
  list->SetStatus({"Status_Type_HP"}, {0.05f}, {0.1f});
  ASSERT_EQ(2, list->CellDataSet.Count());
  EXPECT_EQ("HP<color=#54FF00> + 5</color> /<color=#54FF00> + 10</color>", list->CellDataSet[1].text);
  engine::Destroy(holder);
}

}  // namespace inventorytest
}  // namespace halvane
