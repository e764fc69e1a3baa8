// A consumable used and a hero dissolved against the local server on loopback: a seeded hero box
// opens from the inventory's etc tab, the won hero reaches the hub and the store, and the hero
// window's dissolution tab turns it into gold that the client keeps as the server does.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "common/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/ConsumableSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/ShopSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "engine/ui/Button.h"
#include "net/InstantDeviceID.h"
#include "net/NetManagers.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "support/CostumeRows.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/DrawnPopUps.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_Dissolution.h"
#include "ui/stage_start/UI_PopUp_Inventory.h"
#include "ui/stage_start/UI_PopUp_Inventory_ItemDescription_ETC.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_StatusImproved.h"
#include "window/GameWindow.h"

namespace halvane {
namespace consumableloopback {

using popuptest::Row;
using popuptest::WriteSchema;

// Runs the inventory and hero pop-ups against a loopback server, with both sides working from the
// same hand-made balance rows. SetUp builds the rows, writes them as content, starts the server,
// installs them in the client's manager, logs in and seeds one hero box; that order matters, as
// each step uses what the one before it left. The tests then press buttons through Tap, pump
// frames until an answer shows in the client's data or as a pop-up, and compare the client's state
// with the server's store. Rows that a test replaces later go to the client alone, so such tests
// check only what the screens show.
class ConsumableLoopbackTest : public popuptest::LoopbackPopUpTest {
 protected:
  void SetUp() override {
    // Each of the four rows gives 20 slots. The tests wait for the dissolution panel's _slotCount
    // to reach 20, so a change here has to be made in those waits too.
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
    // The box's hero: grade 1, not protected, never a starting hero.
    auto plain = std::make_shared<MSP_Costume>(*costume);
    plain->Key = base::Text("Costume_Plain");
    plain->IsDefault = 0;
    plain->Grade = 1;
    plain->Dissolution_Protect = 0;
    costumes["Costume_Plain"] = plain;
    // The dictionaries hold pointers to the rows, so these two values still reach the entry stored
    // above. Protection keeps the starting hero out of the dissolution candidates, which leaves
    // the won hero as the only one.
    costume->Grade = 1;
    costume->Dissolution_Protect = 1;
    this->costumes = costumes;
    auto box = Row<MSP_Item_ETC>("Item_ETC_HeroBox");
    box->ETCType = 11;
    box->RandomBox_ID = base::Text("RandomBox_Plain");
    box->RandomBox_Count = 1;
    box->NameText_Key = base::Text("Name_Item_ETC_HeroBox");
    box->DescriptionText_Key = base::Text("Description_Item_ETC_HeroBox");
    etc["Item_ETC_HeroBox"] = box;
    for (const char* key : {"Item_ETC_Gold", "Item_ETC_Hero_Coin"}) {
      etc[key] = Row<MSP_Item_ETC>(key);
      etc[key]->ETCType = 1;
    }
    // The lists run in parallel, one entry per possible prize. With a single entry and equal
    // minimum and maximum counts, the draw can only give one Costume_Plain, so the tests need no
    // fixed random seed.
    auto plainBox = Row<MSP_RandomBox>("RandomBox_Plain");
    plainBox->Mixed_ChangeRandom_ID_List = std::vector<base::Text>{base::Text("Costume_Plain")};
    plainBox->Mixed_ChangeRandom_ID_Type = std::vector<base::Text>{base::Text("Costume")};
    plainBox->Mixed_ChangeRandom_Chance_List = std::vector<int32_t>{1};
    plainBox->Mixed_ChangeRandom_Count_Min_List = std::vector<float>{1};
    plainBox->Mixed_ChangeRandom_Count_Max_List = std::vector<float>{1};
    boxes["RandomBox_Plain"] = plainBox;
    auto hp = Row<MSP_Status_Type>("Status_Type_HP");
    hp->UseVar = std::vector<int32_t>{0};
    hp->CheckImprovedVar = 0;
    hp->UIMultiplicationRatio = 1;
    hp->CheckImprovedText_Key = base::Text("Text_Status_Type_HP_Improved");
    hp->SimpleText_Key = base::Text("Text_Status_Type_HP");
    types["Status_Type_HP"] = hp;
    SchemaDictionary<MSP_Hero_Base> bases;
    bases["Hero_Base_Weapon"] = Row<MSP_Hero_Base>("Hero_Base_Weapon");
    bases["Hero_Base_Weapon"]->Var_1 = std::vector<int32_t>{1};
    bases["Hero_Base_Weapon"]->Var_2 = std::vector<int32_t>{1};
    bases["Hero_Base_Dissolution_Coin"] = Row<MSP_Hero_Base>("Hero_Base_Dissolution_Coin");
    // Var_0 names the items and Var_1 their amounts, matched by position: one dissolved hero
    // yields 10 coins and 500 gold. The first test expects exactly these sums.
    bases["Hero_Base_Dissolution_Coin"]->Var_0 =
        std::vector<base::Text>{base::Text("Item_ETC_Hero_Coin"), base::Text("Item_ETC_Gold")};
    bases["Hero_Base_Dissolution_Coin"]->Var_1 = std::vector<int32_t>{10, 500};
    this->bases = bases;
    auto weapon = Row<MSP_Item_Weapon_Pistol>("Item_Weapon_1");
    weapon->WeaponType = 1;
    weapon->UseHeroLV_Equip = 1;
    weapons["Item_Weapon_1"] = weapon;
    content = temp.path() / "content";
    // The content must be complete before the server starts on it. The same dictionaries go to the
    // client's manager below, so that what the screens offer agrees with what the server grants.
    WriteSchema(content, inventory);
    WriteSchema(content, warnings);
    WriteSchema(content, costumes);
    WriteSchema(content, types);
    WriteSchema(content, bases);
    WriteSchema(content, weapons);
    WriteSchema(content, etc);
    WriteSchema(content, boxes);
    // A fatal assertion inside a helper only leaves that helper. The wrapper makes SetUp stop as
    // well, instead of going on to use a core that was not set up.
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    core->mspManager->Set_Inventory(inventory);
    core->mspManager->Set_Inventory_Base(warnings);
    core->mspManager->Set_Status_Type(types);
    core->mspManager->Set_Item_Weapon_Pistol(weapons);
    core->mspManager->Set_Item_ETC(etc);
    core->mspManager->Set_RandomBox(boxes);
    core->mspManager->Set_Costume(this->costumes);
    core->mspManager->Set_Hero_Base(this->bases);
    SetCurrentBalanceRows(core->mspManager.Get());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // The starting hero comes with the account's first data request; then one hero box.
    auto heroes = client->Protocol_OutGame_GetHeroDataset();
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return heroes.IsCompleted(); }));
    // The box goes straight into the server's store, behind the client's back. The tests therefore
    // wait until it turns up in ETCDataSet before they touch it.
    server->Requests().WithStore([&](server::AccountStore& s) { s.SetPlayerData(account, "Item_ETC_HeroBox", "1"); });
    InstallStageStartScreens();
  }
  // Counts the hero records on the server's side, to set against the client's HeroesDataSet.
  size_t StoredHeroes() {
    return server->Requests().WithStore([&](server::AccountStore& s) { return s.PlayerRecords(account, server::HeroRecord).size(); });
  }
  template <class T>
  std::optional<T> Stored(int32_t kind, int32_t tab, int32_t slot) {
    return server->Requests().WithStore([&](server::AccountStore& s) -> std::optional<T> {
      for (const auto& record : s.PlayerRecords(account, kind))
        if (record.tab == tab && record.slot == slot)
          return serialization::Decode<T>(*base::Base64Decode(record.data));
      return std::nullopt;
    });
  }
  // Presses a button by invoking its onClick, without a pointer event or a frame. Returns false
  // when the pop-up is not open, the path leads nowhere, there is no button, or the button is
  // hidden by itself or a parent. What the press starts may still need frames or a server answer,
  // so callers pump afterwards.
  bool Tap(std::string_view popup, const std::string& path) {
    engine::GameObject* root = popUps->GetOpen(popup);
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!button || !button->gameObject()->activeInHierarchy()) return false;
    button->onClick.Invoke();
    return true;
  }

  // Kept as members because tests change them and hand the whole dictionary to the manager again:
  // bases for another yield, etc for an added piece.
  SchemaDictionary<MSP_Inventory> inventory;
  SchemaDictionary<MSP_Inventory_Base> warnings;
  SchemaDictionary<MSP_Status_Type> types;
  SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
  SchemaDictionary<MSP_Costume> costumes;
  SchemaDictionary<MSP_Hero_Base> bases;
  SchemaDictionary<MSP_Item_ETC> etc;
  SchemaDictionary<MSP_RandomBox> boxes;
};

TEST_F(ConsumableLoopbackTest, AHeroBoxOpensFromTheEtcTabAndItsHeroIsDissolvedForTheServersGold) {
  using Detail = UI_PopUp_Inventory_ItemDescription_ETC;
  popUps->Show(UI_PopUp_Inventory::Name);
  auto* list = popUps->Get<UI_PopUp_Inventory>(UI_PopUp_Inventory::Name);
  ASSERT_NE(nullptr, list);
  // Searches the data set anew at each call, so it gives null until the server's answer has
  // arrived and the current record after that.
  const auto box = [this]() -> RecordPtr<MSP_ItemData> {
    for (const auto& [key, item] : core->ETCDataSet())
      if (key == "Item_ETC_HeroBox") return item;
    return nullptr;
  };
  // Waits for the box as well as the three tab counts. The search for the cell below compares data
  // pointers, and with a null box an empty cell would match.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return box() && list->_count_Tab.size() == 3; }));
  ASSERT_TRUE(Tap(UI_PopUp_Inventory::Name, "Panel/Tabs/Tab_2"));
  Run(0.05);
  Item_Item* cell = nullptr;
  for (Item_Item* each : list->ScrollView->gameObject()->GetComponentsInChildren<Item_Item>(false))
    if (each->data() == box()) cell = each;
  ASSERT_NE(nullptr, cell);
  cell->GetComponent<engine::Button>()->onClick.Invoke();
  host.Step();
  auto* detail = popUps->Get<Detail>(Detail::Name);
  ASSERT_NE(nullptr, detail);
  EXPECT_TRUE(detail->panel_itemUseable->activeSelf());
  EXPECT_FALSE(detail->panel_itemUseSlider->activeSelf());  // one box: no slider

  // The pop-up with the won items marks the end of the exchange; only then are the hero counts
  // compared. Both sides go from one hero to two, and the used box stays in the store with the
  // value 0 rather than disappearing.
  ASSERT_TRUE(Tap(Detail::Name, "Panel/panel_itemUseable/Button_Use"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Open(UI_PopUp_Common_GetItems::Name); }));
  EXPECT_FALSE(Open(Detail::Name));
  ASSERT_EQ(2u, core->HeroesDataSet().size());
  EXPECT_EQ(2u, StoredHeroes());
  EXPECT_EQ("0", ServerValue("Item_ETC_HeroBox"));
  // The first of its kind: marked as obtained, so a second one is not new.
  EXPECT_EQ(1, core->userSecureDataManager->GetData_Int("HeroAcquisitionCount_Costume_Plain", 0));
  // Closed here so that finding the same pop-up open after the dissolution proves that the
  // dissolution opened it.
  popUps->Hide(UI_PopUp_Common_GetItems::Name);

  // The hero window's dissolution tab chooses the won hero and sends it.
  popUps->Show(UI_PopUp_Heroes::Name);
  Run(0.05);
  engine::GameObject* window = popUps->GetOpen(UI_PopUp_Heroes::Name);
  ASSERT_NE(nullptr, window);
  // Switches the panel on directly, which leaves the tab's lock out of this test. The drawing test
  // below goes through the tab itself.
  window->transform()->Find("Panel/Panel_Dissolution")->gameObject()->SetActive(true);
  auto* panel = window->GetComponentInChildren<UI_PopUp_Heroes_Dissolution>(true);
  ASSERT_NE(nullptr, panel);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return panel->_slotCount == 20; }));
  ASSERT_EQ(std::vector<int32_t>{1}, panel->indexList);  // the protected starting hero is no candidate
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Dissolution/Btn_AllSelect"));
  // This button only brings up the warning, which must be open at once, with no frame in between.
  // The warning's own button goes on with the dissolution, and its closing is the sign that the
  // results can be checked.
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Dissolution/Btn_Dissolution"));
  ASSERT_TRUE(Open(UI_PopUp_Heroes_Dissolution_Warning::Name));
  ASSERT_TRUE(Tap(UI_PopUp_Heroes_Dissolution_Warning::Name, "Panel/Button_Dissolution"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !Open(UI_PopUp_Heroes_Dissolution_Warning::Name); }));
  EXPECT_TRUE(Open(UI_PopUp_Common_GetItems::Name));
  EXPECT_EQ(1u, core->HeroesDataSet().size());
  EXPECT_EQ(1u, StoredHeroes());
  // The store holds what the player owns, as the server keeps it.
  EXPECT_EQ("500", ServerValue("Item_ETC_Gold"));
  EXPECT_EQ(500, core->userSecureDataManager->GetData_Int("Item_ETC_Gold", 0));
  EXPECT_EQ(10, core->userSecureDataManager->GetData_Int("Item_ETC_Hero_Coin", 0));
}

// The consumable detail, the dissolution tab with its pick, the warning and the result as the
// window draws them: each panel inside the canvas.
TEST_F(ConsumableLoopbackTest, TheConsumableDetailAndTheDissolutionScreensAreDrawnInsideTheCanvas) {
  // The last argument, 0, keeps a driver that the environment already names. It has to be set
  // before the window opens, since SDL reads it when its video part starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  using Detail = UI_PopUp_Inventory_ItemDescription_ETC;
  // Replaces the single box from SetUp with three, before the inventory is shown for the first
  // time.
  server->Requests().WithStore([&](server::AccountStore& s) { s.SetPlayerData(account, "Item_ETC_HeroBox", "3"); });
  popUps->Show(UI_PopUp_Inventory::Name);
  auto* list = popUps->Get<UI_PopUp_Inventory>(UI_PopUp_Inventory::Name);
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return core->ETCDataSet().count("Item_ETC_HeroBox") != 0; }));
  ASSERT_TRUE(Tap(UI_PopUp_Inventory::Name, "Panel/Tabs/Tab_2"));
  Run(0.05);
  list->OnItemClicked(*core->ETCDataSet().at("Item_ETC_HeroBox"));
  host.Step();
  auto* detail = popUps->Get<Detail>(Detail::Name);
  ASSERT_TRUE(detail && Open(Detail::Name));
  popuptest::ExpectPanelsDrawnInside(host, *window, {list, detail}, "consumable-detail");
  // Opening a box is needed for the second half too: it wins a plain hero. With the protected
  // starting hero alone, indexList would stay empty and the wait on the dissolution tab would run
  // out.
  ASSERT_TRUE(Tap(Detail::Name, "Panel/panel_itemUseable/Button_Use"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Open(UI_PopUp_Common_GetItems::Name); }));
  popUps->HideAll();

  popUps->Show(UI_PopUp_Heroes::Name);
  Run(0.05);
  engine::GameObject* heroes = popUps->GetOpen(UI_PopUp_Heroes::Name);
  ASSERT_NE(nullptr, heroes);
  // The tab as a player reaches it: its lock open at the first hero level.
  SchemaDictionary<MSP_SystemOpen> rules;
  auto rule = Row<MSP_SystemOpen>("SystemOpen_Dissolution");
  rule->CheckType = 2;
  rule->HeroLV = 0;
  rule->DisplayType = 1;
  rules[rule->Key.str()] = rule;
  core->mspManager->Set_SystemOpen(rules);
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Tabs/Tab_2"));
  auto* panel = heroes->GetComponentInChildren<UI_PopUp_Heroes_Dissolution>(true);
  ASSERT_NE(nullptr, panel);
  // Three things must hold together: the tab let the panel open, its slots are made, and the won
  // hero is listed. Selecting earlier could pick nothing.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    return panel->gameObject()->activeInHierarchy() && panel->_slotCount == 20 && !panel->indexList.empty();
  }));
  EXPECT_FALSE(heroes->transform()->Find("Panel/Panel_List")->gameObject()->activeSelf());
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Dissolution/Btn_AllSelect"));
  popuptest::ExpectPanelsDrawnInside(host, *window, {heroes->GetComponent<UI_PopUp_Heroes>(), panel}, "dissolution-tab");
  ASSERT_TRUE(Tap(UI_PopUp_Heroes::Name, "Panel/Panel_Dissolution/Btn_Dissolution"));
  auto* warning = popUps->Get<UI_PopUp_Heroes_Dissolution_Warning>(UI_PopUp_Heroes_Dissolution_Warning::Name);
  ASSERT_TRUE(warning && Open(UI_PopUp_Heroes_Dissolution_Warning::Name));
  popuptest::ExpectPanelsDrawnInside(host, *window, {warning}, "dissolution-warning");
  // Hidden without confirming, so no hero is dissolved. The result drawn next is filled by hand,
  // with 30 coins and 1500 gold, the yield of three heroes at 10 and 500 each.
  popUps->Hide(UI_PopUp_Heroes_Dissolution_Warning::Name);

  auto* result = popUps->ShowAndGet<DissolutionResultLink>(DissolutionResultLink::PopUpName, true);
  ASSERT_NE(nullptr, result);
  DissolutionResultLink::Rewards gained;
  gained["Item_ETC_Hero_Coin"] = 30;
  gained["Item_ETC_Gold"] = 1500;
  result->SetView(gained, {"Costume_Plain", "Costume_Plain", "Costume_1"}, nullptr);
  popuptest::ExpectPanelsDrawnInside(host, *window, {dynamic_cast<UI_PopUp_Heroes_Dissolution_Result*>(result)},
                                     "dissolution-result");
}

// The two screens treat the hidden coin differently. The warning keeps each yield entry at its own
// cell index and leaves a gap for the coin, while the result closes the gap and moves the gold up
// to the first cell.
TEST_F(ConsumableLoopbackTest, TheWarningPreviewsEachYieldInItsOwnCellAndTheResultCountsHeroesPerKind) {
  // A yield of three entries with the hidden coin second.
  auto yield = Row<MSP_Hero_Base>("Hero_Base_Dissolution_Coin");
  yield->Var_0 = std::vector<base::Text>{base::Text("Item_ETC_Gold"), base::Text("Item_ETC_Hero_Coin"),
                                         base::Text("Item_ETC_HeroBox")};
  yield->Var_1 = std::vector<int32_t>{100, 1, 50};
  bases["Hero_Base_Dissolution_Coin"] = yield;
  core->mspManager->Set_Hero_Base(bases);
  using Warning = UI_PopUp_Heroes_Dissolution_Warning;
  auto* warning = popUps->ShowAndGet<Warning>(Warning::Name, true);
  ASSERT_NE(nullptr, warning);
  ASSERT_EQ(3u, warning->rewardList.size());
  // Three picks multiply each amount: 3 x 100 gold gives 300 and 3 x 50 boxes gives 150. The
  // account has only its starting hero, so the expected sums rest on the number of picks.
  warning->SetView({1, 2, 3}, nullptr);
  // Gives -1 for a hidden or empty cell, a value no real count has, so the comparison fails
  // cleanly instead of reading a null record.
  const auto cellCount = [](const engine::Ref<Item_Item>& cell) {
    return cell->gameObject()->activeSelf() && cell->data() ? cell->data()->Count : -1.0;
  };
  EXPECT_EQ(300.0, cellCount(warning->rewardList[0]));
  EXPECT_FALSE(warning->rewardList[1]->gameObject()->activeSelf());
  EXPECT_EQ(150.0, cellCount(warning->rewardList[2]));

  using Result = UI_PopUp_Heroes_Dissolution_Result;
  auto* result = popUps->ShowAndGet<DissolutionResultLink>(DissolutionResultLink::PopUpName, true);
  ASSERT_NE(nullptr, result);
  bool closed = false;
  DissolutionResultLink::Rewards gained;
  gained["Item_ETC_Hero_Coin"] = 30;
  gained["Item_ETC_Gold"] = 1500;
  result->SetView(gained, {"Costume_Plain", "Costume_Plain", "Costume_1"}, [&closed] { closed = true; });
  auto* shown = dynamic_cast<Result*>(result);
  ASSERT_NE(nullptr, shown);
  // Three keys make two cells, in the order in which each kind first appears. The level text of a
  // cell carries the number of heroes of that kind here, so it reads 2 for the plain hero and 1
  // for the other.
  ASSERT_EQ(2u, shown->heroList.size());
  EXPECT_EQ("Costume_Plain", shown->heroList[0]->data()->Key.str());
  EXPECT_EQ("Costume_1", shown->heroList[1]->data()->Key.str());
  EXPECT_EQ("2", Shown(shown->heroList[0]->heroLevel.Get()));
  EXPECT_EQ("1", Shown(shown->heroList[1]->heroLevel.Get()));
  EXPECT_EQ(shown->parentsItem_notScroll.Get(), shown->heroList[0]->transform()->parent());
  // The coin is never shown: the gold takes the first cell.
  EXPECT_EQ("Item_ETC_Gold", shown->rewardList[0]->data()->Key.str());
  EXPECT_FALSE(shown->rewardList[1]->gameObject()->activeSelf());
  // The button must do both: run the callback given to SetView and close the pop-up.
  ASSERT_TRUE(Tap(Result::Name, "Panel/Button_Close"));
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Open(Result::Name));
}

TEST_F(ConsumableLoopbackTest, APieceOffersWholeCombinationsAndPreviewCountsOnlyShow) {
  auto piece = Row<MSP_Item_ETC>("Item_ETC_Piece");
  piece->ETCType = 2;
  piece->RequiredStoneCnt = 10;
  etc["Item_ETC_Piece"] = piece;
  // Hands over the whole table again, with the hero box still in it, because the preview check at
  // the end uses that box.
  core->mspManager->Set_Item_ETC(etc);
  using Detail = UI_PopUp_Inventory_ItemDescription_ETC;
  auto* detail = popUps->ShowAndGet<Detail>(Detail::Name, true);
  ASSERT_NE(nullptr, detail);
  // Makes an item record by hand, so any count can be shown without the account owning it.
  const auto held = [](const char* key, double count) {
    auto item = std::make_shared<MSP_ItemData>();
    item->Key = base::Text(key);
    item->Schema = base::Text("Item_ETC");
    item->Count = count;
    return item;
  };
  struct Case {
    double count;
    bool usable, slider;
    float max;
  };
  // Ten pieces make one combination and the rest is left over: 25 gives a maximum of 2, 10 gives
  // 1, which needs no slider, and 9 gives none. The same pop-up is filled each time, so the order
  // also checks that nothing stays behind from the case before, such as the slider after 25.
  for (const Case& c : {Case{25, true, true, 2}, Case{9, false, false, 0}, Case{10, true, false, 1}}) {
    SCOPED_TRACE(c.count);
    detail->SetView(held("Item_ETC_Piece", c.count), {});
    EXPECT_EQ(c.usable, detail->panel_itemUseable->activeSelf());
    EXPECT_EQ(!c.usable, detail->panel_itemCantUse->activeSelf());
    if (!c.usable) continue;
    EXPECT_EQ(c.slider, detail->panel_itemUseSlider->activeSelf());
    EXPECT_EQ(c.max, detail->slider_ItemUse->maxValue);
    EXPECT_EQ(1.0f, detail->_useCount);
  }
  // A moved slider counts whole combinations.
  detail->SetView(held("Item_ETC_Piece", 25), {});
  // 1.6 goes up to 2 rather than being cut to 1, and 2 is also the most that 25 pieces allow.
  detail->slider_ItemUse->SetValue(1.6f);
  EXPECT_EQ(2.0f, detail->_useCount);
  // Preview counts are shown joined and offer no use.
  detail->SetView(held("Item_ETC_HeroBox", 4), {1, 2, 3});
  EXPECT_EQ("1~2~3", Shown(detail->text_ItemCount.Get()));
  EXPECT_FALSE(detail->panel_itemUseable->activeSelf());
  EXPECT_FALSE(detail->btn_Probability->activeSelf());
}

}  // namespace consumableloopback
}  // namespace halvane
