// The equipment-box reveal and the new-hero showcase against the local server on loopback: an
// equipment box bought from its shop cell goes through the server's draw, the reveal turns the
// drawn item over, the reward list names it and the item set holds it; the showcase fetches the
// skill rows it lacks and no others; and both screens are drawn in the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/StaticSet.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/GameBaseSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShopSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "save/UserSecureDataManager.h"
#include "server/NetTestSupport.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/framework/UiFrameworkInstall.h"
#include "ui/shop/ShopLoopbackFixture.h"
#include "ui/shop/ShopScreens.h"
#include "ui/shop/ShopTestRows.h"
#include "ui/shop/UI_Shop_Halvane.h"
#include "ui/shop/UI_Shop_Item_Halvane.h"
#include "ui/shop/reveal/RevealScreens.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_Equipment.h"
#include "ui/shop/reveal/UI_Popup_RandomBox_NewCostume.h"
#include "window/GameWindow.h"

namespace halvane {
namespace reveal_loopback_test {

using popuptest::Row;
using popuptest::WriteSchema;
using Equipment = UI_Popup_RandomBox_Equipment;
using Showcase = UI_Popup_RandomBox_NewCostume;

// Rows are built in the dictionaries below, written out as the server's tables and then put into
// the client's store, so each test knows what either side holds. Balance rows come first, then the
// server and hub, then the client's store, then the login; `core` is used only after the hub has
// started. The skills are split on purpose: the server has three rows and the client one, under
// another name. The tests wait with Pump for what the network brings and with Run for what is
// timed.
class RevealLoopbackTest : public shoptest::ShopLoopbackTest {
 protected:
  void SetUp() override {
    // An equipment chest for free in the shop's first tab, holding one weapon of grade 2.
    auto product = shoptest::FreeBoxProduct("Shop_EquipBox", "UI_Popup_RandomBox_Equipment", "Item_ETC_EquipBox");
    shop["Shop_EquipBox"] = product;
    auto box = Row<MSP_Item_ETC>("Item_ETC_EquipBox");
    box->ETCType = 13;
    box->RandomBox_ID = base::Text("RandomBox_Equip");
    box->RandomBox_Count = 1;
    etc["Item_ETC_EquipBox"] = box;
    auto draw = Row<MSP_RandomBox>("RandomBox_Equip");
    // With one candidate and both count bounds at 1, the draw has a single possible result, so the
    // test can name the weapon it expects.
    draw->Mixed_ChangeRandom_ID_List = std::vector<base::Text>{base::Text("Item_Weapon_Chest")};
    draw->Mixed_ChangeRandom_ID_Type = std::vector<base::Text>{base::Text("Item_Weapon_Pistol")};
    draw->Mixed_ChangeRandom_Chance_List = std::vector<int32_t>{1};
    draw->Mixed_ChangeRandom_Count_Min_List = std::vector<float>{1};
    draw->Mixed_ChangeRandom_Count_Max_List = std::vector<float>{1};
    boxes["RandomBox_Equip"] = draw;
    auto weapon = Row<MSP_Item_Weapon_Pistol>("Item_Weapon_Chest");
    weapon->SpecialType_Grade = 2;
    weapon->ItemIcon_0 = base::Text("Equip/Icon_Weapon_Pistol_001");
    weapon->WeaponType = 1;
    weapon->UseHeroLV_Equip = 1;
    weapons["Item_Weapon_Chest"] = weapon;
    for (int tab = 0; tab < 4; ++tab) {
      // Makes the rows Inventory_0 to Inventory_3, which both the server's files and the client's
      // store receive.
      auto row = Row<MSP_Inventory>("Inventory_" + std::to_string(tab));
      row->BaseInventoryCount = 20;
      inventory[row->Key.str()] = row;
    }
    // The showcase's skills: one row only the server has, one both have (told apart by name).
    for (const char* key : {"Skill_Served", "Skill_Held", "0"}) {
      // The server has a row even for "0", so its absence from the client later shows that it was
      // not fetched, and not that there was nothing to fetch.
      auto skill = Row<MSP_Hero_Skill>(key);
      // The prefix tells whose copy a row is: the client's own row for Skill_Held is named
      // Client_Skill_Held.
      skill->NameText_Key = base::Text(std::string("Server_") + key);
      skill->Icon = base::Text("Icons/Skill/Skill_1");
      skills[key] = skill;
    }
    content = temp.path() / "content";
    // The server learns of these rows from the files, so they have to be on disk before it is
    // started.
    WriteSchema(content, shop);
    WriteSchema(content, etc);
    WriteSchema(content, boxes);
    WriteSchema(content, weapons);
    WriteSchema(content, inventory);
    WriteSchema(content, skills);
    // A fatal failure inside a helper leaves just that helper; the macro ends SetUp as well, so
    // the lines below do not use a `core` that failed to start.
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    RegisterShopComponentTypes();
    InstallShopScreens();
    InstallRevealScreens();
    // This is reached through the class and not through `core`, so entries of an earlier test in
    // the same process could still be in it.
    Core::Shop_serverData.clear();
    core->mspManager->Set_Shop(shop);
    core->mspManager->Set_Item_ETC(etc);
    core->mspManager->Set_RandomBox(boxes);
    core->mspManager->Set_Item_Weapon_Pistol(weapons);
    core->mspManager->Set_Inventory(inventory);
    // The one skill row the client starts with. If the showcase fetched it again, the name would
    // change to Server_Skill_Held.
    auto held = Row<MSP_Hero_Skill>("Skill_Held");
    held->NameText_Key = base::Text("Client_Skill_Held");
    core->mspManager->SetRow("Skill_Held", held);
    shoptest::SetOneTabShopBase(*core->mspManager);
    SetCurrentBalanceRows(core->mspManager.Get());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    core->userSecureDataManager->SetGameServer(1);
  }

  // Filled in SetUp and used on both sides, except `skills`, which goes to the server alone.
  SchemaDictionary<MSP_Shop> shop;
  SchemaDictionary<MSP_Item_ETC> etc;
  SchemaDictionary<MSP_RandomBox> boxes;
  SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
  SchemaDictionary<MSP_Inventory> inventory;
  SchemaDictionary<MSP_Hero_Skill> skills;
};

TEST_F(RevealLoopbackTest, AnEquipmentBoxBoughtFromItsCellIsRevealedListedAndHeld) {
  ASSERT_NO_FATAL_FAILURE(BuyForFreeFromItsCell("Shop_EquipBox"));
  // The popup opens when the server has answered the purchase, and its items are waited for
  // separately, so both are polled and not timed.
  ASSERT_TRUE(Pump([&] { return Open(Equipment::Name); }));
  auto* reveal = popUps->Get<Equipment>(Equipment::Name);
  ASSERT_NE(nullptr, reveal);
  ASSERT_TRUE(Pump([&] { return reveal->itemDatas().size() == 1; }));
  // Taken by value, because the reveal is closed before the last check, which still needs the
  // weapon's key and unique id.
  const MSP_ItemData drawn = reveal->itemDatas().front();
  EXPECT_EQ("Item_Weapon_Chest", drawn.Key.str());

  ASSERT_TRUE(Tap(reveal->gameObject(), "Panel_Interaction/Button_Box"));
  // Just past the two seconds the box takes to open; the single card is then laid out but still
  // face down.
  Run(2.05);
  EXPECT_EQ(Equipment::CardFlip, reveal->skipState());
  EXPECT_TRUE(reveal->oneCard->gameObject()->activeInHierarchy());
  EXPECT_FALSE(reveal->oneCard->IsFrontView());
  // At this stage the button turns the card. A grade 2 weapon takes 1.0 second, so 1.05 is enough.
  ASSERT_TRUE(Tap(reveal->gameObject(), "Button_Skip"));
  Run(1.05);
  EXPECT_TRUE(reveal->oneCard->IsFrontView());
  // The reward list follows the turned card after about another second.
  Run(1.0);
  auto* list = popUps->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name);
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(1u, list->itemData().size());
  EXPECT_EQ("Item_Weapon_Chest", list->itemData().front()->Key.str());

  AddRoot<hubtest::MainMenuFake>("MainMenu");
  core->backKeyManager->BackKeyProcess();
  host.Step();
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
  EXPECT_FALSE(Open(Equipment::Name));
  // The reload the purchase asked for brings the drawn weapon into the item set.
  const auto holds = [&] {
    // Slots can be empty. The unique id is compared too, so another weapon with the same key would
    // not count.
    for (const auto& [slot, item] : core->EquipmentDataSet()[0])
      if (item && item->Key.str() == drawn.Key.str() && item->UniqueID.str() == drawn.UniqueID.str())
        return true;
    return false;
  };
  EXPECT_TRUE(Pump(holds));
}

TEST_F(RevealLoopbackTest, TheShowcaseFetchesOnlyTheSkillRowsItLacks) {
  auto hero = Row<MSP_Costume>("Costume_Skilled");
  hero->Grade = 2;
  hero->NameText_Key = base::Text("Name_Costume_Skilled");
  hero->Illust_Icon = base::Text("Icons/Hero/Icon_Hero_Costume_2_1000");
  hero->Icon_Hero_Element = base::Text("Icon_Elemental_2");
  hero->Icon_Hero_AttackType = base::Text("Icon_Class_Hero_1");
  hero->Icon_Hero_Class = base::Text("Icon_Class_Hero_3");
  // The four lists cover each case: a skill the client lacks, one it already has, and twice the
  // "0" that stands for no skill.
  hero->ActiveSkill_01 = std::vector<base::Text>{base::Text("Skill_Served")};
  hero->PassiveSkill_01 = std::vector<base::Text>{base::Text("Skill_Held")};
  hero->PassiveSkill_02 = std::vector<base::Text>{base::Text("0")};
  hero->PassiveSkill_03 = std::vector<base::Text>{base::Text("0")};
  auto* showcase = popUps->ShowAndGet<Showcase>(Showcase::Name, true);
  ASSERT_NE(nullptr, showcase);
  showcase->SetViewAsync(hero, nullptr).Forget();
  // The task was started without being awaited; once the window is active, the fetched row is
  // expected in the store.
  ASSERT_TRUE(Pump([&] { return showcase->gameObject()->activeSelf(); }));
  const auto& rows = core->mspManager->Hero_Skill();
  ASSERT_TRUE(rows.count("Skill_Served"));
  EXPECT_EQ("Server_Skill_Served", rows.at("Skill_Served")->NameText_Key.str());
  EXPECT_EQ("Client_Skill_Held", rows.at("Skill_Held")->NameText_Key.str());
  EXPECT_FALSE(rows.count("0"));
  // The slots follow the order active, then passive one to three, so the two real skills are shown
  // and the two "0" slots stay hidden.
  EXPECT_TRUE(showcase->skillInfo[0]->gameObject()->activeSelf());
  EXPECT_TRUE(showcase->skillInfo[1]->gameObject()->activeSelf());
  EXPECT_FALSE(showcase->skillInfo[2]->gameObject()->activeSelf());
  EXPECT_FALSE(showcase->skillInfo[3]->gameObject()->activeSelf());

  // Drawn in the window: the showcase, then the reveal closed and with its eleven cards.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::Instantiate(UiFrameworkTemplates::EventSystem);
  std::string error;
  // The offscreen driver needs no display, and the 0 passed to setenv keeps a driver that the
  // environment already names.
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  const auto shoot = [&](const char* file) {
    // Five short frames let the layout settle before the picture, yet move the timed parts on by
    // only 0.05 seconds.
    for (int i = 0; i < 5; ++i) {
      window->PumpEvents(host.engine());
      host.Step(0.01);
      window->DrawFrame();
    }
    const std::filesystem::path path = temp.path() / file;
    // An ASSERT in a lambda leaves only the lambda, so a failed save is reported while the test
    // goes on to its layout checks.
    ASSERT_TRUE(window->SaveScreenshot(path, &error)) << error;
    // The variable is a path prefix: with "out/run" the picture box.png is also kept as
    // "out/run.box.png".
    if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
      std::filesystem::copy_file(path, std::string(keep) + "." + file,
                                 std::filesystem::copy_options::overwrite_existing);
  };
  shoot("showcase.png");
  const auto canvas = engine::UiDriver::ScreenRect("Core/UIPopUpManager/SafeArea");
  const auto panel =
      engine::UiDriver::ScreenRect("Core/UIPopUpManager/SafeArea/UI_Popup_RandomBox_NewCostume/Panel");
  ASSERT_TRUE(canvas && panel);
  // The panel may not reach above or below the safe area; its width is not checked here.
  EXPECT_GE(panel->yMin(), canvas->yMin());
  EXPECT_LE(panel->yMax(), canvas->yMax());
  showcase->OnCloseButtonClicked();
  host.Step();

  std::vector<MSP_ItemData> items;
  for (int i = 0; i < 11; ++i) {
    MSP_ItemData item;
    item.Key = base::Text("Item_Weapon_Chest");
    item.Schema = base::Text("Item_Weapon_Pistol");
    // Grades run from 1 to 7 and start over, so the cards get 1 to 7 and then 1 to 4.
    item.Grade = 1 + i % 7;
    items.push_back(item);
  }
  auto* reveal = popUps->ShowAndGet<Equipment>(Equipment::Name, true);
  ASSERT_NE(nullptr, reveal);
  reveal->SetView(items);
  shoot("box.png");
  EXPECT_TRUE(engine::UiDriver::IsShown(
      "Core/UIPopUpManager/SafeArea/UI_Popup_RandomBox_Equipment/Panel_Interaction/Button_Box/Img_Box"));
  // The first call skips the box and lays the cards out, the second starts turning them. The wait
  // of 1.75 seconds passes 1.7, the delay of the grade 4 and 5 cards.
  reveal->OnClicked_Skip();
  reveal->OnClicked_Skip();
  Run(1.75);
  shoot("reveal.png");
  const std::string cards =
      "Core/UIPopUpManager/SafeArea/UI_Popup_RandomBox_Equipment/Panel_Card/Panel_Card_Eleven/";
  for (int i = 0; i < 11; ++i) {
    const auto card = engine::UiDriver::ScreenRect(cards + "Card_" + std::to_string(i));
    ASSERT_TRUE(card) << i;
    // All eleven cards have to fit the width of the safe area measured earlier; the index in the
    // message names the one that does not.
    EXPECT_GE(card->xMin(), canvas->xMin()) << i;
    EXPECT_LE(card->xMax(), canvas->xMax()) << i;
  }
}

}  // namespace reveal_loopback_test
}  // namespace halvane
