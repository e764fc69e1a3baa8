// The hero window's slot expansion against the local server on loopback: the first step is
// charged on the server and kept in its store, the window shows the new room, and a second try
// without diamonds asks for diamonds and sends nothing. A hero cell opens the starting hero's
// detail, whose skill rows come from the server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "core/GameUtilsText.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ShopSchemas.h"
#include "data/balance/SkillSchemas.h"
#include "data/balance/StatusCatalogue.h"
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
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/CurrencyPopups.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/heroes/HeroDetailCells.h"
#include "ui/heroes/HeroScreens.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/heroes/UI_PopUp_ExpandSlot.h"
#include "ui/heroes/UI_PopUp_Heroes.h"
#include "ui/heroes/UI_PopUp_Heroes_HeroDescription.h"

namespace halvane {
namespace herowindowloopback {

// Writes one table where the server will look for it: all rows encoded together into
// balance/<SchemaName>.bytes under the content folder. Folders that already exist are no error, so
// SetUp can call this once per table. The stream is a temporary, so the file is flushed and closed
// before the function returns and the server can read it straight after.
template <class T>
void WriteSchema(const std::filesystem::path& dir, const SchemaDictionary<T>& rows) {
  const std::vector<uint8_t> bytes = serialization::Encode(rows);
  std::filesystem::create_directories(dir / "balance");
  std::ofstream(dir / "balance" / (std::string(T::SchemaName) + ".bytes"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each test gets its own local server, a logged-in client and the hero screens. The order in SetUp
// matters: content files first, then the server that reads them, then the client pointed at that
// server, then the login.
class HeroWindowLoopbackTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // The content's hero row: 50 cells, 5 a step, 100 + 20 per step bought.
    SchemaDictionary<MSP_Inventory> rows;
    auto row = std::make_shared<MSP_Inventory>();
    row->Key = base::Text("Inventory_3");
    row->BaseInventoryCount = 50;
    row->BuyInventoryCount = 5;
    // The step being bought counts towards its own price: the first costs 100 + 20 = 120 diamonds,
    // the second 100 + 2 * 20 = 140. The expand test relies on both numbers.
    row->BuyInventoryCountCost_Base = 100;
    row->BuyInventoryCountCost_LVUp = 20;
    row->BuyMaxCount = 10;
    rows["Inventory_3"] = row;
    SchemaDictionary<MSP_Inventory_Base> warnings;
    auto warning = std::make_shared<MSP_Inventory_Base>();
    warning->Key = base::Text("Inventory_Base_FullWarning");
    warning->Var_0 = 0.9f;
    warnings["Inventory_Base_FullWarning"] = warning;
    // The one starting hero and its skills, which only the server holds at first.
    auto costume = std::make_shared<MSP_Costume>();
    costume->Key = base::Text("Costume_1_1001");
    costume->IsDefault = 1;
    costume->Grade = 1;
    costume->NameText_Key = base::Text("Name_Costume_1_1001");
    costume->ActiveSkill_01 = std::vector<base::Text>{base::Text("Hero_Skill_Rowan_ShieldBash")};
    costume->PassiveSkill_01 =
        std::vector<base::Text>{base::Text("Hero_Skill_Rowan_IronWill"), base::Text("Hero_Skill_Rowan_IronWill_2")};
    costumes["Costume_1_1001"] = costume;
    // The active skill is usable from level 1, the two passives from levels 10 and 20. The
    // starting hero is at level 1, so both passives begin locked.
    for (const auto& [key, level] : {std::pair<std::string, int32_t>{"Hero_Skill_Rowan_ShieldBash", 1},
                                     {"Hero_Skill_Rowan_IronWill", 10},
                                     {"Hero_Skill_Rowan_IronWill_2", 20}}) {
      auto skill = std::make_shared<MSP_Hero_Skill>();
      skill->Key = base::Text(key);
      skill->UseHeroLV = level;
      // The unlock level doubles as the marker here: the skill at level 1 gets type 1, the ones at
      // 10 and 20 get type 2.
      skill->SkillType = level == 1 ? 1 : 2;
      skill->NameText_Key = base::Text("Name_" + key);
      skill->DescriptionText_Key = base::Text("Description_" + key);
      skills[key] = skill;
    }
    content = temp.path() / "content";
    WriteSchema(content, rows);
    WriteSchema(content, warnings);
    WriteSchema(content, costumes);
    WriteSchema(content, skills);
    server::GameServerOptions options;
    options.contentDir = content;
    options.dataDir = temp.path() / "server";
    server = std::make_unique<server::GameServer>(options);
    // A failed assertion here leaves SetUp at once; gtest then skips the test body but still runs
    // TearDown.
    ASSERT_TRUE(server->Start()) << server->Error();
    // The hub URL is asked for only after Start has succeeded, and must be set before the login
    // below makes the first call.
    SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());
    RegisterNetManagers();
    // The base set-up runs here, not first, so the net managers are already registered when it
    // runs. Everything that goes through core comes after it.
    PopUpHubTest::SetUp();
    core->mspManager->Set_Inventory(rows);
    core->mspManager->Set_Inventory_Base(warnings);
    core->mspManager->Set_Costume(costumes);
    // The client starts with no skill rows, although the server has three. Whatever skills it
    // shows later must therefore have come over the connection.
    core->mspManager->Set_Hero_Skill(SchemaDictionary<MSP_Hero_Skill>{});
    auto* identity = dynamic_cast<InstantDeviceID*>(core->instantDeviceID.Get());
    ASSERT_NE(nullptr, identity);
    identity->Init();
    client = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
    ASSERT_NE(nullptr, client);
    // The login answer supplies the account id that the server's store is keyed by, so no test can
    // seed or read server data before it has arrived.
    auto login = client->CallProtocolAsync<RES_StartLoader_AllInOne>(
        *RequestRoot::GetRequestRoot(RequestBase::GetRequest<REQ_StartLoader_AllInOne>()),
        [this, identity](NetworkDefine::ResponseCode, std::optional<RES_StartLoader_AllInOne> body) {
          // An answer without a body or a login part leaves account at 0, which the assertion
          // after the wait turns into a failure.
          if (body && body->login) {
            account = body->login->UniqueID;
            identity->SetUniqueID(account);
          }
        },
        NetworkDefine::LoadingType::Semi);
    // The callback needs the host to keep stepping, so this pumps frames until the call has
    // completed instead of blocking on it.
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return login.IsCompleted(); }));
    ASSERT_NE(0, account);
    InstallHeroScreens();
    catalogue.emplace();
    catalogue->AddGameStats();
  }
  // Undoes SetUp in reverse: the managers are unregistered only after the base has torn down, and
  // the endpoint is cleared so the next test can't reach for this server. It also has to cope with
  // a SetUp that stopped halfway; resetting an empty optional does nothing.
  void TearDown() override {
    catalogue.reset();
    PopUpHubTest::TearDown();
    UnregisterNetManagers();
    SignalRManager::ClearEndpoints();
  }
  std::string ServerData(const std::string& key) {
    return server->Requests().WithStore(
        [&](server::AccountStore& s) { return s.PlayerData(account, key).value_or("<none>"); });
  }
  // Runs the button's click listeners directly, without a pointer event. Returns false when the
  // path leads nowhere or to an object without a Button, so callers assert on it to catch a
  // changed layout.
  bool Tap(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
    auto* button = t ? t->GetComponent<engine::Button>() : nullptr;
    if (!button) return false;
    button->onClick.Invoke();
    return true;
  }

  SchemaDictionary<MSP_Costume> costumes;
  SchemaDictionary<MSP_Hero_Skill> skills;
  std::optional<testing::StatusCatalogue> catalogue;
  std::filesystem::path content;
  // Destroyed with the fixture, after TearDown has run and before the base's members, so the
  // temporary folder holding its data outlives it.
  std::unique_ptr<server::GameServer> server;
  // Not owned; it points at the manager held by core.
  SignalRManager* client = nullptr;
  int32_t account = 0;
};

TEST_F(HeroWindowLoopbackTest, TheExpandButtonBuysAStepOnTheServerThenAsksForDiamonds) {
  popUps->Show(UI_PopUp_Heroes::Name);
  auto* window = popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name);
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return window->heroDataList != nullptr; }));
  // The hero count is read from the window, so only the room after the slash is fixed: 50 now, 55
  // after one step.
  const std::string heroes = std::to_string(window->heroDataList->size());
  EXPECT_EQ(heroes + "/50", Shown(window->Text_SlotCount.Get()));

  // Exactly the price of the first step, put straight into the server's store. The purchase must
  // leave 0, which also sets up the refused second try.
  server->Requests().WithStore(
      [&](server::AccountStore& s) { s.SetPlayerData(account, "Item_ETC_Diamond", "120"); });
  ASSERT_TRUE(Tap(window->gameObject(), "Panel/Panel_List/Button_Expand"));
  auto* expand = popUps->Get<UI_PopUp_ExpandSlot>(UI_PopUp_ExpandSlot::Name);
  ASSERT_NE(nullptr, expand);
  // The offer reads the diamonds and the step count from the server.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Shown(expand->text_cost.Get()) == "120/120"; }))
      << Shown(expand->text_cost.Get());
  ASSERT_TRUE(Tap(expand->gameObject(), "Panel/Button_Expand"));
  // The pop-up closing marks the purchase as finished; only then are the server's store and the
  // client's copy compared.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return !Open(UI_PopUp_ExpandSlot::Name); }));
  EXPECT_EQ("1", ServerData("InventorySlotExpandCount_3"));
  EXPECT_EQ("0", ServerData("Item_ETC_Diamond"));
  EXPECT_EQ(1, core->userSecureDataManager->GetData_Int("InventorySlotExpandCount_3", 0));
  // The default of -1 means a missing client value fails the check instead of passing as 0.
  EXPECT_EQ(0, core->userSecureDataManager->GetData_Int("Item_ETC_Diamond", -1));
  EXPECT_TRUE(Open("UI_Information"));
  // The window's count may follow the purchase by some frames, so it is polled: 50 + 5 = 55.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    return Shown(window->Text_SlotCount.Get()) == heroes + "/55";
  })) << Shown(window->Text_SlotCount.Get());

  // Again, now short of the 140 diamonds: the diamond request, and the server keeps one step.
  ASSERT_TRUE(Tap(window->gameObject(), "Panel/Panel_List/Button_Expand"));
  expand = popUps->Get<UI_PopUp_ExpandSlot>(UI_PopUp_ExpandSlot::Name);
  ASSERT_NE(nullptr, expand);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Shown(expand->text_cost.Get()) == "0/140"; }))
      << Shown(expand->text_cost.Get());
  ASSERT_TRUE(Tap(expand->gameObject(), "Panel/Button_Expand"));
  host.Step();
  EXPECT_TRUE(Open(UI_PopUp_CurrencyRequest::Name));
  // Still one step on both sides: the shortage was caught without a second purchase being counted.
  EXPECT_EQ("1", ServerData("InventorySlotExpandCount_3"));
  EXPECT_EQ(1, core->userSecureDataManager->GetData_Int("InventorySlotExpandCount_3", 0));
}


TEST_F(HeroWindowLoopbackTest, AHeroCellOpensTheStartingHeroWithItsSkillsFromTheServer) {
  AddRoot<hubtest::MainMenuFake>("MainMenu");  // the back key answers in the lobby
  popUps->Show(UI_PopUp_Heroes::Name);
  auto* window = popUps->Get<UI_PopUp_Heroes>(UI_PopUp_Heroes::Name);
  ASSERT_NE(nullptr, window);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return window->heroDataList && !window->heroDataList->empty(); }));
  // One more frame after the list arrives before the cells are searched.
  host.Step();
  Item_Hero* cell = nullptr;
  // Cells that carry no hero or are hidden are passed over. With several matches the last would
  // win, but the account has one starting hero.
  for (Item_Hero* shown : window->gameObject()->GetComponentsInChildren<Item_Hero>())
    if (shown->data() && shown->gameObject()->activeInHierarchy()) cell = shown;
  ASSERT_NE(nullptr, cell);
  auto* button = cell->gameObject()->GetComponent<engine::Button>();
  ASSERT_NE(nullptr, button);
  button->onClick.Invoke();
  using Detail = UI_PopUp_Heroes_HeroDescription;
  auto* detail = popUps->Get<Detail>(Detail::Name);
  ASSERT_NE(nullptr, detail);
  // The skill rows arrive with one balance read; the tab then shows them.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    // Looked up again on each poll; the cell has no data until the skill rows are in.
    Item_Skill* skill = detail->list_SkillItem[0].Get();
    return skill && skill->data();
  }));
  // Compared with the formatted key, not a literal name, so the check doesn't depend on which
  // texts are loaded.
  EXPECT_EQ(GameUtils::I2Format("Name_Costume_1_1001"), Shown(detail->text_HeroName.Get()));
  EXPECT_EQ("Lv : 1", Shown(detail->text_LevelTop.Get()));
  EXPECT_EQ("0", Shown(detail->text_Status.Get()));
  // The table was emptied in SetUp, so these three rows are the server's: one active skill and two
  // passives.
  EXPECT_EQ(3u, core->mspManager->Hero_Skill().size());
  ASSERT_TRUE(Tap(detail->gameObject(), "Panel/Tabs/Btn_Tab_Skill"));
  EXPECT_EQ("Hero_Skill_Rowan_ShieldBash", detail->list_SkillItem[0]->data()->Key.str());
  detail->OnSkillButtonClicked(1);
  // Of the two passives the cell shows the first, which needs level 10; the hero is at level 1,
  // hence the lock.
  EXPECT_EQ("Hero_Skill_Rowan_IronWill", detail->list_SkillItem[1]->data()->Key.str());
  EXPECT_TRUE(detail->list_SkillItem[1]->obj_skillLock->activeSelf());

  ASSERT_TRUE(Tap(detail->gameObject(), "Panel/Button_Information"));
  EXPECT_TRUE(Open(UI_Popup_CharacterStatus::Name));
  // Hidden again so that the detail's own close button is tested with nothing else open above it.
  popUps->Hide(UI_Popup_CharacterStatus::Name);
  ASSERT_TRUE(Tap(detail->gameObject(), "Panel/Button_Close"));
  host.Step();
  EXPECT_FALSE(Open(Detail::Name));
  EXPECT_TRUE(Open(UI_PopUp_Heroes::Name));

  // Again, closed by the back key this time.
  button->onClick.Invoke();
  host.Step();
  ASSERT_TRUE(Open(Detail::Name));
  // One back key press closes just the top pop-up: the detail goes and the hero window stays.
  core->backKeyManager->BackKeyProcess();
  host.Step();
  EXPECT_FALSE(Open(Detail::Name));
  EXPECT_TRUE(Open(UI_PopUp_Heroes::Name));
}

}  // namespace herowindowloopback
}  // namespace halvane
