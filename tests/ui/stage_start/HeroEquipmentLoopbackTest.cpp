// The hero detail's equipment tab and the bulk sale against the local server on loopback: the
// worn places, the fitting list and its filter, auto-equip's choice, unequip-all, the hero's
// lock sent on leaving, and the sale by kind and grade with the server's gold and items kept.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "common/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/GradeSchemas.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/ShopSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiDriver.h"
#include "hub/SystemOpenInfo.h"
#include "net/InstantDeviceID.h"
#include "net/NetManagers.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRLoadingUI.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "support/CostumeRows.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/framework/UI_Information.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"
#include "ui/stage_start/UI_PopUp_Inventory_ItemDescription_Equipment.h"
#include "ui/stage_start/UI_PopUp_StageStart.h"
#include "ui/stage_start/UI_Popup_Inventory_Sell.h"
#include "ui/stage_start/UI_StatusImproved.h"
#include "window/GameWindow.h"

namespace halvane {
namespace heroequipment {

using popuptest::Row;
using popuptest::WriteSchema;

using Detail = UI_PopUp_Heroes_HeroDescription;
using Sell = UI_Popup_Inventory_Sell;

// Builds one default costume row. SetUp adds two of them and then requires exactly two heroes
// after login, so removing a row, or adding a third default one, trips that check before any test
// body runs.
RecordPtr<MSP_Costume> Warrior(const std::string& key) {
  auto costume = Row<MSP_Costume>(key);
  costume->IsDefault = 1;
  costume->Class = 1;
  costume->Grade = 1;
  costume->Dissolution_Protect = 1;
  testsupport::FlatStats(*costume, 1, {100});
  return costume;
}

// Two warriors (heroes 0 and 1); warriors wear weapons and armour of kind 1. An item's HP is its
// power. Kind-2 items fit nobody.
class HeroEquipmentLoopbackTest : public popuptest::LoopbackPopUpTest {
 protected:
  // Fills the balance tables first, writes them to the content folder, and only then starts the
  // server. The same dictionaries are handed to the client's manager afterwards, so both sides
  // judge fit, power and price by equal rows. Login comes last because it needs the server running
  // and the rows in place.
  void SetUp() override {
    for (int tab = 0; tab < 4; ++tab) {
      auto row = Row<MSP_Inventory>("Inventory_" + std::to_string(tab));
      row->BaseInventoryCount = 100;
      inventory[row->Key.str()] = row;
    }
    warnings["Inventory_Base_FullWarning"] = Row<MSP_Inventory_Base>("Inventory_Base_FullWarning");
    warnings["Inventory_Base_FullWarning"]->Var_0 = 0.9f;
    costumes["Costume_1"] = Warrior("Costume_1");
    costumes["Costume_2"] = Warrior("Costume_2");
    auto hp = Row<MSP_Status_Type>("Status_Type_HP");
    // UseVar names value 0, the one Put fills with its hp argument. A test therefore sets an
    // item's strength with that single number.
    hp->UseVar = std::vector<int32_t>{0};
    hp->CheckImprovedVar = 0;
    hp->UIMultiplicationRatio = 1;
    hp->CheckImprovedText_Key = base::Text("Text_Status_Type_HP_Improved");
    hp->SimpleText_Key = base::Text("Text_Status_Type_HP");
    hp->PowerType = std::vector<int32_t>{3};
    hp->PowerTransform = std::vector<float>{1};
    types["Status_Type_HP"] = hp;
    for (const char* key : {"Hero_Base_Weapon", "Hero_Base_Armor"}) {
      bases[key] = Row<MSP_Hero_Base>(key);
      bases[key]->Var_1 = std::vector<int32_t>{1};
      bases[key]->Var_2 = std::vector<int32_t>{1};
    }
    bases["Hero_Base_MaxLevel"] = Row<MSP_Hero_Base>("Hero_Base_MaxLevel");
    bases["Hero_Base_MaxLevel"]->Var_1 = std::vector<int32_t>{1};
    bases["Hero_Base_MaxLevel"]->Var_2 = std::vector<int32_t>{30};
    // The two weapons differ only in kind, so a test that sees Item_Weapon_2 left out knows the
    // kind was the reason and not the price or the level rule.
    for (const auto& [key, kind] : {std::pair{"Item_Weapon_1", 1}, std::pair{"Item_Weapon_2", 2}}) {
      weapons[key] = Row<MSP_Item_Weapon_Pistol>(key);
      weapons[key]->WeaponType = kind;
      weapons[key]->UseHeroLV_Equip = 1;
      weapons[key]->SellGold = 100;
    }
    for (const auto& [key, kind] :
         {std::pair{"Item_Armor_Helmet_1", 1}, std::pair{"Item_Armor_Helmet_2", 2}}) {
      helmets[key] = Row<MSP_Item_Armor_Helmet>(key);
      helmets[key]->ArmorType = kind;
      helmets[key]->UseHeroLV_Equip = 1;
      helmets[key]->SellGold = 10;
    }
    bodies["Item_Armor_Body_1"] = Row<MSP_Item_Armor_Body>("Item_Armor_Body_1");
    bodies["Item_Armor_Body_1"]->ArmorType = 1;
    bodies["Item_Armor_Body_1"]->SellGold = 10;
    grades["Item_Grade_Base_SellGoldBonus"] = Row<MSP_Item_Grade_Base>("Item_Grade_Base_SellGoldBonus");
    // The list is read by grade: grade 1 adds nothing and grade 2 adds half. A grade-2 weapon with
    // SellGold 100 is priced 100 + 50 = 150, while a grade-1 helmet stays at 10. The sale test's
    // totals rest on these numbers.
    grades["Item_Grade_Base_SellGoldBonus"]->Var_0 = std::vector<float>{0, 0, 0.5f};
    content = temp.path() / "content";
    // Each table has to be on disk before StartServerAndHub below; a table written later would be
    // known to the client alone.
    WriteSchema(content, inventory);
    WriteSchema(content, warnings);
    WriteSchema(content, costumes);
    WriteSchema(content, types);
    WriteSchema(content, bases);
    WriteSchema(content, weapons);
    WriteSchema(content, helmets);
    WriteSchema(content, bodies);
    WriteSchema(content, grades);
    // A fatal assertion inside a helper returns from that helper only. The wrapper makes SetUp
    // stop as well, so nothing below runs against a server that did not start.
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    core->mspManager->Set_Inventory(inventory);
    core->mspManager->Set_Inventory_Base(warnings);
    core->mspManager->Set_Costume(costumes);
    core->mspManager->Set_Status_Type(types);
    core->mspManager->Set_Hero_Base(bases);
    // Set to an empty table on the client; unlike the others, no skill rows are written to the
    // content folder.
    core->mspManager->Set_Hero_Skill(SchemaDictionary<MSP_Hero_Skill>{});
    core->mspManager->Set_Item_Weapon_Pistol(weapons);
    core->mspManager->Set_Item_Armor_Helmet(helmets);
    core->mspManager->Set_Item_Armor_Body(bodies);
    core->mspManager->Set_Item_Grade_Base(grades);
    // The equipment tab opens once stage 1-2 is cleared, as here.
    SchemaDictionary<MSP_SystemOpen> rules;
    auto equipment = Row<MSP_SystemOpen>("SystemOpen_AutoEquip");
    equipment->CheckType = 1;
    // Stage 1-2 is the condition, and the MaxClearedStage value set a few lines down meets it for
    // every test in the fixture.
    equipment->StageLV = std::vector<int32_t>{1, 2};
    equipment->DisplayType = 1;
    rules["SystemOpen_AutoEquip"] = equipment;
    core->mspManager->Set_SystemOpen(rules);
    core->userSecureDataManager->SetData("MaxClearedStage", 2);
    SetCurrentBalanceRows(core->mspManager.Get());
    // Stat numbers come from these rows, not from the rows an earlier test left behind.
    MSP_Status::ResetStringKeyList();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // Loading is asynchronous and moves forward only while the host is pumped, so the result is
    // waited for before the heroes are counted.
    auto heroes = client->LoadHeroDataset(true);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return heroes.IsCompleted(); }));
    // Hero and OpenDetail dereference their lookup without checking it, which is valid for indices
    // 0 and 1 because of this assertion.
    ASSERT_EQ(2u, core->HeroesDataSet().size());
    InstallStageStartScreens();
  }
  void TearDown() override {
    // The key list is reached through a static call and outlives the fixture, so it is reset here
    // too, before the base class tears the rest down. Tests that run later then start from their
    // own status rows.
    MSP_Status::ResetStringKeyList();
    LoopbackPopUpTest::TearDown();
  }

  // An item on the server, worn by `wearer` (-1 for no one).
  void Put(int32_t tab, int32_t slot, const char* key, const char* schema, float hp, int32_t wearer = -1,
           int32_t grade = 1, bool locked = false) {
    // Writes straight into the server's store, past any request the game would send, so the client
    // knows nothing of the item until Load runs. The key must name a row SetUp made, and schema
    // the table holding that row. The tests keep weapons in tab 0 and armour in tab 1.
    MSP_ItemData item;
    item.Key = base::Text(key);
    item.Schema = base::Text(schema);
    // The id spells out the place: tab 1, slot 3 gives "item-1-3". The tests recognise items by
    // it, so an expected list of ids also states where each item lies.
    item.UniqueID = base::Text("item-" + std::to_string(tab) + "-" + std::to_string(slot));
    item.Count = 1;
    item.Grade = grade;
    item.IsLocked = locked;
    item.EquippedHeroIndex = wearer;
    item.Status = std::make_shared<MSP_Status>();
    item.Status->MutableValues()[0] = hp;
    // Both pointers share one status object, so the base values equal the current ones. Encoding
    // happens after this, and the stored record carries the number set above in both fields.
    item.BaseStatus = item.Status;
    server->Requests().WithStore([&](server::AccountStore& s) {
      s.SetPlayerRecord(account, server::ItemRecord,
                        {tab, slot, base::Base64Encode(serialization::Encode(item))});
    });
    // Wearing is recorded at both ends: the item names its hero and the hero names the item's
    // slot. Writing just one of them would leave the two records contradicting each other.
    if (wearer >= 0) Wear(wearer, schema, slot);
  }
  // Rewrites the hero's stored record with the slot of the worn item. The hero keeps only a slot
  // for each place, with no tab, so the schema decides which field is set. A schema other than the
  // three listed leaves the hero's data as it was.
  void Wear(int32_t hero, std::string_view schema, int32_t slot) {
    server->Requests().WithStore([&](server::AccountStore& s) {
      // Each record is taken by value, so its data can be replaced and the whole record stored
      // again with its other fields unchanged.
      for (auto record : s.PlayerRecords(account, server::HeroRecord)) {
        if (record.slot != hero) continue;
        auto data = *serialization::Decode<MSP_HeroData>(*base::Base64Decode(record.data));
        if (schema == "Item_Weapon_Pistol") data.EquippedItemIndex_Weapon = slot;
        if (schema == "Item_Armor_Helmet") data.EquippedItemIndex_Helmet = slot;
        if (schema == "Item_Armor_Body") data.EquippedItemIndex_Body = slot;
        record.data = base::Base64Encode(serialization::Encode(data));
        s.SetPlayerRecord(account, server::HeroRecord, record);
      }
    });
  }
  // The client reads the heroes and items the server now holds.
  void Load() {
    // Call this after the last Put and before opening a popup. Heroes and items come by two
    // separate requests, and both must be in, since a worn item is described partly by the hero's
    // record and partly by its own.
    auto heroes = client->LoadHeroDataset(true);
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return heroes.IsCompleted(); }));
    auto items = client->Protocol_OutGame_InitItemDataSet();
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return items.IsCompleted(); }));
  }
  // Tab 2, the default, is the equipment tab; the lock test passes 0 because it needs only the
  // popup's own buttons. The closing Settle gives the view time to fill before a test reads it.
  // Returns null if the popup could not be shown.
  Detail* OpenDetail(int32_t hero = 0, int32_t tab = 2) {
    auto* detail = popUps->ShowAndGet<Detail>(Detail::Name, true);
    if (!detail) return nullptr;
    detail->SetView(core->HeroesDataSet().find(hero)->second, false, tab);
    Settle();
    return detail;
  }
  // Reads the server's own copy instead of the client's, which lets a test tell a change the
  // server accepted from one merely shown on screen. Hero records are looked up with tab 0 and the
  // hero's index as slot. No matching record gives an empty optional.
  template <class T>
  std::optional<T> Stored(int32_t kind, int32_t tab, int32_t slot) {
    return server->Requests().WithStore([&](server::AccountStore& s) -> std::optional<T> {
      for (const auto& record : s.PlayerRecords(account, kind))
        if (record.tab == tab && record.slot == slot)
          return serialization::Decode<T>(*base::Base64Decode(record.data));
      return std::nullopt;
    });
  }
  std::string ServerData(const std::string& key) {
    return server->Requests().WithStore(
        [&](server::AccountStore& s) { return s.PlayerData(account, key).value_or("<none>"); });
  }
  size_t ServerItems() {
    // Counts across all tabs, which is how the sale tests notice an item lost from a place they do
    // not name.
    return server->Requests().WithStore(
        [&](server::AccountStore& s) { return s.PlayerRecords(account, server::ItemRecord).size(); });
  }
  static int Requests(const engine::LogCapture& log, std::string_view protocol) {
    // The newline closes the protocol name. Without it, a name that is the beginning of a longer
    // one would be counted for both.
    const std::string line = "#SignalRManager# [Request] " + std::string(protocol) + "\n";
    int count = 0;
    // Counts over everything the capture holds, so a test that taps twice with one capture
    // compares against the running total. The tests that count switch AppSwitch on before they
    // create the capture.
    for (const engine::LogCapture::Line& l : log.Lines()) count += l.text.starts_with(line) ? 1 : 0;
    return count;
  }
  // Waits for the server's answer to a request the test just caused, then settles: the overlay
  // only comes up once the call has got its connection, so on a loaded machine a plain settle can
  // pass before the request has even gone out.
  void SettleOnAnswer(const engine::LogCapture& log, std::string_view protocol, int answers = 1) {
    const std::string line = "#SignalRManager# [Response] " + std::string(protocol) + "\n";
    // Here too the count runs over the whole capture. To wait for the second answer to the same
    // protocol, pass answers = 2; with the default 1 the first answer would satisfy the wait at
    // once.
    EXPECT_TRUE(::nettest::PumpUntil(host,
                                     [&] {
                                       int count = 0;
                                       for (const engine::LogCapture::Line& l : log.Lines())
                                         count += l.text.starts_with(line) ? 1 : 0;
                                       return count >= answers;
                                     }))
        << "no answer to " << protocol;
    Settle();
  }
  void Settle() {
    // If the loading UI is of another type or absent, the cast gives null and the wait below ends
    // immediately, leaving only the frame steps.
    const auto* overlay = dynamic_cast<const SignalRLoadingUI*>(core->signalRLoadingUI.Get());
    // One round is not enough when an answer's handler starts another call: the frames stepped in
    // one round can raise the overlay again, and the next round waits for it to go.
    for (int round = 0; round < 3; ++round) {
      ::nettest::PumpUntil(host, [&] { return !overlay || !overlay->NowLoading(); });
      for (int i = 0; i < 5; ++i) host.Step();
    }
  }
  // Presses a button by its path under the popup's root. It returns false when the popup is not
  // open, the path leads nowhere, the node has no Button, or the button is hidden by itself or by
  // a parent. Tests assert the result, so a renamed node fails at the tap and not at some later
  // check.
  bool Tap(std::string_view popup, const std::string& path) {
    engine::GameObject* root = popUps->GetOpen(popup);
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!button || !button->gameObject()->activeInHierarchy()) return false;
    // Invokes the click handler directly, with no pointer position involved. Whether a button can
    // be seen on screen is the concern of CheckDrawn.
    button->onClick.Invoke();
    return true;
  }
  // The keys of the listed items in list order, "-" for an empty cell.
  static std::vector<std::string> Listed(const Detail& detail) {
    std::vector<std::string> keys;
    // Cells are stored in rows, each with its own _data, and are flattened here row by row. Empty
    // cells are kept as entries, so the size is the number of cells and not of items: seven items
    // in a fifty-cell list give 43 entries of "-".
    for (int32_t r = 0; r < detail.CellDataSet.Count(); ++r)
      for (const RecordPtr<MSP_ItemData>& item : detail.CellDataSet.Item(r)._data)
        keys.push_back(item ? item->UniqueID.str() : "-");
    return keys;
  }
  static std::string ToastText(UIPopUpManager& popUps) {
    // The placeholder makes an absent toast fail a text comparison visibly instead of
    // dereferencing null.
    auto* toast = popUps.Get<UI_Information>(UI_Information::Name);
    return toast ? Shown(toast->viewText.Get()) : "<no toast>";
  }
  static std::string PathOf(engine::Transform* node) {
    // Walks from the node up to the root, putting each parent's name in front: "Panel" becomes
    // "Root/Panel" one step later. CheckDrawn needs such full paths for ScreenRect. A null node
    // gives an empty string.
    std::string path;
    for (engine::Transform* t = node; t; t = t->parent())
      path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    return path;
  }
  // Draws a few frames and saves the picture (kept at the path HALVANE_KEEP_SCREENSHOT names,
  // with the suffix); checks that each named button lies inside the panel and is drawn over it.
  void CheckDrawn(platform::GameWindow& window, std::string_view popup,
                  const std::vector<std::string>& buttons, const std::string& suffix) {
    // Several frames are run so that layout and drawing have caught up with the popup before the
    // picture is taken.
    for (int i = 0; i < 5; ++i) {
      window.PumpEvents(host.engine());
      host.Step(0.01);
      window.DrawFrame();
    }
    std::string error;
    const std::filesystem::path file = temp.path() / ("shot" + suffix + ".png");
    ASSERT_TRUE(window.SaveScreenshot(file, &error)) << error;
    // The temporary folder belongs to the test, so a picture wanted afterwards is copied out here,
    // replacing one from an earlier run.
    if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
      std::filesystem::copy_file(file, std::string(keep) + suffix + ".png",
                                 std::filesystem::copy_options::overwrite_existing);
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(nullptr, loaded);
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any machine, whatever
    // format the PNG was loaded in. The pixel lookup below relies on that and on four bytes per
    // pixel.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    const auto pixel = [&](float x, float y) {
      // Screen rectangles measure y from the bottom, while picture rows count from the top, hence
      // the flip: in a picture 720 high, y = 10 is row 709. The point must lie inside the picture,
      // as the lookup does no range check.
      const int px = static_cast<int>(x), py = picture->h - 1 - static_cast<int>(y);
      // Rows are stepped by pitch and not by width times four, because SDL may pad each row.
      const auto* p = static_cast<const uint8_t*>(picture->pixels) + py * picture->pitch + px * 4;
      return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::string base = PathOf(popUps->GetOpen(popup)->transform());
    // The popup's own root path is put in front, so callers name buttons relative to its Panel.
    const auto panel = engine::UiDriver::ScreenRect(base + "/Panel");
    ASSERT_TRUE(panel);
    for (const std::string& name : buttons) {
      const auto button = engine::UiDriver::ScreenRect(base + "/Panel/" + name);
      ASSERT_TRUE(button) << name;
      // The left, right and bottom edges are compared with the panel's, and the name is added to
      // each message because the loop covers several buttons.
      EXPECT_GE(button->x, panel->x) << name;
      EXPECT_LE(button->x + button->width, panel->x + panel->width) << name;
      EXPECT_GE(button->y, panel->y) << name;
      // Compares a point 4 pixels in from the button's left edge, at half its height, with one 2
      // pixels in from the panel's lower left corner. Equal colours mean the panel's background
      // shows where the button should be. A button painted in exactly the panel's colour would
      // fail as well.
      EXPECT_NE(pixel(button->x + 4, button->y + button->height / 2), pixel(panel->x + 2, panel->y + 2))
          << name << " is drawn over the panel";
    }
    SDL_FreeSurface(picture);
  }
  // Looks the hero up on each call, so a check made after an answer sees the record now in the set
  // even if the answer replaced it. The index must exist.
  RecordPtr<MSP_HeroData> Hero(int32_t index) { return core->HeroesDataSet().find(index)->second; }

  SchemaDictionary<MSP_Inventory> inventory;
  SchemaDictionary<MSP_Inventory_Base> warnings;
  SchemaDictionary<MSP_Costume> costumes;
  SchemaDictionary<MSP_Status_Type> types;
  SchemaDictionary<MSP_Hero_Base> bases;
  SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
  SchemaDictionary<MSP_Item_Armor_Helmet> helmets;
  SchemaDictionary<MSP_Item_Armor_Body> bodies;
  SchemaDictionary<MSP_Item_Grade_Base> grades;
};

// Helmets at 120 (B) and 120 (slot 3) are the free ones that fit; 150 is on hero 1 and 900 is the
// wrong kind. B beats the worn 100 and wins the tie by coming first. For weapons, 900 is again the
// wrong kind, so the 30 is chosen for the empty place.
TEST_F(HeroEquipmentLoopbackTest, AutoEquipSendsOnlyTheStrongestFreeFittingItemOfEachKind) {
  Put(1, 0, "Item_Armor_Helmet_1", "Item_Armor_Helmet", 100, 0);  // A, worn by this hero
  Put(1, 1, "Item_Armor_Helmet_1", "Item_Armor_Helmet", 120);     // B
  Put(1, 2, "Item_Armor_Helmet_1", "Item_Armor_Helmet", 150, 1);  // C, another hero's
  Put(1, 3, "Item_Armor_Helmet_1", "Item_Armor_Helmet", 120);     // as strong as B, met later
  Put(1, 4, "Item_Armor_Helmet_2", "Item_Armor_Helmet", 900);     // a kind warriors do not wear
  Put(0, 0, "Item_Weapon_2", "Item_Weapon_Pistol", 900);          // the same
  Put(0, 1, "Item_Weapon_1", "Item_Weapon_Pistol", 30);
  Load();
  Detail* detail = OpenDetail();
  ASSERT_NE(nullptr, detail);
  // Place 4 is the helmet's; elsewhere in these tests place 0 is the weapon's and place 5 the body
  // armour's.
  ASSERT_TRUE(detail->list_ItemItem[4] && detail->list_ItemItem[4]->gameObject()->activeSelf());
  EXPECT_EQ("item-1-0", detail->list_ItemItem[4]->data()->UniqueID.str());
  // The choice is already made when the tab opens, before any tap, and lists the weapon ahead of
  // the helmet.
  ASSERT_EQ(2u, detail->autoEquipList.size());
  EXPECT_EQ("item-0-1", detail->autoEquipList[0]->UniqueID.str());
  EXPECT_EQ("item-1-1", detail->autoEquipList[1]->UniqueID.str());

  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Panel_Equipment/Obj_EquipmentButtons/Button_AutoEquip"));
  SettleOnAnswer(log, "OutGame_Hero_AutoEquipItems");
  EXPECT_EQ(1, Requests(log, "OutGame_Hero_AutoEquipItems"));
  // Both fields hold 1 but mean different items: the helmet in tab 1, slot 1 and the weapon in tab
  // 0, slot 1.
  EXPECT_EQ(1, Stored<MSP_HeroData>(server::HeroRecord, 0, 0)->EquippedItemIndex_Helmet);
  EXPECT_EQ(1, Stored<MSP_HeroData>(server::HeroRecord, 0, 0)->EquippedItemIndex_Weapon);
  // The helmet taken off must be free again, the equally strong one in slot 3 must stay untouched,
  // and hero 1 must keep the stronger one.
  EXPECT_EQ(-1, Stored<MSP_ItemData>(server::ItemRecord, 1, 0)->EquippedHeroIndex);
  EXPECT_EQ(-1, Stored<MSP_ItemData>(server::ItemRecord, 1, 3)->EquippedHeroIndex);
  EXPECT_EQ(1, Stored<MSP_ItemData>(server::ItemRecord, 1, 2)->EquippedHeroIndex);
  // The client keeps the answer: the hero, the items, the slot cell and the rise.
  EXPECT_EQ(1, Hero(0)->EquippedItemIndex_Helmet);
  // The outer key is the tab and the inner key the slot, so this is helmet A in the client's set.
  EXPECT_EQ(-1, core->EquipmentDataSet().find(1)->second.find(0)->second->EquippedHeroIndex);
  EXPECT_EQ("item-1-1", detail->list_ItemItem[4]->data()->UniqueID.str());
  EXPECT_EQ(2, detail->CurrentTabIndex);
  EXPECT_TRUE(Open(UI_StatusImproved::Name));
  EXPECT_TRUE(detail->autoEquipList.empty());

  // Now the best of every kind is worn: a toast and nothing sent.
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Panel_Equipment/Obj_EquipmentButtons/Button_AutoEquip"));
  Settle();
  // The capture also covers the first tap, so a total still at 1 proves the second tap sent
  // nothing.
  EXPECT_EQ(1, Requests(log, "OutGame_Hero_AutoEquipItems"));
  EXPECT_TRUE(Open(UI_Information::Name));
  EXPECT_EQ("The strongest equipment is already worn", ToastText(*popUps));
}

TEST_F(HeroEquipmentLoopbackTest, TheListHoldsFiftyCellsOfFittingItemsAndTheSlotFilterNarrowsIt) {
  // One case above the limit, one with nothing fitting and one below the limit. Keep the case of 7
  // last: the filter checks after the loop work on the items it leaves on the server.
  const struct {
    int32_t fitting;
    size_t listed;
  } cases[] = {{63, 50}, {0, 0}, {7, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fitting);
    // Clears what the previous case stored, since Put would overwrite only the slots it uses again
    // and leave the rest to be counted.
    server->Requests().WithStore([&](server::AccountStore& s) {
      for (const auto& record : s.PlayerRecords(account, server::ItemRecord))
        s.DeletePlayerRecord(account, server::ItemRecord, record.tab, record.slot);
    });
    // Fitting helmets, then weapons; a misfit between them is never listed.
    for (int32_t i = 0; i < c.fitting; ++i)
      Put(i % 2, i, i % 2 ? "Item_Armor_Helmet_1" : "Item_Weapon_1",
          i % 2 ? "Item_Armor_Helmet" : "Item_Weapon_Pistol", 1);
    // Slot 500 is clear of the loop's numbers, which stop at 62. In the case of 0 this is the one
    // item held, so the empty text is shown because nothing fits and not because the inventory is
    // empty.
    Put(1, 500, "Item_Armor_Helmet_2", "Item_Armor_Helmet", 1);
    Load();
    Detail* detail = OpenDetail();
    ASSERT_NE(nullptr, detail);
    const std::vector<std::string> listed = Listed(*detail);
    // The number of cells stays at fifty whatever is held; only the filled ones vary.
    ASSERT_EQ(50u, listed.size());
    EXPECT_EQ(c.listed, static_cast<size_t>(std::count_if(listed.begin(), listed.end(),
                                                          [](const std::string& k) { return k != "-"; })));
    EXPECT_EQ(c.fitting == 0, detail->text_Empty->activeSelf());
    EXPECT_EQ(c.fitting != 0, detail->panel_Scroll->activeSelf());
    // Hidden so that the next round opens the popup afresh on its own items.
    popUps->Hide(Detail::Name);
    Settle();
  }

  // Seven fitting items: the helmet's place lists the three helmets alone, framed; again clears.
  Detail* detail = OpenDetail();
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Panel_Equipment/Panel_Equip1/Slot_4"));
  EXPECT_TRUE(detail->obj_ItemSelect->activeSelf());
  // Slot_4 sets sortType to 5, one above its own index; 0 is the state without a filter, as the
  // second tap shows.
  EXPECT_EQ(5, detail->sortType);
  std::vector<std::string> listed = Listed(*detail);
  // Drops the empty cells, leaving the ids in list order. All these items have the same power, and
  // the helmets appear by rising slot.
  listed.erase(std::remove(listed.begin(), listed.end(), "-"), listed.end());
  EXPECT_EQ((std::vector<std::string>{"item-1-1", "item-1-3", "item-1-5"}), listed);
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Panel_Equipment/Panel_Equip1/Slot_4"));
  EXPECT_FALSE(detail->obj_ItemSelect->activeSelf());
  EXPECT_EQ(0, detail->sortType);
  listed = Listed(*detail);
  EXPECT_EQ(7, std::count_if(listed.begin(), listed.end(), [](const std::string& k) { return k != "-"; }));
}

TEST_F(HeroEquipmentLoopbackTest, TheLockIsSentOnceWhenItDiffersAndBeforeTheDetailHides) {
  Load();
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  Detail* detail = OpenDetail(0, 0);
  ASSERT_NE(nullptr, detail);
  // Two taps bring the mark back to the state the hero already has, so closing has no difference
  // to send.
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Btn_Lock"));
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Btn_Lock"));
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Button_Close"));
  Settle();
  EXPECT_EQ(0, Requests(log, "OutGame_Hero_SetLock"));
  EXPECT_FALSE(Open(Detail::Name));

  detail = OpenDetail(0, 0);
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Btn_Lock"));
  EXPECT_TRUE(detail->obj_Lock->activeSelf());
  EXPECT_FALSE(Hero(0)->IsLocked);  // only the mark, until the player leaves
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Button_Close"));
  // Checked right after the tap, with no frame stepped in between: closing with a changed lock
  // sends the request first and hides the popup only when the answer is in.
  EXPECT_TRUE(Open(Detail::Name)) << "hidden before the answer";
  Settle();
  // The lock goes out without the loading overlay, so its answer is waited for by what it does.
  ::nettest::PumpUntil(host, [&] { return !Open(Detail::Name); });
  EXPECT_EQ(1, Requests(log, "OutGame_Hero_SetLock"));
  EXPECT_FALSE(Open(Detail::Name));
  // The client's record changes with the answer, and the next line checks that the server stored
  // it too.
  EXPECT_TRUE(Hero(0)->IsLocked);
  EXPECT_TRUE(Stored<MSP_HeroData>(server::HeroRecord, 0, 0)->IsLocked);
}

TEST_F(HeroEquipmentLoopbackTest, UnequipAllEmptiesTheWornPlacesAndAnItemTappedOpensItsDetailForTheHero) {
  // A worn weapon, a worn body armour and a free helmet: two places to empty, and one item left to
  // put on afterwards.
  Put(0, 0, "Item_Weapon_1", "Item_Weapon_Pistol", 30, 0);
  Put(1, 0, "Item_Armor_Body_1", "Item_Armor_Body", 30, 0);
  Put(1, 1, "Item_Armor_Helmet_1", "Item_Armor_Helmet", 30);
  Load();
  Detail* detail = OpenDetail();
  ASSERT_NE(nullptr, detail);
  EXPECT_TRUE(detail->list_ItemItem[0]->gameObject()->activeSelf());
  EXPECT_TRUE(detail->list_ItemItem[5]->gameObject()->activeSelf());
  // Neither place 3 nor place 4 is filled, yet they are marked differently: place 3 shows its lock
  // and place 4 the add mark.
  EXPECT_TRUE(detail->list_ItemLock[3]->activeSelf());
  EXPECT_TRUE(detail->list_ItemAdd[4]->activeSelf());
  // Each change is waited for by its answer: a loaded machine can take longer than a settle.
  AppSwitch::Scoped logBuild(true);
  engine::LogCapture log;
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Panel_Equipment/Obj_EquipmentButtons/Button_AutoRelease"));
  SettleOnAnswer(log, "OutGame_Hero_UnequipAllItems");
  EXPECT_EQ(-1, Stored<MSP_HeroData>(server::HeroRecord, 0, 0)->EquippedItemIndex_Weapon);
  EXPECT_EQ(-1, Stored<MSP_HeroData>(server::HeroRecord, 0, 0)->EquippedItemIndex_Body);
  EXPECT_EQ(-1, Stored<MSP_ItemData>(server::ItemRecord, 1, 0)->EquippedHeroIndex);
  // The weapon's and the body armour's places must now look like the helmet's empty one did
  // before.
  for (size_t j : {0u, 5u}) {
    EXPECT_FALSE(detail->list_ItemItem[j]->gameObject()->activeSelf()) << j;
    EXPECT_TRUE(detail->list_ItemAdd[j]->activeSelf()) << j;
  }
  // Taking items off brings no rise, so the popup that announces one must stay closed.
  EXPECT_FALSE(Open(UI_StatusImproved::Name));

  // The helmet in the list opens its detail for this hero; putting it on redraws the places.
  Run(0.05);
  Item_Item* cell = nullptr;
  // Finds the cell by the item's id, so the test does not depend on its position in the list.
  // Passing false skips inactive cells, and cells without an item are passed over.
  for (Item_Item* each : detail->ScrollView->gameObject()->GetComponentsInChildren<Item_Item>(false))
    if (each->data() && each->data()->UniqueID.str() == "item-1-1") cell = each;
  ASSERT_NE(nullptr, cell);
  // The cell was found by its content and not by a path, so its button is invoked here without
  // Tap.
  cell->GetComponent<engine::Button>()->onClick.Invoke();
  Settle();
  auto* equipment = popUps->Get<UI_PopUp_Inventory_ItemDescription_Equipment>(
      UI_PopUp_Inventory_ItemDescription_Equipment::Name);
  ASSERT_NE(nullptr, equipment);
  EXPECT_FALSE(equipment->_isPreview);
  EXPECT_EQ(0, equipment->_heroIndex);
  // The popup finds the item's place once the drop table's answer is in, which a settle of a few
  // frames need not see: the tap waits for it as a player's would.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return equipment->_itemIndex != -1; }));
  EXPECT_EQ(1, equipment->_tabIndex);
  ASSERT_TRUE(
      Tap(UI_PopUp_Inventory_ItemDescription_Equipment::Name, "Panel/ButtonList_NoPreview/Btn_Equip"));
  SettleOnAnswer(log, "OutGame_Hero_EquipItem");
  // The helmet's slot number, 1, which also shows that the item was put on the hero whose detail
  // is open.
  EXPECT_EQ(1, Stored<MSP_HeroData>(server::HeroRecord, 0, 0)->EquippedItemIndex_Helmet);
  ASSERT_TRUE(detail->list_ItemItem[4]->gameObject()->activeSelf());
  EXPECT_EQ("item-1-1", detail->list_ItemItem[4]->data()->UniqueID.str());
}

TEST_F(HeroEquipmentLoopbackTest, TheSaleCountsAndPricesTheChosenKindsAndGradesAndKeepsTheServersAnswer) {
  // Three items can be sold: two grade-2 weapons at 100 x 1.5 = 150 each and one grade-1 helmet at
  // 10, together 310. The worn and the locked weapon would raise the total if they were counted.
  Put(0, 0, "Item_Weapon_1", "Item_Weapon_Pistol", 1, -1, 2);
  Put(0, 1, "Item_Weapon_1", "Item_Weapon_Pistol", 1, -1, 2);
  Put(0, 2, "Item_Weapon_1", "Item_Weapon_Pistol", 1, 0, 2);         // worn: never offered
  Put(0, 3, "Item_Weapon_1", "Item_Weapon_Pistol", 1, -1, 2, true);  // locked: never offered
  Put(1, 0, "Item_Armor_Helmet_1", "Item_Armor_Helmet", 1, -1, 1);
  server->Requests().WithStore(
      [&](server::AccountStore& s) { s.SetPlayerData(account, "Item_ETC_Gold", "1000"); });
  Load();
  // With 5 on the client and 1000 on the server, adding the price locally would give 305, while
  // taking over the server's amount gives 1300.
  core->userSecureDataManager->SetData("Item_ETC_Gold", 5.0f);  // stale: the answer's amount wins
  ASSERT_TRUE(Sell::Open());
  auto* sale = popUps->Get<Sell>(Sell::Name);
  ASSERT_NE(nullptr, sale);
  // Everything on: two grade-2 weapons at 150 and the helmet at 10.
  EXPECT_EQ("3", Shown(sale->Text_Count.Get()));
  EXPECT_EQ("310", Shown(sale->Text_Price.Get()));
  // Armour off: the two weapons.
  ASSERT_TRUE(Tap(Sell::Name, "Panel/Toggle_Type_1"));
  EXPECT_EQ("2", Shown(sale->Text_Count.Get()));
  EXPECT_EQ("300", Shown(sale->Text_Price.Get()));

  // No kind, or no grade: the notice; nothing matching: the other notice.
  ASSERT_TRUE(Tap(Sell::Name, "Panel/Toggle_Type_0"));
  ASSERT_TRUE(Tap(Sell::Name, "Panel/Button_Sell"));
  EXPECT_TRUE(Open(UI_Popup_Inventory_Sell_NeedCheck::Name));
  ASSERT_TRUE(Tap(UI_Popup_Inventory_Sell_NeedCheck::Name, "Panel/Button_Close"));
  // Reset turns every toggle back on, and the count returning to 3 confirms it before the grades
  // are tried.
  ASSERT_TRUE(Tap(Sell::Name, "Panel/Button_Reset"));
  EXPECT_EQ("3", Shown(sale->Text_Count.Get()));
  // Six grade toggles, numbered from 0, are all switched off. Toggle_Grade_i stands for grade i +
  // 1.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(Tap(Sell::Name, "Panel/Toggle_Grade_" + std::to_string(i)));
  ASSERT_TRUE(Tap(Sell::Name, "Panel/Button_Sell"));
  EXPECT_TRUE(Open(UI_Popup_Inventory_Sell_NeedCheck::Name));
  ASSERT_TRUE(Tap(UI_Popup_Inventory_Sell_NeedCheck::Name, "Panel/Button_Close"));
  ASSERT_TRUE(Tap(Sell::Name, "Panel/Toggle_Grade_2"));  // grade 3: none held
  EXPECT_EQ("0", Shown(sale->Text_Count.Get()));
  ASSERT_TRUE(Tap(Sell::Name, "Panel/Button_Sell"));
  EXPECT_TRUE(Open(UI_Popup_Inventory_Sell_NoSelectedItem::Name));
  EXPECT_FALSE(Open(UI_Popup_Inventory_Sell_Warning::Name));
  ASSERT_TRUE(Tap(UI_Popup_Inventory_Sell_NoSelectedItem::Name, "Panel/Button_Close"));

  // Grade 2 weapons: confirmed and sold.
  ASSERT_TRUE(Tap(Sell::Name, "Panel/Toggle_Grade_2"));
  ASSERT_TRUE(Tap(Sell::Name, "Panel/Toggle_Grade_1"));
  ASSERT_TRUE(Tap(Sell::Name, "Panel/Toggle_Type_1"));
  EXPECT_EQ("2", Shown(sale->Text_Count.Get()));
  AppSwitch::Scoped logBuild(true);
  // Started just before the sale, so the request count below covers the confirmation alone.
  engine::LogCapture log;
  ASSERT_TRUE(Tap(Sell::Name, "Panel/Button_Sell"));
  auto* warning = popUps->Get<UI_Popup_Inventory_Sell_Warning>(UI_Popup_Inventory_Sell_Warning::Name);
  ASSERT_NE(nullptr, warning);
  EXPECT_EQ("300", Shown(warning->_text.Get()));
  ASSERT_TRUE(Tap(UI_Popup_Inventory_Sell_Warning::Name, "Panel/Button_Sell"));
  host.Step();  // the sale goes out on the next frame
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !Open(UI_Popup_Inventory_Sell_Warning::Name); }));
  EXPECT_EQ(1, Requests(log, "OutGame_Inventory_SellItem"));
  EXPECT_FALSE(Open(Sell::Name));
  EXPECT_FALSE(Open(UI_Popup_Inventory_Sell_Warning::Name));
  ASSERT_TRUE(Open(UI_Popup_Inventory_Sell_Complete::Name));
  auto* complete = popUps->Get<UI_Popup_Inventory_Sell_Complete>(UI_Popup_Inventory_Sell_Complete::Name);
  EXPECT_EQ("300", Shown(complete->Text_Price.Get()));
  // 1000 + 300 on the server, stored as text; the next line checks the same amount on the client,
  // where it is a number.
  EXPECT_EQ("1300", ServerData("Item_ETC_Gold"));
  EXPECT_FLOAT_EQ(1300, core->userSecureDataManager->GetData_Float("Item_ETC_Gold", 0));
  // The set is exactly what the server kept.
  std::vector<std::string> held;
  // Gathers the ids over all tabs, tab 0 before tab 1. Left are the worn weapon, the locked weapon
  // and the helmet.
  for (const auto& [tab, slots] : core->EquipmentDataSet())
    for (const auto& [slot, item] : slots) held.push_back(item->UniqueID.str());
  EXPECT_EQ((std::vector<std::string>{"item-0-2", "item-0-3", "item-1-0"}), held);
  EXPECT_EQ(3u, ServerItems());
}

TEST_F(HeroEquipmentLoopbackTest, ARefusedSaleClosesThePopupsAndKeepsEveryRecord) {
  Put(0, 0, "Item_Weapon_1", "Item_Weapon_Pistol", 1, -1, 2);
  Put(0, 1, "Item_Weapon_1", "Item_Weapon_Pistol", 1, 0, 2);
  Load();
  ASSERT_TRUE(Sell::Open());
  // A stale confirmation naming the worn weapon with the free one.
  auto* warning =
      popUps->ShowAndGet<UI_Popup_Inventory_Sell_Warning>(UI_Popup_Inventory_Sell_Warning::Name, true);
  ASSERT_NE(nullptr, warning);
  // Filled by hand with tab and slot pairs, because the sale popup would not offer the worn weapon
  // in slot 1. This reaches the server's own check.
  warning->SetData({{0, 0}, {0, 1}}, 300);
  ASSERT_TRUE(Tap(UI_Popup_Inventory_Sell_Warning::Name, "Panel/Button_Sell"));
  host.Step();  // the sale goes out on the next frame
  // The warning closes on a refusal as it does on success, so its closing marks the end of the
  // wait in both sale tests.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !Open(UI_Popup_Inventory_Sell_Warning::Name); }));
  EXPECT_FALSE(Open(Sell::Name));
  EXPECT_FALSE(Open(UI_Popup_Inventory_Sell_Warning::Name));
  EXPECT_FALSE(Open(UI_Popup_Inventory_Sell_Complete::Name));
  // The refusal covers the whole request: the free weapon in slot 0, which could have been sold
  // alone, is kept along with the worn one.
  EXPECT_EQ(2u, ServerItems());
  EXPECT_EQ(2u, core->EquipmentDataSet().find(0)->second.size());
}

TEST_F(HeroEquipmentLoopbackTest, TheLevelRangeStepsByTensAndItsOkWaitsForAnOrderedRange) {
  using Range = UI_Popup_Inventory_Sell_SelectLevel;
  auto* range = popUps->ShowAndGet<Range>(Range::Name, true);
  ASSERT_NE(nullptr, range);
  std::vector<std::pair<int32_t, int32_t>> chosen;
  // The arguments are the lower and upper limit, then the starting minimum and maximum. Starting
  // at 100 and 50 makes the range the wrong way round on purpose. The callback records each
  // accepted range.
  range->SetView(0, 500, 100, 50, [&chosen](int32_t min, int32_t max) { chosen.emplace_back(min, max); });
  EXPECT_EQ("Lv 100", Shown(range->Text_Min.Get()));
  EXPECT_EQ("Lv 50", Shown(range->Text_Max.Get()));
  // With the minimum above the maximum, OK neither calls back nor closes the popup.
  ASSERT_TRUE(Tap(Range::Name, "Panel/Button_OK"));
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(Open(Range::Name));
  // Five steps of ten take the maximum from 50 to 100, and one step down takes the minimum from
  // 100 to 90.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Tap(Range::Name, "Panel/Button_MaxUp"));
  ASSERT_TRUE(Tap(Range::Name, "Panel/Button_MinDown"));
  // Moving the slider replaces the 90, and 37 snaps down to 30. The accepted range is therefore 30
  // to 100.
  range->Slider_Min->SetValue(37);
  EXPECT_EQ("Lv 30", Shown(range->Text_Min.Get()));
  ASSERT_TRUE(Tap(Range::Name, "Panel/Button_OK"));
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{30, 100}}), chosen);
  EXPECT_FALSE(Open(Range::Name));
}

// The tab and the sale as the window draws them: the places, the list and the three buttons, then
// the sale's toggles and buttons, inside the panel.
TEST_F(HeroEquipmentLoopbackTest, TheTabAndTheSaleAreDrawnInsideTheirPanels) {
  // The last argument, 0, keeps a driver already set in the environment. It has to run before the
  // window is opened, since SDL reads the variable when its video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  Put(0, 0, "Item_Weapon_1", "Item_Weapon_Pistol", 30, 0);
  // Seven helmets with power from 10 to 16 give the list something to draw beside the worn weapon.
  for (int32_t slot = 0; slot < 7; ++slot)
    Put(1, slot, "Item_Armor_Helmet_1", "Item_Armor_Helmet", 10.0f + slot);
  Load();
  ASSERT_NE(nullptr, OpenDetail());
  const std::string tab = "Panel_Equipment/";
  CheckDrawn(
      *window, Detail::Name,
      {tab + "Obj_EquipmentButtons/Button_AutoEquip", tab + "Obj_EquipmentButtons/Button_AutoRelease",
       tab + "Obj_EquipmentButtons/Button_Sell", tab + "Panel_Equip0/Slot_0", tab + "Panel_Equip1/Slot_7"},
      "");
  // Opens the sale through the tab's own button, so the link between the two popups is tested
  // along with the drawing.
  ASSERT_TRUE(Tap(Detail::Name, "Panel/Panel_Equipment/Obj_EquipmentButtons/Button_Sell"));
  ASSERT_TRUE(Open(Sell::Name));
  // The suffix gives this picture its own name, shot-sale.png, beside the first one, shot.png.
  CheckDrawn(
      *window, Sell::Name,
      {"Toggle_Type_0", "Toggle_Type_1", "Toggle_Grade_0", "Toggle_Grade_5", "Button_Reset", "Button_Sell"},
      "-sale");
}

// Calls Snap as a static function and needs neither server nor popup, hence a plain TEST outside
// the fixture.
TEST(SellLevelRangeTest, SlidersSnapDownToTensAndOkWaitsForAnOrderedRange) {
  // Snapping cuts down to the ten below and does not round: 9.9 gives 0 and 499 gives 490. Values
  // outside the limits are held to them, so 600 gives 500 and -5 gives 0.
  const struct {
    float value;
    int32_t snapped;
  } snaps[] = {{0, 0}, {9.9f, 0}, {10, 10}, {257, 250}, {499, 490}, {600, 500}, {-5, 0}};
  for (const auto& s : snaps)
    EXPECT_EQ(s.snapped, UI_Popup_Inventory_Sell_SelectLevel::Snap(s.value, 0, 500)) << s.value;
}

}  // namespace heroequipment
}  // namespace halvane
