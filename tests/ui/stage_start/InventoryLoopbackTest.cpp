// The inventory and the equipment detail against the local server on loopback: a seeded weapon
// opens from the weapon tab, its lock is sent on close and kept, and the starting hero puts it on
// with the stat rise shown.
#include <gtest/gtest.h>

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
#include "data/balance/MSP_HeroData.h"
#include "data/balance/ShopSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "engine/ui/Button.h"
#include "net/InstantDeviceID.h"
#include "net/NetManagers.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "support/CostumeRows.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/stage_start/UI_PopUp_Inventory.h"
#include "ui/stage_start/UI_PopUp_Inventory_ItemDescription_Equipment.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_StatusImproved.h"

namespace halvane {
namespace inventoryloopback {

using popuptest::Row;
using popuptest::WriteSchema;

// Plays one weapon's path through the inventory and the equipment detail, with each result checked
// in the client's records and then in the server's store. SetUp writes balance rows to the content
// directory, starts server and hub, hands the client the rows it needs, logs in and plants the
// weapon in tab 0, slot 0. That order matters, because the client's manager is reached through the
// started hub and the weapon is stored under the logged-in account. The test taps buttons by path
// and waits on client state before it reads the store.
class InventoryLoopbackTest : public popuptest::LoopbackPopUpTest {
 protected:
  void SetUp() override {
    for (int tab = 0; tab < 4; ++tab) {
      auto row = Row<MSP_Inventory>("Inventory_" + std::to_string(tab));
      row->BaseInventoryCount = 20;
      inventory[row->Key.str()] = row;
    }
    warnings["Inventory_Base_FullWarning"] = Row<MSP_Inventory_Base>("Inventory_Base_FullWarning");
    warnings["Inventory_Base_FullWarning"]->Var_0 = 0.9f;
    // One starting warrior of 100 HP; warriors wear weapon kind 1.
    SchemaDictionary<MSP_Costume> costumes;
    auto costume = Row<MSP_Costume>("Costume_1");
    costume->IsDefault = 1;
    costume->Class = 1;
    testsupport::FlatStats(*costume, 1, {100});
    costumes["Costume_1"] = costume;
    auto hp = Row<MSP_Status_Type>("Status_Type_HP");
    // The weapon's 40 is written under the same index 0 further down, so the two have to change
    // together.
    hp->UseVar = std::vector<int32_t>{0};
    hp->CheckImprovedVar = 0;
    // A ratio of 1 leaves the number unscaled, which lets the test look for the plain text "40" in
    // the line shown.
    hp->UIMultiplicationRatio = 1;
    hp->CheckImprovedText_Key = base::Text("Text_Status_Type_HP_Improved");
    hp->SimpleText_Key = base::Text("Text_Status_Type_HP");
    types["Status_Type_HP"] = hp;
    SchemaDictionary<MSP_Hero_Base> bases;
    bases["Hero_Base_Weapon"] = Row<MSP_Hero_Base>("Hero_Base_Weapon");
    // The 1 in both lists matches the costume's Class above and the WeaponType below.
    bases["Hero_Base_Weapon"]->Var_1 = std::vector<int32_t>{1};
    bases["Hero_Base_Weapon"]->Var_2 = std::vector<int32_t>{1};
    auto weapon = Row<MSP_Item_Weapon_Pistol>("Item_Weapon_1");
    weapon->WeaponType = 1;
    // The starting hero has to meet this level; a higher one would bring up the disabled button
    // instead of equip.
    weapon->UseHeroLV_Equip = 1;
    weapons["Item_Weapon_1"] = weapon;
    content = temp.path() / "content";
    WriteSchema(content, inventory);
    WriteSchema(content, warnings);
    WriteSchema(content, costumes);
    WriteSchema(content, types);
    WriteSchema(content, bases);
    WriteSchema(content, weapons);
    // A fatal assertion inside a helper only leaves that helper, so the wrapper is what ends SetUp
    // here as well.
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    core->mspManager->Set_Inventory(inventory);
    core->mspManager->Set_Inventory_Base(warnings);
    core->mspManager->Set_Status_Type(types);
    core->mspManager->Set_Item_Weapon_Pistol(weapons);
    SetCurrentBalanceRows(core->mspManager.Get());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // The starting hero comes with the account's first data request; then the seeded weapon of
    // 40 HP in the weapon tab's slot 0.
    auto heroes = client->Protocol_OutGame_GetHeroDataset();
    // The weapon is written only after this request has completed, so the account's first data is
    // already in place.
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return heroes.IsCompleted(); }));
    MSP_ItemData item;
    item.Key = base::Text("Item_Weapon_1");
    item.Schema = base::Text("Item_Weapon_Pistol");
    item.UniqueID = base::Text("seeded-weapon");
    item.Count = 1;
    item.Status = std::make_shared<MSP_Status>();
    item.Status->MutableValues()[0] = 40;
    // Both fields share one status object, so the total and the base stats are the same 40.
    item.BaseStatus = item.Status;
    server->Requests().WithStore([&](server::AccountStore& s) {
      // The two zeros are the tab and the slot that Stored searches by; the payload is serialized
      // first and then put in Base64.
      s.SetPlayerRecord(account, server::ItemRecord, {0, 0, base::Base64Encode(serialization::Encode(item))});
    });
    InstallStageStartScreens();
  }
  // Reads the server's own copy, not the client's, undoing the seeding steps in reverse: Base64
  // first, then the serializer. Gives nullopt when no record of that kind has the tab and slot, so
  // a caller that uses -> on the result needs the record to exist.
  template <class T>
  std::optional<T> Stored(int32_t kind, int32_t tab, int32_t slot) {
    return server->Requests().WithStore([&](server::AccountStore& s) -> std::optional<T> {
      for (const auto& record : s.PlayerRecords(account, kind))
        if (record.tab == tab && record.slot == slot)
          return serialization::Decode<T>(*base::Base64Decode(record.data));
      return std::nullopt;
    });
  }
  // Calls the button's handler directly, without a pointer, so a button covered by another still
  // reacts. Gives false for a closed popup, a wrong path, a missing button or one hidden through
  // any of its parents.
  bool Tap(std::string_view popup, const std::string& path) {
    engine::GameObject* root = popUps->GetOpen(popup);
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!button || !button->gameObject()->activeInHierarchy()) return false;
    button->onClick.Invoke();
    return true;
  }

  SchemaDictionary<MSP_Inventory> inventory;
  SchemaDictionary<MSP_Inventory_Base> warnings;
  SchemaDictionary<MSP_Status_Type> types;
  SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
};

TEST_F(InventoryLoopbackTest, ASeededWeaponIsLockedFromTheWeaponTabThenPutOnByTheStartingHero) {
  using Detail = UI_PopUp_Inventory_ItemDescription_Equipment;
  popUps->Show(UI_PopUp_Inventory::Name);
  auto* list = popUps->Get<UI_PopUp_Inventory>(UI_PopUp_Inventory::Name);
  ASSERT_NE(nullptr, list);
  // Looks the record up again on every call, so a replaced record is noticed. Null while the tab
  // or slot is absent, which makes it usable as a wait condition.
  const auto weapon = [this]() -> RecordPtr<MSP_ItemData> {
    auto& tabs = core->EquipmentDataSet();
    auto tab = tabs.find(0);
    if (tab == tabs.end()) return nullptr;
    auto slot = tab->second.find(0);
    return slot == tab->second.end() ? nullptr : slot->second;
  };
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return weapon() && list->_count_Tab.size() == 3; }));
  ASSERT_TRUE(Tap(UI_PopUp_Inventory::Name, "Panel/Tabs/Tab_0"));
  EXPECT_EQ("1 / 20", Shown(list->text_SlotCount.Get()));
  Run(0.05);
  // The weapon's cell in the grid opens the detail in preview.
  Item_Item* cell = nullptr;
  // Cells are matched by record identity; weapon() is not null here, so an empty cell cannot
  // match.
  for (Item_Item* each : list->ScrollView->gameObject()->GetComponentsInChildren<Item_Item>(false))
    if (each->data() == weapon()) cell = each;
  ASSERT_NE(nullptr, cell);
  ASSERT_NE(nullptr, cell->GetComponent<engine::Button>());
  cell->GetComponent<engine::Button>()->onClick.Invoke();
  host.Step();
  auto* detail = popUps->Get<Detail>(Detail::Name);
  ASSERT_NE(nullptr, detail);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return detail->_itemIndex == 0; }));
  EXPECT_TRUE(detail->_isPreview);
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Btn_Unlocked"));
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Button_Close"));
  // The lock goes out with the close, so the wait comes after both taps and the store is read
  // last.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return weapon()->IsLocked; }));
  EXPECT_TRUE(Stored<MSP_ItemData>(server::ItemRecord, 0, 0)->IsLocked);
  EXPECT_FALSE(Open(Detail::Name));

  // Opened by name for the starting hero: it puts the weapon on.
  auto* link = popUps->ShowAndGet<EquipmentDescriptionLink>(EquipmentDescriptionLink::PopUpName, true);
  ASSERT_NE(nullptr, link);
  link->SetView(weapon(), false, 0);
  // The index is already 0 from the first opening; only the cleared preview flag proves that the
  // second view has arrived.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return detail->_itemIndex == 0 && !detail->_isPreview; }));
  ASSERT_TRUE(Tap(Detail::Name, "Panel/ButtonList_NoPreview/Btn_Equip"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Open(UI_StatusImproved::Name); }));
  const auto hero = core->HeroesDataSet().find(0);
  ASSERT_NE(core->HeroesDataSet().end(), hero);
  // The link is kept on both sides, hero to slot and weapon to hero, and each side is checked in
  // the client and in the store.
  EXPECT_EQ(0, hero->second->EquippedItemIndex_Weapon);
  EXPECT_EQ(0, weapon()->EquippedHeroIndex);
  EXPECT_EQ(0, Stored<MSP_HeroData>(server::HeroRecord, 0, 0)->EquippedItemIndex_Weapon);
  EXPECT_EQ(0, Stored<MSP_ItemData>(server::ItemRecord, 0, 0)->EquippedHeroIndex);
  EXPECT_FALSE(Open(Detail::Name));
  // The rise of the hero's HP is the line shown.
  auto* lines = popUps->Get<UI_StatusImproved>(UI_StatusImproved::Name);
  ASSERT_NE(nullptr, lines);
  std::vector<std::string> shown;
  // Line views stay children of the container while hidden, so only the active ones count as
  // shown.
  for (int32_t i = 0; i < lines->container->childCount(); ++i)
    if (engine::GameObject* line = lines->container->GetChild(i)->gameObject(); line->activeSelf())
      shown.push_back(line->GetComponent<UI_StatusImproved_Item>()->text->text());
  ASSERT_EQ(1u, shown.size());
  // The hero's 100 HP rises by the weapon's 40; searching for the number leaves the wording around
  // it free.
  EXPECT_NE(std::string::npos, shown[0].find("40")) << shown[0];
}

}  // namespace inventoryloopback
}  // namespace halvane
