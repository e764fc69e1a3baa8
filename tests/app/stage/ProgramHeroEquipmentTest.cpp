// The hero detail's equipment tab and the bulk sale as the program shows them over the local
// server: the equipment feature's stage is cleared, two free helmets and three grade-1 weapons are
// seeded; auto-equip puts the stronger helmet on and shows the rise, and the sale of grade-1
// weapons pays what the server says.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "app/Program.h"
#include "base/Base64.h"
#include "common/AppSwitch.h"
#include "core/CurrencyUtils.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_Status.h"
#include "data/serialization/Serializer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/TextMeshText.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "hub/ShopLinks.h"
#include "net/SignalRLoadingUI.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "ui/stage_start/UI_Popup_Inventory_Sell.h"
#include "ui/stage_start/UI_StatusImproved.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;
using Detail = UI_PopUp_Heroes_HeroDescription;

// Runs the whole program once and drives its real screens from a hook that fires after the lobby
// is up. Items are written straight into the server's database, the client loads them through the
// protocol, and the test then taps its way from the hero list to the equipment tab and the sale
// popups. The helpers look the popup manager up afresh on each call, so they can serve as wait
// conditions. The hook only gathers results into locals; the final checks compare the client's
// screens, the request log and the stored records with each other.
class ProgramHeroEquipment : public programtest::ProgramTest {
 protected:

  static UIPopUpManagerLink* PopUps() {
    Core* core = Core::Instance();
    return core ? core->uiPopUpManager.Get() : nullptr;
  }
  static bool Open(std::string_view name) { return PopUps() && PopUps()->CheckIsView(name); }
  static int Requests(const engine::LogCapture& log, std::string_view protocol) {
    // The newline after the protocol name makes the match exact, so a protocol whose name merely
    // begins with this one is not counted.
    const std::string line = "#SignalRManager# [Request] " + std::string(protocol) + "\n";
    int count = 0;
    for (const engine::LogCapture::Line& l : log.Lines()) count += l.text.starts_with(line) ? 1 : 0;
    return count;
  }
};

TEST_F(ProgramHeroEquipment, AutoEquipPutsTheStrongerHelmetOnAndTheGradeOneWeaponsSellForTheServersGold) {
  // Requests are counted from the log, which carries them when this switch is on; it must be set
  // before the program runs.
  AppSwitch::Scoped logBuild(true);
  int autoEquips = 0, sales = 0;
  // Starts at a value no check expects, so a hero record that is absent or fails to decode cannot
  // pass for an equipped slot.
  int32_t storedHelmet = -2;
  std::string slotCell, completeText, expectedText, storedGold;
  float gold = 0;
  size_t riseLines = 0, storedItems = 0;
  app::ProgramHooks hooks;
  // An ASSERT in here leaves only this lambda; the results not yet gathered keep their initial
  // values.
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = MainMenu::Instance();
    Core* core = Core::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Footer && core);
    // The sample stats carry no power weight; here HP counts, so the helmets differ in power.
    const auto hp = core->mspManager->Status_Type().find("Status_Type_HP");
    ASSERT_NE(core->mspManager->Status_Type().end(), hp);
    hp->second->PowerType = std::vector<int32_t>{3};
    hp->second->PowerTransform = std::vector<float>{1};
    // Stats are numbered (and their rows found) from this run's rows, not an earlier run's.
    MSP_Status::ResetStringKeyList();
    core->userSecureDataManager->SetData("MaxClearedStage", 2);  // the equipment tab's stage
    const std::string db = (data / "server" / server::GameServer::DatabaseFileName).string();
    {
      server::AccountStore accounts(db);
      // Writes one item record at a tab and slot. The unique ID repeats both, so tab 1, slot 1
      // becomes "seeded-1-1", the ID looked for in the helmet cell later.
      const auto put = [&](int32_t tab, int32_t slot, const char* key, const char* schema, float value) {
        MSP_ItemData item;
        item.Key = base::Text(key);
        item.Schema = base::Text(schema);
        item.UniqueID = base::Text("seeded-" + std::to_string(tab) + "-" + std::to_string(slot));
        item.Count = 1;
        item.Grade = 1;
        item.Status = std::make_shared<MSP_Status>();
        item.Status->SetStatus("Status_Type_HP", value, 0, 0, 0);
        // Base and current status are one object, so both are encoded with the same HP.
        item.BaseStatus = item.Status;
        accounts.SetPlayerRecord(1, server::ItemRecord,
                                 {tab, slot, base::Base64Encode(serialization::Encode(item))});
      };
      // Both helmets share key, schema and grade; only HP differs, 20 against 45. The stronger one
      // sits in slot 1, so simply taking the first slot would fail the test.
      put(1, 0, "Item_Armor_Helmet_Leather_0", "Item_Armor_Helmet", 20);
      put(1, 1, "Item_Armor_Helmet_Leather_0", "Item_Armor_Helmet", 45);
      // Three equal weapons: one ends up worn, which leaves two for the sale.
      put(0, 0, "Item_Weapon_Pistol_Flint_0", "Item_Weapon_Pistol", 5);
      put(0, 1, "Item_Weapon_Pistol_Flint_0", "Item_Weapon_Pistol", 5);
      put(0, 2, "Item_Weapon_Pistol_Flint_0", "Item_Weapon_Pistol", 5);
    }
    ASSERT_NE(nullptr, ShopProtocolLink::Instance());
    // The records went into the database behind the client's back, so it has to fetch the item
    // sets before any screen shows them.
    auto items = ShopProtocolLink::Instance()->Protocol_OutGame_InitItemDataSet();
    ASSERT_TRUE(Frames(engine, [&] { return items.IsCompleted(); }));

    engine::UiDriver driver;
    ASSERT_TRUE(driver.Tap(PathOf(lobby->ui_Footer->transform()->Find("Button_Growth"))));
    UI_PopUp_Heroes* window = nullptr;
    // The popup can exist before its hero list is filled, so the wait covers both.
    ASSERT_TRUE(Frames(engine, [&] {
      window = PopUps() ? PopUps()->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name) : nullptr;
      return window && window->heroDataList && !window->heroDataList->empty();
    }));
    // The condition never holds, so this simply runs to its limit of 30 and the result is ignored.
    Frames(
        engine, [] { return false; }, 30);
    Item_Hero* cell = nullptr;
    for (Item_Hero* shown : window->gameObject()->GetComponentsInChildren<Item_Hero>())
      if (!cell && shown->data() && shown->gameObject()->activeInHierarchy()) cell = shown;
    ASSERT_NE(nullptr, cell);
    ASSERT_TRUE(driver.Tap(PathOf(cell->transform())));
    Detail* detail = nullptr;
    ASSERT_TRUE(Frames(engine, [&] {
      detail = PopUps() ? PopUps()->Get<Detail>(Detail::Name) : nullptr;
      return detail && detail->_data && Idle();
    }));
    const std::string base = PathOf(detail->transform()) + "/Panel/";
    ASSERT_TRUE(driver.Tap(base + "Tabs/Btn_Tab_Equipment"));
    ASSERT_EQ(2, detail->CurrentTabIndex);

    // Capture starts just before the auto-equip tap, which keeps earlier traffic out of both
    // request counts.
    engine::LogCapture log;
    ASSERT_TRUE(driver.Tap(base + "Panel_Equipment/Obj_EquipmentButtons/Button_AutoEquip"));
    // The outcome is not asserted here: if the popup never opens, the rise lines stay at 0 and the
    // check after the run reports it.
    Frames(engine, [] { return Open(UI_StatusImproved::Name) && Idle(); });
    autoEquips = Requests(log, "OutGame_Hero_AutoEquipItems");
    if (Item_Item* helmet = detail->list_ItemItem[4].Get(); helmet && helmet->gameObject()->activeSelf())
      slotCell = helmet->data() ? helmet->data()->UniqueID.str() : "";
    // Only active children count, as inactive ones are not shown to the player.
    if (auto* lines = PopUps()->Get<UI_StatusImproved>(UI_StatusImproved::Name))
      for (int32_t i = 0; i < lines->container->childCount(); ++i)
        if (lines->container->GetChild(i)->gameObject()->activeSelf()) ++riseLines;

    // The sale from the tab's button: weapons of grade 1 only; auto-equip put the first on.
    ASSERT_TRUE(driver.Tap(base + "Panel_Equipment/Obj_EquipmentButtons/Button_Sell"));
    ASSERT_TRUE(Frames(
        engine, [] { return Open(UI_Popup_Inventory_Sell::Name); }, 200));
    auto* sale = PopUps()->Get<UI_Popup_Inventory_Sell>(UI_Popup_Inventory_Sell::Name);
    const std::string sell = PathOf(sale->transform()) + "/Panel/";
    ASSERT_TRUE(driver.Tap(sell + "Toggle_Type_1"));
    // Taps Toggle_Grade_1 to Toggle_Grade_5 and leaves index 0 alone.
    for (int grade = 1; grade < 6; ++grade)
      ASSERT_TRUE(driver.Tap(sell + "Toggle_Grade_" + std::to_string(grade)));
    // Three seeded weapons less the worn one. Checking before the sale shows that the filter
    // leaves out the helmets and the equipped weapon.
    ASSERT_EQ("2", sale->Text_Count->text());
    ASSERT_TRUE(driver.Tap(sell + "Button_Sell"));
    // The first sell button only opens a warning; the sale goes on from the button in that second
    // popup.
    ASSERT_TRUE(Frames(
        engine, [] { return Open(UI_Popup_Inventory_Sell_Warning::Name); }, 200));
    auto* warning = PopUps()->Get<UI_Popup_Inventory_Sell_Warning>(UI_Popup_Inventory_Sell_Warning::Name);
    ASSERT_TRUE(driver.Tap(PathOf(warning->transform()) + "/Panel/Button_Sell"));
    Frames(engine, [] { return Open(UI_Popup_Inventory_Sell_Complete::Name) && Idle(); });
    sales = Requests(log, "OutGame_Inventory_SellItem");
    if (auto* complete =
            PopUps()->Get<UI_Popup_Inventory_Sell_Complete>(UI_Popup_Inventory_Sell_Complete::Name))
      completeText = complete->Text_Price->text();
    // The default of -1 tells a missing gold entry from a balance of zero.
    gold = core->userSecureDataManager->GetData_Float("Item_ETC_Gold", -1);

    // Opened after the sale, so it reads what the server has stored by then rather than the
    // client's view.
    server::AccountStore accounts(db);
    storedGold = accounts.PlayerData(1, "Item_ETC_Gold").value_or("");
    // Formatted from the stored amount, so the test needs no fixed price and still ties the
    // popup's text to the server's figure.
    expectedText = CurrencyUtils::ToCostString(std::stod(storedGold));
    storedItems = accounts.PlayerRecords(1, server::ItemRecord).size();
    // Undoes the seeding's encoding, Base64 first and then the serializer, for the one hero whose
    // detail was open.
    for (const auto& record : accounts.PlayerRecords(1, server::HeroRecord))
      if (record.slot == detail->index)
        if (const auto bytes = base::Base64Decode(record.data))
          if (const auto hero = serialization::Decode<MSP_HeroData>(*bytes))
            storedHelmet = hero->EquippedItemIndex_Helmet;
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_EQ(1, autoEquips);
  // The slot of the 45 HP helmet, not a count.
  EXPECT_EQ(1, storedHelmet);
  EXPECT_EQ("seeded-1-1", slotCell);
  EXPECT_GE(riseLines, 1u);
  EXPECT_EQ(1, sales);
  // The account started with no gold: what the sale paid is all there is.
  EXPECT_EQ(expectedText, completeText);
  EXPECT_FLOAT_EQ(std::stof(storedGold), gold);
  // The two comparisons above would also hold if everything were zero; this one proves that gold
  // was paid.
  EXPECT_GT(gold, 0);
  EXPECT_EQ(3u, storedItems);  // the helmets and the worn weapon
}

}  // namespace
}  // namespace halvane
